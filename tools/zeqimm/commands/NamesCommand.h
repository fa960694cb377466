// NamesCommand is `zeqimm names KIND`, a command left out of the help: it
// prints, one a line, the names of the model that an option or argument
// takes (types, environments, providers, ...), for the shell completion.
#ifndef ZEQIMM_TOOL_NAMES_COMMAND_H
#define ZEQIMM_TOOL_NAMES_COMMAND_H

#include <string>

namespace CLI {
class App;
}

namespace zeqimm {

class NamesCommand {
 public:
  explicit NamesCommand(CLI::App& ioTool);

  bool Selected() const;
  int Run();

 private:
  CLI::App* _pCommand;
  std::string _Kind;
  std::string _ModelPath;
  std::string _Provider;
};

}  // namespace zeqimm

#endif
