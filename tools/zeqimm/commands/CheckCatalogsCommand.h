// CheckCatalogsCommand is `zeqimm check-catalogs`: it reads every visibility
// and preference catalog of the model's visibility directories (top-level
// and providers') and reports what would silently do nothing: files that do
// not load, keys that name no type or sit in a catalog that is never read
// with them, values that are not one of the three visibility words, numbered
// lists with a gap or an empty value, and files hidden by a same-named file
// earlier in the search order. Exit status 1 when it finds a problem.
#ifndef ZEQIMM_TOOL_CHECK_CATALOGS_COMMAND_H
#define ZEQIMM_TOOL_CHECK_CATALOGS_COMMAND_H

#include <map>
#include <set>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace zeqimm {

class ModelSource;
struct CatalogKey;

class CheckCatalogsCommand {
 public:
  explicit CheckCatalogsCommand(CLI::App& ioTool);

  bool Selected() const;
  int Run();

 private:
  struct Problem {
    std::string file;
    int line;  // 0: the whole file
    std::string text;
  };

  // Which visibility keys the checks read, and from which catalogs.
  struct KeyIndex {
    std::map<std::string, std::set<std::string>> catalogsOfKey;
    std::set<std::string> catalogsRead;
    // Dictionary types whose late-type name differs from their name.
    std::map<std::string, std::string> lateNameOf;
  };

  static KeyIndex BuildIndex(const ModelSource& iModel);
  void CheckVisibility(const std::string& iFile, const std::string& iCatalog,
                       const std::string& iDirectory, const std::vector<CatalogKey>& iKeys,
                       const KeyIndex& iIndex);
  void CheckPreferences(const std::string& iFile, const std::string& iCatalog,
                        const std::string& iDirectory, const std::vector<CatalogKey>& iKeys);
  void Report(const std::string& iFile, int iLine, const std::string& iText);

  CLI::App* _pCommand;
  std::string _ModelPath;
  std::vector<Problem> _Problems;
};

}  // namespace zeqimm

#endif
