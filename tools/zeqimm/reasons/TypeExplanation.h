// TypeExplanation is why a search screen shows or hides one type: the
// screen's listing verdict, the library's own visibility check as the root
// runs it (told step by step from the recorded calls and traces), its answer
// and what decided it. TypeExplainer produces them: it runs the screen's
// listings once in a fresh child process, then checks types in order in this
// process, so that a later type may meet the cache an earlier one filled.
// Plain data out; every platform object taken is released before Explain
// returns.
#ifndef ZEQIMM_TOOL_TYPE_EXPLANATION_H
#define ZEQIMM_TOOL_TYPE_EXPLANATION_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "reasons/DecisionOutcome.h"
#include "reasons/DecisionPath.h"

namespace zeqimm {

class ModelSource;
class ScreenSettings;
class VisibilityWarnings;

struct TypeExplanation {
  std::string type, nls;
  std::string custo, modeler, core;  // the names of its identifier
  bool plmType = true;               // false: a dictionary type without PLM type
  bool forQuery = true;
  std::string root;  // "BROWSE" or "FILTER"
  // The screen's listing: read false when it could not be run.
  bool listingRead = false;
  std::vector<std::string> shownIn, hiddenIn, notListedIn;
  std::vector<std::string> extensionOf;  // types that list it as an extension
  bool checked = true;                   // default core types set (checks on)
  bool flagPreset = true;
  std::string provider;  // "" : none in context
  std::vector<DecisionStep> steps;
  std::string result;     // "S_OK", "E_NOTIMPL", ...
  bool answered = false;  // the result is a success
  bool flag = false;      // the flag after the check
  // What decided, when answered: "value", "key-missing", "cache", "none".
  std::string decidedKind = "none";
  std::string decidedCatalog, decidedFile, decidedKey, decidedValue;
  bool decidedValueValid = true;  // one of the three visibility words
  std::string inheritedFrom;      // the parent type whose check decided
  std::string modelerCatalogOf;   // the modeler whose catalog decided
  std::string decidedText;        // the whole "decided by" text, "" when none
  int decidedLine = 0;            // line of the deciding key, 0 when unknown
  // Every entry read, in order, and the rule that decided at last.
  DecisionOutcome outcome;
};

class TypeExplainer {
 public:
  TypeExplainer(const ModelSource& iModel, const ScreenSettings& iSettings)
      : _Model(iModel), _Settings(iSettings), _Outcomes(iModel) {}

  // True when iType names a type identifier of the model or a dictionary
  // type.
  static bool Known(const ModelSource& iModel, const std::string& iType);

  // Hands the calls of every check to ioWarnings.
  void NoteCallsIn(VisibilityWarnings& ioWarnings) { _pWarnings = &ioWarnings; }

  // Runs the screen's listings in a fresh child process; call it once,
  // before the first Explain.
  void RunListings();

  // Explains iType (a type identifier of the model, or a dictionary type
  // name); false, with oError, when the model has no such type.
  bool Explain(const std::string& iType, TypeExplanation& oExplanation, std::string& oError);

 private:
  struct ListingVerdict {
    std::vector<std::string> environments;
    std::map<std::string, std::set<std::string>> candidates, shown;
    bool read = false;
  };

  void FillListing(TypeExplanation& ioExplanation) const;
  void FillDecision(const DecisionPath& iPath, TypeExplanation& ioExplanation);

  const ModelSource& _Model;
  const ScreenSettings& _Settings;
  ListingVerdict _Verdict;
  VisibilityWarnings* _pWarnings = nullptr;
  DecisionOutcomeReader _Outcomes;
};

}  // namespace zeqimm

#endif
