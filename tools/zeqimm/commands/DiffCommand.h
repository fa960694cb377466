// DiffCommand is `zeqimm diff`: what a change of catalogs or model does to
// every search screen. It reads two repository states, each in a process of
// its own (StateProcess), compares their trees (TreeComparison) and tells,
// for every type whose visibility changed, what decided it before and after,
// from the library's own decision path. Text for people, JSON for programs;
// the exit status is that of diff(1).
#ifndef ZEQIMM_TOOL_DIFF_COMMAND_H
#define ZEQIMM_TOOL_DIFF_COMMAND_H

#include <string>
#include <vector>

#include "reading/ScreenSettings.h"

namespace CLI {
class App;
}

namespace zeqimm {

class TreeComparison;
struct MetadataTree;

class DiffCommand {
 public:
  explicit DiffCommand(CLI::App& ioTool);

  bool Selected() const;
  int Run();

 private:
  struct StateLabel {
    std::string model;                  // as the user named it ("" : the sample)
    std::vector<std::string> catalogs;  // replacing the model's directories
  };

  void PrintText(const TreeComparison& iComparison, const MetadataTree& iBefore,
                 const std::string& iSettings) const;

  CLI::App* _pCommand;
  std::string _OldModel;
  std::string _NewModel;
  std::string _ModelPath;
  std::string _CatalogsText;
  std::string _Environment;
  std::string _FailOn = "any";
  bool _Json = false;
  ScreenSettings _Settings;
  StateLabel _Before, _After;
  bool _ProviderKnown[2] = {true, true};
};

}  // namespace zeqimm

#endif
