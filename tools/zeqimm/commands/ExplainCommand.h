// ExplainCommand is `zeqimm explain TYPE...`: why a search screen shows or
// hides a type. TypeExplainer runs the screen's listings and the library's
// own visibility check for each type; this command tells the result as text
// or as JSON.
#ifndef ZEQIMM_TOOL_EXPLAIN_COMMAND_H
#define ZEQIMM_TOOL_EXPLAIN_COMMAND_H

#include <string>
#include <vector>

#include "reading/ScreenSettings.h"

namespace CLI {
class App;
}

namespace zeqimm {

struct TypeExplanation;

class ExplainCommand {
 public:
  explicit ExplainCommand(CLI::App& ioTool);

  bool Selected() const;
  int Run();

 private:
  static void PrintText(const TypeExplanation& iExplanation);

  CLI::App* _pCommand;
  std::vector<std::string> _Types;
  std::string _ModelPath;
  std::string _CatalogsText;  // --catalogs: directories that replace the model's
  bool _Json = false;
  ScreenSettings _Settings;
};

}  // namespace zeqimm

#endif
