/*
 * Turns the reads recorded by a decision path into outcome entries with file, line, notes and
 * wording, then works out which entry or fallback settled the answer. DecisionOutcomeReader::Read
 * goes through the reads in order, takes line numbers from LineOf and findings from FindingsOf,
 * and describes cache answers with what _Known remembers. _Known carries over from one Read call
 * to the next, so the order in which checks are passed to a reader matters. The JSON functions
 * store entries and notes and restore them, with defaults for absent fields.
 */
#include "reasons/DecisionOutcome.h"

#include <cstdlib>

#include "output/Text.h"
#include "reading/CallRecorder.h"
#include "reading/ModelSource.h"

namespace zeqimm {

namespace {

// The comparison is exact: another case or a trailing space makes the value count as none of the
// three words.
bool IsCatalogValue(const std::string& iValue) {
  return iValue == "queriable" || iValue == "queriable only" || iValue == "filterable only";
}

// The file behind a catalog name and the directory it loaded from ("null":
// the default location).
std::string CatalogPath(const std::string& iCatalog, const std::string& iDirectory) {
  // LineOf uses the resulting path as its cache key, so trailing slashes are dropped: "/m/rsc/"
  // and "/m/rsc" must give the same key. A lone "/" is kept.
  std::string directory = iDirectory;
  if (directory == "null") {
    const char* location = std::getenv("ZEQ_RSC_DEFAULT_DIR");
    if (location == nullptr || *location == '\0') return "";
    directory = location;
  }
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory + "/" + iCatalog + ".catalog";
}

OutcomeNote NoteOf(const CatalogProblem& iProblem) {
  std::string where =
      iProblem.file + (iProblem.line > 0 ? ":" + std::to_string(iProblem.line) : "");
  return {iProblem.kind, where + ": " + iProblem.text};
}

// What one entry gave, for the use asked.
std::string Gave(const DecisionRead& iRead, bool iForQuery) {
  const char* use = iForQuery ? "for a query" : "for a filter";
  // frameFlag is what the check that made this read returned on leaving, which can differ from the
  // final flag of the whole decision.
  bool shown = iRead.frameFlag == "TRUE";
  switch (iRead.kind) {
    case DecisionRead::Kind::KeyMissing:
      return iRead.inherited ? "no answer (the flag stays as it was)" : "hidden (not offered)";
    case DecisionRead::Kind::Cache:
      return std::string(shown ? "shown " : "hidden ") + use;
    case DecisionRead::Kind::Value:
      break;
  }
  if (shown) return std::string("shown ") + use;
  // The use is named only when the value is one of the three words, as it may then work for the
  // other use: "queriable only" asked for a filter gives "not queriable for a filter", while an
  // unknown word gives plain "not queriable".
  return IsCatalogValue(iRead.value) ? std::string("not queriable ") + use : "not queriable";
}

}  // namespace

std::string OutcomeEntry::Where() const {
  std::string text = inheritedFrom.empty() ? "" : "inherited from " + inheritedFrom + ": ";
  switch (kind) {
    // Read replaces this kind when an earlier entry for the subject is known, so here there is no
    // file or key to name.
    case Kind::Cache:
      return text + "the visibility cache";
    case Kind::KeyMissing:
      return text + file + ": no key " + Quote(key) +
             (fromCache ? " (from the visibility cache)" : "");
    case Kind::Value:
      break;
  }
  text += file + (line > 0 ? ":" + std::to_string(line) : "") + ": key " + Quote(key) + " = " +
          Quote(value);
  return fromCache ? text + " (from the visibility cache)" : text;
}

bool OutcomeEntry::operator==(const OutcomeEntry& iOther) const {
  // subject and inherited take no part: entries read for different types are equal when all the
  // compared fields match.
  return kind == iOther.kind && file == iOther.file && line == iOther.line && key == iOther.key &&
         value == iOther.value && inheritedFrom == iOther.inheritedFrom && gave == iOther.gave &&
         decided == iOther.decided && fromCache == iOther.fromCache && notes == iOther.notes;
}

nlohmann::ordered_json OutcomeNote::Json() const { return {{"kind", kind}, {"text", text}}; }

// value() falls back on the default only for an absent key; a field of the wrong type, or JSON
// that is not an object, throws.
OutcomeNote OutcomeNote::FromJson(const nlohmann::ordered_json& iJson) {
  return {iJson.value("kind", ""), iJson.value("text", "")};
}

nlohmann::ordered_json OutcomeNote::ListJson(const std::vector<OutcomeNote>& iNotes) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const OutcomeNote& note : iNotes) list.push_back(note.Json());
  return list;
}

std::vector<OutcomeNote> OutcomeNote::ListFromJson(const nlohmann::ordered_json& iJson) {
  std::vector<OutcomeNote> notes;
  // Anything but an array, null included, gives an empty list instead of an error.
  if (!iJson.is_array()) return notes;
  for (const nlohmann::ordered_json& note : iJson) notes.push_back(FromJson(note));
  return notes;
}

namespace {

const char* EntryKindName(OutcomeEntry::Kind iKind) {
  switch (iKind) {
    case OutcomeEntry::Kind::Value:
      return "value";
    case OutcomeEntry::Kind::KeyMissing:
      return "keyMissing";
    case OutcomeEntry::Kind::Cache:
      return "cache";
  }
  return "value";
}

}  // namespace

nlohmann::ordered_json OutcomeEntry::Json() const {
  nlohmann::ordered_json json;
  json["read"] = EntryKindName(kind);
  json["check"] = inherited ? "inherited" : "classic";
  json["subject"] = subject;
  // Fields without meaning for the kind are left out rather than written empty, and a line of 0 is
  // omitted too; FromJson restores them as empty or 0.
  if (kind != Kind::Cache) {
    json["catalog"] = file;
    if (line > 0) json["line"] = line;
    json["key"] = key;
    if (kind == Kind::Value) json["value"] = value;
  }
  if (!inheritedFrom.empty()) json["inheritedFrom"] = inheritedFrom;
  json["gave"] = gave;
  json["decided"] = decided;
  json["fromCache"] = fromCache;
  json["notes"] = OutcomeNote::ListJson(notes);
  // Derived text for the reader of the JSON: FromJson ignores it, since Where() can rebuild it
  // from the other fields.
  json["text"] = Where();
  return json;
}

OutcomeEntry OutcomeEntry::FromJson(const nlohmann::ordered_json& iJson) {
  OutcomeEntry entry;
  std::string read = iJson.value("read", "value");
  // An unknown word is taken as Value, as is an absent one.
  entry.kind = read == "keyMissing" ? Kind::KeyMissing
               : read == "cache"    ? Kind::Cache
                                    : Kind::Value;
  entry.inherited = iJson.value("check", "") == "inherited";
  entry.subject = iJson.value("subject", "");
  entry.file = iJson.value("catalog", "");
  entry.line = iJson.value("line", 0);
  entry.key = iJson.value("key", "");
  entry.value = iJson.value("value", "");
  entry.inheritedFrom = iJson.value("inheritedFrom", "");
  entry.gave = iJson.value("gave", "");
  entry.decided = iJson.value("decided", false);
  entry.fromCache = iJson.value("fromCache", false);
  if (iJson.contains("notes")) entry.notes = OutcomeNote::ListFromJson(iJson["notes"]);
  return entry;
}

const char* DecisionOutcome::RuleName(Rule iRule) {
  switch (iRule) {
    case Rule::Entry:
      return "entry";
    case Rule::Cache:
      return "cache";
    case Rule::Preset:
      return "preset";
    case Rule::DefaultCoreTypes:
      return "defaultCoreTypes";
    case Rule::NoCatalog:
      return "noCatalog";
  }
  return "noCatalog";
}

DecisionOutcome::Rule DecisionOutcome::RuleFromName(const std::string& iName) {
  // NoCatalog is not listed because it is also the answer for an unknown name. A new rule has to
  // be added here, or its name reads back as NoCatalog.
  for (Rule rule : {Rule::Entry, Rule::Cache, Rule::Preset, Rule::DefaultCoreTypes}) {
    if (iName == RuleName(rule)) return rule;
  }
  return Rule::NoCatalog;
}

std::string DecisionOutcome::RuleText() const {
  switch (rule) {
    case Rule::Entry:
      return Decider() != nullptr ? Decider()->Where() : "a catalog entry";
    case Rule::Cache:
      return "the visibility cache";
    case Rule::Preset:
      // No entry changed the flag in this case, so its final state is the preset itself.
      return std::string("the screen's preset (") + (flag ? "shown" : "hidden") +
             ") decided, as no entry answered";
    case Rule::DefaultCoreTypes:
      return "the default core types for customized types decided, as the check gave no answer (" +
             result + ")";
    case Rule::NoCatalog:
      return "no catalog decides";
  }
  return "no catalog decides";
}

int DecisionOutcomeReader::LineOf(const std::string& iCatalog, const std::string& iDirectory,
                                  const std::string& iKey) {
  std::string file = CatalogPath(iCatalog, iDirectory);
  auto cached = _Keys.find(file);
  // A catalog that fails to load is stored with an empty list, so later calls return 0 without
  // trying again.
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

const std::vector<CatalogProblem>& DecisionOutcomeReader::FindingsOf(const std::string& iFile) {
  if (!_Findings) {
    // check-catalogs' own findings, read once: a reason carries those on
    // its entries.
    JournalPause pause;
    // The whole model is checked on the first call, whichever file is asked for; true suppresses
    // the progress line.
    _Findings = std::make_unique<CatalogCheckResult>(CatalogCheck(_Model, true).Run());
    for (const CatalogProblem& problem : _Findings->problems) {
      _FindingsByFile[problem.file].push_back(problem);
    }
  }
  // Static, because a reference is returned. References into _FindingsByFile stay valid as well,
  // since the map is filled once and not changed afterwards.
  static const std::vector<CatalogProblem> kNone;
  auto found = _FindingsByFile.find(iFile);
  return found == _FindingsByFile.end() ? kNone : found->second;
}

DecisionOutcome DecisionOutcomeReader::Read(const DecisionPath& iPath, HRESULT iHr,
                                            unsigned char iFlag, bool iForQuery) {
  DecisionOutcome outcome;
  outcome.flag = iFlag != 0;
  outcome.result = HResultName(iHr);
  const std::vector<DecisionRead>& reads = iPath.Reads();
  for (const DecisionRead& read : reads) {
    OutcomeEntry entry;
    entry.kind = read.kind == DecisionRead::Kind::Value        ? OutcomeEntry::Kind::Value
                 : read.kind == DecisionRead::Kind::KeyMissing ? OutcomeEntry::Kind::KeyMissing
                                                               : OutcomeEntry::Kind::Cache;
    entry.inherited = read.inherited;
    entry.subject = read.subject;
    // Only a read made for another type than the first is labelled: if the check of A goes on to
    // its parent P, the read for A has no label and the one for P gets "P".
    if (read.inherited && !read.subject.empty() && read.subject != iPath.FirstSubject()) {
      entry.inheritedFrom = read.subject;
    }
    if (read.kind != DecisionRead::Kind::Cache) {
      entry.file = iPath.CatalogFile(read.catalog, read.directory);
      entry.key = read.key;
      entry.value = read.value;
      if (read.kind == DecisionRead::Kind::Value) {
        entry.line = LineOf(read.catalog, read.directory, read.key);
      }
      for (const CatalogProblem& problem : FindingsOf(entry.file)) {
        bool onEntry = entry.line > 0 && problem.line == entry.line;
        // A missing own key is what these findings are about.
        bool onMissing =
            read.kind == DecisionRead::Kind::KeyMissing && problem.kind == "order-dependent";
        if (onEntry || onMissing) entry.notes.push_back(NoteOf(problem));
      }
    }
    entry.gave = Gave(read, iForQuery);
    if (entry.kind != OutcomeEntry::Kind::Cache) {
      // emplace keeps the first entry of a subject. It is stored before "decided" and the closing
      // words of "gave" are set, so nothing that holds only for this outcome is remembered.
      _Known.emplace(entry.subject, entry);
    } else if (auto known = _Known.find(entry.subject); known != _Known.end()) {
      // Only the description of the read is borrowed. The entry keeps its own "gave", which was
      // built from the cache read and tells what the cache answered this time.
      entry.kind = known->second.kind;
      entry.file = known->second.file;
      entry.line = known->second.line;
      entry.key = known->second.key;
      entry.value = known->second.value;
      entry.notes = known->second.notes;
      entry.fromCache = true;
    }
    outcome.entries.push_back(std::move(entry));
  }
  for (const auto& [catalog, directory] : iPath.Refused()) {
    for (const CatalogProblem& problem : FindingsOf(iPath.CatalogFile(catalog, directory))) {
      OutcomeNote note = NoteOf(problem);
      bool known = false;
      // Several searches can meet the same refused file, so a note already present is not added
      // again.
      for (const OutcomeNote& other : outcome.notes) known = known || other == note;
      if (!known && (problem.kind == "key-repeated" || problem.kind == "not-loaded")) {
        outcome.notes.push_back(note);
      }
    }
  }

  // Which rule decided, from the check's own record: without an answer the
  // screen falls back on the core type; the classic check's last entry
  // decides when it read one; else an inherited entry that let the type
  // through; else the flag kept its preset.
  std::size_t decider = static_cast<std::size_t>(-1);
  // A failed check gave no answer, so decider stays unset even when entries were read; these are
  // still listed, each with the words that the check went on.
  if (FAILED(iHr)) {
    outcome.rule =
        reads.empty() ? DecisionOutcome::Rule::NoCatalog : DecisionOutcome::Rule::DefaultCoreTypes;
  } else {
    // The test comes before the decrement, so the unsigned index runs down to 0 without wrapping.
    // For the reads inherited, classic, classic the decider is 2.
    for (std::size_t i = reads.size(); i-- > 0 && decider == static_cast<std::size_t>(-1);) {
      if (!reads[i].inherited) decider = i;
    }
    // With the flag off no inherited entry is credited and the rule becomes Preset. A missing key
    // is passed over even if its check returned TRUE, as it left the flag alone.
    if (decider == static_cast<std::size_t>(-1) && outcome.flag) {
      for (std::size_t i = reads.size(); i-- > 0;) {
        if (reads[i].kind != DecisionRead::Kind::KeyMissing && reads[i].frameFlag == "TRUE") {
          decider = i;
          break;
        }
      }
    }
    if (decider != static_cast<std::size_t>(-1)) {
      // This looks at the recorded read, not at the entry, whose kind may have been replaced from
      // _Known: an answer of the cache stays Rule::Cache even when its file and key can be shown.
      outcome.rule = reads[decider].kind == DecisionRead::Kind::Cache
                         ? DecisionOutcome::Rule::Cache
                         : DecisionOutcome::Rule::Entry;
    } else {
      outcome.rule = DecisionOutcome::Rule::Preset;
    }
  }
  outcome.decider = decider;
  for (std::size_t i = 0; i < outcome.entries.size(); ++i) {
    OutcomeEntry& entry = outcome.entries[i];
    if (i == decider) {
      entry.decided = true;
      continue;
    }
    // Entries and reads share their index, as the loop above adds exactly one entry per read.
    entry.gave += reads[i].checkWentOn || FAILED(iHr) ? ", so the check went on"
                                                      : ", so the flag kept the screen's preset";
  }
  return outcome;
}

}  // namespace zeqimm
