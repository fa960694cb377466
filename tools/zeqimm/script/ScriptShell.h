// ScriptShell is `zeqimm shell`: the command language typed interactively,
// with line editing, a history kept in ~/.zeqimm_history and completion of
// command names (libedit). Fed from a pipe, it reads plain lines without
// prompt.
#ifndef ZEQIMM_TOOL_SCRIPT_SHELL_H
#define ZEQIMM_TOOL_SCRIPT_SHELL_H

#include <string>

namespace CLI {
class App;
}

namespace zeqimm {

class ScriptShell {
 public:
  explicit ScriptShell(CLI::App& ioTool);

  bool Selected() const;
  int Run();

 private:
  CLI::App* _pCommand;
  std::string _ModelPath;
};

}  // namespace zeqimm

#endif
