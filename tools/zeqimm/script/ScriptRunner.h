// ScriptRunner is `zeqimm run SCRIPT`: carries out a script file (or standard
// input for "-") line by line, printing each line with its result, and
// reports every line it cannot carry out with the script's name and the line
// number. The exit status says whether any line failed.
#ifndef ZEQIMM_TOOL_SCRIPT_RUNNER_H
#define ZEQIMM_TOOL_SCRIPT_RUNNER_H

#include <string>

namespace CLI {
class App;
}

namespace zeqimm {

class ScriptRunner {
 public:
  explicit ScriptRunner(CLI::App& ioTool);

  bool Selected() const;
  int Run();

 private:
  CLI::App* _pCommand;
  std::string _Script;
  std::string _ModelPath;
  bool _Json = false;
};

}  // namespace zeqimm

#endif
