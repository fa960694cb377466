// Entry point to the component metadata service.
#ifndef ZEQ_PLM_COMPONENT_SERVICES_H
#define ZEQ_PLM_COMPONENT_SERVICES_H

#include "ZEQTypes.h"

class ZEQIPLMCompMetaDataService;

class ZEQPLATFORM_API ZEQPLMComponentServices {
 public:
  // The service with one reference for the caller; may succeed with null.
  static HRESULT GetMetaDataService(ZEQIPLMCompMetaDataService*& oService);
};

#endif
