/*
 * Finds the types whose visibility flag differs between the first check of a process and a repeat
 * of it. Read takes as candidates the model types whose chain of dictionary types reaches a
 * catalog lacking its own key, and asks each one in a child process. The answers that differ go
 * into one map, and Differing and Mark just look them up there. Read therefore has to run before
 * Mark, which otherwise changes nothing.
 */
#include "reasons/OrderDependence.h"

#include <cstdlib>
#include <unordered_map>

#include "ZEQModel.h"
#include "ZEQPLMType.h"
#include "ZEQRscCatalog.h"
#include "ZEQTykTypeProtectedServices.h"
#include "output/Text.h"
#include "reading/CallRecorder.h"
#include "reading/FreshProcess.h"
#include "reading/MetadataTree.h"
#include "reading/ModelSource.h"
#include "reading/PlatformLookup.h"
#include "reading/ScreenSettings.h"
#include "reasons/VisibilityCheck.h"

namespace zeqimm {

namespace {

// The two letters in front keep the four cases of one type apart: a query on an extension starts
// with "qx", a filter on a listed type with "ft".
std::string Key(const std::string& iType, bool iForQuery, bool iExtension) {
  return std::string(iForQuery ? "q" : "f") + (iExtension ? "x" : "t") + iType;
}

std::string LateName(const std::string& iName) {
  JournalPause pause;
  ZEQUnicodeString late;
  ZEQTykTypeProtectedServices::GenerateNameFromLateType(ZEQString(iName).ToUnicode(), late, 1);
  return Utf8(late);
}

// 1: loads and has iKey; 0: loads without it; -1: does not load there.
int HasKey(const std::string& iCatalog, const char* iDirectory, const std::string& iKey) {
  ZEQRscCatalog catalog;
  int result = -1;
  if (catalog.LoadRscCatalog(iCatalog.c_str(), iDirectory) > 0) {
    ZEQString value;
    result = catalog.GetCatalogRsc(iKey.c_str(), value, nullptr, 0) > 0 ? 1 : 0;
  }
  // Unloaded by name whatever the result, because the caller may probe the same catalog name in
  // another directory next.
  ZEQRscCatalog::UnloadRscCatalog(iCatalog.c_str());
  return result;
}

// The check of one type, run twice in a fresh process: the first flag and
// the later one. False when the process failed.
bool AskFresh(ZEQPLMType* iType, bool iForQuery, bool iExtension, const std::string& iProvider,
              OrderAnswer& oAnswer) {
  std::string answer;
  bool asked = FreshProcess::InFreshProcess(
      [&]() {
        ZEQString names[3];
        VisibilityCheck::Names(iType, names);
        unsigned char preset = iExtension ? 1 : VisibilityCheck::Preset();
        std::string flags;
        // The order matters: the second run meets what the first left in the cache. Both get the
        // same preset, so "10" means visible at first and hidden later.
        flags += VisibilityCheck::Run(names, iType, preset, iForQuery, iProvider).flag ? '1' : '0';
        flags += VisibilityCheck::Run(names, iType, preset, iForQuery, iProvider).flag ? '1' : '0';
        return flags;
      },
      answer);
  if (!asked || answer.size() != 2) return false;
  oAnswer.first = answer[0] == '1';
  oAnswer.later = answer[1] == '1';
  return true;
}

}  // namespace

std::map<std::string, std::string> OrderDependence::KeylessCatalogs(const ModelSource& iModel,
                                                                    const std::string& iProvider) {
  const ZEQModel& model = iModel.Model();
  // The directories the inherited check may search: the provider's, the
  // top-level ones, then the default location (null).
  std::vector<std::vector<std::string>> lists;
  for (const ZEQModelProvider& provider : model.providers) {
    if (!iProvider.empty() && provider.name == iProvider)
      lists.push_back(provider.visibilityDirectories);
  }
  lists.push_back(model.visibilityDirectories);
  std::map<std::string, std::string> keyless;
  for (const ZEQModelDictType& type : model.dictTypes) {
    std::string late = LateName(type.name);
    std::string catalog = "PLMVisibility_" + late;
    if (late.empty() || !ZEQRscCatalog::IsSafeCatalogName(catalog.c_str())) continue;
    bool lacks = false;
    // Each list is searched on its own, up to the first directory where the catalog loads, with or
    // without the key. If the first directory has no loadable catalog, the second has one without
    // the key and the third has one with it, found is 0 and the third is not asked. The default
    // location is tried when no directory of the list gave a catalog.
    for (const std::vector<std::string>& list : lists) {
      int found = -1;
      for (const std::string& directory : list) {
        found = HasKey(catalog, directory.c_str(), late);
        if (found >= 0) break;
      }
      if (found < 0) found = HasKey(catalog, nullptr, late);
      // One list that ends at a keyless catalog is enough, even when another list finds the key.
      lacks = lacks || found == 0;
    }
    if (lacks) keyless.emplace(type.name, catalog);
  }
  return keyless;
}

std::vector<std::string> OrderDependence::Candidates() const {
  const ZEQModel& model = _Model.Model();
  std::map<std::string, std::string> keyless = KeylessCatalogs(_Model, _Settings.Provider());
  std::vector<std::string> candidates;
  if (keyless.empty()) return candidates;
  std::unordered_map<std::string, std::string> parentOf;
  for (const ZEQModelDictType& type : model.dictTypes) parentOf.emplace(type.name, type.parent);
  for (const ZEQModelType& type : model.types) {
    std::string current = type.dictType;
    std::set<std::string> seen;
    bool reaches = false;
    // The walk starts at the type's own dictionary type and climbs through the parents. It ends at
    // a keyless one, at an empty or unknown parent, or at a name already seen, so a cycle of
    // parents cannot loop forever.
    while (!current.empty() && !reaches && seen.insert(current).second) {
      reaches = keyless.count(current) > 0;
      auto parent = parentOf.find(current);
      current = parent == parentOf.end() ? "" : parent->second;
    }
    if (reaches) candidates.push_back(type.id);
  }
  return candidates;
}

void OrderDependence::Read() {
  _Differing.clear();
  if (!_Settings.Checked()) return;  // the screen asks no catalog
  std::set<std::string> extensions;
  for (const ZEQModelType& type : _Model.Model().types) {
    extensions.insert(type.extensions.begin(), type.extensions.end());
    extensions.insert(type.autoDeploymentExtensions.begin(), type.autoDeploymentExtensions.end());
  }
  std::vector<bool> uses;
  if (!_Settings.FilterOnly()) uses.push_back(true);
  uses.push_back(false);
  for (const std::string& id : Candidates()) {
    ZEQPLMType* type = PlatformLookup::FindPLMType(_Model.Model(), id);
    if (type == nullptr) continue;
    for (bool extension : {false, true}) {
      if (extension && extensions.count(id) == 0) continue;
      for (bool forQuery : uses) {
        OrderAnswer answer;
        // A failed child leaves no entry, so it reads the same as two equal answers. One candidate
        // can cost four child processes: two uses, each as a listed type and as an extension.
        if (AskFresh(type, forQuery, extension, _Settings.Provider(), answer) && answer.Differs()) {
          _Differing.emplace(Key(id, forQuery, extension), answer);
        }
      }
    }
    type->Release();
  }
}

const OrderAnswer* OrderDependence::Differing(const std::string& iType, bool iForQuery,
                                              bool iExtension) const {
  // The pointer leads into the map, so it holds until the next Read clears it.
  auto found = _Differing.find(Key(iType, iForQuery, iExtension));
  return found == _Differing.end() ? nullptr : &found->second;
}

void OrderDependence::Mark(MetadataTree& ioTree) const {
  if (_Differing.empty()) return;
  for (TreeEnvironment& environment : ioTree.environments) {
    for (TreeType& type : environment.types) Mark(type);
  }
}

void OrderDependence::Mark(TreeType& ioType) const {
  if (_Differing.empty()) return;
  // Both flags are written either way, so a type whose answers agree is set back to false.
  ioType.orderQuery = Differing(ioType.name, true, false) != nullptr;
  ioType.orderFilter = Differing(ioType.name, false, false) != nullptr;
  for (TreeExtension& extension : ioType.extensions) {
    extension.orderQuery = Differing(extension.name, true, true) != nullptr;
    extension.orderFilter = Differing(extension.name, false, true) != nullptr;
  }
}

}  // namespace zeqimm
