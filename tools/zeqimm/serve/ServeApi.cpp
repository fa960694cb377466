/*
 * Answers the server's requests with JSON documents, and with the page itself. A request's
 * parameters are checked and turned into command options, which also form the key under which a
 * finished answer is kept in _Answers. On a miss, Tree reads the model in this process, while
 * Explain, Problems and Diff run the program again as a child and reshape what it prints. Library
 * work and child runs both go through _Gate, one at a time. Only answers with status 200 are kept.
 */
#include "serve/ServeApi.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <set>

#include "ZEQStandIn.h"
#include "documents/BrowseJson.h"
#include "documents/JsonReports.h"
#include "output/JsonStream.h"
#include "output/Text.h"
#include "output/Warnings.h"
#include "reading/MetadataTree.h"
#include "reading/ModelSource.h"
#include "reading/ScreenSettings.h"
#include "reasons/OrderDependence.h"
#include "reasons/VisibilityWarnings.h"
#include "serve/ChildRun.h"
#include "serve/FirstView.h"
#include "serve/LibraryGate.h"
#include "serve/WebAssets.h"

namespace zeqimm {

namespace {

// Passed to each child run. The child is awaited inside the gate, so a slow one holds up every
// other use of the library too.
constexpr int kChildSeconds = 120;
// The answers of a state, bounded in bytes (a tree of a large model takes
// tens of MB).
constexpr std::size_t kAnswerBytes = std::size_t{256} << 20;

// Request parameter -> command option; flags take 1/true or 0/false.
struct SettingParam {
  const char* param;
  const char* option;
  bool flag;
  bool full;  // only the listing reads it (not explain)
};
// Arguments are built in the order of these rows, not in the order of the request, so requests
// that name the same parameters in another order get the same cache key. A row added here is
// accepted by Tree and Diff at once, and by Explain unless it is marked full.
const SettingParam kSettingParams[] = {
    {"provider", "--provider", false, false},
    {"filter", "--filter", true, false},
    {"defaultCoreTypes", "--default-core-types", false, false},
    {"noCheck", "--no-check", true, false},
    {"zorbel", "--zorbel", true, false},
    {"types", "--types", false, true},
    {"modelers", "--modelers", false, true},
    {"coreTypes", "--core-types", false, true},
    {"mask", "--mask", false, true},
};

// An empty value counts as off, so "filter=" is the same as "filter=0". Any other text gives
// nullopt, which SettingsArguments turns into an error.
std::optional<bool> FlagValue(const std::string& iValue) {
  if (iValue == "1" || iValue == "true") return true;
  if (iValue == "0" || iValue == "false" || iValue.empty()) return false;
  return std::nullopt;
}

std::string Now() {
  // UTC, as the closing Z says. gmtime may fill storage shared by the whole process; the only
  // caller here is the constructor.
  std::time_t now = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
  return text;
}

// The one value of iName, or "" ; false when it is given more than once.
bool Single(const ApiParams& iParams, const std::string& iName, std::string& oValue,
            std::string& oError) {
  auto range = iParams.equal_range(iName);
  // An absent parameter is no error and leaves oValue as it was; a caller that must tell absent
  // from empty asks count, as SettingsArguments does.
  if (range.first == range.second) return true;
  if (std::next(range.first) != range.second) {
    oError = "parameter '" + iName + "' given more than once";
    return false;
  }
  oValue = range.first->second;
  return true;
}

// A mistyped name is answered with an error instead of being ignored, which would show a result
// that silently lacks the setting.
bool OnlyKnown(const ApiParams& iParams, const std::set<std::string>& iKnown, std::string& oError) {
  for (const auto& [name, value] : iParams) {
    if (iKnown.count(name) == 0) {
      oError = "unknown parameter '" + name + "'";
      return false;
    }
  }
  return true;
}

// The cache key of settings: equal settings written differently share one
// answer. A mask is read as the option parser reads it (C integer forms:
// 8, 010 and 0x8 are one mask).
std::string SettingsKey(const std::vector<std::string>& iArguments) {
  std::vector<std::string> key;
  for (const std::string& argument : iArguments) {
    // "--mask=" is seven characters long, so a size of 7 means that no value follows.
    if (argument.rfind("--mask=", 0) != 0 || argument.size() == 7) {
      key.push_back(argument);
      continue;
    }
    const char* value = argument.c_str() + 7;
    char* end = nullptr;
    errno = 0;
    // Base 0 makes strtoll accept the C forms, so "0x8" becomes 8 and the key "--mask=8".
    long long mask = std::strtoll(value, &end, 0);
    // A value that overflows, or that has text after the number, keeps its own spelling in the
    // key, so "8z" never shares the answer of 8.
    bool whole = errno == 0 && end != value && *end == '\0';
    key.push_back(whole ? "--mask=" + std::to_string(mask) : argument);
  }
  return Join(key, "\n");
}

// The lines of a child's standard error, as one message.
std::string ChildError(const ChildResult& iResult) {
  if (!iResult.ran) return iResult.problem;
  std::string text = iResult.err;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // A child that failed without a word still gives a message that can be shown.
  return text.empty() ? "exit status " + std::to_string(iResult.exitStatus) : text;
}

// Gives "" both when the prefix is missing and when nothing follows it, so Step takes an inherited
// check without a type name as no match.
std::string After(const std::string& iText, const std::string& iPrefix) {
  return iText.compare(0, iPrefix.size(), iPrefix) == 0 ? iText.substr(iPrefix.size()) : "";
}

bool Starts(const std::string& iText, const std::string& iPrefix) {
  return iText.compare(0, iPrefix.size(), iPrefix) == 0;
}

// What the check did for one type of the parent chain, read from explain's
// steps: the inherited check of that type, its catalog, key and result.
struct ChainEntry {
  std::string type, catalog, directory, key, result, note;
  // Set when a step of the check names the type. It stays false for an ancestor that Explain adds
  // from the model alone.
  bool checked = false;
};

// Rebuilds from the depths alone which type each step belongs to, so steps must come in document
// order. _Open holds the inherited checks that enclose the current step. For example, A is opened
// at depth 1 and B at depth 2; a result at depth 3 then goes to B, and a result at depth 2 closes
// B and goes to A.
class ChainReader {
 public:
  void Step(int iDepth, const std::string& iText) {
    while (!_Open.empty() && _Open.back().depth >= iDepth) _Open.pop_back();
    std::string subject = After(iText, "inherited check of ");
    if (!subject.empty()) {
      _Open.push_back({iDepth, Entry(subject)});
      return;
    }
    // Only a step directly below an open check describes that check; deeper ones are details and
    // are passed over.
    if (_Open.empty() || _Open.back().depth != iDepth - 1) return;
    ChainEntry& entry = entries[_Open.back().index];
    std::size_t loaded = iText.find(": loaded from ");
    if (Starts(iText, "catalog ") && loaded != std::string::npos) {
      // 8 and 14 are the lengths of "catalog " and ": loaded from ". In "catalog C: loaded from
      // /d" the second text is found at 9, which gives the catalog "C" and the directory "/d".
      entry.catalog = iText.substr(8, loaded - 8);
      entry.directory = iText.substr(loaded + 14);
    } else if (Starts(iText, "key ")) {
      entry.key = iText.substr(4);
    } else if (Starts(iText, "result ")) {
      entry.result = iText.substr(7);
    } else if (iText.find("cache") != std::string::npos || Starts(iText, "no catalog of its own")) {
      // Reached only when none of the forms above matched, so a result that mentions the cache
      // stays a result.
      entry.note = iText;
    }
  }

  std::vector<ChainEntry> entries;

 private:
  struct Open {
    int depth;
    // An index and not a pointer, because entries may move its elements as it grows.
    std::size_t index;
  };
  // A type has one entry however often it is checked. What a later check reads is written over the
  // earlier values, and the type keeps its first place in the order.
  std::size_t Entry(const std::string& iType) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].type == iType) return i;
    }
    ChainEntry entry;
    entry.type = iType;
    entry.checked = true;
    entries.push_back(entry);
    return entries.size() - 1;
  }
  std::vector<Open> _Open;
};

nlohmann::ordered_json ChainJson(const ChainEntry& iEntry) {
  // null means that no result with a flag was read, as for a type the check never reached, which
  // is not the same as false.
  nlohmann::ordered_json flag = nullptr;
  if (iEntry.result.find("flag TRUE") != std::string::npos) flag = true;
  if (iEntry.result.find("flag FALSE") != std::string::npos) flag = false;
  return {{"type", iEntry.type},
          {"checked", iEntry.checked},
          {"catalog", iEntry.catalog},
          {"directory", iEntry.directory},
          {"key", iEntry.key},
          {"result", iEntry.result},
          {"flag", flag},
          {"note", iEntry.note}};
}

}  // namespace

// The gate holds a mutex and cannot be copied, so it is used by reference and must outlive this
// object. The state id is the clock's tick count at construction, which lets a client notice that
// another state now answers.
ServeApi::ServeApi(const ModelSource& iModel, LibraryGate& ioGate, std::string iModelArgument,
                   std::vector<std::string> iCatalogs)
    : _Model(iModel),
      _Gate(ioGate),
      _ModelArgument(std::move(iModelArgument)),
      _Catalogs(std::move(iCatalogs)),
      _StartedAt(Now()),
      _StateId(std::to_string(std::chrono::system_clock::now().time_since_epoch().count())),
      _Answers(kAnswerBytes) {}

std::string ServeApi::Dump(const nlohmann::ordered_json& iValue) {
  // Names from a model file may hold bytes that are not UTF-8: shown
  // replaced rather than failing the answer.
  return iValue.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The status is repeated in the body, so a script can read the failure from the JSON alone.
ApiResponse ServeApi::Error(int iStatus, const std::string& iMessage) {
  return {iStatus, Dump({{"error", iMessage}, {"status", iStatus}})};
}

std::optional<ApiResponse> ServeApi::Remembered(const std::string& iKey) {
  std::optional<std::string> body = _Answers.Find(iKey);
  if (!body) return std::nullopt;
  // Remember keeps nothing but status 200, so the status need not be stored with the body.
  return ApiResponse{200, std::move(*body)};
}

ApiResponse ServeApi::Remember(const std::string& iKey, ApiResponse iResponse) {
  // Failures are passed on but not kept, so the same request is tried again next time instead of
  // repeating an old error.
  if (iResponse.status == 200) _Answers.Keep(iKey, iResponse.body);
  return iResponse;
}

void ServeApi::ReloadFailed(const std::string& iProblem) {
  // The text may be set on one thread while another needs it, and a string cannot be read during a
  // write. A new problem replaces the one before.
  std::lock_guard<std::mutex> lock(_ReloadMutex);
  _ReloadProblem = iProblem;
}

// Built anew for each request and never kept, because the gate's counters and the reload problem
// change while the state lives.
ApiResponse ServeApi::State() const {
  const ZEQModel& model = _Model.Model();
  nlohmann::ordered_json providers = nlohmann::ordered_json::array();
  // The connected provider goes first and is skipped in the loop so that it is not listed twice:
  // with providers A and B and B connected, the list is B, A.
  providers.push_back(model.connectedProvider);
  for (const ZEQModelProvider& provider : model.providers) {
    if (provider.name != model.connectedProvider) providers.push_back(provider.name);
  }
  nlohmann::ordered_json environments = nlohmann::ordered_json::array();
  for (const ZEQModelEnvironment& environment : model.environments) {
    environments.push_back(environment.id);
  }
  nlohmann::ordered_json modelers = nlohmann::ordered_json::array();
  for (const ZEQModelModeler& modeler : model.modelers) modelers.push_back(modeler.id);
  nlohmann::ordered_json coreTypes = nlohmann::ordered_json::array();
  for (int value = 0; value <= 5; ++value) coreTypes.push_back(CoreTypeIdentifier(value));
  nlohmann::ordered_json state = {
      // null for the sample, as every document of the tool says it.
      {"model",
       _ModelArgument.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(_Model.Path())},
      {"startedAt", _StartedAt},
      {"stateId", _StateId},
      {"process", static_cast<long>(::getpid())},
      {"providers", providers},
      {"environments", environments},
      {"modelers", modelers},
      {"coreTypes", coreTypes},
      {"catalogs", _Catalogs},
      {"libraryUses", _Gate.Uses()},
      {"libraryMostAtOnce", _Gate.MostAtOnce()},
      {"reloadProblem", ReloadProblem()},
      {"note",
       "The library's visibility cache lasts as long as the server: catalog edits show after a "
       "reload."}};
  return {200, Dump(state)};
}

bool ServeApi::SettingsArguments(const ApiParams& iParams, bool iFull,
                                 std::vector<std::string>& oArguments, std::string& oError) {
  for (const SettingParam& setting : kSettingParams) {
    // Without iFull a listing-only parameter is passed over here without an error; it is
    // OnlyKnown, called before, that refuses it for Explain.
    if (setting.full && !iFull) continue;
    std::string value;
    if (!Single(iParams, setting.param, value, oError)) return false;
    if (iParams.count(setting.param) == 0) continue;
    if (setting.flag) {
      std::optional<bool> on = FlagValue(value);
      if (!on) {
        oError = "parameter '" + std::string(setting.param) + "' takes 1 or 0";
        return false;
      }
      // A flag that is off adds nothing, so "filter=0" and no filter at all give the same
      // arguments and share one kept answer. The same holds for an option with an empty value.
      if (*on) oArguments.push_back(setting.option);
      continue;
    }
    // One argument "--option=value", so that a value never reads as an option.
    if (!value.empty()) oArguments.push_back(std::string(setting.option) + "=" + value);
  }
  return true;
}

bool ServeApi::ParseSettings(const std::vector<std::string>& iArguments, bool iFull,
                             ScreenSettings& oSettings, std::string& oError) {
  CLI::App parser;
  oSettings.AddOptions(parser, iFull);
  try {
    // CLI11 takes a vector of arguments in reverse order, since it consumes them from the back. No
    // program name belongs in it.
    std::vector<std::string> reversed(iArguments.rbegin(), iArguments.rend());
    parser.parse(reversed);
  } catch (const CLI::ParseError& parseError) {
    oError = parseError.what();
    return false;
  }
  return true;
}

bool ServeApi::ValidSettings(const std::vector<std::string>& iArguments, bool iFull,
                             std::string& oError) {
  // The settings are tried on an object that is thrown away, so that a bad one is reported before
  // a child process is started for it.
  return _Gate.Run([&]() {
    ScreenSettings settings;
    bool valid = ParseSettings(iArguments, iFull, settings, oError) &&
                 settings.Resolve(_Model.Model(), oError);
    // Done whether or not the settings hold, and still inside the gate, so that the next caller
    // starts in the model's typing mode.
    ZEQStandIn::SetZorbelActivated(_Model.Model().zorbel);
    return valid;
  });
}

// Both the ids of the model's types and the names of dictionary types are accepted; ModelAncestors
// handles the same two kinds.
bool ServeApi::KnownType(const std::string& iName) const {
  for (const ZEQModelType& type : _Model.Model().types) {
    if (type.id == iName) return true;
  }
  for (const ZEQModelDictType& type : _Model.Model().dictTypes) {
    if (type.name == iName) return true;
  }
  return false;
}

// The dictionary types from iType's own up to the top, as the model gives
// them (a loop in the model ends the chain).
std::vector<std::string> ServeApi::ModelAncestors(const std::string& iType) const {
  const ZEQModel& model = _Model.Model();
  std::string current;
  for (const ZEQModelType& type : model.types) {
    if (type.id == iType) current = type.dictType;
  }
  // A name that is no type with a dictionary type of its own is taken as a dictionary type itself,
  // and the chain starts there.
  if (current.empty()) current = iType;
  std::vector<std::string> chain;
  std::set<std::string> seen;
  // insert reports false for a name already seen, which ends a loop: A with parent B and B with
  // parent A gives A, B.
  while (!current.empty() && seen.insert(current).second) {
    const ZEQModelDictType* found = nullptr;
    for (const ZEQModelDictType& type : model.dictTypes) {
      if (type.name == current) found = &type;
    }
    // A parent that the model names but does not define ends the chain and is not listed.
    if (found == nullptr) break;
    chain.push_back(current);
    current = found->parent;
  }
  return chain;
}

std::vector<std::string> ServeApi::TypesNamedIn(const std::string& iText) const {
  std::vector<std::string> types;
  // The texts between pairs of double quotes.
  std::size_t open = iText.find('"');
  while (open != std::string::npos) {
    std::size_t close = iText.find('"', open + 1);
    if (close == std::string::npos) break;
    std::string name = iText.substr(open + 1, close - open - 1);
    // The search goes on after the closing quote, so the text between two quoted names is never
    // taken for a name. If A and B are types, the message "A" hides "B" and "A" gives A, B.
    open = iText.find('"', close + 1);
    bool isType = false;
    for (const ZEQModelType& type : _Model.Model().types) isType = isType || type.id == name;
    if (isType && std::find(types.begin(), types.end(), name) == types.end()) {
      types.push_back(name);
    }
  }
  return types;
}

ApiResponse ServeApi::Tree(const ApiParams& iParams) {
  std::string error;
  std::set<std::string> known{"environment"};
  for (const SettingParam& setting : kSettingParams) known.insert(setting.param);
  std::vector<std::string> arguments;
  std::string environment;
  if (!OnlyKnown(iParams, known, error) || !Single(iParams, "environment", environment, error) ||
      !SettingsArguments(iParams, true, arguments, error)) {
    return Error(400, error);
  }
  // Built only after the parameters have been checked. The environment is part of the key because
  // it narrows the listing without being one of the settings.
  std::string key = "tree\n" + environment + "\n" + SettingsKey(arguments);
  if (std::optional<ApiResponse> answer = Remembered(key)) return *answer;

  ApiResponse response = _Gate.Run([&]() -> ApiResponse {
    ScreenSettings settings;
    if (!ParseSettings(arguments, true, settings, error)) return Error(400, error);
    // A failure is not returned at once: the typing mode still has to be set back further down,
    // and the error is answered after that.
    bool resolved = settings.Resolve(_Model.Model(), error);
    // Written as it is read, a type at a time, as browse writes it.
    JsonStream body(-1);
    BrowseJson document(body, _ModelArgument, settings, environment);
    MetadataTree header;
    bool read = false;
    // As browse reads it: the warnings of this listing only.
    Warnings::Clear();
    if (resolved) {
      MetadataTreeReader reader(settings);
      VisibilityWarnings warnings(_Model, settings);
      // Watching has to surround the read, so that what happens during it is seen, and it ends
      // before the report is made.
      warnings.Watch();
      read = reader.Read(environment, header, document, error);
      warnings.StopWatching();
      if (read) warnings.Report();
    }
    // After a failed read the document stays unfinished; its text is taken but dropped, and the
    // error is answered instead.
    if (read) document.Finish();
    std::string text = body.Take();
    // This process has run checks, so which marks depend on the order of
    // the checks is asked of a fresh one, when a catalog can cause it.
    if (resolved && read &&
        !OrderDependence::KeylessCatalogs(_Model, settings.Provider()).empty()) {
      MarkOrderDependence(arguments, environment, text);
    }
    // The typing mode is the platform's, not a screen's: back to the model's.
    ZEQStandIn::SetZorbelActivated(_Model.Model().zorbel);
    if (!resolved || !read) return Error(400, error);
    ApiResponse answer{200, std::move(text)};
    // Cleared again so that the warnings of this listing do not stay behind in the process for
    // later work.
    Warnings::Clear();
    return answer;
  });
  return Remember(key, std::move(response));
}

namespace {
// Shares _Answers with the other documents. The keys of Tree, Explain and Diff have a line break
// after their first word, so this one cannot meet them.
const char* const kPageKey = "page";
}  // namespace

// Empty until Page has built the page once, and again if the bounded store no longer holds it.
std::optional<std::string> ServeApi::KeptPage() { return _Answers.Find(kPageKey); }

std::string ServeApi::Page() {
  const WebAsset* asset = WebAssets::Find("/index.html");
  if (asset == nullptr) return "";
  std::string_view plain(reinterpret_cast<const char*>(asset->data), asset->size);
  if (std::optional<std::string> kept = KeptPage()) return *kept;
  // The script's first request: the same answer, kept for it.
  ApiResponse tree = Tree({});
  std::string page;
  // If the tree cannot be had, the page goes out with its place holders unfilled. That version is
  // not kept, so the next request tries again.
  if (tree.status != 200 || !FirstView::Page(plain, tree.body, page)) return std::string(plain);
  _Answers.Keep(kPageKey, page);
  return page;
}

void ServeApi::MarkOrderDependence(const std::vector<std::string>& iSettings,
                                   const std::string& iEnvironment, std::string& ioDocument) {
  std::vector<std::string> arguments{"browse", "--json"};
  if (!_ModelArgument.empty()) arguments.insert(arguments.end(), {"--model", _ModelArgument});
  arguments.insert(arguments.end(), iSettings.begin(), iSettings.end());
  if (!iEnvironment.empty()) arguments.push_back("--environment=" + iEnvironment);
  ChildResult result = ChildRun::Self(arguments, kChildSeconds);
  // The marks are an addition to the tree. When the child fails, or its output cannot be matched,
  // ioDocument stays as it is and is served without them.
  if (!result.ran || result.exitStatus != 0) return;
  std::string marked;
  if (BrowseJson::CopyOrderMarks(ioDocument, result.out, marked)) ioDocument = std::move(marked);
}

ApiResponse ServeApi::Explain(const ApiParams& iParams) {
  std::string error;
  std::set<std::string> known{"type", "state"};
  for (const SettingParam& setting : kSettingParams) {
    // The listing-only parameters are left out of the known names, so "types" or "mask" is refused
    // here instead of having no effect.
    if (!setting.full) known.insert(setting.param);
  }
  std::vector<std::string> settings;
  std::string type, state;
  if (!OnlyKnown(iParams, known, error) || !Single(iParams, "type", type, error) ||
      !Single(iParams, "state", state, error) ||
      !SettingsArguments(iParams, false, settings, error)) {
    return Error(400, error);
  }
  if (type.empty()) return Error(400, "parameter 'type' is missing");
  if (!KnownType(type)) return Error(400, "unknown type '" + type + "'");
  // "new": with the catalogs given at start, as diff's state after.
  if (!state.empty() && state != "old" && state != "new") {
    return Error(400, "parameter 'state' takes old or new");
  }
  bool newState = state == "new";
  if (newState && _Catalogs.empty()) {
    return Error(404, "the server was started without --catalogs");
  }
  std::string key = "explain\n" + state + "\n" + type + "\n" + SettingsKey(settings);
  if (std::optional<ApiResponse> answer = Remembered(key)) return *answer;
  if (!ValidSettings(settings, false, error)) return Error(400, error);

  std::vector<std::string> arguments{"explain", "--json"};
  if (!_ModelArgument.empty()) arguments.insert(arguments.end(), {"--model", _ModelArgument});
  if (newState) arguments.push_back("--catalogs=" + Join(_Catalogs, ","));
  arguments.insert(arguments.end(), settings.begin(), settings.end());
  // "--" ends the options, so a type name that starts with a dash is still read as a name.
  arguments.insert(arguments.end(), {"--", type});
  ChildResult result = _Gate.Run([&]() { return ChildRun::Self(arguments, kChildSeconds); });
  // A child that could not be run is the server's trouble and gives 500; one that ran and refused
  // is put down to the request and gives 400.
  if (!result.ran) return Error(500, ChildError(result));
  if (result.exitStatus != 0) return Error(400, ChildError(result));

  // With exceptions turned off, text that is not JSON comes back as a discarded value, which the
  // next test catches.
  nlohmann::ordered_json document = nlohmann::ordered_json::parse(result.out, nullptr, false);
  if (document.is_discarded() || !document.contains("types") || document["types"].empty()) {
    return Error(500, "explain gave no document");
  }
  ChainReader chain;
  for (const nlohmann::ordered_json& step : document["types"][0]["check"]["steps"]) {
    chain.Step(step["depth"].get<int>(), step["text"].get<std::string>());
  }

  // The chain as the model draws it, each ancestor with what the check read
  // for it; types the check never reached are marked so.
  nlohmann::ordered_json ancestors = nlohmann::ordered_json::array();
  std::vector<std::string> modelChain = ModelAncestors(type);
  for (const std::string& name : modelChain) {
    ChainEntry entry;
    entry.type = name;
    for (const ChainEntry& checked : chain.entries) {
      // The whole entry is replaced, including checked, which the fresh entry had as false.
      if (checked.type == name) entry = checked;
    }
    ancestors.push_back(ChainJson(entry));
  }
  // If the model gives no chain for the type, the types that the check visited are shown in the
  // order it reached them.
  if (modelChain.empty()) {
    for (const ChainEntry& checked : chain.entries) ancestors.push_back(ChainJson(checked));
  }
  nlohmann::ordered_json body = {
      {"state", newState ? "new" : "old"}, {"explain", document}, {"chain", ancestors}};
  return Remember(key, {200, Dump(body)});
}

std::optional<nlohmann::ordered_json> ServeApi::CheckCatalogs(bool iNewState, std::string& oError) {
  std::vector<std::string> arguments{"check-catalogs", "--json"};
  if (!_ModelArgument.empty()) arguments.insert(arguments.end(), {"--model", _ModelArgument});
  if (iNewState) arguments.push_back("--catalogs=" + Join(_Catalogs, ","));
  ChildResult result = _Gate.Run([&]() { return ChildRun::Self(arguments, kChildSeconds); });
  // Status 1 still comes with a document, so only a higher one is a failure.
  if (!result.ran || result.exitStatus > 1) {
    oError = ChildError(result);
    return std::nullopt;
  }
  nlohmann::ordered_json document = nlohmann::ordered_json::parse(result.out, nullptr, false);
  if (document.is_discarded() || !document.contains("problems")) {
    oError = "check-catalogs gave no document";
    return std::nullopt;
  }
  // The types each problem names, for the page's links to their decision
  // path.
  nlohmann::ordered_json types = nlohmann::ordered_json::array();
  // types gets one entry for each problem, in the same order, and an empty one when the message is
  // missing or names no type, so the two lists can be matched by index.
  for (const nlohmann::ordered_json& problem : document["problems"]) {
    nlohmann::ordered_json named = nlohmann::ordered_json::array();
    if (problem.contains("message") && problem["message"].is_string()) {
      for (const std::string& name : TypesNamedIn(problem["message"].get<std::string>())) {
        named.push_back(name);
      }
    }
    types.push_back(named);
  }
  return nlohmann::ordered_json{{"checkCatalogs", document}, {"types", types}};
}

// The old state's document forms the body itself, and that of the compared catalogs sits inside it
// under "new", or null without --catalogs. If either run fails the whole answer is an error and
// nothing is kept, so a half result is never shown.
ApiResponse ServeApi::Problems() {
  const std::string key = "problems";
  if (std::optional<ApiResponse> answer = Remembered(key)) return *answer;
  std::string error;
  std::optional<nlohmann::ordered_json> old = CheckCatalogs(false, error);
  if (!old) return Error(500, error);
  nlohmann::ordered_json body = *old;
  body["state"] = "old";
  // With --catalogs, the problems of the catalogs compared too.
  body["new"] = nullptr;
  if (!_Catalogs.empty()) {
    std::optional<nlohmann::ordered_json> changed = CheckCatalogs(true, error);
    if (!changed) return Error(500, error);
    (*changed)["state"] = "new";
    body["new"] = *changed;
  }
  return Remember(key, {200, Dump(body)});
}

ApiResponse ServeApi::Diff(const ApiParams& iParams) {
  // Tested before the parameters, since without catalogs to compare no request can be answered.
  if (_Catalogs.empty()) return Error(404, "the server was started without --catalogs");
  std::string error;
  std::set<std::string> known;
  for (const SettingParam& setting : kSettingParams) known.insert(setting.param);
  std::vector<std::string> settings;
  if (!OnlyKnown(iParams, known, error) || !SettingsArguments(iParams, true, settings, error)) {
    return Error(400, error);
  }
  std::string key = "diff\n" + SettingsKey(settings);
  if (std::optional<ApiResponse> answer = Remembered(key)) return *answer;
  // The settings are checked as for a listing, because the full set of options is passed on to the
  // child.
  if (!ValidSettings(settings, true, error)) return Error(400, error);

  std::vector<std::string> arguments{"diff", "--json", "--catalogs=" + Join(_Catalogs, ",")};
  if (!_ModelArgument.empty()) arguments.insert(arguments.end(), {"--model", _ModelArgument});
  arguments.insert(arguments.end(), settings.begin(), settings.end());
  ChildResult result = _Gate.Run([&]() { return ChildRun::Self(arguments, kChildSeconds); });
  // Status 1 means differences were found.
  if (!result.ran || result.exitStatus > 1) return Error(500, ChildError(result));
  nlohmann::ordered_json document = nlohmann::ordered_json::parse(result.out, nullptr, false);
  if (document.is_discarded()) return Error(500, "diff gave no document");
  // Written out again from the parsed value, so that only a complete JSON document is answered and
  // kept, whatever layout the child printed.
  return Remember(key, {200, Dump(document)});
}

}  // namespace zeqimm
