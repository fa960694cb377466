// CheckCatalogsCommand is `zeqimm check-catalogs`: it runs CatalogCheck on
// the model's visibility directories and reports every problem found, as
// "FILE[:LINE]: problem" lines and a summary, or as JSON. Exit status 1 when
// it finds a problem.
#ifndef ZEQIMM_TOOL_CHECK_CATALOGS_COMMAND_H
#define ZEQIMM_TOOL_CHECK_CATALOGS_COMMAND_H

#include <string>

namespace CLI {
class App;
}

namespace zeqimm {

struct CatalogCheckResult;

class CheckCatalogsCommand {
 public:
  explicit CheckCatalogsCommand(CLI::App& ioTool);

  bool Selected() const;
  int Run();

 private:
  static void PrintText(const CatalogCheckResult& iResult);

  CLI::App* _pCommand;
  std::string _ModelPath;
  std::string _CatalogsText;  // --catalogs: directories that replace the model's
  bool _Json = false;
};

}  // namespace zeqimm

#endif
