// Dictionary type services.
#ifndef ZEQ_TYK_TYPE_PROTECTED_SERVICES_H
#define ZEQ_TYK_TYPE_PROTECTED_SERVICES_H

#include "ZEQIType.h"

class ZEQPLATFORM_API ZEQTykTypeProtectedServices {
 public:
  // oIsSortOf becomes 1 when iType is iTypeName or derives from it.
  static HRESULT IsaSortOf(const ZEQIType_var& iType, const ZEQString& iTypeName,
                           unsigned char& oIsSortOf);
  static HRESULT GenerateNameFromLateType(const ZEQUnicodeString& iName, ZEQUnicodeString& oName,
                                          int iFlag);
};

#endif
