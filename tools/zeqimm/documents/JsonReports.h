// JsonReports builds each command's JSON document from what the command
// read, so that every program that shows these results (the commands'
// --json, the web page, diff) gives the same fields. Every document opens
// with the envelope of JsonDocument; the fields are described by the schemas
// in docs/schemas/. Pure functions: the documents are values; browse's,
// which can be as large as the model, is BrowseJson's, written as it is
// read.
#ifndef ZEQIMM_TOOL_JSON_REPORTS_H
#define ZEQIMM_TOOL_JSON_REPORTS_H

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zeqimm {

class ScreenSettings;
class TreeComparison;
struct CatalogCheckResult;
struct TypeExplanation;

// One of the two repository states that `diff` compares.
struct DiffState {
  std::string model;                  // the model file as given ("" : the bundled sample)
  std::vector<std::string> catalogs;  // directories replacing the model's, as given
  bool providerKnown = true;          // the model has the provider in context
};

class JsonReports {
 public:
  // The warnings collected so far (Warnings), as a document's "warnings".
  // A program that builds several documents in one process clears
  // Warnings between them.
  static nlohmann::ordered_json WarningsJson();

  // The settings object of a document: the model file as given (null for
  // the bundled sample), then the screen settings.
  static nlohmann::ordered_json Settings(const std::string& iModelPath,
                                         const ScreenSettings& iSettings);

  // `explain`: one entry per type, in the order checked.
  static nlohmann::ordered_json Explain(const std::string& iModelPath,
                                        const ScreenSettings& iSettings,
                                        const std::vector<TypeExplanation>& iExplanations);

  // `diff`: iScreen is the screen settings' JSON (ScreenSettings::Json, as
  // the state's own process resolved them); iEnvironment the --environment
  // filter ("" : all).
  static nlohmann::ordered_json Diff(const DiffState& iOld, const DiffState& iNew,
                                     const nlohmann::ordered_json& iScreen,
                                     const std::string& iEnvironment,
                                     const TreeComparison& iComparison);
  // `check-catalogs`.
  static nlohmann::ordered_json CheckCatalogs(const std::string& iModelPath,
                                              const CatalogCheckResult& iResult);
};

}  // namespace zeqimm

#endif
