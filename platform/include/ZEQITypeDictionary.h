// ZEQITypeDictionary is the platform's type dictionary.
#ifndef ZEQ_I_TYPE_DICTIONARY_H
#define ZEQ_I_TYPE_DICTIONARY_H

#include "ZEQIType.h"
#include "ZEQLists.h"

class ZEQITypeDictionary;
using ZEQITypeDictionary_var = ZEQVar<ZEQITypeDictionary>;

class ZEQPLATFORM_API ZEQITypeDictionary : public ZEQBaseUnknown {
 public:
  // Appends the types of the named packages.
  virtual HRESULT ListTypesInPackages(const ZEQListValZEQUnicodeString& iPackages,
                                      ZEQListValZEQIType_var& oTypes, int iFlag) = 0;
  static ZEQITypeDictionary& NullObject();

 protected:
  ~ZEQITypeDictionary() override = default;
};

#endif
