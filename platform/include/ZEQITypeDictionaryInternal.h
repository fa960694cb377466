// ZEQITypeDictionaryInternal is the dictionary's internal interface; a
// ZEQITypeDictionaryInternal_var built from a ZEQITypeDictionary_var is null
// when the dictionary does not offer it.
#ifndef ZEQ_I_TYPE_DICTIONARY_INTERNAL_H
#define ZEQ_I_TYPE_DICTIONARY_INTERNAL_H

#include "ZEQITypeDictionary.h"

class ZEQITypeDictionaryInternal;
using ZEQITypeDictionaryInternal_var = ZEQVar<ZEQITypeDictionaryInternal>;

class ZEQPLATFORM_API ZEQITypeDictionaryInternal : public ZEQITypeDictionary {
 public:
  // Appends the types related to iType.
  virtual HRESULT CollectRelatedTypes(const ZEQIType_var& iType, ZEQListValZEQIType_var& oTypes,
                                      unsigned char iFlag) = 0;
  // The inert object that a null handle yields: every operation fails,
  // AddRef and Release do nothing. It is made when the platform loads and
  // lives as long as the process, so it is part of every start value of
  // ZEQBaseUnknown::LiveObjectCount.
  static ZEQITypeDictionaryInternal& NullObject();

 protected:
  ~ZEQITypeDictionaryInternal() override = default;
};

#endif
