#include "nodes/ZEQImmDomainNode.h"

#include <new>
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
  // A set beside the list keeps the listing linear in the number of types.
  std::unordered_set<ZEQString> seen;
  for (int position = 1; position <= iTypes.Size(); ++position) {
    const ZEQIType_var& dctType = iTypes[position];
    if (!dctType) continue;
    ZEQPLMType* type = nullptr;
    ioStatus = ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(dctType.Get(), type, 0);
    if (!type) continue;

    ZEQString name;
    if (FAILED(type->GetId(name))) name = ZEQString();
    if (!seen.insert(name).second) {
      type->Release();
      continue;
    }
    _VisibilityTrace.TraPrint(" Checking visibility of type : %s", name.ConvertToChar());
    unsigned char visible = 0;
    iRoot->IsTypeVisible(type, visible);
    if (visible) {
      AppendTypeNode(type);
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

  // One name per handle, an empty one for a null handle, so that a position
  // in the names is the same position in ioTypes.
  ZEQListValZEQString names;
  for (const ZEQIType_var& type : ioTypes) {
    names.Append(type ? type->GetTypeName().ConvertToChar() : ZEQString());
  }

  for (int i = preferred.Size(); i >= 1; --i) {
    int position = names.Locate(preferred[i]);
    if (position < 1) continue;
    // Copies: the insertion may move the elements referred to.
    ZEQString name = names[position];
    ZEQIType_var type = ioTypes[position];
    names.InsertAt(1, name);
    names.RemovePosition(position + 1);
    ioTypes.InsertAt(1, type);
    ioTypes.RemovePosition(position + 1);
  }
}

ZEQImmEnvNode* ZEQImmDomainNode::GetRoot() const { return dynamic_cast<ZEQImmEnvNode*>(_pParent); }

void ZEQImmDomainNode::AppendTypeNode(ZEQPLMType* iType) {
  ZEQImmTypeNode* node = new (std::nothrow) ZEQImmTypeNode(iType, this);
  if (node) AppendChild(node, 0);
}

HRESULT ZEQImmDomainNode::FinishListing(HRESULT iStatus) {
  if (!_plChildren) return iStatus;
  _ChildCount = _plChildren->Size();
  return S_OK;
}
