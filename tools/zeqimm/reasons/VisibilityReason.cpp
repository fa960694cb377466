/*
 * Runs the library's visibility check for one type, turns the calls it recorded into a reason, and
 * renders that reason as text or JSON. Read finds the type, runs the check and loads its events
 * into a DecisionPath; FromPath then asks the outcome reader which rule decided and copies the
 * deciding entry into the reason. The outcome reader lives as long as the VisibilityReasonReader,
 * so a cached answer can be explained by a check read earlier through the same reader.
 */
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
    case VisibilityReason::Kind::Preset:
      return "preset";
    case VisibilityReason::Kind::DefaultCoreTypes:
      return "defaultCoreTypes";
  }
  // Reached only by a value outside the enumeration, as each enumerator returns above.
  return "noCatalog";
}

// Inverse of KindName, found by comparing with the names it gives, so the spellings live in one
// place. A new kind must join this list too, or its name reads back as NoCatalog, as unknown and
// empty names do.
VisibilityReason::Kind KindFromName(const std::string& iName) {
  for (VisibilityReason::Kind kind :
       {VisibilityReason::Kind::CatalogEntry, VisibilityReason::Kind::KeyMissing,
        VisibilityReason::Kind::NoCatalog, VisibilityReason::Kind::Cache,
        VisibilityReason::Kind::NotInModel, VisibilityReason::Kind::Preset,
        VisibilityReason::Kind::DefaultCoreTypes}) {
    if (iName == KindName(kind)) return kind;
  }
  return VisibilityReason::Kind::NoCatalog;
}

}  // namespace

std::vector<std::string> VisibilityReason::Lines() const {
  std::vector<std::string> lines;
  auto notes = [&lines](const std::vector<OutcomeNote>& iNotes) {
    for (const OutcomeNote& note : iNotes) lines.push_back("note: " + note.text);
  };
  // The deciding entry is held back from the loop: the last line tells it in full, and its notes
  // must follow that line.
  const OutcomeEntry* decider = nullptr;
  for (const OutcomeEntry& entry : path) {
    if (entry.decided) {
      decider = &entry;
      continue;
    }
    lines.push_back(entry.Where() + ": " + entry.gave);
    notes(entry.notes);
  }
  // The cases below that assign to text instead of appending drop this prefix on purpose of their
  // wording: no parent's entry decided there.
  std::string text = inheritedFrom.empty() ? "" : "inherited from " + inheritedFrom + ": ";
  std::string where = catalog + (line > 0 ? ":" + std::to_string(line) : "");
  switch (kind) {
    case Kind::CatalogEntry:
      text += where + ": key " + Quote(key) + " = " + Quote(value);
      if (value != "queriable" && value != "queriable only" && value != "filterable only") {
        text += " (none of \"queriable\", \"queriable only\", \"filterable only\")";
      }
      break;
    case Kind::KeyMissing:
      text += catalog + ": no key " + Quote(key);
      break;
    case Kind::NoCatalog:
      text += "no catalog decides";
      break;
    case Kind::Cache:
      text += "the visibility cache";
      break;
    case Kind::NotInModel:
      text = "no such type in this state";
      break;
    case Kind::Preset:
      text = std::string("the screen's preset (") + (flag ? "shown" : "hidden") +
             ") decided, as no entry answered";
      break;
    case Kind::DefaultCoreTypes:
      text = "the default core types for customized types decided, as the check gave no answer (" +
             answer + ")";
      break;
  }
  // "then" links the decision to the entries listed before it; a reason without such entries
  // starts with the decision itself.
  lines.push_back(lines.empty() ? text : "then " + text);
  if (decider != nullptr) notes(decider->notes);
  // The lambda hides the member of the same name, hence this->.
  notes(this->notes);
  return lines;
}

std::string VisibilityReason::Describe() const { return Join(Lines(), "\n"); }

// Compares what decided and the entries read on the way. The return code, the flag and the notes
// on unloadable files do not count.
bool VisibilityReason::operator==(const VisibilityReason& iOther) const {
  return kind == iOther.kind && catalog == iOther.catalog && line == iOther.line &&
         key == iOther.key && value == iOther.value && inheritedFrom == iOther.inheritedFrom &&
         path == iOther.path;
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
  // Without a type no check ran, so there is no answer, flag or path to write.
  if (kind != Kind::NotInModel) {
    json["answer"] = answer;
    json["flag"] = flag;
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const OutcomeEntry& entry : path) entries.push_back(entry.Json());
    json["path"] = entries;
    json["notes"] = OutcomeNote::ListJson(notes);
  }
  // Derived from the other fields; FromJson does not read it back.
  json["text"] = Describe();
  return json;
}

// Missing keys take the defaults given here, which matches Json leaving out fields that do not
// apply. A present key of the wrong type makes value() throw.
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
  // On a const object, operator[] requires the key to exist, so contains() must come first.
  if (iJson.contains("path") && iJson["path"].is_array()) {
    for (const nlohmann::ordered_json& entry : iJson["path"]) {
      reason.path.push_back(OutcomeEntry::FromJson(entry));
    }
  }
  if (iJson.contains("notes")) reason.notes = OutcomeNote::ListFromJson(iJson["notes"]);
  return reason;
}

VisibilityReasonReader::VisibilityReasonReader(const ModelSource& iModel,
                                               const ScreenSettings& iSettings)
    : _Model(iModel), _Settings(iSettings), _Outcomes(iModel) {
  // The map points into the model's own list, which must not change while the reader lives. Of
  // types sharing an identifier, emplace keeps the first.
  for (const ZEQModelType& type : iModel.Model().types) _Types.emplace(type.id, &type);
}

VisibilityReason VisibilityReasonReader::FromPath(const DecisionPath& iPath, HRESULT iHr,
                                                  unsigned char iFlag, bool iForQuery) {
  VisibilityReason reason;
  reason.answer = HResultName(iHr);
  reason.flag = iFlag != 0;
  // The path and notes are copied before the rule is examined, so that the kinds returning early
  // below still carry them.
  DecisionOutcome outcome = _Outcomes.Read(iPath, iHr, iFlag, iForQuery);
  reason.path = outcome.entries;
  reason.notes = outcome.notes;
  const OutcomeEntry* decider = outcome.Decider();
  switch (outcome.rule) {
    case DecisionOutcome::Rule::NoCatalog:
      reason.kind = VisibilityReason::Kind::NoCatalog;
      return reason;
    case DecisionOutcome::Rule::Preset:
      reason.kind = VisibilityReason::Kind::Preset;
      return reason;
    case DecisionOutcome::Rule::DefaultCoreTypes:
      reason.kind = VisibilityReason::Kind::DefaultCoreTypes;
      return reason;
    case DecisionOutcome::Rule::Cache:
      // An answer the cache gave, told by the check that stored it when
      // this process saw that check.
      decider = &reason.path[outcome.decider];
      // The pointer now aims into reason.path, a copy with the same indexes. Without a known
      // storing check the catalog, key and value stay empty.
      if (!decider->fromCache) {
        reason.kind = VisibilityReason::Kind::Cache;
        return reason;
      }
      break;
    case DecisionOutcome::Rule::Entry:
      break;
  }
  reason.kind = decider->kind == OutcomeEntry::Kind::KeyMissing
                    ? VisibilityReason::Kind::KeyMissing
                    : VisibilityReason::Kind::CatalogEntry;
  reason.catalog = decider->file;
  reason.line = decider->line;
  reason.key = decider->key;
  reason.value = decider->value;
  // If the check began at A and an inherited entry of B decided, this gives "B"; an entry whose
  // subject is A itself names no parent.
  if (decider->inherited && !decider->subject.empty() && decider->subject != iPath.FirstSubject()) {
    reason.inheritedFrom = decider->subject;
  }
  return reason;
}

VisibilityReason VisibilityReasonReader::Read(const std::string& iType, bool iForQuery,
                                              bool iExtension) {
  auto modelType = _Types.find(iType);
  // An identifier absent from the model is no error yet: the look-up gets null and the text, which
  // may be a dictionary type name.
  ZEQPLMType* type =
      PlatformLookup::FindPLMType(modelType == _Types.end() ? nullptr : modelType->second, iType);
  if (type == nullptr) {
    VisibilityReason reason;
    reason.kind = VisibilityReason::Kind::NotInModel;
    return reason;
  }
  ZEQString names[3];
  VisibilityCheck::Names(type, names);
  // The starting flag matters because a check that gets no answer can leave it as it was.
  unsigned char preset = iExtension ? 1 : VisibilityCheck::Preset();
  VisibilityCheckRecord record =
      VisibilityCheck::Run(names, type, preset, iForQuery, _Settings.Provider());
  // The type must not be used past this point; what follows needs only the record.
  type->Release();
  DecisionPath path(_Model);
  path.Read(record.events);
  return FromPath(path, record.hr, record.flag, iForQuery);
}

}  // namespace zeqimm
