/*
 * Checks the visibility and preference catalogs in a model's directories and lists what keeps a
 * file or an entry from having its effect. Run first builds an index of which key is read from
 * which catalog, then walks every search order and lets CheckFile load each catalog through the
 * platform and pass its entries to the check for its kind. A file's content is checked on the
 * first visit of its directory only. Which files win or lose by name is gathered over all search
 * orders and judged at the end.
 */
#include "reasons/CatalogCheck.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "ZEQLRXNavMetadataServices.h"
#include "ZEQTykTypeProtectedServices.h"
#include "output/Progress.h"
#include "output/Text.h"
#include "reading/CatalogLink.h"
#include "reading/ModelSource.h"

namespace zeqimm {

namespace fs = std::filesystem;

namespace {

// A visibility catalog is named by this prefix and a base name: a customized type, a modeler, a
// plain type or a late-type name.
constexpr const char* kVisibilityPrefix = "PLMVisibility_";
const char* const kPreferenceCatalogs[] = {"PreferredTypes", "SearchableInstanceTypes"};
// The accepted values, compared exactly. Any other text counts as not queriable.
const char* const kValues[] = {"queriable", "queriable only", "filterable only"};

bool IsPreferenceCatalog(const std::string& iName) {
  return std::find(std::begin(kPreferenceCatalogs), std::end(kPreferenceCatalogs), iName) !=
         std::end(kPreferenceCatalogs);
}

// The prefix alone is not enough: at least one character must follow. CheckVisibility relies on
// this when it cuts the prefix off.
bool IsVisibilityCatalog(const std::string& iName) {
  return iName.size() > std::string(kVisibilityPrefix).size() &&
         iName.compare(0, std::string(kVisibilityPrefix).size(), kVisibilityPrefix) == 0;
}

// The base name the classic check gives a plain type: blanks, then dashes,
// become underscores.
std::string Normalized(std::string iName) {
  // For example "My-Type A" becomes "My_Type_A".
  std::replace(iName.begin(), iName.end(), ' ', '_');
  std::replace(iName.begin(), iName.end(), '-', '_');
  return iName;
}

bool IsCoreTypeName(const std::string& iName) {
  for (int value = 0; value <= 5; ++value) {
    if (iName == CoreTypeIdentifier(value)) return true;
  }
  return false;
}

// The platform makes the name, so the index holds the spelling the platform itself uses. The
// result can be empty, and BuildIndex adds no key then.
std::string LateName(const std::string& iName) {
  ZEQUnicodeString late;
  ZEQTykTypeProtectedServices::GenerateNameFromLateType(ZEQString(iName).ToUnicode(), late, 1);
  return Utf8(late);
}

bool NamesDictionaryType(const std::string& iName) {
  ZEQIType_var type;
  return SUCCEEDED(ZEQLRXNavMetadataServices::GetDctTypeFromType(ZEQString(iName), type)) && type;
}

// Canonical decimal key "1", "2", ...: 0 for anything else.
long KeyNumber(const std::string& iKey) {
  // "12" gives 12, while "01", "0", "+1" and "1 " give 0. With at most nine digits the value fits
  // a long of 32 bits, so stol cannot overflow.
  if (iKey.empty() || iKey[0] == '0' || iKey.size() > 9) return 0;
  for (char c : iKey) {
    if (c < '0' || c > '9') return 0;
  }
  return std::stol(iKey);
}

// Returns an empty string for a valid value, otherwise the end of a sentence that begins with
// "value ... of key ...". The tests go from the closest miss to the general case, so the message
// names the likely slip.
std::string ValueProblem(const std::string& iValue) {
  for (const char* word : kValues) {
    if (iValue == word) return "";
  }
  for (const char* word : kValues) {
    if (EqualsIgnoringCase(iValue, word)) {
      return "differs from \"" + std::string(word) +
             "\" only in letter case, so it counts as not queriable";
    }
  }
  // Only blanks and tabs at the ends are looked at, and the trimmed text must match exactly:
  // "Queriable " differs in case and blanks at once and gets the general message.
  std::size_t first = iValue.find_first_not_of(" \t");
  std::size_t last = iValue.find_last_not_of(" \t");
  if (first != std::string::npos) {
    std::string trimmed = iValue.substr(first, last - first + 1);
    for (const char* word : kValues) {
      if (trimmed == word) {
        return "has blanks around \"" + std::string(word) + "\", so it counts as not queriable";
      }
    }
  }
  return "is none of \"queriable\", \"queriable only\", \"filterable only\", so it counts as "
         "not queriable";
}

// Makes "dir" and "dir/" one entry in _Directories, and keeps a lone "/" as it is.
std::string TrimSlash(std::string iPath) {
  while (iPath.size() > 1 && iPath.back() == '/') iPath.pop_back();
  return iPath;
}

// The line and key of the platform's "<file>:<line>: duplicate key "K"
// (first on line N)" error; false for any other error.
bool RepeatedKey(const std::string& iError, std::string& oKey, int& oLine, int& oFirstLine) {
  static const std::string kMarker = ": duplicate key \"";
  std::size_t marker = iError.find(kMarker);
  std::size_t first = iError.rfind("(first on line ");
  if (marker == std::string::npos || first == std::string::npos) return false;
  // The marker itself begins with a colon, so the search starts just before it and goes backwards.
  // That finds the colon in front of the line number even when the path holds colons.
  std::size_t colon = iError.rfind(':', marker - 1);
  if (colon == std::string::npos) return false;
  std::optional<long> line = ParseInteger(iError.substr(colon + 1, marker - colon - 1));
  // 15 is the length of "(first on line ", so the text starts at the number.
  std::string firstText = iError.substr(first + 15);
  if (!firstText.empty() && firstText.back() == ')') firstText.pop_back();
  std::optional<long> firstLine = ParseInteger(firstText);
  if (!line || !firstLine) return false;
  // The outputs are written only once both numbers have parsed, so a false result leaves the
  // caller's values untouched.
  oLine = static_cast<int>(*line);
  oFirstLine = static_cast<int>(*firstLine);
  std::size_t keyStart = marker + kMarker.size();
  // Searched from the end, so a key that itself holds quotes comes out whole.
  std::size_t keyEnd = iError.rfind("\" (first on line ");
  oKey = keyEnd > keyStart ? iError.substr(keyStart, keyEnd - keyStart) : "";
  return true;
}

}  // namespace

void CatalogCheck::Report(const std::string& iFile, int iLine, const std::string& iKind,
                          const std::string& iText) {
  _Result.problems.push_back({iFile, iLine, iKind, iText});
}

// Records every key that a check can ask for, with the catalog it is read from. A type with
// customized type C, modeler M and core K gives the key "C.M.K" in PLMVisibility_C and the key
// "M.K" in PLMVisibility_M.
void CatalogCheck::BuildIndex() {
  auto add = [this](const std::string& iKey, const std::string& iBase) {
    std::string catalog = kVisibilityPrefix + iBase;
    _Index.catalogsOfKey[iKey].insert(catalog);
    _Index.catalogsRead.insert(catalog);
  };
  for (const ZEQModelType& type : _Model.Model().types) {
    // Kept for the value-ineffective report: types without core name, found by the late name of
    // their dictionary type.
    if (type.core.empty() && !type.dictType.empty()) {
      _Index.typeWithoutCore.emplace(LateName(type.dictType), type.id);
    }
    // When the customized name is also the type's late name, one catalog serves two keys: the
    // classic "C.M.K" and the type's own key "C". CheckVisibility needs the pair to see when the
    // second is missing.
    if (!type.custo.empty() && !type.modeler.empty() && !type.dictType.empty() &&
        LateName(type.dictType) == type.custo) {
      _Index.ownKeyOfClassicKey.emplace(type.custo + "." + type.modeler + "." + type.core,
                                        type.custo);
    }
    // Without a modeler there is a single key, and the catalog has the same base name: the
    // normalized core name.
    if (type.modeler.empty()) {
      std::string plain = Normalized(type.core);
      if (!plain.empty()) add(plain, plain);
      continue;
    }
    // A customized type without catalog of its own falls back on the
    // modeler type's catalog, read with the modeler key.
    if (!type.custo.empty()) add(type.custo + "." + type.modeler + "." + type.core, type.custo);
    add(type.modeler + "." + type.core, type.modeler);
  }
  for (const ZEQModelDictType& type : _Model.Model().dictTypes) {
    // The classic check also takes a plain dictionary type by its name
    // (not a core type), normalized.
    if (!IsCoreTypeName(type.name)) add(Normalized(type.name), Normalized(type.name));
    std::string late = LateName(type.name);
    if (!late.empty()) add(late, late);
    // Stored only where the names differ, for the hint given when a file uses the dictionary name
    // as its key.
    if (late != type.name) _Index.lateNameOf[type.name] = late;
    if (!late.empty()) _Index.typeOfLateName.emplace(late, type.name);
  }
}

// Expects a catalog name that starts with the visibility prefix. One entry can get two reports,
// one for its key and one for its value, because a bad key does not end the entry's checks.
void CatalogCheck::CheckVisibility(const std::string& iFile, const std::string& iCatalog,
                                   const std::vector<ZEQRscCatalogEntry>& iEntries) {
  bool read = _Index.catalogsRead.count(iCatalog) > 0;
  // Gathered beforehand, because two of the checks below ask whether the type's own key stands
  // anywhere in the file, before or after the current entry.
  std::set<std::string> keys;
  for (const ZEQRscCatalogEntry& entry : iEntries) keys.insert(entry.key);
  if (!read) {
    Report(iFile, 0, "catalog-unread",
           "no check reads this catalog: \"" +
               iCatalog.substr(std::string(kVisibilityPrefix).size()) +
               "\" is no customized type, modeler, plain type or late-type name of the model");
  }
  std::string base = iCatalog.substr(std::string(kVisibilityPrefix).size());
  // For the catalog PLMVisibility_C this looks for a dictionary type whose late name is C, and
  // then for the key "C" in the file.
  auto ownType = _Index.typeOfLateName.find(base);
  if (ownType != _Index.typeOfLateName.end() && keys.count(base) == 0) {
    Report(iFile, 0, "order-dependent",
           "lacks the type's own key " + Quote(base) + ": the first check of " + ownType->second +
               " (or of a type that inherits from it) in a process keeps the screen's preset, "
               "the later ones get \"not queriable\" from the visibility cache, so what a "
               "screen shows depends on the order of its checks");
  }
  for (const ZEQRscCatalogEntry& entry : iEntries) {
    // An unknown key is reported in any catalog, a misplaced one only in a catalog that is read.
    // Otherwise each known key of an unread catalog would repeat what catalog-unread already says.
    auto known = _Index.catalogsOfKey.find(entry.key);
    if (known == _Index.catalogsOfKey.end()) {
      auto late = _Index.lateNameOf.find(entry.key);
      Report(iFile, entry.line, "key-unknown",
             "key " + Quote(entry.key) + " names no type of the model" +
                 (late == _Index.lateNameOf.end() ? std::string()
                                                  : " (the late-type name of the dictionary type " +
                                                        entry.key + " is " + late->second + ")"));
    } else if (read && known->second.count(iCatalog) == 0) {
      std::vector<std::string> expected(known->second.begin(), known->second.end());
      Report(iFile, entry.line, "key-misplaced",
             "key " + Quote(entry.key) +
                 " is never read from this catalog; the checks read it from " +
                 Join(expected, ", "));
    }
    // An invalid value counts as not queriable whatever was meant, so the checks below, which
    // depend on the value, are skipped for it.
    std::string problem = ValueProblem(entry.value);
    if (!problem.empty()) {
      Report(iFile, entry.line, "value-invalid",
             "value " + Quote(entry.value) + " of key " + Quote(entry.key) + " " + problem);
      continue;
    }
    // Applies to an entry such as "C.M.K" with "queriable only" in PLMVisibility_C when that file
    // has no key "C". A value of "queriable" is not reported.
    auto ownKey = _Index.ownKeyOfClassicKey.find(entry.key);
    if (ownKey != _Index.ownKeyOfClassicKey.end() && entry.value != "queriable" &&
        iCatalog == kVisibilityPrefix + ownKey->second && keys.count(ownKey->second) == 0) {
      Report(iFile, entry.line, "key-preset",
             "key " + Quote(entry.key) +
                 " is read only on the type's later checks in a process, or in a listing that "
                 "presets hidden (the dictionary listing): the file lacks the type's own key " +
                 Quote(ownKey->second) +
                 ", so the type's first check keeps the screen's preset whatever this value "
                 "says");
      continue;
    }
    // Looks only at a type's own key in its own catalog.
    auto withoutCore = _Index.typeWithoutCore.find(entry.key);
    bool oneUse = entry.value != "queriable";
    if (oneUse && withoutCore != _Index.typeWithoutCore.end() &&
        iCatalog == kVisibilityPrefix + entry.key) {
      // The value is one of the three accepted words here and not "queriable", so false means
      // "filterable only". The message names the other use, the one the value was meant to rule
      // out.
      bool queryOnly = entry.value == "queriable only";
      Report(iFile, entry.line, "value-ineffective",
             "value " + Quote(entry.value) + " of key " + Quote(entry.key) +
                 " cannot take effect: the type " + withoutCore->second +
                 " has no core name, so for a " + (queryOnly ? "filter" : "query") +
                 " the check ends with E_INVALIDARG and the listing keeps its preset (a type "
                 "that lists it as an extension shows it in the " +
                 (queryOnly ? "filter" : "query") + " listing too)");
    }
  }
}

// The preference list is numbered from 1 and read without gaps. With keys 1, 2, 4 and 5 the
// reading stops at the missing 3, so 4 and 5 are reported as never read, and only the values of 1
// and 2 are checked.
void CatalogCheck::CheckPreferences(const std::string& iFile,
                                    const std::vector<ZEQRscCatalogEntry>& iEntries) {
  std::map<long, const ZEQRscCatalogEntry*> entryOfNumber;
  for (const ZEQRscCatalogEntry& entry : iEntries) {
    long number = KeyNumber(entry.key);
    if (number == 0) {
      Report(iFile, entry.line, "preference-key-invalid",
             "key " + Quote(entry.key) + " is not a number 1, 2, 3, ...: it is never read");
      continue;
    }
    // Each number has one accepted spelling, so two different keys cannot land on the same number.
    // The map holds pointers into iEntries, valid for this call only.
    entryOfNumber[number] = &entry;
  }
  long last = 0;  // the list is read from 1 up to the first missing number
  while (entryOfNumber.count(last + 1)) ++last;
  std::vector<std::string> unread;
  // The map runs in the order of the numbers, so this becomes the line of the lowest unread
  // number, not of the first one in the file.
  int firstUnreadLine = 0;
  for (const auto& [number, entry] : entryOfNumber) {
    if (number <= last) continue;
    unread.push_back(std::to_string(number));
    if (firstUnreadLine == 0) firstUnreadLine = entry->line;
  }
  if (!unread.empty()) {
    Report(iFile, firstUnreadLine, "preference-gap",
           "key " + std::to_string(last + 1) + " is missing, so the reading stops there: key" +
               (unread.size() > 1 ? "s " : " ") + Join(unread, ", ") + " never read");
  }
  // Runs only up to the last number read, so operator[] always finds an entry here. If key 1 is
  // missing, the loop does not run at all.
  for (long number = 1; number <= last; ++number) {
    const ZEQRscCatalogEntry& entry = *entryOfNumber[number];
    if (entry.value.empty()) {
      Report(iFile, entry.line, "preference-empty",
             "key " + entry.key + " has an empty value: it adds no type");
    } else if (!NamesDictionaryType(entry.value)) {
      Report(
          iFile, entry.line, "preference-unknown-type",
          "value " + Quote(entry.value) + " of key " + entry.key + " names no type of the model");
    }
  }
}

// Sorts a load error into a repeated key, which gets its own explanation, or a general failure.
// The line stays 0 when the error gives none.
void CatalogCheck::ReportLoadFailure(const std::string& iFile, const std::string& iError) {
  int line = 0, firstLine = 0;
  std::string key;
  if (RepeatedKey(iError, key, line, firstLine)) {
    // The key as the platform printed it (control bytes already escaped).
    Report(iFile, line, "key-repeated",
           "key \"" + key + "\" is repeated (first on line " + std::to_string(firstLine) +
               "): the platform refuses a file with a repeated key, so neither value is read, "
               "nor any other entry of the file");
    return;
  }
  // The reader names the file and the line; the report's place says both.
  std::string message = _Model.DisplayMessage(iError);
  std::string prefix = iFile + ":";
  if (message.rfind(prefix, 0) == 0) {
    message.erase(0, prefix.size());
    // Stops at nine digits so that stoi below cannot overflow.
    std::size_t digits = 0;
    while (digits < message.size() && digits < 9 && message[digits] >= '0' &&
           message[digits] <= '9') {
      ++digits;
    }
    if (digits > 0 && message.compare(digits, 2, ": ") == 0) {
      line = std::stoi(message.substr(0, digits));
      message.erase(0, digits + 2);
    } else if (message.rfind(' ', 0) == 0) {
      message.erase(0, 1);
    }
  }
  Report(iFile, line, "not-loaded", "does not load: " + message);
}

// Called once for each search order that holds the directory. The file is loaded every time,
// because which file wins a name depends on the order, but counts and content problems are added
// on the first visit only.
void CatalogCheck::CheckFile(const std::string& iDirectory, const std::string& iName,
                             bool iFirstVisit, std::map<std::string, std::string>& ioFirstLoaded) {
  std::string file = _Model.Display(iDirectory + "/" + iName + ".catalog");
  // Refused names are left before any load, so they never take part in the contest for a name and
  // get no "shadowed" report.
  if (!ZEQRscCatalog::IsSafeCatalogName(iName.c_str())) {
    if (iFirstVisit) {
      ++_Result.catalogs;
      Report(file, 0, "name-refused",
             "the platform refuses the catalog name " + Quote(iName) +
                 " as unsafe (it holds \"..\" or a control character): the file is never read");
    }
    return;
  }
  std::string target;
  if (iFirstVisit && CatalogLink::LeavesDirectory(iDirectory, iName + ".catalog", target)) {
    Report(file, 0, "link-outside",
           "a symbolic link to " + _Model.Display(target) +
               ", outside its directory: the platform reads it all the same");
  }
  ZEQRscCatalog catalog;
  int loaded = catalog.LoadRscCatalog(iName.c_str(), iDirectory.c_str());
  // The error and the entries are taken before the unload. Entries and unload go by the catalog
  // name alone, without directory, so each file is unloaded before a same-named one is loaded.
  std::string loadError = ZEQRscCatalog::GetError();
  std::vector<ZEQRscCatalogEntry> entries;
  if (loaded > 0) ZEQRscCatalog::GetEntries(iName.c_str(), entries);
  ZEQRscCatalog::UnloadRscCatalog(iName.c_str());
  // A file that does not load leaves its name free, so a same-named file in a later directory can
  // still win. A file that loses is noted with the first winner that beat it.
  if (loaded > 0) {
    auto [winner, inserted] = ioFirstLoaded.try_emplace(iName, file);
    if (inserted) {
      _Winners.insert(file);
    } else {
      _ShadowedBy.try_emplace(file, winner->second);
    }
  }
  if (!iFirstVisit) return;
  ++_Result.catalogs;
  if (loaded <= 0) {
    ReportLoadFailure(file, loadError);
    return;
  }
  if (IsPreferenceCatalog(iName)) {
    CheckPreferences(file, entries);
  } else {
    CheckVisibility(file, iName, entries);
  }
}

// Walks the model's own search order and then that of each provider. Directories may appear in
// several of them.
CatalogCheckResult CatalogCheck::Run() {
  _Result = CatalogCheckResult();
  const ZEQModel& data = _Model.Model();
  BuildIndex();

  std::vector<std::vector<std::string>> lists{data.visibilityDirectories};
  for (const ZEQModelProvider& provider : data.providers) {
    lists.push_back(provider.visibilityDirectories);
  }
  // A file that loads is read unless, in every search order that holds its
  // directory, a same-named file of an earlier directory loads first.
  for (const std::vector<std::string>& list : lists) {
    std::map<std::string, std::string> firstLoaded;  // catalog name -> file that wins
    for (const std::string& rawDirectory : list) {
      std::string directory = TrimSlash(rawDirectory);
      std::error_code failure;
      // The overload with an error code does not throw. A missing directory is entered in
      // _Directories too, so it is reported once even if several search orders name it.
      if (!fs::is_directory(directory, failure)) {
        if (_Directories.insert(directory).second) {
          Report(_Model.Display(directory), 0, "directory-missing",
                 "visibility directory does not exist");
        }
        continue;
      }
      std::vector<std::string> names;
      for (const fs::directory_entry& entry : fs::directory_iterator(directory, failure)) {
        const fs::path& path = entry.path();
        if (path.extension() != ".catalog") continue;
        std::string name = path.stem().string();
        if (IsVisibilityCatalog(name) || IsPreferenceCatalog(name)) names.push_back(name);
      }
      // Directory iteration has no fixed order; sorting gives the same sequence of checks on each
      // run.
      std::sort(names.begin(), names.end());
      // True only the first time this directory is met in any search order. It is asked once,
      // before the loop, so that all files of the directory get the same answer.
      bool firstVisit = _Directories.insert(directory).second;
      std::optional<Progress> progress;
      if (!_Quiet) {
        progress.emplace("checking the catalogs of " + _Model.Display(directory),
                         static_cast<long>(names.size()));
      }
      long done = 0;
      for (const std::string& name : names) {
        // Passes the number of files already finished, so the first file shows 0.
        if (progress) progress->Update(done++);
        CheckFile(directory, name, firstVisit, firstLoaded);
      }
    }
  }

  // Decided only after all search orders are done. With the orders A, B and B alone, B's file
  // loses to A's in the first but wins in the second, so it is read and not reported.
  for (const auto& [file, winner] : _ShadowedBy) {
    if (_Winners.count(file) == 0) {
      Report(file, 0, "shadowed",
             "never read: " + winner + " comes first in every search that reaches it");
    }
  }
  // The stable sort keeps problems of the same file and line in the order they were found, such as
  // a key's problem before its value's.
  std::stable_sort(_Result.problems.begin(), _Result.problems.end(),
                   [](const CatalogProblem& iA, const CatalogProblem& iB) {
                     return iA.file != iB.file ? iA.file < iB.file : iA.line < iB.line;
                   });
  // Counts distinct directories, the missing ones included.
  _Result.directories = static_cast<int>(_Directories.size());
  return _Result;
}

}  // namespace zeqimm
