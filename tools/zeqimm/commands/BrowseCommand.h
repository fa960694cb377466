// BrowseCommand is `zeqimm browse`: the tree a search screen gets for a
// repository, as an indented tree for people or as JSON for programs.
#ifndef ZEQIMM_TOOL_BROWSE_COMMAND_H
#define ZEQIMM_TOOL_BROWSE_COMMAND_H

#include <string>

#include "reading/ScreenSettings.h"

namespace CLI {
class App;
}

namespace zeqimm {

class BrowseCommand {
 public:
  explicit BrowseCommand(CLI::App& ioTool);

  bool Selected() const;
  int Run();

 private:
  CLI::App* _pCommand;
  std::string _ModelPath;
  std::string _Environment;
  bool _Json = false;
  ScreenSettings _Settings;
};

}  // namespace zeqimm

#endif
