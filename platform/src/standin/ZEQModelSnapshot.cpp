/*
 * Turns a model into position tables and answers lookups from them. Compile moves the model into a
 * new object, runs Index once and hands the result out as const, or gives null if anything throws.
 * Index works in a fixed order: the name tables first, then the reference lists that are looked up
 * through them, then the extension flags that depend on the finished lists. The find methods
 * afterwards only read those tables and report a missing name as -1, or as an empty list for
 * environments.
 */
#include "standin/ZEQModelSnapshot.h"

#include <new>
#include <utility>

namespace {

// Separates the names of a composite key; no identifier holds it.
constexpr char kKeySeparator = '\x1f';

// Gives one position per name, in the same order, with -1 in place of an unknown name, so the
// result is as long as iNames. The vector owns its storage, which suits lists that are not counted
// into _Lists.
template <class F>
std::vector<int> Resolve(const std::vector<std::string>& iNames, F&& iFind) {
  std::vector<int> positions;
  positions.reserve(iNames.size());
  for (const std::string& name : iNames) positions.push_back(iFind(name));
  return positions;
}

std::vector<ZEQUnicodeString> Wide(const std::vector<std::string>& iTexts) {
  std::vector<ZEQUnicodeString> wide;
  wide.reserve(iTexts.size());
  for (const std::string& text : iTexts) wide.emplace_back(ZEQString(text));
  return wide;
}

// First entry of a name wins, as in the model's own order.
void Enter(ZEQViewMap& ioMap, std::string_view iKey, int iIndex) {
  ioMap.try_emplace(iKey, iIndex);
}

}  // namespace

ZEQSnapshotPtr ZEQModelSnapshot::Compile(ZEQModel iModel) {
  try {
    // The model has to be in its final place before Index runs, because the tables keep views into
    // its strings. The constructor is private, which rules out std::make_shared.
    std::shared_ptr<ZEQModelSnapshot> snapshot(new ZEQModelSnapshot(std::move(iModel)));
    snapshot->Index();
    return snapshot;
  } catch (...) {
    return nullptr;
  }
}

// The order of the arguments is part of the key: modeler "M" and core "C" give M, the separator,
// C. Without the separator, "AB" with "C" and "A" with "BC" would collide.
std::string ZEQModelSnapshot::UsableTypesKey(std::string_view iModeler, std::string_view iCore) {
  std::string key;
  key.reserve(iModeler.size() + iCore.size() + 1);
  key.append(iModeler).push_back(kKeySeparator);
  key.append(iCore);
  return key;
}

int ZEQModelSnapshot::FindTypeByNames(std::string_view iCore, std::string_view iModeler,
                                      std::string_view iCusto) const {
  // UsableTypesKey serves here only to join two names, so the core goes first despite its
  // parameter names. The key must match NamesKey, which Index lays out as core, modeler, custo.
  std::string key = UsableTypesKey(iCore, iModeler);
  key.push_back(kKeySeparator);
  key.append(iCusto);
  return Find(_TypeByNames, key);
}

const std::vector<int>& ZEQModelSnapshot::FindEnvironments(std::string_view iId) const {
  // Static, so that the reference returned for an unknown identifier stays valid.
  static const std::vector<int> kNone;
  auto found = _EnvironmentsById.find(iId);
  return found == _EnvironmentsById.end() ? kNone : found->second;
}

int ZEQModelSnapshot::Find(const ZEQViewMap& iMap, std::string_view iKey) {
  auto found = iMap.find(iKey);
  return found == iMap.end() ? -1 : found->second;
}

template <class F>
ZEQModelSnapshot::Positions ZEQModelSnapshot::Place(const std::vector<std::string>& iNames,
                                                    F&& iFind) {
  // Spans from earlier calls stay valid only while _Lists keeps within the capacity that Index
  // reserved. An empty list still gets a data pointer to its place in the buffer, which
  // allExtensions relies on.
  std::size_t start = _Lists.size();
  for (const std::string& name : iNames) _Lists.push_back(iFind(name));
  return Positions(_Lists.data() + start, iNames.size());
}

void ZEQModelSnapshot::Index() {
  const auto& types = _Model.types;
  const auto& dictTypes = _Model.dictTypes;
  // The names first: the type tables view them. Neither the model nor
  // these buffers move once the snapshot is compiled.
  _Types.resize(types.size());
  // A short string may keep its characters inside the object, so _Types must have its final size
  // before any view of names is taken. With id "T1", core "C" and modeler "M", names holds T1C, a
  // separator, M and a separator, and the sizes 2, 1 and 1 let the accessors cut it up.
  for (std::size_t i = 0; i < types.size(); ++i) {
    const ZEQModelType& type = types[i];
    Type& links = _Types[i];
    links.names.reserve(type.id.size() + type.core.size() + type.modeler.size() +
                        type.custo.size() + 2);
    links.names.append(type.id).append(type.core).append(1, kKeySeparator);
    links.names.append(type.modeler).append(1, kKeySeparator).append(type.custo);
    links.idSize = static_cast<std::uint32_t>(type.id.size());
    links.coreSize = static_cast<std::uint32_t>(type.core.size());
    links.modelerSize = static_cast<std::uint32_t>(type.modeler.size());
  }
  _TypeById.reserve(types.size());
  _TypeByNames.reserve(types.size());
  for (std::size_t i = 0; i < types.size(); ++i) {
    Enter(_TypeById, _Types[i].Id(), static_cast<int>(i));
    Enter(_TypeByNames, _Types[i].NamesKey(), static_cast<int>(i));
  }
  _DictTypeByName.reserve(dictTypes.size());
  for (std::size_t i = 0; i < dictTypes.size(); ++i) {
    Enter(_DictTypeByName, dictTypes[i].name, static_cast<int>(i));
  }
  for (std::size_t i = 0; i < _Model.modelers.size(); ++i) {
    Enter(_ModelerById, _Model.modelers[i].id, static_cast<int>(i));
  }
  for (std::size_t i = 0; i < _Model.providers.size(); ++i) {
    Enter(_ProviderByName, _Model.providers[i].name, static_cast<int>(i));
  }
  for (std::size_t i = 0; i < _Model.environments.size(); ++i) {
    // Unlike in the tables above, duplicates are all kept.
    _EnvironmentsById[_Model.environments[i].id].push_back(static_cast<int>(i));
  }

  auto findType = [this](const std::string& iId) { return FindType(iId); };
  auto findDictType = [this](const std::string& iName) { return FindDictType(iName); };

  // Counts every name that Place will be given. A new list passed to Place must be added to this
  // sum, or growth could move the buffer under the spans already made.
  std::size_t listsSize = 0;
  for (const ZEQModelType& type : types) {
    listsSize += type.extensions.size() + type.autoDeploymentExtensions.size() +
                 (type.allExtensions ? type.allExtensions->size() : 0);
  }
  for (const ZEQModelDictType& type : dictTypes) {
    listsSize += type.related.size() + type.collected.size() + type.custoSubTypes.size() +
                 type.secondaryTypes.size() + type.autoDeploymentTypes.size();
  }
  _Lists.reserve(listsSize);

  for (std::size_t i = 0; i < types.size(); ++i) {
    Type& links = _Types[i];
    // Nothing may be placed between these two calls. With 2 extensions at offset 10 and 1
    // automatic one at 12, the span of length 3 from 10 covers both.
    links.extensions = Place(types[i].extensions, findType);
    links.autoDeploymentExtensions = Place(types[i].autoDeploymentExtensions, findType);
    // Without an order of its own, GetExtensions lists both, which lie one
    // after the other.
    links.allExtensions =
        types[i].allExtensions
            ? Place(*types[i].allExtensions, findType)
            : Positions(links.extensions.data(),
                        links.extensions.size() + links.autoDeploymentExtensions.size());
    links.dictType = types[i].dictType.empty() ? -1 : FindDictType(types[i].dictType);
  }
  // Each type on its own: only the types that some list names are extensions.
  for (const Type& links : _Types) {
    for (Positions list : {links.extensions, links.autoDeploymentExtensions, links.allExtensions}) {
      for (int extension : list) {
        // Unresolved entries are -1 and have no slot to mark.
        if (extension >= 0) _Types[Slot(extension)].isExtension = true;
      }
    }
  }
  // Runs after all types have been marked, since a type may be listed by one that comes later in
  // the model. An extensionAdapter given in the model decides alone, even when false.
  for (std::size_t i = 0; i < types.size(); ++i) {
    _Types[i].hasExtensionView =
        types[i].extensionAdapter.value_or(types[i].adapter && _Types[i].isExtension);
  }

  _DictTypes.resize(dictTypes.size());
  for (std::size_t i = 0; i < dictTypes.size(); ++i) {
    const ZEQModelDictType& type = dictTypes[i];
    DictType& links = _DictTypes[i];
    links.name16 = ZEQUnicodeString(ZEQString(type.name));
    links.cName = std::string_view(type.name.c_str());
    // Looks up the name after its round trip through the wide form, which may differ from
    // type.name. The converted text is a temporary, but only the position found outlives the
    // statement.
    links.lateLookup = FindDictType(links.name16.ConvertToChar().View());
    links.lateName16 = ZEQUnicodeString(ZEQString(type.lateName));
    links.parent = type.parent.empty() ? -1 : FindDictType(type.parent);
    links.plmType = type.plmType.empty() ? -1 : FindType(type.plmType);
    // The fallback is for an empty name only: a secondaryPlmType that is named but unknown gives
    // -1, not plmType.
    links.secondaryPlmType =
        type.secondaryPlmType.empty() ? links.plmType : FindType(type.secondaryPlmType);
    links.related = Place(type.related, findDictType);
    links.collected = Place(type.collected, findDictType);
    links.custoSubTypes = Place(type.custoSubTypes, findDictType);
    links.secondaryTypes = Place(type.secondaryTypes, findDictType);
    links.autoDeploymentTypes = Place(type.autoDeploymentTypes, findDictType);
  }

  _Environments.resize(_Model.environments.size());
  for (std::size_t i = 0; i < _Model.environments.size(); ++i) {
    const ZEQModelEnvironment& environment = _Model.environments[i];
    Environment& links = _Environments[i];
    for (const auto& [key, ids] : environment.usableTypes) {
      links.usableTypes.try_emplace(UsableTypesKey(key.first, key.second), Resolve(ids, findType));
    }
    for (const auto& [typeId, ids] : environment.usableExtensions) {
      links.usableExtensions.try_emplace(typeId, Resolve(ids, findType));
    }
  }

  _ConnectedProvider16 = ZEQUnicodeString(ZEQString(_Model.connectedProvider));
  _VisibilityDirectories16 = Wide(_Model.visibilityDirectories);
  // One entry per provider, even without directories, so that a position from FindProvider indexes
  // this vector too.
  _ProviderDirectories16.reserve(_Model.providers.size());
  for (const ZEQModelProvider& provider : _Model.providers) {
    _ProviderDirectories16.push_back(Wide(provider.visibilityDirectories));
  }

  // A list given in the model replaces the searchable flags altogether, even if it is empty. Its
  // unknown names stay in as -1, while the flags yield only valid positions.
  if (_Model.searchableTypes) {
    _SearchableTypes = Resolve(*_Model.searchableTypes, findDictType);
  } else {
    for (std::size_t i = 0; i < dictTypes.size(); ++i) {
      if (dictTypes[i].searchable) _SearchableTypes.push_back(static_cast<int>(i));
    }
  }

  _Modelers.resize(_Model.modelers.size());
  for (std::size_t i = 0; i < _Model.modelers.size(); ++i) {
    _Modelers[i].types = Resolve(_Model.modelers[i].types, findType);
  }
}
