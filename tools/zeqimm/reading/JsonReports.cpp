/*
 * Builds the JSON for a browse: the settings in force, then the merged tree from environments down
 * to attributes. Settings makes the block of model path and screen settings; Browse adds the
 * environment to it, starts the document with it through JsonDocument::Begin and appends the tree.
 * The values are ordered_json, so keys come out in the order they are assigned here.
 */
#include "reading/JsonReports.h"

#include "output/JsonDocument.h"
#include "reading/MetadataTree.h"
#include "reading/ScreenSettings.h"

namespace zeqimm {

namespace {

using Json = nlohmann::ordered_json;

// Empty text becomes null: browsing with iEnvironment "" reports "environment": null.
Json TextOrNull(const std::string& iText) { return iText.empty() ? Json() : Json(iText); }

Json AttributesJson(const std::vector<TreeAttribute>& iAttributes) {
  // Made an array at once, so that no attributes gives [] where a default Json would give null.
  Json list = Json::array();
  for (const TreeAttribute& attribute : iAttributes) {
    list.push_back({{"name", attribute.name}, {"nls", attribute.nls}});
  }
  return list;
}

Json ExtensionJson(const TreeExtension& iExtension) {
  return {{"name", iExtension.name},
          {"nls", iExtension.nls},
          {"query", iExtension.query},
          {"filter", iExtension.filter},
          {"attributes", AttributesJson(iExtension.attributes)}};
}

Json TypeJson(const TreeType& iType) {
  Json extensions = Json::array();
  for (const TreeExtension& extension : iType.extensions) {
    extensions.push_back(ExtensionJson(extension));
  }
  return {{"name", iType.name},
          {"nls", iType.nls},
          {"query", iType.query},
          {"filter", iType.filter},
          {"attributes", AttributesJson(iType.attributes)},
          {"extensions", extensions}};
}

}  // namespace

Json JsonReports::Settings(const std::string& iModelPath, const ScreenSettings& iSettings) {
  Json settings;
  settings["model"] = TextOrNull(iModelPath);
  Json screen = iSettings.Json();
  // Copied key by key after "model", which therefore stays the first key.
  for (auto item = screen.begin(); item != screen.end(); ++item) settings[item.key()] = *item;
  return settings;
}

Json JsonReports::Browse(const std::string& iModelPath, const ScreenSettings& iSettings,
                         const std::string& iEnvironment, const MetadataTree& iTree) {
  Json settings = Settings(iModelPath, iSettings);
  settings["environment"] = TextOrNull(iEnvironment);
  Json document = JsonDocument::Begin("browse", std::move(settings));
  Json listings = Json::array();
  // MetadataTreeReader runs the filter listing every time but the query listing only without
  // FilterOnly, so this is ["query", "filter"] or ["filter"].
  if (iTree.queryListing) listings.push_back("query");
  listings.push_back("filter");
  document["listings"] = listings;
  // The library's own count, not the length of the array below: naming one environment out of 3
  // gives 3 here and one entry.
  document["environmentCount"] = iTree.environmentCount;
  Json environments = Json::array();
  for (const TreeEnvironment& environment : iTree.environments) {
    Json types = Json::array();
    for (const TreeType& type : environment.types) types.push_back(TypeJson(type));
    environments.push_back({{"name", environment.name},
                            {"nls", environment.nls},
                            {"selected", environment.selected},
                            {"types", types}});
  }
  document["environments"] = environments;
  return document;
}

}  // namespace zeqimm
