// VisibilityReason is what decided one type's visibility in one repository
// state: every catalog entry that the library's check read on the way, in
// order, with what each gave and check-catalogs' findings on it, then the
// rule that decided: an entry (file, line, key, value), possibly a parent
// type's, a missing key, the screen's preset, the default core types for
// customized types, or no catalog at all. It is read from the library's own
// decision path (DecisionPath, DecisionOutcome), never from a second
// implementation of the rules. VisibilityReasonReader reads reasons
// one type after another in one process and tells an answer that the
// visibility cache gave by the check that stored it. Plain data.
#ifndef ZEQIMM_TOOL_VISIBILITY_REASON_H
#define ZEQIMM_TOOL_VISIBILITY_REASON_H

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "ZEQRscCatalog.h"
#include "ZEQTypes.h"
#include "reasons/DecisionOutcome.h"
#include "reasons/DecisionPath.h"

struct ZEQModelType;

namespace zeqimm {

class ModelSource;
class ScreenSettings;

struct VisibilityReason {
  enum class Kind {
    CatalogEntry,      // a key of a catalog gave the value
    KeyMissing,        // the catalog loaded but has no entry for the type
    NoCatalog,         // no entry read and no answer: the screen falls back on the core type
    Cache,             // the visibility cache, filled by a check not seen here
    NotInModel,        // the state has no such type
    Preset,            // entries read, none answered: the flag kept the screen's preset
    DefaultCoreTypes,  // entries read, no answer: the screen falls back on the core type
  };
  Kind kind = Kind::NoCatalog;
  std::string catalog;  // the catalog file, relative to the model's folder
  int line = 0;         // line of the key in the file, 0 when unknown
  std::string key, value;
  std::string inheritedFrom;       // the parent type whose check decided
  std::string answer;              // the check's return code, "S_OK", "E_FAIL", ...
  bool flag = false;               // the check's answer for the use asked
  std::vector<OutcomeEntry> path;  // every entry read, in order
  std::vector<OutcomeNote> notes;  // on catalog files met that do not load

  // The entries read that did not decide, each with what it gave and its
  // notes, then what decided: 'inherited from P: FILE:LINE: key "K" = "V"',
  // "no catalog decides", ... One line when the deciding entry is the only
  // one read.
  std::vector<std::string> Lines() const;
  // Lines() joined by line ends.
  std::string Describe() const;
  bool operator==(const VisibilityReason& iOther) const;

  nlohmann::ordered_json Json() const;
  static VisibilityReason FromJson(const nlohmann::ordered_json& iJson);
};

class VisibilityReasonReader {
 public:
  // iModel and iSettings must be loaded and resolved; both outlive the reader.
  VisibilityReasonReader(const ModelSource& iModel, const ScreenSettings& iSettings);

  // Runs the library's check of iType (a type identifier or a dictionary
  // type name) for a query or a filter, with the flag preset as the listing
  // presets it, or as a type node presets it for its extensions (TRUE).
  VisibilityReason Read(const std::string& iType, bool iForQuery, bool iExtension);

 private:
  VisibilityReason FromPath(const DecisionPath& iPath, HRESULT iHr, unsigned char iFlag,
                            bool iForQuery);

  const ModelSource& _Model;
  const ScreenSettings& _Settings;
  std::unordered_map<std::string, const ZEQModelType*> _Types;
  DecisionOutcomeReader _Outcomes;
};

}  // namespace zeqimm

#endif
