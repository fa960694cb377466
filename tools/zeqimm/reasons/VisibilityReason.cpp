#include "reasons/VisibilityReason.h"

#include <cstdlib>

#include "ZEQModel.h"
#include "ZEQPLMType.h"
#include "ZEQRscCatalog.h"
#include "output/Text.h"
#include "reading/CallRecorder.h"
#include "reading/ModelSource.h"
#include "reading/PlatformLookup.h"
#include "reading/ScreenSettings.h"
#include "reasons/VisibilityCheck.h"

namespace zeqimm {

namespace {

bool IsCatalogValue(const std::string& iValue) {
  return iValue == "queriable" || iValue == "queriable only" || iValue == "filterable only";
}

const char* KindName(VisibilityReason::Kind iKind) {
  switch (iKind) {
    case VisibilityReason::Kind::CatalogEntry:
      return "catalogEntry";
    case VisibilityReason::Kind::KeyMissing:
      return "keyMissing";
    case VisibilityReason::Kind::NoCatalog:
      return "noCatalog";
    case VisibilityReason::Kind::Cache:
      return "cache";
    case VisibilityReason::Kind::NotInModel:
      return "notInModel";
  }
  return "noCatalog";
}

VisibilityReason::Kind KindFromName(const std::string& iName) {
  for (VisibilityReason::Kind kind :
       {VisibilityReason::Kind::CatalogEntry, VisibilityReason::Kind::KeyMissing,
        VisibilityReason::Kind::NoCatalog, VisibilityReason::Kind::Cache,
        VisibilityReason::Kind::NotInModel}) {
    if (iName == KindName(kind)) return kind;
  }
  return VisibilityReason::Kind::NoCatalog;
}

// The file behind a catalog name and the directory it loaded from ("null":
// the default location).
std::string CatalogPath(const std::string& iCatalog, const std::string& iDirectory) {
  std::string directory = iDirectory;
  if (directory == "null") {
    const char* location = std::getenv("ZEQ_RSC_DEFAULT_DIR");
    if (location == nullptr || *location == '\0') return "";
    directory = location;
  }
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory + "/" + iCatalog + ".catalog";
}

}  // namespace

std::string VisibilityReason::Describe() const {
  std::string text = inheritedFrom.empty() ? "" : "inherited from " + inheritedFrom + ": ";
  std::string where = catalog + (line > 0 ? ":" + std::to_string(line) : "");
  switch (kind) {
    case Kind::CatalogEntry:
      text += where + ": key " + Quote(key) + " = " + Quote(value);
      if (!IsCatalogValue(value)) {
        text += " (none of \"queriable\", \"queriable only\", \"filterable only\")";
      }
      return text;
    case Kind::KeyMissing:
      return text + catalog + ": no key " + Quote(key);
    case Kind::NoCatalog:
      return text + "no catalog decides";
    case Kind::Cache:
      return text + "the visibility cache";
    case Kind::NotInModel:
      return "no such type in this state";
  }
  return text;
}

bool VisibilityReason::operator==(const VisibilityReason& iOther) const {
  return kind == iOther.kind && catalog == iOther.catalog && line == iOther.line &&
         key == iOther.key && value == iOther.value && inheritedFrom == iOther.inheritedFrom;
}

nlohmann::ordered_json VisibilityReason::Json() const {
  nlohmann::ordered_json json;
  json["decidedBy"] = KindName(kind);
  if (kind == Kind::CatalogEntry || kind == Kind::KeyMissing) {
    json["catalog"] = catalog;
    if (line > 0) json["line"] = line;
    json["key"] = key;
    if (kind == Kind::CatalogEntry) json["value"] = value;
  }
  if (!inheritedFrom.empty()) json["inheritedFrom"] = inheritedFrom;
  if (kind != Kind::NotInModel) {
    json["answer"] = answer;
    json["flag"] = flag;
  }
  json["text"] = Describe();
  return json;
}

VisibilityReason VisibilityReason::FromJson(const nlohmann::ordered_json& iJson) {
  VisibilityReason reason;
  reason.kind = KindFromName(iJson.value("decidedBy", ""));
  reason.catalog = iJson.value("catalog", "");
  reason.line = iJson.value("line", 0);
  reason.key = iJson.value("key", "");
  reason.value = iJson.value("value", "");
  reason.inheritedFrom = iJson.value("inheritedFrom", "");
  reason.answer = iJson.value("answer", "");
  reason.flag = iJson.value("flag", false);
  return reason;
}

VisibilityReasonReader::VisibilityReasonReader(const ModelSource& iModel,
                                               const ScreenSettings& iSettings)
    : _Model(iModel), _Settings(iSettings) {
  for (const ZEQModelType& type : iModel.Model().types) _Types.emplace(type.id, &type);
}

int VisibilityReasonReader::LineOf(const std::string& iCatalog, const std::string& iDirectory,
                                   const std::string& iKey) {
  std::string file = CatalogPath(iCatalog, iDirectory);
  auto cached = _Keys.find(file);
  if (cached == _Keys.end()) {
    // Read again through the platform's own reader, which knows the lines;
    // the check has unloaded the catalog by now.
    JournalPause pause;
    std::vector<ZEQRscCatalogEntry> entries;
    ZEQRscCatalog catalog;
    const char* directory = iDirectory == "null" ? nullptr : iDirectory.c_str();
    if (catalog.LoadRscCatalog(iCatalog.c_str(), directory) > 0) {
      ZEQRscCatalog::GetEntries(iCatalog.c_str(), entries);
    }
    ZEQRscCatalog::UnloadRscCatalog(iCatalog.c_str());
    cached = _Keys.emplace(file, std::move(entries)).first;
  }
  for (const ZEQRscCatalogEntry& entry : cached->second) {
    if (entry.key == iKey) return entry.line;
  }
  return 0;
}

VisibilityReason VisibilityReasonReader::FromPath(const DecisionPath& iPath, HRESULT iHr,
                                                  unsigned char iFlag) {
  VisibilityReason reason;
  reason.answer = HResultName(iHr);
  reason.flag = iFlag != 0;
  const DecisionSource& source = iPath.Source();
  if (FAILED(iHr)) return reason;

  bool inherited = source.inherited;
  std::string subject = source.subject;
  switch (source.kind) {
    case DecisionSource::Kind::Value:
      reason.kind = VisibilityReason::Kind::CatalogEntry;
      break;
    case DecisionSource::Kind::KeyMissing:
      if (!source.inherited) reason.kind = VisibilityReason::Kind::KeyMissing;
      break;
    case DecisionSource::Kind::Cache: {
      auto known = _Known.find(source.subject);
      if (known == _Known.end()) {
        reason.kind = VisibilityReason::Kind::Cache;
        break;
      }
      reason.kind = known->second.reason.kind;
      reason.catalog = known->second.reason.catalog;
      reason.line = known->second.reason.line;
      reason.key = known->second.reason.key;
      reason.value = known->second.reason.value;
      inherited = known->second.inherited;
      subject = known->second.subject;
      break;
    }
    case DecisionSource::Kind::None:
      break;
  }
  if (source.kind == DecisionSource::Kind::Value ||
      (source.kind == DecisionSource::Kind::KeyMissing && !source.inherited)) {
    reason.catalog = iPath.CatalogFile(source.catalog, source.directory);
    reason.key = source.key;
    reason.value = source.value;
    reason.line = LineOf(source.catalog, source.directory, source.key);
  }
  if (reason.kind == VisibilityReason::Kind::NoCatalog ||
      reason.kind == VisibilityReason::Kind::Cache) {
    return reason;
  }
  if (inherited && !subject.empty() && subject != iPath.FirstSubject()) {
    reason.inheritedFrom = subject;
  }
  Found found{reason, inherited, subject};
  found.reason.inheritedFrom.clear();
  _Known.emplace(subject, found);
  if (!iPath.FirstSubject().empty()) _Known.emplace(iPath.FirstSubject(), found);
  return reason;
}

VisibilityReason VisibilityReasonReader::Read(const std::string& iType, bool iForQuery,
                                              bool iExtension) {
  auto modelType = _Types.find(iType);
  ZEQPLMType* type =
      PlatformLookup::FindPLMType(modelType == _Types.end() ? nullptr : modelType->second, iType);
  if (type == nullptr) {
    VisibilityReason reason;
    reason.kind = VisibilityReason::Kind::NotInModel;
    return reason;
  }
  ZEQString names[3];
  VisibilityCheck::Names(type, names);
  unsigned char preset = iExtension ? 1 : VisibilityCheck::Preset();
  VisibilityCheckRecord record =
      VisibilityCheck::Run(names, type, preset, iForQuery, _Settings.Provider());
  type->Release();
  DecisionPath path(_Model);
  path.Read(record.events);
  return FromPath(path, record.hr, record.flag);
}

}  // namespace zeqimm
