/*
 * Replays the recorded calls and trace lines of a visibility check and turns them into readable
 * steps and structured reads. Read passes the events in order to OnCall and OnTrace, which keep
 * the state between them: an open catalog search, a key whose outcome is pending, a parent type
 * awaited, and a stack of nested classic and inherited checks. A pending key is settled by a later
 * event, so its read is recorded late but still under the check then on top of the stack. The
 * result of a check is added to its reads when its OUT line arrives.
 */
#include "reasons/DecisionPath.h"

#include <cstdlib>

#include "ZEQRscCatalog.h"
#include "output/Text.h"
#include "reading/ModelSource.h"

namespace zeqimm {

namespace {

// This name is a prefix of the inherited one, so comparisons against trace lines append a space;
// without it an inherited OUT line would also pass as a classic one.
constexpr const char* kClassic = "ZEQImmMetadataEnvServices::IsTypeQueriableInRsc";
constexpr const char* kInherited = "ZEQImmMetadataEnvServices::IsTypeQueriableInRsc2";

bool StartsWith(const std::string& iText, const std::string& iPrefix) {
  // compare clips the range to the text, so a text shorter than the prefix is simply unequal.
  return iText.compare(0, iPrefix.size(), iPrefix) == 0;
}

// "Op(a, b)" into its operation and arguments.
void SplitCall(const std::string& iEntry, std::string& oOperation,
               std::vector<std::string>& oArguments) {
  std::size_t open = iEntry.find('(');
  oOperation = iEntry.substr(0, open);
  oArguments.clear();
  // "Op(" has nothing after the bracket; leaving here keeps the length computed next from wrapping
  // below zero. "Op()" passes and gives an empty inside, hence no arguments.
  if (open == std::string::npos || iEntry.size() < open + 2) return;
  std::string inside = iEntry.substr(open + 1, iEntry.size() - open - 2);
  if (inside.empty()) return;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = inside.find(", ", start);
    // For the last argument comma is npos, and substr clips the huge length to the end. An
    // argument that itself contains ", " is split too; OnCall joins a directory together again.
    oArguments.push_back(inside.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 2;
  }
}

// "HR= S_OK, oIsQueriable=TRUE" into its two values.
void SplitExit(const std::string& iText, std::string& oResult, std::string& oFlag) {
  std::size_t hr = iText.find("HR= ");
  std::size_t flag = iText.find(", oIsQueriable=");
  // The outputs stay untouched when a marker is missing, so the caller keeps its empty strings.
  if (hr == std::string::npos || flag == std::string::npos) return;
  // 4 and 15 are the lengths of the two markers. In "HR= S_OK, oIsQueriable=TRUE" the second
  // marker starts at 8, so the result is the 4 characters from 4 and the flag starts at 23.
  oResult = iText.substr(hr + 4, flag - hr - 4);
  oFlag = iText.substr(flag + 15);
}

std::string NamesText(const std::string& iText) {
  // "custo, modeler, core, FLAG"
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = iText.find(", ", start);
    parts.push_back(iText.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 2;
  }
  // A name containing ", " would shift the parts, so any other count returns the text as recorded.
  if (parts.size() != 4) return iText;
  return "custo " + Quote(parts[0]) + ", modeler " + Quote(parts[1]) + ", core " + Quote(parts[2]) +
         " (flag on entry " + parts[3] + ")";
}

}  // namespace

std::string DecisionPath::Where(const std::string& iDirectory) const {
  if (iDirectory != "null") return _Model.Display(iDirectory);
  const char* location = std::getenv("ZEQ_RSC_DEFAULT_DIR");
  if (location == nullptr || *location == '\0') {
    return "the default location (none set)";
  }
  return "the default location " + _Model.Display(location);
}

std::string DecisionPath::CatalogFile(const std::string& iCatalog,
                                      const std::string& iDirectory) const {
  if (iDirectory == "null") return iCatalog + " at the default location";
  std::string directory = iDirectory;
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return _Model.Display(directory + "/" + iCatalog + ".catalog");
}

std::string DecisionPath::WhyNotLoaded(const std::string& iCatalog,
                                       const std::string& iDirectory) const {
  ZEQRscCatalog catalog;
  int loaded =
      catalog.LoadRscCatalog(iCatalog.c_str(), iDirectory == "null" ? nullptr : iDirectory.c_str());
  // Fetched before the unload call, so that the message belongs to the load just tried.
  std::string error = ZEQRscCatalog::GetError();
  ZEQRscCatalog::UnloadRscCatalog(iCatalog.c_str());
  // Only a negative return counts as present but refused. CloseSearch relies on the empty text to
  // tell a plain miss from a refusal.
  if (loaded >= 0) return "";
  return " (present but does not load: " + _Model.DisplayMessage(error) + ")";
}

void DecisionPath::AddRead(DecisionRead iRead) {
  // The read belongs to the check on top of the stack, so this has to run before that check is
  // popped.
  iRead.inherited = !_Frames.empty() && _Frames.back().inherited;
  iRead.subject = _Frames.empty() ? "" : _Frames.back().subject;
  iRead.activity = _ClassicActivity;
  _Reads.push_back(std::move(iRead));
  // Parallel to _Reads: the stack depth lets the OUT handling find the reads of the check that
  // ends.
  _ReadDepths.push_back(_Frames.size());
}

void DecisionPath::NoteClassicActivity() {
  if (!_Frames.empty() && !_Frames.back().inherited) ++_ClassicActivity;
}

void DecisionPath::CloseSearch() {
  // An empty name means no search is open, so callers may close without asking first.
  if (_SearchCatalog.empty()) return;
  std::vector<std::string> parts;
  for (const Attempt& attempt : _Attempts) {
    if (attempt.loaded) {
      parts.push_back("loaded from " + Where(attempt.directory));
      continue;
    }
    std::string why = WhyNotLoaded(_SearchCatalog, attempt.directory);
    if (!why.empty()) _Refused.emplace_back(_SearchCatalog, attempt.directory);
    parts.push_back((attempt.directory == "null" ? "not at " : "not in ") +
                    Where(attempt.directory) + why);
  }
  Step("catalog " + _SearchCatalog + ": " + Join(parts, "; "));
  _SearchCatalog.clear();
  _Attempts.clear();
}

void DecisionPath::Settle(bool iKeyMissing) {
  // The record of a key read does not tell whether the key was there. It stays pending until the
  // next relevant event: a "No key found" line means missing, others mean found.
  if (_AwaitingKey) {
    _AwaitingKey = false;
    DecisionSource source;
    source.inherited = !_Frames.empty() && _Frames.back().inherited;
    source.subject = _Frames.empty() ? "" : _Frames.back().subject;
    source.catalog = _ReadCatalog;
    source.directory = _ReadDirectory;
    source.key = _ReadKey;
    if (iKeyMissing) {
      source.kind = DecisionSource::Kind::KeyMissing;
      Step("key " + Quote(_ReadKey) + ": not in the catalog" +
           (source.inherited ? " (no answer; the flag stays as it was)" : " (not offered)"));
    } else {
      // The value is fetched by loading the same catalog from the same directory again; if that
      // fails, it stays empty.
      ZEQRscCatalog catalog;
      ZEQString value;
      const char* directory = _ReadDirectory == "null" ? nullptr : _ReadDirectory.c_str();
      if (catalog.LoadRscCatalog(_ReadCatalog.c_str(), directory) > 0 &&
          catalog.GetCatalogRsc(_ReadKey.c_str(), value, nullptr, 0) > 0) {
        source.value = value.Std();
      }
      ZEQRscCatalog::UnloadRscCatalog(_ReadCatalog.c_str());
      source.kind = DecisionSource::Kind::Value;
      Step("key " + Quote(_ReadKey) + " = " + Quote(source.value));
    }
    // Overwritten by each settled key, so the last source remains.
    _Source = source;
    DecisionRead read;
    read.kind = iKeyMissing ? DecisionRead::Kind::KeyMissing : DecisionRead::Kind::Value;
    read.catalog = source.catalog;
    read.directory = source.directory;
    read.key = source.key;
    read.value = source.value;
    AddRead(std::move(read));
  }
  // Another event came before a type name, so the parent look-up yielded none.
  if (_AwaitingParent) {
    _AwaitingParent = false;
    Step("it has no parent type");
  }
}

void DecisionPath::OnCall(const std::string& iOperation,
                          const std::vector<std::string>& iArguments) {
  std::string first = iArguments.empty() ? "" : iArguments[0];
  if (iOperation == "ZEQRscCatalog::LoadRscCatalog") {
    // Settling comes first: the pending read must take the activity count from before this load,
    // or the load would not show as the check going on after it.
    Settle(false);
    NoteClassicActivity();
    // Loads of the same catalog name are attempts of one search over several directories; another
    // name starts a new search.
    if (first != _SearchCatalog) CloseSearch();
    _SearchCatalog = first;
    std::string directory;
    for (std::size_t i = 1; i < iArguments.size(); ++i) {
      directory += (i > 1 ? ", " : "") + iArguments[i];
    }
    // Entered as not loaded; a key read that follows marks the last attempt as the one that
    // succeeded.
    _Attempts.push_back({directory, false});
    return;
  }
  if (iOperation == "ZEQRscCatalog::UnloadRscCatalog") {
    Settle(false);
    return;  // closes a failed attempt, or follows a read
  }
  if (iOperation == "ZEQRscCatalog::GetCatalogRsc") {
    Settle(false);
    // Copied now, because CloseSearch clears the search name and the attempts.
    std::string catalog = _SearchCatalog;
    std::string directory = _Attempts.empty() ? "null" : _Attempts.back().directory;
    if (!_Attempts.empty()) _Attempts.back().loaded = true;
    CloseSearch();
    _AwaitingKey = true;
    _ReadCatalog = catalog;
    _ReadDirectory = directory;
    _ReadKey = first;
    return;
  }
  if (iOperation == "ZEQIType::GetTypeName" && _AwaitingParent) {
    _AwaitingParent = false;
    _LastParent = first;
    Step("its parent type is " + first);
    return;
  }
  // These calls leave everything pending; settling here would end the wait for the parent's name
  // too early.
  if (iOperation == "ZEQPLMTypeH::GetIType" || iOperation == "ZEQIType::GetTypeName") return;
  Settle(false);
  CloseSearch();
  // This call opens the frame of an inherited check, which its OUT line closes.
  if (iOperation == "ZEQTykTypeProtectedServices::GenerateNameFromLateType") {
    _LastParent.clear();
    Step("inherited check of " + first);
    _Frames.push_back({true, first});
    if (_FirstSubject.empty()) _FirstSubject = first;
    return;
  }
  if (iOperation == "ZEQIType::GetParentType") _AwaitingParent = true;
}

void DecisionPath::OnTrace(const std::string& iText) {
  // The parent is named after this line: the look-up stays open.
  if (iText == "TRACE Custo type not found; get info from modeler type" && !_Frames.empty() &&
      _Frames.back().inherited) {
    CloseSearch();
    Step("no catalog of its own: it takes its value from its parent type");
    return;
  }
  bool keyMissing = StartsWith(iText, "VAL No key found: ");
  Settle(keyMissing);
  if (keyMissing) return;
  CloseSearch();
  if (StartsWith(iText, std::string("IN ") + kClassic + " ")) {
    // Skips "IN ", the name and the space after it, 4 characters besides the name.
    std::string names = iText.substr(4 + std::string(kClassic).size());
    bool nested = !_Frames.empty();
    Step((nested ? "classic check of the modeler type: " : "classic check of ") + NamesText(names));
    _Frames.push_back({false, names});
    return;
  }
  if (StartsWith(iText, std::string("OUT ") + kInherited + " ") ||
      StartsWith(iText, std::string("OUT ") + kClassic + " ")) {
    bool inherited = StartsWith(iText, std::string("OUT ") + kInherited + " ");
    // An inherited check may end without the call that opens its frame. One is pushed here so that
    // the pop below does not remove the enclosing classic check.
    if (inherited && (_Frames.empty() || !_Frames.back().inherited)) {
      Step("inherited check (the type has no dictionary type)");
      _Frames.push_back({true, ""});
    }
    std::string result, flag;
    SplitExit(iText, result, flag);
    Step("result " + result + ", flag " + flag);
    // Walks back over the reads of the ending check. Deeper reads belong to nested checks already
    // closed and are skipped; a shallower one belongs to an outer check and ends the walk. With
    // depths 1, 2, 2, closing depth 2 fills the last two, and closing depth 1 later fills the
    // first.
    for (std::size_t i = _Reads.size(); i-- > 0;) {
      if (_ReadDepths[i] < _Frames.size()) break;
      if (_ReadDepths[i] == _Frames.size() && _Reads[i].frameResult.empty()) {
        _Reads[i].frameResult = result;
        _Reads[i].frameFlag = flag;
      }
    }
    if (!_Frames.empty()) _Frames.pop_back();
    // Only the outermost classic check gives the final answer; nested ones just fill their own
    // reads.
    if (!inherited && _Frames.empty()) {
      _FinalResult = result;
      _FinalFlag = flag;
    }
    return;
  }
  if (iText == "TRACE Type found in cache") {
    _Source = DecisionSource{};
    _Source.kind = DecisionSource::Kind::Cache;
    _Source.inherited = !_Frames.empty() && _Frames.back().inherited;
    _Source.subject = _Frames.empty() ? "" : _Frames.back().subject;
    // Counted before the read is added, so this cache answer does not count as activity after
    // itself.
    NoteClassicActivity();
    DecisionRead read;
    read.kind = DecisionRead::Kind::Cache;
    AddRead(std::move(read));
    Step("answer from the visibility cache (stored by an earlier check in this process)");
    return;
  }
  if (iText == "TRACE Custo type not found; get info from modeler type") {
    Step("no catalog for the customized type: the modeler type's catalog decides");
    return;
  }
  if (StartsWith(iText, "TRACE V2 Modelar type specialization")) {
    Step("a modeler type specialization (or top type): it inherits from its parent type");
    return;
  }
  if (StartsWith(iText, "VAL No catalog found: ")) {
    bool inherited = !_Frames.empty() && _Frames.back().inherited;
    // A remembered parent means that the walk had climbed at least one step, and it is the last
    // type reached.
    if (inherited && !_LastParent.empty()) {
      Step("no answer: " + _LastParent + " is a top type, where the walk stops");
    } else {
      Step("no answer: no catalog found");
    }
    _LastParent.clear();
    return;
  }
}

void DecisionPath::Read(const std::vector<RecordedEvent>& iEvents) {
  for (const RecordedEvent& event : iEvents) {
    if (event.kind == RecordedEvent::Kind::Trace) {
      if (event.trace == "LRXNav") OnTrace(event.text);
      continue;
    }
    std::string operation;
    std::vector<std::string> arguments;
    SplitCall(event.text, operation, arguments);
    OnCall(operation, arguments);
  }
  // The record may end with a key still pending or a search still open, and no further event would
  // close them.
  Settle(false);
  CloseSearch();
  // Needs the final counts, so it runs last. A last read taken at activity 2 went on only if the
  // total is above 2, that is, if a classic check loaded a catalog or asked the cache afterwards.
  for (std::size_t i = 0; i < _Reads.size(); ++i) {
    _Reads[i].checkWentOn = i + 1 < _Reads.size() || _ClassicActivity > _Reads[i].activity;
  }
}

}  // namespace zeqimm
