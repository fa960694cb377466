// Navigation metadata services: typing mode, display names, extensions,
// attribute listing of the new typing mode and the links between dictionary
// types and platform types.
#ifndef ZEQ_LRXNAV_METADATA_SERVICES_H
#define ZEQ_LRXNAV_METADATA_SERVICES_H

#include "ZEQIType.h"
#include "ZEQLists.h"

class ZEQPLMType;

class ZEQPLATFORM_API ZEQLRXNavMetadataServices {
 public:
  // Nonzero while the new typing mode is on.
  static int IsZorbelActivated();

  static HRESULT GetNLSTypeName(ZEQPLMType* iType, ZEQUnicodeString& oName);
  static HRESULT GetNLSAttName(ZEQPLMType* iType, const ZEQString& iAttributeName,
                               ZEQUnicodeString& oName);
  // Appends every extension type of iType; each carries one reference.
  static HRESULT GetExtensions(ZEQPLMType* iType, ZEQListPtrZEQPLMType& oExtensions);

  // Negative when the dictionary has no type of that name.
  static HRESULT GetDctTypeFromType(const ZEQString& iTypeName, ZEQIType_var& oType);
  static HRESULT GetDctTypeFromPLMType(ZEQPLMType* iType, ZEQIType*& oType);
  // iFlag 0: the main platform type, 1: the secondary one.
  static HRESULT GetPLMTypeFromDctType(ZEQIType* iType, ZEQPLMType*& oType, unsigned char iFlag);
  static HRESULT GetTypesFromModeler(const ZEQString& iModeler, ZEQListPtrZEQPLMType& oTypes,
                                     const ZEQListValZEQString* iCoreTypes);
  static HRESULT ListAttributesForZorbel(ZEQPLMType* iType, short iMask,
                                         ZEQListPtrZEQPLMAttribute** oList);
  static HRESULT ListSecondaryTypes(const ZEQIType_var& iType, ZEQListValZEQIType_var& oTypes,
                                    const ZEQListValZEQString* iFilter);
  static HRESULT ListCustoSubTypes(const ZEQIType_var& iType, ZEQListValZEQIType_var& oTypes);
  static HRESULT ListAllPackages(ZEQListValZEQUnicodeString& oPackages);
  static HRESULT ListAllSearchableTypes(const ZEQListValZEQUnicodeString& iPackages,
                                        ZEQListValZEQIType_var& oTypes);
};

#endif
