/*
 * Finds what made types vanish or change during a listing or a check, and turns it into warnings.
 * StopWatching works from the model: it derives the catalog names, walks the search directories
 * and puts its findings in _Pending. Note works from recorded calls: it keeps the types checked
 * and the loads made, which Report examines later. Begin comes before the work being watched,
 * since Report reads the assertion count raised since then, and Report comes last. Directory
 * listings and the load results of a search are kept for the object's life, so files changed in
 * between are not read again by a search.
 */
#include "reasons/VisibilityWarnings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "ZEQDWZAssert.h"
#include "ZEQLRXNavConnectionServices.h"
#include "ZEQRscCatalog.h"
#include "ZEQStandIn.h"
#include "ZEQTykTypeProtectedServices.h"
#include "output/Text.h"
#include "output/Warnings.h"
#include "reading/CatalogLink.h"
#include "reading/ModelSource.h"
#include "reading/ScreenSettings.h"

namespace zeqimm {

namespace {

// NoteCall compares these with the start of a recorded entry, so they must match the recorder's
// spelling. The opening parenthesis keeps a longer function name from matching.
constexpr const char* kLoadCall = "ZEQRscCatalog::LoadRscCatalog(";
constexpr const char* kTypeIdCall = "ZEQPLMType::GetTypeId(";
constexpr const char* kLateNameCall = "ZEQTykTypeProtectedServices::GenerateNameFromLateType(";
constexpr const char* kPrefix = "PLMVisibility_";

// The classic check's base name: the customized name, else the modeler,
// else the third name with blanks and dashes made underscores.
std::string ClassicBase(const ZEQModelType& iType) {
  if (!iType.custo.empty()) return iType.custo;
  if (!iType.modeler.empty()) return iType.modeler;
  // A third name "My-Type A" gives "My_Type_A"; the two names tried above are used unchanged.
  std::string base = iType.core;
  std::replace(base.begin(), base.end(), ' ', '_');
  std::replace(base.begin(), base.end(), '-', '_');
  return base;
}

// Lets the library derive the late name, so that the rule is not repeated here. The pause spans
// the call, which is one of those NoteCall takes for the subject of a check. The result can be
// empty, which Report tests for.
std::string LateName(const std::string& iName) {
  JournalPause pause;
  ZEQUnicodeString late;
  ZEQTykTypeProtectedServices::GenerateNameFromLateType(ZEQString(iName).ToUnicode(), late, 1);
  return Utf8(late);
}

// "/a/b//" gives "/a/b", while the root "/" stays. In a search the trimmed paths are keys of
// _FilesIn and _Loaded, so spellings that differ by a final slash share one entry.
std::string TrimSlash(std::string iPath) {
  while (iPath.size() > 1 && iPath.back() == '/') iPath.pop_back();
  return iPath;
}

}  // namespace

// The count is static to the platform's class, so this resets it for the whole process, not for
// this object alone.
void VisibilityWarnings::Begin() { ZEQDWZAssert::ResetCount(); }

void VisibilityWarnings::Watch() { Begin(); }

// Gives the library's load result and, in oError, its error text, both remembered under
// "directory/catalog". Search reads the result by sign: above zero is loaded, below zero is a
// failure to report, and zero lets the search go on silently.
int VisibilityWarnings::LoadOnce(const std::string& iCatalog, const std::string& iDirectory,
                                 std::string& oError) {
  std::string file = iDirectory + "/" + iCatalog;
  auto known = _Loaded.find(file);
  if (known == _Loaded.end()) {
    ZEQRscCatalog catalog;
    int result = catalog.LoadRscCatalog(iCatalog.c_str(), iDirectory.c_str());
    // The error is not tied to the catalog object, so it is copied before the next catalog call.
    // Only the result and this text are kept, and the catalog is unloaded again.
    std::string error = ZEQRscCatalog::GetError();
    ZEQRscCatalog::UnloadRscCatalog(iCatalog.c_str());
    known = _Loaded.emplace(file, std::make_pair(result, error)).first;
    // Told once per file, as its first reading is.
    std::string target;
    if (CatalogLink::LeavesDirectory(iDirectory, iCatalog + ".catalog", target)) {
      _Pending.push_back({"catalog-link-outside",
                          "catalog " + iCatalog + " in " + _Model.Display(iDirectory) +
                              " is a symbolic link to " + _Model.Display(target) +
                              ", outside its directory: the platform reads it all the same"});
    }
  }
  oError = known->second.second;
  return known->second.first;
}

// The directories a check searches, trimmed, then the default location.
std::vector<std::string> VisibilityWarnings::SearchPath(
    const std::vector<std::string>& iDirectories) {
  std::vector<std::string> path;
  path.reserve(iDirectories.size() + 1);
  for (const std::string& directory : iDirectories) path.push_back(TrimSlash(directory));
  const char* fallback = std::getenv("ZEQ_RSC_DEFAULT_DIR");
  // The default location comes last, so the model's directories win. An unset or empty variable
  // adds nothing: {"/m/v/"} with "/d" gives {"/m/v", "/d"}, without it {"/m/v"}.
  if (fallback != nullptr && *fallback != '\0') path.push_back(TrimSlash(fallback));
  return path;
}

// The reference stays good when other directories are added, as unordered_map does not move its
// elements and nothing is erased.
const std::unordered_set<std::string>& VisibilityWarnings::FilesIn(const std::string& iDirectory) {
  auto files = _FilesIn.find(iDirectory);
  if (files != _FilesIn.end()) return files->second;
  // Each directory is listed once: most catalogs looked for are absent.
  std::unordered_set<std::string> names;
  std::error_code failure;
  // With an error_code, is_directory gives false instead of throwing, and a directory that cannot
  // be opened is read as an empty one.
  if (std::filesystem::is_directory(iDirectory, failure)) {
    for (const auto& entry : std::filesystem::directory_iterator(iDirectory, failure)) {
      // Only the last extension is cut: "X.v1.catalog" is kept as "X.v1", the form in which Search
      // asks for it.
      if (entry.path().extension() == ".catalog") names.insert(entry.path().stem().string());
    }
  } else if (_MissingDirectories.insert(iDirectory).second) {
    std::string shown = _Model.Display(iDirectory);
    _Pending.push_back({"directory-missing", "visibility directory " + shown +
                                                 " does not exist: no catalog is found there"});
  }
  // A missing directory is stored too, as an empty set, so later searches neither test it nor warn
  // again.
  return _FilesIn.emplace(iDirectory, std::move(names)).first->second;
}

// The first directory whose file loads ends the search. If X fails in /a and loads in /b, one
// warning is kept for /a and nothing after /b is tried. Unsafe names are left to ReportRefused,
// which StopWatching calls for them.
void VisibilityWarnings::Search(const std::string& iCatalog,
                                const std::vector<std::string>& iPath) {
  if (!ZEQRscCatalog::IsSafeCatalogName(iCatalog.c_str())) return;
  for (const std::string& directory : iPath) {
    if (FilesIn(directory).count(iCatalog) == 0) continue;
    std::string error;
    int loaded = LoadOnce(iCatalog, directory, error);
    if (loaded > 0) return;
    if (loaded < 0) {
      _Pending.push_back({"catalog-not-loaded", "catalog " + iCatalog + " does not load (" +
                                                    _Model.DisplayMessage(error) +
                                                    "): it is skipped as if it were absent"});
    }
  }
}

void VisibilityWarnings::StopWatching() {
  JournalPause pause;
  const ZEQModel& model = _Model.Model();
  // The classic check searches the top-level directories; the inherited one
  // those of the provider in context (the top-level ones without one).
  const std::vector<std::string>* inherited = &model.visibilityDirectories;
  // A provider name that matches none in the model also leaves the top-level directories in place.
  for (const ZEQModelProvider& provider : model.providers) {
    if (!_Settings.Provider().empty() && provider.name == _Settings.Provider()) {
      inherited = &provider.visibilityDirectories;
    }
  }
  const std::vector<std::string> top = SearchPath(model.visibilityDirectories);
  const std::vector<std::string> inheritedPath = SearchPath(*inherited);
  // Two sets, because the same catalog name may have to be searched along both paths, which can
  // differ.
  std::unordered_set<std::string> classicSearched, lateSearched;
  classicSearched.reserve(model.types.size());
  lateSearched.reserve(model.dictTypes.size());
  auto searchClassic = [&](const std::string& iBase) {
    if (iBase.empty()) return;
    std::string catalog = kPrefix + iBase;
    // Many types share a base name; insert succeeds only for the first, so each catalog is
    // searched once along this path.
    if (classicSearched.insert(catalog).second) Search(catalog, top);
  };
  // The keys are views into the model's strings, which the model must keep unchanged until this
  // method returns.
  std::unordered_map<std::string_view, const ZEQModelDictType*> dictTypes;
  dictTypes.reserve(model.dictTypes.size());
  for (const ZEQModelDictType& type : model.dictTypes) dictTypes.emplace(type.name, &type);
  // A dictionary type met again ended a climb before: its late name and
  // those above it were searched then.
  std::unordered_set<std::string_view> climbed;
  climbed.reserve(model.dictTypes.size());
  for (const ZEQModelType& type : model.types) {
    // The inherited check climbs from the type's dictionary type.
    for (auto at = dictTypes.find(type.dictType); at != dictTypes.end();
         at = dictTypes.find(at->second->parent)) {
      // This also ends a circular chain: with A under B and B under A, the climb visits A, then B,
      // and stops on meeting A again.
      if (!climbed.insert(at->first).second) break;
      std::string catalog = kPrefix + LateName(at->second->name);
      if (!lateSearched.insert(catalog).second) break;
      if (!ZEQRscCatalog::IsSafeCatalogName(catalog.c_str())) {
        ReportRefused(catalog, at->second->name);
        break;
      }
      Search(catalog, inheritedPath);
      // Stops at a root, so that the empty name is never looked up as a parent.
      if (at->second->parent.empty()) break;
    }
    std::string base = ClassicBase(type);
    if (!ZEQRscCatalog::IsSafeCatalogName((kPrefix + base).c_str())) {
      // Refusals are not filtered by base name: two types with the same refused base each get a
      // message with their own identifier.
      ReportRefused(kPrefix + base, type.id);
    } else {
      searchClassic(base);
    }
    // For a customized type the base was the customized name, so the modeler's catalog is searched
    // in addition. Otherwise the modeler, if set, was already the base.
    if (!type.custo.empty()) searchClassic(type.modeler);
  }
}

// Only collects; nothing is loaded or reported until Report, so several records may be noted
// first.
void VisibilityWarnings::Note(const std::vector<RecordedEvent>& iEvents) {
  for (const RecordedEvent& event : iEvents) {
    if (event.kind == RecordedEvent::Kind::Call) NoteCall(event.text);
  }
}

// "ZEQRscCatalog::LoadRscCatalog(NAME, DIRECTORY)"; the directory is taken
// after the last ", " (a catalog name may hold one, a directory rarely does).
void VisibilityWarnings::NoteCall(const std::string& iEntry) {
  // The subjects of the checks: a catalog name the library refuses leaves
  // no load in the journal, only the type it was built for.
  for (const char* call : {kTypeIdCall, kLateNameCall}) {
    std::string prefix(call);
    if (iEntry.compare(0, prefix.size(), prefix) != 0) continue;
    // The first call ends its subject at the parenthesis, the second has more arguments and ends
    // it at the comma: "ZEQPLMType::GetTypeId(abc)" gives "abc". Comparing pointers is enough
    // here, as the loop runs over these very constants.
    std::size_t end = iEntry.find(call == kTypeIdCall ? ")" : ", ", prefix.size());
    if (end == std::string::npos) return;
    std::string subject = iEntry.substr(prefix.size(), end - prefix.size());
    std::set<std::string>& subjects = call == kTypeIdCall ? _ClassicSubjects : _LateSubjects;
    // The set drops repeats while the list keeps the order of first meeting, which is the order
    // Report follows. The loads below are kept the same way.
    if (subjects.insert(subject).second) {
      (call == kTypeIdCall ? _ClassicOrder : _LateOrder).push_back(subject);
    }
    return;
  }
  if (iEntry.compare(0, std::string(kLoadCall).size(), kLoadCall) != 0) return;
  if (iEntry.empty() || iEntry.back() != ')') return;
  std::string inside = iEntry.substr(std::string(kLoadCall).size(),
                                     iEntry.size() - std::string(kLoadCall).size() - 1);
  // With "A, B, /d" inside the parentheses, the last separator gives the catalog "A, B" and the
  // directory "/d".
  std::size_t comma = inside.rfind(", ");
  if (comma == std::string::npos) return;
  std::pair<std::string, std::string> load{inside.substr(0, comma), inside.substr(comma + 2)};
  if (_Loads.insert(load).second) _LoadOrder.push_back(load);
}

void VisibilityWarnings::ReportProvider(int iAssertions) const {
  std::string assertions = iAssertions == 0 ? ""
                                            : " (the platform's assertion report was raised " +
                                                  std::to_string(iAssertions) +
                                                  (iAssertions == 1 ? " time" : " times") + ")";
  const std::string& provider = _Settings.Provider();
  // Starts as connected, so that having no provider in context raises no warning.
  unsigned char connected = 1;
  if (!provider.empty()) {
    JournalPause pause;
    ZEQLRXNavConnectionServices::IsConnected(provider.c_str(), connected);
  }
  if (!connected) {
    ZEQUnicodeString instead;
    {
      JournalPause pause;
      ZEQLRXNavConnectionServices::GetConnectedProvider(instead);
    }
    std::string insteadName = Utf8(instead);
    Warnings::Add("provider-not-connected",
                  "provider " + provider +
                      " is not connected: the library lists the environments of the " +
                      (insteadName.empty() ? std::string("connected provider")
                                           : "connected provider " + insteadName) +
                      " instead, while the inherited visibility checks read the catalogs of " +
                      provider + "'s directories" + assertions);
    // The assertion count is already part of the message above, so the separate warning is
    // skipped.
    return;
  }
  if (iAssertions > 0) {
    Warnings::Add("platform-assertion",
                  "the platform's assertion report was raised " + std::to_string(iAssertions) +
                      (iAssertions == 1 ? " time" : " times") +
                      ": the library met a state it does not expect (such as a missing object) "
                      "and went on; what it gave may be incomplete");
  }
}

// Repeats a noted load to learn its outcome, because NoteCall keeps only the name and the
// directory. ioDirectories is shared by the calls of one Report, so ten loads from one missing
// directory give one warning.
void VisibilityWarnings::ReportLoad(const std::string& iCatalog, const std::string& iDirectory,
                                    std::set<std::string>& ioDirectories) const {
  std::error_code failure;
  // "null" is the recorded text of a null directory: there is no path to test, and the load below
  // gets a real null again.
  if (iDirectory != "null" && !std::filesystem::is_directory(TrimSlash(iDirectory), failure)) {
    std::string shown = _Model.Display(TrimSlash(iDirectory));
    if (ioDirectories.insert(shown).second) {
      Warnings::Add("directory-missing",
                    "visibility directory " + shown + " does not exist: no catalog is found there");
    }
    return;
  }
  JournalPause pause;
  ZEQRscCatalog catalog;
  int loaded =
      catalog.LoadRscCatalog(iCatalog.c_str(), iDirectory == "null" ? nullptr : iDirectory.c_str());
  std::string error = ZEQRscCatalog::GetError();
  ZEQRscCatalog::UnloadRscCatalog(iCatalog.c_str());
  // Zero is no failure, so it gives no warning here, as in Search.
  if (loaded >= 0) return;
  // Tested before the general message, so that a refused name is not described as a file that does
  // not load.
  if (!ZEQRscCatalog::IsSafeCatalogName(iCatalog.c_str())) {
    Warnings::Add("catalog-name-refused",
                  "catalog name " + Quote(iCatalog) +
                      " refused as unsafe by the platform: the type it stands for is checked "
                      "as if it had no catalog");
    return;
  }
  Warnings::Add("catalog-not-loaded", "catalog " + iCatalog + " does not load (" +
                                          _Model.DisplayMessage(error) +
                                          "): it is skipped as if it were absent");
}

// Does nothing for a name the platform accepts, so callers may pass any name. The warning goes to
// _Pending, so Report must make its calls before it empties that list.
void VisibilityWarnings::ReportRefused(const std::string& iCatalog, const std::string& iType) {
  if (ZEQRscCatalog::IsSafeCatalogName(iCatalog.c_str())) return;
  _Pending.push_back({"catalog-name-refused",
                      "catalog name " + Quote(iCatalog) + " of the type " + iType +
                          " is refused as unsafe: the library never looks for it, so the type is "
                          "checked as if it had no catalog"});
}

void VisibilityWarnings::Report() {
  // The count is taken before anything else, so that assertions raised by the library calls made
  // for this report are not included.
  ReportProvider(ZEQDWZAssert::CallCount());
  if (!_ClassicOrder.empty()) {
    // The model's types by identifier, so that each subject is one look-up.
    std::unordered_map<std::string_view, std::vector<const ZEQModelType*>> byId;
    for (const ZEQModelType& type : _Model.Model().types) byId[type.id].push_back(&type);
    for (const std::string& subject : _ClassicOrder) {
      auto found = byId.find(subject);
      // A subject may be absent from the model's types, and then there are no names to build a
      // catalog name from.
      if (found == byId.end()) continue;
      for (const ZEQModelType* type : found->second) {
        ReportRefused(kPrefix + ClassicBase(*type), subject);
      }
    }
  }
  for (const std::string& subject : _LateOrder) {
    std::string late = LateName(subject);
    // An empty late name would leave the bare prefix, which stands for no catalog of the type.
    if (!late.empty()) ReportRefused(kPrefix + late, subject);
  }
  for (const Warning& warning : _Pending) Warnings::Add(warning.kind, warning.message);
  // Emptied so that a later Report does not add the same findings again.
  _Pending.clear();
  std::set<std::string> directories;
  for (const auto& [catalog, directory] : _LoadOrder) ReportLoad(catalog, directory, directories);
}

}  // namespace zeqimm
