// Customization services of the dictionary.
#ifndef ZEQ_TYK_PLM_NAV_CUSTO_ACCESS_PUBLIC_SERVICES_H
#define ZEQ_TYK_PLM_NAV_CUSTO_ACCESS_PUBLIC_SERVICES_H

#include "ZEQIType.h"

class ZEQPLATFORM_API ZEQTykPLMNavCustoAccessPublicServices {
 public:
  // S_OK for a customized type, S_FALSE (1) for any other, E_FAIL for null.
  static HRESULT IsACustoType(const ZEQIType_var& iType);
};

#endif
