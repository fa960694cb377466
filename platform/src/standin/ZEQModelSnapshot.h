// ZEQModelSnapshot is a ZEQModel compiled for answering: every reference is
// resolved once to a position, and identifiers and names are hashed, so that
// each platform call costs O(1) lookups whatever the size of the model. The
// hash tables index the snapshot's own model (their keys view its names)
// rather than copy the names again.
//
// A snapshot never changes once compiled. It is shared (std::shared_ptr) by
// the stand-in, which holds the one in force, and by every object handed out
// from it, so objects keep answering from the model they came from after a
// new one is installed.
#ifndef ZEQ_MODEL_SNAPSHOT_H
#define ZEQ_MODEL_SNAPSHOT_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ZEQModel.h"
#include "ZEQUnicodeString.h"

class ZEQModelSnapshot;
using ZEQSnapshotPtr = std::shared_ptr<const ZEQModelSnapshot>;

// Hashes std::string keys so that lookups take a std::string_view.
struct ZEQTextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view iText) const noexcept {
    return std::hash<std::string_view>{}(iText);
  }
};
template <class V>
using ZEQTextMap = std::unordered_map<std::string, V, ZEQTextHash, std::equal_to<>>;
// Keys that view names held elsewhere, which outlive the map.
using ZEQViewMap = std::unordered_map<std::string_view, int, ZEQTextHash>;

class ZEQModelSnapshot {
 public:
  // Positions of entries, -1 for a reference the model does not define
  // (handed out as a null entry). The lists of every type and dictionary type
  // lie one after the other in one buffer of the snapshot, which these view:
  // one allocation instead of one for each list.
  using Positions = std::span<const int>;
  struct Type {
    Positions extensions;
    Positions autoDeploymentExtensions;
    Positions allExtensions;  // what GetExtensions lists, in order
    int dictType = -1;
    bool isExtension = false;       // listed among the extensions of some type
    bool hasExtensionView = false;  // answers IID_ZEQIAdpExtType
    // The identifier and the core, modeler and customization names, one
    // after the other in one buffer: the calls that copy them (GetId,
    // GetTypeId) then read one place in memory instead of four. The three
    // names are joined as the key of FindTypeByNames, which views them here.
    std::string names;
    std::uint32_t idSize = 0, coreSize = 0, modelerSize = 0;

    std::string_view Id() const { return {names.data(), idSize}; }
    std::string_view Core() const { return {names.data() + idSize, coreSize}; }
    std::string_view Modeler() const { return {names.data() + idSize + coreSize + 1, modelerSize}; }
    std::string_view Custo() const {
      return std::string_view(names).substr(std::size_t{idSize} + coreSize + modelerSize + 2);
    }
    std::string_view NamesKey() const { return std::string_view(names).substr(idSize); }
  };
  struct DictType {
    // Display forms, converted once rather than at every call.
    ZEQUnicodeString name16;
    ZEQUnicodeString lateName16;
    // The name as a C string reads it (up to a NUL it may hold), for the
    // comparisons with a caller's name; it points into the model.
    std::string_view cName;
    // What GenerateNameFromLateType's lookup finds for name16 (-1: nothing),
    // worked out once.
    int lateLookup = -1;
    int parent = -1;
    int plmType = -1;
    int secondaryPlmType = -1;  // already falls back on plmType
    Positions related, collected, custoSubTypes, secondaryTypes, autoDeploymentTypes;
  };
  struct Environment {
    ZEQTextMap<std::vector<int>> usableTypes;  // UsableTypesKey
    ZEQTextMap<std::vector<int>> usableExtensions;
  };
  struct Modeler {
    std::vector<int> types;
  };

  // Null only when memory runs out.
  static ZEQSnapshotPtr Compile(ZEQModel iModel);
  // The tables view the snapshot's own names: a copy would view the
  // original's.
  ZEQModelSnapshot(const ZEQModelSnapshot&) = delete;
  ZEQModelSnapshot& operator=(const ZEQModelSnapshot&) = delete;

  const ZEQModel& Model() const { return _Model; }

  const ZEQModelType& TypeAt(int iIndex) const { return _Model.types[Slot(iIndex)]; }
  const Type& TypeLinks(int iIndex) const { return _Types[Slot(iIndex)]; }
  const ZEQModelDictType& DictTypeAt(int iIndex) const { return _Model.dictTypes[Slot(iIndex)]; }
  const DictType& DictTypeLinks(int iIndex) const { return _DictTypes[Slot(iIndex)]; }
  const ZEQModelEnvironment& EnvironmentAt(int iIndex) const {
    return _Model.environments[Slot(iIndex)];
  }
  const Environment& EnvironmentLinks(int iIndex) const { return _Environments[Slot(iIndex)]; }
  const Modeler& ModelerLinks(int iIndex) const { return _Modelers[Slot(iIndex)]; }
  // What ListAllSearchableTypes lists, in order, before the package filter.
  const std::vector<int>& SearchableTypes() const { return _SearchableTypes; }
  const ZEQUnicodeString& ConnectedProvider16() const { return _ConnectedProvider16; }
  // The visibility directories of the provider at iProvider (-1: the model's).
  const std::vector<ZEQUnicodeString>& VisibilityDirectories16(int iProvider) const {
    return iProvider < 0 ? _VisibilityDirectories16 : _ProviderDirectories16[Slot(iProvider)];
  }

  // -1 when absent. With duplicates, the first entry of the model wins.
  int FindType(std::string_view iId) const { return Find(_TypeById, iId); }
  int FindTypeByNames(std::string_view iCore, std::string_view iModeler,
                      std::string_view iCusto) const;
  int FindDictType(std::string_view iName) const { return Find(_DictTypeByName, iName); }
  int FindModeler(std::string_view iId) const { return Find(_ModelerById, iId); }
  int FindProvider(std::string_view iName) const { return Find(_ProviderByName, iName); }
  // Environments of that identifier, in model order (one per provider).
  const std::vector<int>& FindEnvironments(std::string_view iId) const;

  static std::string UsableTypesKey(std::string_view iModeler, std::string_view iCore);

 private:
  explicit ZEQModelSnapshot(ZEQModel iModel) : _Model(std::move(iModel)) {}
  void Index();
  // Resolves iNames into the next positions of _Lists, which Index sizes
  // beforehand so that it never moves.
  template <class F>
  Positions Place(const std::vector<std::string>& iNames, F&& iFind);

  static std::size_t Slot(int iIndex) { return static_cast<std::size_t>(iIndex); }
  static int Find(const ZEQViewMap& iMap, std::string_view iKey);

  ZEQModel _Model;
  std::vector<Type> _Types;
  std::vector<int> _Lists;  // viewed by Type and DictType
  std::vector<DictType> _DictTypes;
  std::vector<Environment> _Environments;
  std::vector<Modeler> _Modelers;
  std::vector<int> _SearchableTypes;
  ZEQUnicodeString _ConnectedProvider16;
  std::vector<ZEQUnicodeString> _VisibilityDirectories16;
  std::vector<std::vector<ZEQUnicodeString>> _ProviderDirectories16;
  ZEQViewMap _TypeById, _TypeByNames, _DictTypeByName, _ModelerById, _ProviderByName;
  ZEQTextMap<std::vector<int>> _EnvironmentsById;
};

#endif
