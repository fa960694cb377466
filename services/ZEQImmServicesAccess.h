// Access to the private statics of ZEQImmMetadataEnvServices for the module
// start-up, which creates the visibility cache, and for the library's tests.
#ifndef ZEQ_IMM_SERVICES_ACCESS_H
#define ZEQ_IMM_SERVICES_ACCESS_H

#include "ZEQImmMetadataEnvServices.h"

class ZEQImmServicesAccess {
 public:
  static ZEQListValZEQString*& TypeKey() { return ZEQImmMetadataEnvServices::_plTypeKey; }
  static ZEQRawCollint*& TypeInfo() { return ZEQImmMetadataEnvServices::_plTypeInfo; }
  static HRESULT IsCoreType(const ZEQString& iName) {
    return ZEQImmMetadataEnvServices::IsCoreType(iName);
  }
  static ZEQString GetCoreType(ZEQPLMCoreType iCoreType) {
    return ZEQImmMetadataEnvServices::_GetCoreType(iCoreType);
  }
};

#endif
