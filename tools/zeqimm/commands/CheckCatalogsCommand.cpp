#include "commands/CheckCatalogsCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <iostream>

#include "ZEQLRXNavMetadataServices.h"
#include "ZEQRscCatalog.h"
#include "ZEQTykTypeProtectedServices.h"
#include "output/Text.h"
#include "output/ToolError.h"
#include "reading/CatalogKeyScanner.h"
#include "reading/ModelSource.h"

namespace zeqimm {

namespace fs = std::filesystem;

namespace {

constexpr const char* kVisibilityPrefix = "PLMVisibility_";
const char* const kPreferenceCatalogs[] = {"PreferredTypes", "SearchableInstanceTypes"};
const char* const kValues[] = {"queriable", "queriable only", "filterable only"};

bool IsPreferenceCatalog(const std::string& iName) {
  return std::find(std::begin(kPreferenceCatalogs), std::end(kPreferenceCatalogs), iName) !=
         std::end(kPreferenceCatalogs);
}

bool IsVisibilityCatalog(const std::string& iName) {
  return iName.size() > std::string(kVisibilityPrefix).size() &&
         iName.compare(0, std::string(kVisibilityPrefix).size(), kVisibilityPrefix) == 0;
}

// The base name the classic check gives a plain type: blanks, then dashes,
// become underscores.
std::string Normalized(std::string iName) {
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
  if (iKey.empty() || iKey[0] == '0' || iKey.size() > 9) return 0;
  for (char c : iKey) {
    if (c < '0' || c > '9') return 0;
  }
  return std::stol(iKey);
}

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

struct SearchList {
  std::vector<std::string> directories;
};

std::string TrimSlash(std::string iPath) {
  while (iPath.size() > 1 && iPath.back() == '/') iPath.pop_back();
  return iPath;
}

}  // namespace

CheckCatalogsCommand::CheckCatalogsCommand(CLI::App& ioTool) {
  _pCommand = ioTool.add_subcommand(
      "check-catalogs",
      "Check the visibility and preference catalogs of the model's visibility directories for "
      "entries that would silently do nothing (exit status 1 when it finds any)");
  _pCommand->add_option("--model", _ModelPath, "Model file (default: the bundled sample)")
      ->type_name("FILE");
}

bool CheckCatalogsCommand::Selected() const { return _pCommand->parsed(); }

void CheckCatalogsCommand::Report(const std::string& iFile, int iLine, const std::string& iText) {
  _Problems.push_back({iFile, iLine, iText});
}

CheckCatalogsCommand::KeyIndex CheckCatalogsCommand::BuildIndex(const ModelSource& iModel) {
  KeyIndex index;
  auto add = [&index](const std::string& iKey, const std::string& iBase) {
    std::string catalog = kVisibilityPrefix + iBase;
    index.catalogsOfKey[iKey].insert(catalog);
    index.catalogsRead.insert(catalog);
  };
  for (const ZEQModelType& type : iModel.Model().types) {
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
  for (const ZEQModelDictType& type : iModel.Model().dictTypes) {
    // The classic check also takes a plain dictionary type by its name
    // (not a core type), normalized.
    if (!IsCoreTypeName(type.name)) add(Normalized(type.name), Normalized(type.name));
    std::string late = LateName(type.name);
    if (!late.empty()) add(late, late);
    if (late != type.name) index.lateNameOf[type.name] = late;
  }
  return index;
}

void CheckCatalogsCommand::CheckVisibility(const std::string& iFile, const std::string& iCatalog,
                                           const std::string& iDirectory,
                                           const std::vector<CatalogKey>& iKeys,
                                           const KeyIndex& iIndex) {
  bool read = iIndex.catalogsRead.count(iCatalog) > 0;
  if (!read) {
    Report(iFile, 0,
           "no check reads this catalog: \"" +
               iCatalog.substr(std::string(kVisibilityPrefix).size()) +
               "\" is no customized type, modeler, plain type or late-type name of the model");
  }
  ZEQRscCatalog catalog;
  catalog.LoadRscCatalog(iCatalog.c_str(), iDirectory.c_str());
  for (const CatalogKey& key : iKeys) {
    auto known = iIndex.catalogsOfKey.find(key.key);
    if (known == iIndex.catalogsOfKey.end()) {
      auto late = iIndex.lateNameOf.find(key.key);
      Report(iFile, key.line,
             "key " + Quote(key.key) + " names no type of the model" +
                 (late == iIndex.lateNameOf.end() ? std::string()
                                                  : " (the late-type name of the dictionary type " +
                                                        key.key + " is " + late->second + ")"));
    } else if (read && known->second.count(iCatalog) == 0) {
      std::vector<std::string> expected(known->second.begin(), known->second.end());
      Report(iFile, key.line,
             "key " + Quote(key.key) +
                 " is never read from this catalog; the checks read it from " +
                 Join(expected, ", "));
    }
    ZEQString value;
    if (catalog.GetCatalogRsc(key.key.c_str(), value, nullptr, 0) <= 0) continue;
    std::string problem = ValueProblem(value.Std());
    if (!problem.empty()) {
      Report(iFile, key.line,
             "value " + Quote(value.Std()) + " of key " + Quote(key.key) + " " + problem);
    }
  }
  ZEQRscCatalog::UnloadRscCatalog(iCatalog.c_str());
}

void CheckCatalogsCommand::CheckPreferences(const std::string& iFile, const std::string& iCatalog,
                                            const std::string& iDirectory,
                                            const std::vector<CatalogKey>& iKeys) {
  std::map<long, int> lineOfNumber;
  for (const CatalogKey& key : iKeys) {
    long number = KeyNumber(key.key);
    if (number == 0) {
      Report(iFile, key.line,
             "key " + Quote(key.key) + " is not a number 1, 2, 3, ...: it is never read");
      continue;
    }
    lineOfNumber[number] = key.line;
  }
  long last = 0;  // the list is read from 1 up to the first missing number
  while (lineOfNumber.count(last + 1)) ++last;
  std::vector<std::string> unread;
  int firstUnreadLine = 0;
  for (const auto& [number, line] : lineOfNumber) {
    if (number <= last) continue;
    unread.push_back(std::to_string(number));
    if (firstUnreadLine == 0) firstUnreadLine = line;
  }
  if (!unread.empty()) {
    Report(iFile, firstUnreadLine,
           "key " + std::to_string(last + 1) + " is missing, so the reading stops there: key" +
               (unread.size() > 1 ? "s " : " ") + Join(unread, ", ") + " never read");
  }

  ZEQRscCatalog catalog;
  catalog.LoadRscCatalog(iCatalog.c_str(), iDirectory.c_str());
  for (long number = 1; number <= last; ++number) {
    ZEQString value;
    std::string key = std::to_string(number);
    if (catalog.GetCatalogRsc(key.c_str(), value, nullptr, 0) <= 0) continue;
    if (value.IsEmpty()) {
      Report(iFile, lineOfNumber[number], "key " + key + " has an empty value: it adds no type");
    } else if (!NamesDictionaryType(value.Std())) {
      Report(iFile, lineOfNumber[number],
             "value " + Quote(value.Std()) + " of key " + key + " names no type of the model");
    }
  }
  ZEQRscCatalog::UnloadRscCatalog(iCatalog.c_str());
}

int CheckCatalogsCommand::Run() {
  ModelSource model;
  std::string error;
  if (!model.Load(_ModelPath, error)) return ReportError(error);
  const ZEQModel& data = model.Model();

  std::vector<SearchList> lists{{data.visibilityDirectories}};
  for (const ZEQModelProvider& provider : data.providers) {
    lists.push_back({provider.visibilityDirectories});
  }
  KeyIndex index = BuildIndex(model);

  int catalogs = 0;
  std::set<std::string> checked;
  // A file that loads is read unless, in every search order that holds its
  // directory, a same-named file of an earlier directory loads first.
  std::set<std::string> winners;
  std::map<std::string, std::string> shadowedBy;  // file -> the first file that hides it
  for (const SearchList& list : lists) {
    std::map<std::string, std::string> firstLoaded;  // catalog name -> file that wins
    for (const std::string& rawDirectory : list.directories) {
      std::string directory = TrimSlash(rawDirectory);
      std::error_code failure;
      if (!fs::is_directory(directory, failure)) {
        if (checked.insert(directory).second) {
          Report(model.Display(directory), 0, "visibility directory does not exist");
        }
        continue;
      }
      std::vector<std::string> names;
      for (const fs::directory_entry& entry : fs::directory_iterator(directory, failure)) {
        fs::path path = entry.path();
        if (path.extension() != ".catalog") continue;
        std::string name = path.stem().string();
        if (IsVisibilityCatalog(name) || IsPreferenceCatalog(name)) names.push_back(name);
      }
      std::sort(names.begin(), names.end());
      bool firstVisit = checked.insert(directory).second;
      for (const std::string& name : names) {
        std::string file = model.Display(directory + "/" + name + ".catalog");
        ZEQRscCatalog catalog;
        int loaded = catalog.LoadRscCatalog(name.c_str(), directory.c_str());
        std::string loadError = ZEQRscCatalog::GetError();
        ZEQRscCatalog::UnloadRscCatalog(name.c_str());
        if (loaded > 0) {
          auto [winner, inserted] = firstLoaded.try_emplace(name, file);
          if (inserted) {
            winners.insert(file);
          } else {
            shadowedBy.try_emplace(file, winner->second);
          }
        }
        if (!firstVisit) continue;
        ++catalogs;
        if (loaded <= 0) {
          Report(file, 0, "does not load: " + model.DisplayMessage(loadError));
          continue;
        }
        std::vector<CatalogKey> keys;
        CatalogKeyScanner::Scan(directory + "/" + name + ".catalog", keys);
        if (IsPreferenceCatalog(name)) {
          CheckPreferences(file, name, directory, keys);
        } else {
          CheckVisibility(file, name, directory, keys, index);
        }
      }
    }
  }

  for (const auto& [file, winner] : shadowedBy) {
    if (winners.count(file) == 0) {
      Report(file, 0, "never read: " + winner + " comes first in every search that reaches it");
    }
  }
  std::stable_sort(_Problems.begin(), _Problems.end(), [](const Problem& iA, const Problem& iB) {
    return iA.file != iB.file ? iA.file < iB.file : iA.line < iB.line;
  });
  for (const Problem& problem : _Problems) {
    std::cout << problem.file;
    if (problem.line > 0) std::cout << ":" << problem.line;
    std::cout << ": " << problem.text << '\n';
  }
  std::size_t count = _Problems.size();
  std::cout << (count == 0 ? std::string("no problem")
                           : std::to_string(count) + " problem" + (count == 1 ? "" : "s"))
            << " in " << catalogs << " catalog" << (catalogs == 1 ? "" : "s") << " of "
            << checked.size() << " director" << (checked.size() == 1 ? "y" : "ies") << '\n';
  std::cout.flush();
  return count == 0 ? kExitOk : kExitProblems;
}

}  // namespace zeqimm
