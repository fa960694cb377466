// DecisionOutcome is what one visibility check came to, told from its
// decision path (DecisionPath): every catalog entry the check read, in the
// order read, each with its file, line, key and value, what it gave and the
// findings check-catalogs has on it; then the rule that finally decided: an
// entry, the screen's preset, or the default core types for customized
// types when the check gave no answer. DecisionOutcomeReader builds them;
// it reads a catalog file's lines and check-catalogs' findings once per
// process and keeps them, and tells an answer of the cache by the entry an
// earlier check of the same process read. It interprets the library's record; it does not
// apply the visibility rules itself. Plain data out.
#ifndef ZEQIMM_TOOL_DECISION_OUTCOME_H
#define ZEQIMM_TOOL_DECISION_OUTCOME_H

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ZEQRscCatalog.h"
#include "ZEQTypes.h"
#include "reasons/CatalogCheck.h"
#include "reasons/DecisionPath.h"

namespace zeqimm {

class ModelSource;

struct OutcomeNote {
  std::string kind;  // check-catalogs' kind: "value-invalid", ...
  std::string text;  // "FILE:LINE: ..." as check-catalogs prints it
  bool operator==(const OutcomeNote& iOther) const {
    return kind == iOther.kind && text == iOther.text;
  }
  nlohmann::ordered_json Json() const;
  static OutcomeNote FromJson(const nlohmann::ordered_json& iJson);
  static nlohmann::ordered_json ListJson(const std::vector<OutcomeNote>& iNotes);
  static std::vector<OutcomeNote> ListFromJson(const nlohmann::ordered_json& iJson);
};

struct OutcomeEntry {
  enum class Kind { Value, KeyMissing, Cache } kind = Kind::Value;
  std::string file;  // the catalog file, relative to the model's folder
  int line = 0;      // line of the key, 0 when unknown or missing
  std::string key, value;
  std::string inheritedFrom;  // the parent type whose check read it
  std::string subject;        // the type whose check read it
  bool inherited = false;     // read by the inherited check
  std::string gave;           // "not queriable for a query, so the check went on"
  bool decided = false;
  bool fromCache = false;  // the cache answered; the entry is the one an earlier check read
  std::vector<OutcomeNote> notes;

  // 'inherited from P: FILE:LINE: key "K" = "V"', 'FILE: no key "K"', ...
  std::string Where() const;
  bool operator==(const OutcomeEntry& iOther) const;
  nlohmann::ordered_json Json() const;
  static OutcomeEntry FromJson(const nlohmann::ordered_json& iJson);
};

struct DecisionOutcome {
  enum class Rule {
    Entry,             // an entry read (entries[decider]) decided
    Cache,             // the cache answered, from a check not seen here
    Preset,            // no entry answered: the flag kept the screen's preset
    DefaultCoreTypes,  // no answer: the screen's default core types decide
    NoCatalog,         // no answer and no entry read
  };
  Rule rule = Rule::NoCatalog;
  std::vector<OutcomeEntry> entries;
  std::size_t decider = static_cast<std::size_t>(-1);
  std::vector<OutcomeNote> notes;  // on catalog files met that do not load
  bool flag = false;
  std::string result;  // the check's return code by name

  const OutcomeEntry* Decider() const {
    return decider < entries.size() ? &entries[decider] : nullptr;
  }
  // The rule in words: "the screen's preset (shown)", ...
  std::string RuleText() const;
  static const char* RuleName(Rule iRule);
  static Rule RuleFromName(const std::string& iName);
};

class DecisionOutcomeReader {
 public:
  // iModel outlives the reader.
  explicit DecisionOutcomeReader(const ModelSource& iModel) : _Model(iModel) {}

  DecisionOutcome Read(const DecisionPath& iPath, HRESULT iHr, unsigned char iFlag, bool iForQuery);
  // The line of iKey in a catalog as loaded from iDirectory ("null": the
  // default location); 0 when not found.
  int LineOf(const std::string& iCatalog, const std::string& iDirectory, const std::string& iKey);

 private:
  const std::vector<CatalogProblem>& FindingsOf(const std::string& iFile);

  const ModelSource& _Model;
  std::map<std::string, std::vector<ZEQRscCatalogEntry>> _Keys;  // per catalog file
  std::unique_ptr<CatalogCheckResult> _Findings;
  std::map<std::string, std::vector<CatalogProblem>> _FindingsByFile;
  // The entry each subject's check read first in this process: the cache's
  // later answers for that subject are told by it.
  std::map<std::string, OutcomeEntry> _Known;
};

}  // namespace zeqimm

#endif
