// The builders that go between the platform's own type objects (adapter
// types, PLM types, type identifiers) and a ZEQImmMetadataEnv. They keep no
// state: everything they change lives in the environment they are given or
// create.
#include <new>

#include "ZEQIAdpType.h"
#include "ZEQIPLMCompMetaDataService.h"
#include "ZEQImmMetadataEnv.h"
#include "ZEQImmMetadataEnvServices.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQMetaClass.h"
#include "ZEQPLMBaseObject.h"
#include "ZEQPLMComponentServices.h"
#include "ZEQPLMRepositoryName.h"
#include "ZEQPLMType.h"
#include "ZEQPLMTypeId.h"

namespace {

// The identifier of a platform object handed out as ZEQBaseUnknown; iId is
// left as it is when the object is no PLM object.
HRESULT GetObjectId(ZEQBaseUnknown* iObject, ZEQString& oId) {
  auto* object = dynamic_cast<ZEQPLMBaseObject*>(iObject);
  if (!object) return E_FAIL;
  return object->GetId(oId);
}

// Selects iTypeName in the environments other than the current one, in
// index order, until one lists it. Gives the last result; the cursor stays
// on the last environment that could be selected.
HRESULT SelectTypeInOtherEnvironments(ZEQImmMetadataEnv& ioEnv, const ZEQString& iTypeName,
                                      HRESULT iResult) {
  HRESULT hr = iResult;
  const int current = ioEnv.GetEnvironment();
  const int count = ioEnv.GetEnvironmentsCount();
  for (int index = 1; index <= count; ++index) {
    if (index == current) continue;
    hr = ioEnv.SetEnvironment(index);
    if (FAILED(hr)) continue;
    hr = ioEnv.SetType(iTypeName);
    if (SUCCEEDED(hr)) break;
  }
  return hr;
}

// The dictionary type behind a handle, with a reference for the caller.
ZEQIType* QueryIType(const ZEQIType_var& iHandle) {
  // Asked for ZEQIType's identifier, QueryMacQI gives that interface or null.
  return static_cast<ZEQIType*>(qfn::internal::QueryMacQI(iHandle.GetImpl(0), ZEQIType::ClassId()));
}

// Writes the identifier of the PLM type of iHandle (flag as for
// GetPLMTypeFromDctType) to oTypeId; gives the lookup's result.
HRESULT WritePLMTypeId(const ZEQIType_var& iHandle, unsigned char iFlag, ZEQPLMTypeId& oTypeId) {
  ZEQIType* type = QueryIType(iHandle);
  ZEQPLMType* plmType = nullptr;
  HRESULT hr = ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(type, plmType, iFlag);
  if (plmType) {
    plmType->GetTypeId(&oTypeId);
    plmType->Release();
  }
  if (type) type->Release();
  return hr;
}

// GetPLMType for a plain dictionary type named by iCoreTypeName.
HRESULT GetDictionaryTypeId(const ZEQString& iCoreTypeName, ZEQPLMTypeId& oTypeId,
                            const ZEQString* iSecondaryCoreTypeName,
                            ZEQPLMTypeId* oSecondaryTypeId) {
  if (iCoreTypeName.IsEmpty()) return E_INVALIDARG;
  ZEQIType_var handle;
  HRESULT hr = ZEQLRXNavMetadataServices::GetDctTypeFromType(iCoreTypeName, handle);
  if (FAILED(hr) || !handle) return hr;
  hr = WritePLMTypeId(handle, 0, oTypeId);
  if (!iSecondaryCoreTypeName || !oSecondaryTypeId) return hr;

  ZEQListValZEQString filter(1);
  filter.Append(*iSecondaryCoreTypeName);
  ZEQListValZEQIType_var secondaryTypes;
  hr = ZEQLRXNavMetadataServices::ListSecondaryTypes(handle, secondaryTypes, &filter);
  if (FAILED(hr) || secondaryTypes.Size() == 0) return hr;
  return WritePLMTypeId(secondaryTypes[1], 1, *oSecondaryTypeId);
}

// Whether iTypeId names a type of the default repository.
bool TypeIdExists(ZEQIPLMCompMetaDataService& iService, const ZEQPLMTypeId& iTypeId) {
  ZEQPLMRepositoryName repository(nullptr);
  ZEQPLMType* type = nullptr;
  HRESULT hr = iService.GetPLMTypeFromId(iTypeId, type, repository, 1);
  if (!type) return false;
  type->Release();
  return SUCCEEDED(hr);
}

}  // namespace

HRESULT ZEQImmMetadataEnvServices::BuildFromAdpType(ZEQIAdpType* iAdpType, ZEQImmMetadataEnv*& oEnv,
                                                    unsigned char iEmptyDefaultCoreTypes,
                                                    unsigned char iSelectType) {
  if (!iAdpType || oEnv) return E_INVALIDARG;
  oEnv = new (std::nothrow) ZEQImmMetadataEnv(ZEQString("BuildFromAdpType"));
  if (!oEnv) return E_FAIL;

  ZEQPLMType* plmType = nullptr;
  ZEQPLMType::GetPLMTypeFromAdpType(iAdpType, plmType);

  if (iEmptyDefaultCoreTypes != 0) {
    ZEQRawCollint noCoreTypes(0);
    oEnv->SetDefaultCoreTypesForCusto(&noCoreTypes);
  }

  ZEQIType* dctType = nullptr;
  HRESULT hr = ZEQLRXNavMetadataServices::GetDctTypeFromPLMType(plmType, dctType);
  if (SUCCEEDED(hr) && dctType) {
    ZEQIType_var handle(dctType);
    hr = oEnv->SetDctType(handle);
  }
  if (dctType) dctType->Release();

  if (iSelectType == 1 && SUCCEEDED(hr) && plmType) {
    ZEQString typeName;
    hr = plmType->GetId(typeName);
    if (SUCCEEDED(hr)) {
      hr = oEnv->SetType(typeName);
      if (FAILED(hr)) hr = SelectTypeInOtherEnvironments(*oEnv, typeName, hr);
    }
  }

  if (plmType) plmType->Release();
  if (FAILED(hr)) {
    oEnv->Release();
    oEnv = nullptr;
  }
  return hr;
}

HRESULT ZEQImmMetadataEnvServices::SynchronizeFromPLMTypes(ZEQImmMetadataEnv* iEnv,
                                                           ZEQPLMType* iType,
                                                           ZEQPLMType* iExtensionType) {
  if (!iEnv || !iType) return E_INVALIDARG;
  ZEQString typeName;
  HRESULT hr = iType->GetId(typeName);
  if (FAILED(hr)) return hr;

  hr = iEnv->SetType(typeName);
  if (SUCCEEDED(hr)) {
    if (!iExtensionType) return hr;
    ZEQString extensionName;
    iExtensionType->GetId(extensionName);
    return iEnv->SetExtension(extensionName);
  }

  const int current = iEnv->GetEnvironment();
  const int count = iEnv->GetEnvironmentsCount();
  for (int index = 1; index <= count; ++index) {
    if (index == current) continue;
    HRESULT step = iEnv->SetEnvironment(index);
    if (FAILED(step)) {
      hr = step;
      continue;
    }
    hr = iEnv->SetType(typeName);
    if (FAILED(hr)) continue;
    if (!iExtensionType) return hr;
    ZEQString extensionName;
    hr = iExtensionType->GetId(extensionName);
    if (FAILED(hr)) continue;
    hr = iEnv->SetExtension(extensionName);
    if (SUCCEEDED(hr)) return hr;
  }
  return hr;
}

HRESULT ZEQImmMetadataEnvServices::GetPLMType(ZEQImmMetadataEnv* iEnv, const ZEQString& iCustoName,
                                              const ZEQString& iModelerName,
                                              const ZEQString& iCoreTypeName, ZEQPLMTypeId& oTypeId,
                                              const ZEQString* iSecondaryModelerName,
                                              const ZEQString* iSecondaryCoreTypeName,
                                              ZEQPLMTypeId* oSecondaryTypeId) {
  if (!iEnv) return E_INVALIDARG;
  // Without a modeler the name is a dictionary type's, core type or not.
  if (iModelerName.IsEmpty()) {
    return GetDictionaryTypeId(iCoreTypeName, oTypeId, iSecondaryCoreTypeName, oSecondaryTypeId);
  }

  if (IsCoreType(iCoreTypeName) != S_OK) return E_INVALIDARG;
  ZEQPLMTypeId typeId(iCoreTypeName, iModelerName, iCustoName);
  ZEQIPLMCompMetaDataService* service = nullptr;
  HRESULT hr = ZEQPLMComponentServices::GetMetaDataService(service);
  if (FAILED(hr) || !service) {
    if (service) service->Release();
    return E_FAIL;
  }

  // A secondary type is only looked for once the main one is known: a caller
  // must not read success with oTypeId left unwritten.
  hr = E_FAIL;
  if (TypeIdExists(*service, typeId)) {
    oTypeId = typeId;
    hr = S_OK;
    if (iSecondaryModelerName && iSecondaryCoreTypeName && oSecondaryTypeId) {
      hr = E_FAIL;
      ZEQPLMTypeId secondaryId(*iSecondaryCoreTypeName, *iSecondaryModelerName, ZEQString());
      if (TypeIdExists(*service, secondaryId)) {
        *oSecondaryTypeId = secondaryId;
        hr = S_OK;
      }
    }
  }
  service->Release();
  return hr;
}

HRESULT ZEQImmMetadataEnvServices::GetTypeNames2(const ZEQImmMetadataEnv* iEnv,
                                                 ZEQListValZEQString& oNames) {
  if (!iEnv) return E_INVALIDARG;
  // The reads below move no cursor, but the navigation members are not const.
  auto* env = const_cast<ZEQImmMetadataEnv*>(iEnv);

  ZEQBaseUnknown* type = nullptr;
  HRESULT hr = env->GetType(type);
  if (FAILED(hr) || !type) return hr;
  ZEQString typeName;
  GetObjectId(type, typeName);
  oNames.Append(typeName);
  type->Release();

  ZEQBaseUnknown* extension = nullptr;
  hr = env->GetExtension(extension);
  if (FAILED(hr) || !extension) return S_FALSE;
  ZEQString extensionName;
  GetObjectId(extension, extensionName);
  oNames.Append(extensionName);
  extension->Release();
  return hr;
}

HRESULT ZEQImmMetadataEnvServices::GetDepTypeExtNamess(ZEQListPtrZEQBaseUnknown& iObjects,
                                                       ZEQListValZEQString& oNames) {
  for (int position = 1; position <= iObjects.Size(); ++position) {
    ZEQBaseUnknown* object = iObjects[position];
    if (!object) continue;
    // A fresh string for each object: one whose identifier cannot be read
    // must not be given the previous object's.
    ZEQString name;
    GetObjectId(object, name);
    oNames.Append(name);
  }
  return S_OK;
}
