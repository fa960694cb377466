/*
 * Turns results that have already been computed into ordered JSON values, so the fields appear in
 * the order of the assignments here. The public builders that give a whole document first fill a
 * settings object, pass it to JsonDocument::Begin for the envelope, then append their own fields.
 * Explain goes deepest: ExplanationJson makes one entry per type and calls DecidedJson for the
 * part that tells what decided the answer. Nothing is kept between calls, but WarningsJson reads
 * the process-wide Warnings, so its result depends on when it is called.
 */
#include "documents/JsonReports.h"

#include "compare/TreeComparison.h"
#include "output/JsonDocument.h"
#include "output/Warnings.h"
#include "reading/ScreenSettings.h"
#include "reasons/CatalogCheck.h"
#include "reasons/TypeExplanation.h"

namespace zeqimm {

namespace {

using Json = nlohmann::ordered_json;

// A default Json is null, so an absent text keeps its key in the document and reads as null rather
// than "".
Json TextOrNull(const std::string& iText) { return iText.empty() ? Json() : Json(iText); }

// The whole object is null when the check gave no answer or no deciding text is known, so a reader
// tests one field before looking inside.
Json DecidedJson(const TypeExplanation& iExplanation) {
  if (!iExplanation.answered || iExplanation.decidedText.empty()) return Json();
  Json decided;
  decided["kind"] = iExplanation.decidedKind;
  decided["catalog"] = TextOrNull(iExplanation.decidedCatalog);
  decided["file"] = TextOrNull(iExplanation.decidedFile);
  decided["key"] = TextOrNull(iExplanation.decidedKey);
  // Both value fields are filled only for the kind "value" and are null for any other. A false
  // "valueValid" therefore means that a value was found and is not valid, never that there was no
  // value.
  decided["value"] = iExplanation.decidedKind == "value" ? Json(iExplanation.decidedValue) : Json();
  decided["valueValid"] =
      iExplanation.decidedKind == "value" ? Json(iExplanation.decidedValueValid) : Json();
  decided["inheritedFrom"] = TextOrNull(iExplanation.inheritedFrom);
  decided["modelerCatalogOf"] = TextOrNull(iExplanation.modelerCatalogOf);
  decided["text"] = iExplanation.decidedText;
  return decided;
}

Json ExplanationJson(const TypeExplanation& iExplanation) {
  const TypeExplanation& e = iExplanation;
  // Made an array at once: a default Json would stay null when there are no steps, where the
  // document needs [].
  Json steps = Json::array();
  for (const DecisionStep& step : e.steps) {
    // The nested braces make an object, since each inner pair starts with a string: {"depth": ...,
    // "text": ...}.
    steps.push_back({{"depth", step.depth}, {"text", step.text}});
  }
  Json listing;
  listing["use"] = e.forQuery ? "query" : "filter";
  listing["root"] = e.root;
  listing["read"] = e.listingRead;
  listing["shownIn"] = e.shownIn;
  listing["hiddenIn"] = e.hiddenIn;
  listing["notListedIn"] = e.notListedIn;
  Json check;
  check["operation"] = "IsTypeQueriableInRsc";
  check["flagPreset"] = e.flagPreset;
  check["provider"] = TextOrNull(e.provider);
  check["steps"] = steps;
  Json answer;
  answer["result"] = e.result;
  answer["answered"] = e.answered;
  // Null without an answer, so that whatever e.flag then holds is not shown as a result.
  answer["flag"] = e.answered ? Json(e.flag) : Json();
  answer["decidedBy"] = DecidedJson(e);
  answer["rule"] = DecisionOutcome::RuleName(e.outcome.rule);
  answer["ruleText"] = e.outcome.RuleText();
  Json path = Json::array();
  // The entries keep the order in which the outcome lists them, as the steps above do.
  for (const OutcomeEntry& read : e.outcome.entries) path.push_back(read.Json());
  answer["path"] = path;
  answer["notes"] = OutcomeNote::ListJson(e.outcome.notes);
  Json entry;
  entry["type"] = e.type;
  entry["nls"] = e.nls;
  entry["names"] = {{"custo", e.custo}, {"modeler", e.modeler}, {"core", e.core}};
  entry["plmType"] = e.plmType;
  entry["listing"] = listing;
  entry["extensionOf"] = e.extensionOf;
  entry["checksOn"] = e.checked;
  entry["check"] = check;
  entry["answer"] = answer;
  return entry;
}

}  // namespace

Json JsonReports::WarningsJson() {
  Json list = Json::array();
  // Takes what is in Warnings at the moment of the call; with none collected the result is [], not
  // null.
  for (const Warning& warning : Warnings::All()) {
    list.push_back({{"kind", warning.kind}, {"message", warning.message}});
  }
  return list;
}

Json JsonReports::Settings(const std::string& iModelPath, const ScreenSettings& iSettings) {
  Json settings;
  settings["model"] = TextOrNull(iModelPath);
  Json screen = iSettings.Json();
  // Copied key by key so that "model" stays first and the screen settings follow in their own
  // order. A screen key already present would replace the value in place, without moving it.
  for (auto item = screen.begin(); item != screen.end(); ++item) settings[item.key()] = *item;
  return settings;
}

Json JsonReports::Explain(const std::string& iModelPath, const ScreenSettings& iSettings,
                          const std::vector<TypeExplanation>& iExplanations) {
  Json document = JsonDocument::Begin("explain", Settings(iModelPath, iSettings));
  Json types = Json::array();
  for (const TypeExplanation& explanation : iExplanations) {
    types.push_back(ExplanationJson(explanation));
  }
  document["types"] = types;
  // Taken after the entries are built, so that a warning raised while building them is still
  // included.
  document["warnings"] = WarningsJson();
  return document;
}

Json JsonReports::Diff(const DiffState& iOld, const DiffState& iNew, const Json& iScreen,
                       const std::string& iEnvironment, const TreeComparison& iComparison) {
  Json settings;
  // The shared settings name the old state's model; the new state's model appears only under
  // "new".
  settings["model"] = TextOrNull(iOld.model);
  // The iterator's key() throws on a value that is not an object, so anything else, null included,
  // adds no screen fields.
  if (iScreen.is_object()) {
    for (auto item = iScreen.begin(); item != iScreen.end(); ++item) settings[item.key()] = *item;
  }
  // Set after the copy, so that it replaces an "environment" that iScreen may carry. Without a
  // filter it is null.
  settings["environment"] = TextOrNull(iEnvironment);
  Json document = JsonDocument::Begin("diff", std::move(settings));
  // One lambda serves both states, which keeps "old" and "new" in the same shape. An empty
  // catalogs vector gives [].
  auto state = [](const DiffState& iState) {
    return Json{{"model", TextOrNull(iState.model)},
                {"catalogs", iState.catalogs},
                {"providerKnown", iState.providerKnown}};
  };
  document["old"] = state(iOld);
  document["new"] = state(iNew);
  document["differences"] = iComparison.Count();
  document["vanished"] = iComparison.SomethingVanished();
  document["environments"] = iComparison.Json();
  return document;
}

// The settings hold the model alone, as no screen settings take part here. Like Diff, and unlike
// Explain, the document has no "warnings" field.
Json JsonReports::CheckCatalogs(const std::string& iModelPath, const CatalogCheckResult& iResult) {
  Json settings;
  settings["model"] = TextOrNull(iModelPath);
  Json document = JsonDocument::Begin("check-catalogs", std::move(settings));
  Json problems = Json::array();
  for (const CatalogProblem& problem : iResult.problems) {
    problems.push_back({{"file", problem.file},
                        {"line", problem.line > 0 ? Json(problem.line) : Json()},
                        {"kind", problem.kind},
                        {"message", problem.text}});
  }
  document["problems"] = problems;
  document["catalogs"] = iResult.catalogs;
  document["directories"] = iResult.directories;
  return document;
}

}  // namespace zeqimm
