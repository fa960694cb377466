#include "nodes/ZEQImmDomainNode.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ZEQGetEnv.h"
#include "ZEQGlobalFunctions.h"
#include "ZEQITypeDictionary.h"
#include "ZEQImmMetadataEnvServices.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQPLMEnvironment.h"
#include "ZEQPLMType.h"
#include "ZEQTykTypeProtectedServices.h"
#include "module/ZEQImmModuleSettings.h"
#include "nodes/ZEQImmEnvNode.h"
#include "nodes/ZEQImmTypeNode.h"

ZEQIMM_DEFINE_CLASS(ZEQImmDomainNode, ZEQImmBaseNode)

namespace {

void ReverseInPlace(ZEQListValZEQString& ioList) {
  int size = ioList.Size();
  for (int i = 1; i <= size / 2; ++i) ioList.Swap(i, size + 1 - i);
}

// Releases the references a platform listing handed out, then empties it.
// Also done after a failed call, so that nothing it left behind leaks.
void ReleaseAndEmpty(ZEQListPtrZEQPLMType& ioTypes) {
  for (ZEQPLMType* type : ioTypes) {
    if (type) type->Release();
  }
  ioTypes.RemoveAll();
}

// Explicit types, each followed by its customized sub-types.
HRESULT CollectExplicitTypes(const ZEQListValZEQString& iNames, ZEQListValZEQIType_var& ioTypes) {
  HRESULT status = E_FAIL;
  for (const ZEQString& name : iNames) {
    ZEQIType_var type;
    status = ZEQLRXNavMetadataServices::GetDctTypeFromType(name, type);
    if (!type) continue;
    ioTypes.Append(type);
    ZEQListValZEQIType_var subTypes;
    if (ZEQLRXNavMetadataServices::ListCustoSubTypes(type, subTypes) != S_OK) continue;
    ioTypes.Append(subTypes);
  }
  return status;
}

// The types of the modelers' packages, or of every package when no modeler
// is set.
HRESULT CollectPackageTypes(ZEQImmEnvNode* iRoot, ZEQListValZEQIType_var& ioTypes) {
  ZEQListValZEQString modelers;
  if (FAILED(iRoot->GetModelers(modelers, 1))) modelers.RemoveAll();
  ZEQListValZEQUnicodeString packages;
  for (const ZEQString& modeler : modelers) packages.Append(ZEQUnicodeString(modeler));

  if (iRoot->HasDefaultCoreTypesForCusto()) {
    return ZEQLRXNavMetadataServices::ListAllSearchableTypes(packages, ioTypes);
  }
  if (packages.Size() == 0) ZEQLRXNavMetadataServices::ListAllPackages(packages);
  ZEQITypeDictionary_var dictionary = ZEQGlobalFunctions::GetTypeDictionary();
  if (dictionary) dictionary->ListTypesInPackages(packages, ioTypes, 0);
  return E_FAIL;
}

bool IsSortOfAny(const ZEQIType_var& iType, const ZEQListValZEQString& iCoreTypes) {
  if (!iType) return false;  // a null handle is a sort of nothing
  for (const ZEQString& coreType : iCoreTypes) {
    unsigned char isSortOf = 0;
    ZEQTykTypeProtectedServices::IsaSortOf(iType, coreType, isSortOf);
    if (isSortOf) return true;
  }
  return false;
}

// The types are asked from the last to the first; the kept ones are then
// gathered in one pass, since removing them one by one from a long list
// would be quadratic.
void KeepSortsOfCoreTypes(ZEQImmEnvNode* iRoot, ZEQListValZEQIType_var& ioTypes) {
  ZEQListValZEQString coreTypes;
  iRoot->GetCoreTypes(coreTypes, 1);
  const int size = ioTypes.Size();
  std::vector<bool> kept(static_cast<std::size_t>(size) + 1, false);
  for (int position = size; position >= 1; --position) {
    kept[static_cast<std::size_t>(position)] = IsSortOfAny(ioTypes[position], coreTypes);
  }
  ZEQListValZEQIType_var sorts(size);
  for (int position = 1; position <= size; ++position) {
    if (kept[static_cast<std::size_t>(position)]) sorts.Append(ioTypes[position]);
  }
  ioTypes = std::move(sorts);
}

void AppendSearchableInstanceTypes(ZEQListValZEQIType_var& ioTypes) {
  if (ZEQGetEnv("SEARCH_INSTANCE") == nullptr) return;
  ZEQListValZEQString names;
  ZEQString catalog("SearchableInstanceTypes");
  ZEQImmMetadataEnvServices::GetPreferenceTypesFromRsc(names, catalog);
  for (const ZEQString& name : names) {
    ZEQIType_var type;
    ZEQLRXNavMetadataServices::GetDctTypeFromType(name, type);
    if (type) ioTypes.Append(type);
  }
}

}  // namespace

ZEQImmDomainNode::ZEQImmDomainNode(ZEQPLMEnvironment* iEnvironment, ZEQImmBaseNode* iParent)
    : ZEQImmBaseNode(iEnvironment, iParent), _pObject(iEnvironment) {
  if (_pObject) _pObject->AddRef();
}

ZEQImmDomainNode::~ZEQImmDomainNode() {
  if (_pObject) _pObject->Release();
  _pObject = nullptr;
}

HRESULT ZEQImmDomainNode::GetObject(ZEQBaseUnknown*& oObject) {
  if (!_pObject) return E_FAIL;
  _pObject->AddRef();
  oObject = _pObject;
  return S_OK;
}

// Every type node exists once the children are listed.
HRESULT ZEQImmDomainNode::CreateChild(ZEQImmBaseNode*& oChild) {
  if (oChild) return E_INVALIDARG;
  return E_FAIL;
}

HRESULT ZEQImmDomainNode::BuildChildren() {
  if (_ChildCount != -1) return S_FALSE;
  ZEQImmEnvNode* root = GetRoot();
  if (!root) return E_FAIL;

  // Decided at each listing, from the root's settings as they stand.
  ZEQListValZEQString explicitTypes;
  if (SUCCEEDED(root->GetTypes(explicitTypes)) && explicitTypes.Size() > 0) {
    return BuildDictionaryChildren();
  }
  if (root->GetZorbelStage() == 1) return BuildDictionaryChildren();
  return BuildClassicChildren();
}

HRESULT ZEQImmDomainNode::BuildClassicChildren() {
  ZEQImmEnvNode* root = GetRoot();
  if (!root) return E_FAIL;

  ZEQListValZEQString coreTypes;
  if (FAILED(root->GetCoreTypes(coreTypes, 0))) coreTypes.RemoveAll();
  ZEQListValZEQString modelers;
  if (FAILED(root->GetModelers(modelers, 0))) modelers.RemoveAll();

  ZEQListValZEQString usableModelers;
  if (_pObject && SUCCEEDED(_pObject->ListUsableModelers(usableModelers)) &&
      usableModelers.Size() > 0) {
    ReverseInPlace(usableModelers);
    ZEQListValZEQString common;
    ZEQListValZEQString::Intersection(usableModelers, modelers, common);
    if (common.Size() > 0) modelers = common;
  }

  HRESULT status = E_FAIL;
  if (modelers.Size() == 0 || coreTypes.Size() == 0) return FinishListing(status);

  // Duplicates across pairs are kept: the same type may be usable for
  // several modelers or core types.
  ZEQListPtrZEQPLMType types;
  for (const ZEQString& modeler : modelers) {
    for (int position = 1; position <= coreTypes.Size(); ++position) {
      status = ListUsableTypes(modeler, coreTypes, position, types);
      if (SUCCEEDED(status)) AppendVisibleTypes(types, root);
      ReleaseAndEmpty(types);
    }
  }
  return FinishListing(status);
}

HRESULT ZEQImmDomainNode::ListUsableTypes(const ZEQString& iModeler,
                                          const ZEQListValZEQString& iCoreTypes, int iCorePosition,
                                          ZEQListPtrZEQPLMType& oTypes) {
  if (_pObject) return _pObject->GetUsableTypes(iModeler, iCoreTypes[iCorePosition], oTypes);
  // Without an environment the modeler's types are asked once, for all the
  // core types together.
  if (iCorePosition != 1) return E_FAIL;
  return ZEQLRXNavMetadataServices::GetTypesFromModeler(iModeler, oTypes, &iCoreTypes);
}

void ZEQImmDomainNode::AppendVisibleTypes(const ZEQListPtrZEQPLMType& iTypes,
                                          ZEQImmEnvNode* iRoot) {
  for (ZEQPLMType* type : iTypes) {
    if (!type) continue;
    unsigned char visible = 1;
    iRoot->IsTypeVisible(type, visible);
    if (visible) AppendTypeNode(type);
  }
}

HRESULT ZEQImmDomainNode::BuildDictionaryChildren() {
  if (!_pObject) return E_FAIL;
  if (_ChildCount != -1) return S_FALSE;
  ZEQImmEnvNode* root = GetRoot();
  if (!root) return E_FAIL;

  HRESULT status = E_FAIL;
  ZEQListValZEQIType_var types;
  ZEQListValZEQString explicitTypes;
  root->GetTypes(explicitTypes);
  if (explicitTypes.Size() > 0) {
    // Explicit types are wanted whatever their core type.
    status = CollectExplicitTypes(explicitTypes, types);
  } else {
    status = CollectPackageTypes(root, types);
    KeepSortsOfCoreTypes(root, types);
  }
  AppendSearchableInstanceTypes(types);
  if (types.Size() > 0) SortByPreferredTypes(types);
  AppendDictionaryTypes(types, root, status);
  return FinishListing(status);
}

void ZEQImmDomainNode::AppendDictionaryTypes(const ZEQListValZEQIType_var& iTypes,
                                             ZEQImmEnvNode* iRoot, HRESULT& ioStatus) {
  // A set beside the list keeps the listing linear in the number of types;
  // each name moves into it.
  std::unordered_set<ZEQString> seen;
  seen.reserve(static_cast<std::size_t>(iTypes.Size()));
  for (int position = 1; position <= iTypes.Size(); ++position) {
    const ZEQIType_var& dctType = iTypes[position];
    if (!dctType) continue;
    ZEQPLMType* type = nullptr;
    ioStatus = ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(dctType.Get(), type, 0);
    if (!type) continue;

    ZEQString id;
    if (FAILED(type->GetId(id))) id = ZEQString();
    auto [entry, inserted] = seen.insert(std::move(id));
    if (!inserted) {
      type->Release();
      continue;
    }
    const ZEQString& name = *entry;
    _VisibilityTrace.TraPrint(" Checking visibility of type : %s", name.ConvertToChar());
    unsigned char visible = 0;
    iRoot->IsTypeVisible(type, visible);
    if (visible) {
      // Room for every type offered, so that the collection is not grown
      // (and copied) again and again on the way.
      AppendTypeNode(type, iTypes.Size());
      _VisibilityTrace.TraPrint(" : Visible\n");
    } else {
      _VisibilityTrace.TraPrint(" : Hidden\n");
    }
    type->Release();
  }
}

void ZEQImmDomainNode::SortByPreferredTypes(ZEQListValZEQIType_var& ioTypes) {
  ZEQListValZEQString preferred;
  ZEQString catalog("PreferredTypes");
  HRESULT hr = ZEQImmMetadataEnvServices::GetPreferenceTypesFromRsc(preferred, catalog);
  if (FAILED(hr) || preferred.Size() == 0) return;

  // The order is that of moving, from the last preferred name to the first,
  // the first type of that name (an empty name for a null handle) to the
  // front. Worked out in one pass over the names, rather than by moving
  // elements of a long list one at a time: the positions of each preferred
  // name are gathered first, then the moves are played on the few types
  // they concern.
  std::unordered_map<std::string_view, int> slotOfName;
  slotOfName.reserve(static_cast<std::size_t>(preferred.Size()));
  for (const ZEQString& name : preferred) {
    slotOfName.try_emplace(name.View(), static_cast<int>(slotOfName.size()));
  }
  std::vector<std::vector<int>> positionsOfSlot(slotOfName.size());
  const int size = ioTypes.Size();
  ZEQString name;
  for (int position = 1; position <= size; ++position) {
    const ZEQIType_var& type = ioTypes[position];
    if (type) {
      type->GetTypeName().ConvertToChar(name);
    } else {
      name.Assign({});
    }
    auto found = slotOfName.find(name.View());
    if (found != slotOfName.end()) {
      positionsOfSlot[static_cast<std::size_t>(found->second)].push_back(position);
    }
  }

  // The front: the moved types, first to last, each with its name's slot.
  std::vector<std::pair<int, int>> front;
  std::vector<std::size_t> nextOfSlot(positionsOfSlot.size(), 0);
  std::vector<bool> moved(static_cast<std::size_t>(size) + 1, false);
  for (int i = preferred.Size(); i >= 1; --i) {
    const int slot = slotOfName.find(preferred[i].View())->second;
    // The first type of that name is in the front when one was moved there,
    // since the front precedes every type not moved.
    auto inFront =
        std::find_if(front.begin(), front.end(),
                     [slot](const std::pair<int, int>& iEntry) { return iEntry.second == slot; });
    if (inFront != front.end()) {
      std::rotate(front.begin(), inFront, inFront + 1);
      continue;
    }
    std::size_t& next = nextOfSlot[static_cast<std::size_t>(slot)];
    const std::vector<int>& positions = positionsOfSlot[static_cast<std::size_t>(slot)];
    if (next >= positions.size()) continue;
    const int position = positions[next++];
    moved[static_cast<std::size_t>(position)] = true;
    front.insert(front.begin(), {position, slot});
  }
  if (front.empty()) return;

  // In place: the moved handles are set aside, the others slide towards the
  // end in their order, and the moved ones fill the front.
  std::vector<ZEQIType_var> frontTypes;
  frontTypes.reserve(front.size());
  for (const auto& entry : front) frontTypes.push_back(std::move(ioTypes[entry.first]));
  int target = size;
  for (int position = size; position >= 1; --position) {
    if (moved[static_cast<std::size_t>(position)]) continue;
    if (target != position) ioTypes[target] = std::move(ioTypes[position]);
    --target;
  }
  for (std::size_t k = 0; k < frontTypes.size(); ++k) {
    ioTypes[static_cast<int>(k) + 1] = std::move(frontTypes[k]);
  }
}

ZEQImmEnvNode* ZEQImmDomainNode::GetRoot() const { return dynamic_cast<ZEQImmEnvNode*>(_pParent); }

void ZEQImmDomainNode::AppendTypeNode(ZEQPLMType* iType, int iCapacity) {
  ZEQImmTypeNode* node = new (std::nothrow) ZEQImmTypeNode(iType, this);
  if (node) AppendChild(node, iCapacity);
}

HRESULT ZEQImmDomainNode::FinishListing(HRESULT iStatus) {
  if (!_plChildren) return iStatus;
  _ChildCount = _plChildren->Size();
  return S_OK;
}
