// CatalogCheck reads every visibility and preference catalog of a model's
// visibility directories (the top-level ones and those of each provider)
// through the platform's own catalog reader, and finds what would silently
// do nothing: files that do not load (a repeated key among them), names the
// platform refuses, directories that do not exist, files hidden by a
// same-named file earlier in the search order, catalogs no check reads, keys
// that name no type or sit in a catalog never read with them, values that
// are not one of the three visibility words or that cannot take effect,
// numbered lists with a gap or an empty value. Plain data out.
#ifndef ZEQIMM_TOOL_CATALOG_CHECK_H
#define ZEQIMM_TOOL_CATALOG_CHECK_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ZEQRscCatalog.h"

namespace zeqimm {

class ModelSource;

struct CatalogProblem {
  std::string file;  // relative to the model's folder
  int line;          // 0: the whole file (or directory)
  std::string kind;  // for programs: "value-invalid", ...
  std::string text;
};

struct CatalogCheckResult {
  std::vector<CatalogProblem> problems;  // by file, then line
  int catalogs = 0;                      // catalog files read
  int directories = 0;                   // distinct directories searched
};

class CatalogCheck {
 public:
  // iQuiet: no progress line (a check run inside another piece of work).
  explicit CatalogCheck(const ModelSource& iModel, bool iQuiet = false)
      : _Model(iModel), _Quiet(iQuiet) {}

  CatalogCheckResult Run();

 private:
  // Which visibility keys the checks read, and from which catalogs.
  struct KeyIndex {
    std::map<std::string, std::set<std::string>> catalogsOfKey;
    std::set<std::string> catalogsRead;
    // Dictionary types whose late-type name differs from their name.
    std::map<std::string, std::string> lateNameOf;
    // Late-type names of types without core name: their classic check
    // fails, so only "queriable" has an effect on both listings.
    std::map<std::string, std::string> typeWithoutCore;
    // Classic keys of customized types whose own catalog is the same file,
    // with the type's own (late-type name) key: without the latter the
    // classic key is read only when the listing presets "hidden".
    std::map<std::string, std::string> ownKeyOfClassicKey;
    // Late-type name -> dictionary type: the inherited check reads the
    // catalog of that name with that key.
    std::map<std::string, std::string> typeOfLateName;
  };

  void BuildIndex();
  void CheckFile(const std::string& iDirectory, const std::string& iName, bool iFirstVisit,
                 std::map<std::string, std::string>& ioFirstLoaded);
  void CheckVisibility(const std::string& iFile, const std::string& iCatalog,
                       const std::vector<ZEQRscCatalogEntry>& iEntries);
  void CheckPreferences(const std::string& iFile, const std::vector<ZEQRscCatalogEntry>& iEntries);
  void ReportLoadFailure(const std::string& iFile, const std::string& iError);
  void Report(const std::string& iFile, int iLine, const std::string& iKind,
              const std::string& iText);

  const ModelSource& _Model;
  bool _Quiet;
  KeyIndex _Index;
  CatalogCheckResult _Result;
  std::set<std::string> _Directories;
  std::set<std::string> _Winners;                  // files read in some search order
  std::map<std::string, std::string> _ShadowedBy;  // file -> the first file that hides it
};

}  // namespace zeqimm

#endif
