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
  // The inert object that a null handle yields: every operation fails,
  // AddRef and Release do nothing. It is made when the platform loads and
  // lives as long as the process, so it is part of every start value of
  // ZEQBaseUnknown::LiveObjectCount.
  static ZEQITypeDictionary& NullObject();

 protected:
  ~ZEQITypeDictionary() override = default;
};

#endif
