// Navigation connection services: which providers are connected.
#ifndef ZEQ_LRXNAV_CONNECTION_SERVICES_H
#define ZEQ_LRXNAV_CONNECTION_SERVICES_H

#include "ZEQUnicodeString.h"

// Stateless connection queries: both calls are static, return an HRESULT and hand their answer
// back through a reference argument.
class ZEQPLATFORM_API ZEQLRXNavConnectionServices {
 public:
  static HRESULT IsConnected(const char* iProvider, unsigned char& oConnected);
  static HRESULT GetConnectedProvider(ZEQUnicodeString& oProvider);
};

#endif
