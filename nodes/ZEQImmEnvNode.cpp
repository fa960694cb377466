#include "nodes/ZEQImmEnvNode.h"

#include <new>

#include "ZEQDWZAssert.h"
#include "ZEQIPLMCompMetaDataService.h"
#include "ZEQImmMetadataEnvServices.h"
#include "ZEQLRXNavConnectionServices.h"
#include "ZEQPLMComponentServices.h"
#include "ZEQPLMEnvironment.h"
#include "ZEQPLMRepositoryName.h"
#include "ZEQPLMType.h"
#include "ZEQPLMTypeH.h"
#include "ZEQPLMTypeId.h"
#include "module/ZEQImmModuleSettings.h"
#include "nodes/ZEQImmDomainNode.h"

ZEQIMM_DEFINE_CLASS(ZEQImmEnvNode, ZEQImmBaseNode)

namespace {

// The root list setters share one rule: a first list is stored, the same
// list changes nothing, and a different list replaces the stored one and
// clears the tree, reported as E_FAIL (callers rely on that code).
template <class L>
HRESULT StoreSetting(L*& ioStored, const L& iList, ZEQImmBaseNode& iRoot) {
  if (!ioStored) {
    ioStored = new (std::nothrow) L(iList);
    return ioStored ? S_OK : E_OUTOFMEMORY;
  }
  if (*ioStored == iList) return S_FALSE;
  *ioStored = iList;
  iRoot.ClearChildren();
  return E_FAIL;
}

void ReleaseEnvironment(ZEQPLMEnvironment*& ioEnvironment) {
  if (ioEnvironment) ioEnvironment->Release();
  ioEnvironment = nullptr;
}

// FindEnvironment, then GetEnvironment when it gives nothing. A failing
// lookup gives up whatever it handed out, so that the next one starts clean.
ZEQPLMEnvironment* LookUpEnvironment(ZEQIPLMCompMetaDataService& iService, const ZEQString& iName,
                                     const ZEQPLMRepositoryName& iRepository) {
  ZEQPLMEnvironment* environment = nullptr;
  if (SUCCEEDED(iService.FindEnvironment(iName, environment, iRepository)) && environment) {
    return environment;
  }
  ReleaseEnvironment(environment);
  if (SUCCEEDED(iService.GetEnvironment(iName, environment, iRepository)) && environment) {
    return environment;
  }
  ReleaseEnvironment(environment);
  return nullptr;
}

}  // namespace

ZEQImmEnvNode::ZEQImmEnvNode(const ZEQString* iName, const ZEQUnicodeString* iNLSName,
                             ZEQImmBaseNode* iParent, int iZorbelActivated,
                             unsigned char iDeploymentExtSupported)
    : ZEQImmBaseNode(iName, iNLSName, iParent),
      _plModelers(nullptr),
      _plCoreTypes(nullptr),
      _plTypes(nullptr),
      _plDefaultCoreTypesForCusto(nullptr),
      _ZorbelActivated(iZorbelActivated),
      _DeploymentExtSupported(iDeploymentExtSupported) {}

ZEQImmEnvNode::~ZEQImmEnvNode() {
  delete _plModelers;
  _plModelers = nullptr;
  delete _plCoreTypes;
  _plCoreTypes = nullptr;
  delete _plTypes;
  _plTypes = nullptr;
  delete _plDefaultCoreTypesForCusto;
  _plDefaultCoreTypesForCusto = nullptr;
}

HRESULT ZEQImmEnvNode::BuildChildren() {
  if (_ChildCount != -1) return S_FALSE;
  ZEQIPLMCompMetaDataService* service = nullptr;
  HRESULT hr = ZEQPLMComponentServices::GetMetaDataService(service);
  if (FAILED(hr) || !service) {
    if (service) service->Release();
    return hr;
  }

  ZEQUnicodeString provider;
  if (!_ProviderName.IsEmpty()) {
    unsigned char connected = 0;
    ZEQLRXNavConnectionServices::IsConnected(_ProviderName.ConvertToChar(), connected);
    if (connected) {
      provider = ZEQUnicodeString(_ProviderName);
    } else {
      ZEQDWZAssert::SmartAbend();
    }
  }
  if (provider.IsEmpty()) ZEQLRXNavConnectionServices::GetConnectedProvider(provider);

  ZEQString providerText = provider.ConvertToChar();
  ZEQPLMRepositoryName repository(providerText.CastToCharPtr());
  ZEQListValZEQString names;
  ZEQListValZEQUnicodeString nlsNames;
  hr = service->ListEnvironments(names, nlsNames, repository);
  if (FAILED(hr)) {
    delete _plChildNames;
    _plChildNames = nullptr;
    delete _plChildNLSNames;
    _plChildNLSNames = nullptr;
    service->Release();
    return hr;
  }

  delete _plChildNames;
  _plChildNames = new (std::nothrow) ZEQListValZEQString(names);
  delete _plChildNLSNames;
  _plChildNLSNames = new (std::nothrow) ZEQListValZEQUnicodeString(nlsNames);
  _ChildCount = _plChildNames ? _plChildNames->Size() : 0;
  if (_ChildCount >= 1) {
    _plChildren = new (std::nothrow) ZEQRawCollPV(_ChildCount);
    if (_plChildren) {
      for (int index = 1; index <= _ChildCount; ++index) _plChildren->Append(nullptr);
    }
  }
  service->Release();
  return hr;
}

HRESULT ZEQImmEnvNode::CreateChild(ZEQImmBaseNode*& oChild) {
  if (oChild) return E_INVALIDARG;
  if (!_plChildNames || _Current < 1 || _Current > _plChildNames->Size()) return E_FAIL;
  const ZEQString name = (*_plChildNames)[_Current];

  ZEQIPLMCompMetaDataService* service = nullptr;
  HRESULT hr = ZEQPLMComponentServices::GetMetaDataService(service);
  if (FAILED(hr) || !service) {
    if (service) service->Release();
    return E_FAIL;
  }

  ZEQPLMEnvironment* environment = nullptr;
  if (!_ProviderName.IsEmpty()) {
    ZEQPLMRepositoryName repository(_ProviderName.ConvertToChar());
    environment = LookUpEnvironment(*service, name, repository);
  }
  if (!environment) {
    ZEQPLMRepositoryName repository(nullptr);
    environment = LookUpEnvironment(*service, name, repository);
  }
  if (!environment) {
    service->Release();
    return E_FAIL;
  }

  ZEQImmDomainNode* child = new (std::nothrow) ZEQImmDomainNode(environment, this);
  ReleaseEnvironment(environment);
  service->Release();
  if (!child) return E_FAIL;
  // The slot holds the node's one reference; a node that no slot can hold
  // would belong to nobody.
  if (!_plChildren || _Current > _plChildren->Size()) {
    child->Release();
    return E_FAIL;
  }
  auto* previous = static_cast<ZEQImmBaseNode*>((*_plChildren)[_Current]);
  if (previous) previous->Release();
  (*_plChildren)[_Current] = child;
  oChild = child;
  return S_OK;
}

HRESULT ZEQImmEnvNode::GetCoreTypes(ZEQListValZEQString& oCoreTypes,
                                    unsigned char iWithGenericTypes) {
  if (_plCoreTypes) {
    oCoreTypes = *_plCoreTypes;
    if (iWithGenericTypes) {
      oCoreTypes.Append("BusinessType");
      oCoreTypes.Append("RelationType");
      oCoreTypes.RemoveDuplicates();
    }
    return S_OK;
  }
  ZEQListValZEQString defaults(8);
  defaults.Append("PLMCoreReference");
  defaults.Append("PLMCoreRepReference");
  defaults.Append("PLMCoreInstance");
  defaults.Append("PLMCoreRepInstance");
  defaults.Append("PLMPort");
  defaults.Append("PLMConnection");
  // Stored with the generic types when first asked with them: every later
  // call then gives eight names, whatever its flag (intended).
  if (iWithGenericTypes) {
    defaults.Append("BusinessType");
    defaults.Append("RelationType");
  }
  _plCoreTypes = new (std::nothrow) ZEQListValZEQString(defaults);
  oCoreTypes = defaults;
  return S_OK;
}

HRESULT ZEQImmEnvNode::GetModelers(ZEQListValZEQString& oModelers, unsigned char iOnlyIfSet) {
  if (_plModelers) {
    oModelers = *_plModelers;
    return S_OK;
  }
  if (iOnlyIfSet) return E_FAIL;

  ZEQIPLMCompMetaDataService* service = nullptr;
  HRESULT hr = ZEQPLMComponentServices::GetMetaDataService(service);
  if (SUCCEEDED(hr) && service) {
    ZEQListValZEQString names;
    ZEQListValZEQUnicodeString nlsNames;
    ZEQPLMRepositoryName repository(nullptr);
    hr = service->ListModelers(names, nlsNames, repository);
    // An empty answer is not kept, so that the next call asks again.
    if (SUCCEEDED(hr) && names.Size() >= 1) {
      _plModelers = new (std::nothrow) ZEQListValZEQString(names);
    }
  }
  if (service) service->Release();

  if (!_plModelers || _plModelers->Size() == 0) return E_FAIL;
  oModelers = *_plModelers;
  return S_OK;
}

HRESULT ZEQImmEnvNode::GetTypes(ZEQListValZEQString& oTypes) {
  if (!_plTypes || _plTypes->Size() == 0) return E_FAIL;
  oTypes = *_plTypes;
  return oTypes.Size() > 0 ? S_OK : E_FAIL;
}

int ZEQImmEnvNode::GetZorbelStage() {
  if (_plTypes && _plTypes->Size() > 0) return 1;
  return _ZorbelActivated;
}

bool ZEQImmEnvNode::HasDefaultCoreTypesForCusto() { return _plDefaultCoreTypesForCusto != nullptr; }

void ZEQImmEnvNode::GetProviderInContextName(ZEQString& oName) { oName = _ProviderName; }

HRESULT ZEQImmEnvNode::GetCurrentDctTypeName(ZEQString& oTypeName) {
  ZEQImmBaseNode* environment = nullptr;
  if (FAILED(GetCurrentChild(environment)) || !environment) return E_FAIL;
  ZEQString* name = nullptr;
  if (FAILED(environment->GetCurrentChildName(name)) || !name) return E_FAIL;
  if (!_plTypes || _plTypes->Locate(*name, 1) < 1) return E_FAIL;
  oTypeName = *name;
  return S_OK;
}

HRESULT ZEQImmEnvNode::IsTypeVisible(ZEQPLMType* iType, unsigned char& ioVisible) {
  if (!iType) return E_INVALIDARG;
  // Without default core types for customized types every type is shown.
  if (!_plDefaultCoreTypesForCusto) {
    ioVisible = 1;
    return S_OK;
  }

  // Kept from call to call (one thread uses the platform at a time), so that
  // the names are copied into storage that is already there. The identifier
  // is emptied first, as a fresh one would be, should the call not write it;
  // the names are read only once GetNames has written all three.
  struct TypeNames {
    ZEQPLMTypeId typeId;
    ZEQString names[3];
  };
  static TypeNames s_TypeNames;
  TypeNames& scratch = s_TypeNames;
  ZEQPLMTypeId& typeId = scratch.typeId;
  ZEQString* names = scratch.names;
  typeId.Assign({}, {}, {});
  HRESULT hr = iType->GetTypeId(&typeId);
  if (SUCCEEDED(hr)) hr = typeId.GetNames(names[0], names[1], names[2]);
  if (SUCCEEDED(hr)) {
    unsigned char forQuery = (_pName && *_pName == "FILTER") ? 0 : 1;
    ZEQPLMTypeH typeH(iType);
    hr = ZEQImmMetadataEnvServices::IsTypeQueriableInRsc(names, ioVisible, forQuery, &typeH,
                                                         &_ProviderName);
    if (SUCCEEDED(hr)) return hr;
  }

  ZEQPLMCoreType coreType = ZEQPLMCoreType_Reference;
  hr = iType->GetCoreType(&coreType);
  if (SUCCEEDED(hr)) {
    bool listed = _plDefaultCoreTypesForCusto->Locate(static_cast<int>(coreType), 1) > 0;
    ioVisible = listed ? 1 : 0;
    return listed ? S_FALSE : hr;
  }
  if (_ExplicitExtensionVisibility && iType->IsVisible(0) == 0) {
    ioVisible = 0;
    return S_FALSE;
  }
  return hr;
}

HRESULT ZEQImmEnvNode::SetCoreTypes(const ZEQListValZEQString& iList) {
  return StoreSetting(_plCoreTypes, iList, *this);
}

HRESULT ZEQImmEnvNode::SetModelers(const ZEQListValZEQString& iList) {
  return StoreSetting(_plModelers, iList, *this);
}

HRESULT ZEQImmEnvNode::SetDefaultCoreTypesForCusto(const ZEQRawCollint& iList) {
  return StoreSetting(_plDefaultCoreTypesForCusto, iList, *this);
}

HRESULT ZEQImmEnvNode::AddTypes(const ZEQListValZEQString& iNames) {
  if (iNames.Size() == 0) return E_FAIL;
  SetCurrent(1);

  // Names are compared with the list as it stood before this call only, so
  // a name given twice in one call is appended twice (intended).
  ZEQListValZEQString snapshot;
  HRESULT hr = E_FAIL;
  if (_plTypes && _plTypes->Size() > 0) {
    snapshot = *_plTypes;
    hr = S_OK;
  }
  bool added = false;
  for (const ZEQString& name : iNames) {
    if (snapshot.Locate(name, 1) > 0) {
      hr = S_FALSE;
      continue;
    }
    if (!_plTypes) _plTypes = new (std::nothrow) ZEQListValZEQString;
    if (!_plTypes) return E_OUTOFMEMORY;
    _plTypes->Append(name);
    added = true;
    hr = S_OK;
  }
  if (!added) return hr;

  // The current environment lists its types again under the new restriction.
  ZEQImmBaseNode* environment = nullptr;
  if (FAILED(GetCurrentChild(environment)) || !environment) return hr;
  environment->ClearChildren();
  return environment->SetCurrentByName(iNames[iNames.Size()]);
}
