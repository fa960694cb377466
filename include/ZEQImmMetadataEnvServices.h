// ZEQImmMetadataEnvServices gathers the library's static services: whether a
// type may be offered by a search (from visibility catalogs, with inheritance
// from parent types and a process-wide cache), the preferred types read from
// catalogs, and the builders that go between the platform's own type objects
// and a ZEQImmMetadataEnv. It holds no data besides the visibility cache.
#ifndef ZEQ_IMM_METADATA_ENV_SERVICES_H
#define ZEQ_IMM_METADATA_ENV_SERVICES_H

#include "ZEQIType.h"
#include "ZEQImmExport.h"
#include "ZEQLists.h"
#include "ZEQPLMCoreType.h"
#include "ZEQString.h"

class ZEQIAdpType;
class ZEQImmMetadataEnv;
class ZEQPLMType;
class ZEQPLMTypeH;
class ZEQPLMTypeId;

class ZEQIMM_API ZEQImmMetadataEnvServices {
 public:
  ZEQImmMetadataEnvServices() = default;
  ZEQImmMetadataEnvServices(const ZEQImmMetadataEnvServices&) = default;
  ZEQImmMetadataEnvServices(ZEQImmMetadataEnvServices&&) = default;
  ZEQImmMetadataEnvServices& operator=(const ZEQImmMetadataEnvServices& iOther);
  ZEQImmMetadataEnvServices& operator=(ZEQImmMetadataEnvServices&& iOther) noexcept;

  // Visibility of a type named by (customized name, modeler name, core or
  // plain type name). oIsQueriable is in/out: its value on entry is the
  // caller's default answer.
  static HRESULT IsTypeQueriableInRsc(const ZEQString* const iTypeNames,
                                      unsigned char& oIsQueriable, unsigned char iForQuery,
                                      ZEQPLMTypeH* iTypeH, const ZEQString* iProviderName);
  // Visibility of a type from its late-type catalog, inherited from its
  // parent types when it has none.
  static HRESULT IsTypeQueriableInRsc2(ZEQPLMTypeH* iTypeH, unsigned char& oIsQueriable,
                                       unsigned char iForQuery, const ZEQString* iProviderName);

  // Type names of a numbered-key catalog, appended in key order.
  static HRESULT GetPreferenceTypesFromRsc(ZEQListValZEQString& oTypes, ZEQString& iCatalogName);

  static HRESULT BuildFromAdpType(ZEQIAdpType* iAdpType, ZEQImmMetadataEnv*& oEnv,
                                  unsigned char iEmptyDefaultCoreTypes, unsigned char iSelectType);
  static HRESULT SynchronizeFromPLMTypes(ZEQImmMetadataEnv* iEnv, ZEQPLMType* iType,
                                         ZEQPLMType* iExtensionType);
  static HRESULT GetPLMType(ZEQImmMetadataEnv* iEnv, const ZEQString& iCustoName,
                            const ZEQString& iModelerName, const ZEQString& iCoreTypeName,
                            ZEQPLMTypeId& oTypeId, const ZEQString* iSecondaryModelerName,
                            const ZEQString* iSecondaryCoreTypeName,
                            ZEQPLMTypeId* oSecondaryTypeId);
  static HRESULT GetTypeNames2(const ZEQImmMetadataEnv* iEnv, ZEQListValZEQString& oNames);
  static HRESULT GetDepTypeExtNamess(ZEQListPtrZEQBaseUnknown& iObjects,
                                     ZEQListValZEQString& oNames);

 private:
  friend class ZEQImmServicesAccess;  // module start-up and tests

  static HRESULT IsCoreType(const ZEQString& iTypeName);
  static ZEQString _GetCoreType(ZEQPLMCoreType iCoreType);

  // The visibility cache: keys and their codes, at the same positions.
  static ZEQListValZEQString* _plTypeKey;
  static ZEQRawCollint* _plTypeInfo;
};

#endif
