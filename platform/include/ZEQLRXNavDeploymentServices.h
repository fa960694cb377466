// Navigation deployment services: automatic deployment extensions.
#ifndef ZEQ_LRXNAV_DEPLOYMENT_SERVICES_H
#define ZEQ_LRXNAV_DEPLOYMENT_SERVICES_H

#include "ZEQIType.h"
#include "ZEQLists.h"

class ZEQPLMType;

class ZEQPLATFORM_API ZEQLRXNavDeploymentServices {
 public:
  static HRESULT ListAutomaticDeploymentTypes(ZEQIType_var& iType, ZEQListValZEQIType_var& oTypes);
  // As GetExtensions, without the automatic deployment extensions.
  static HRESULT GetExtensions_excludeAutoDepExt(ZEQPLMType* iType,
                                                 ZEQListPtrZEQPLMType& oExtensions,
                                                 ZEQListValZEQString* iFilter);
};

#endif
