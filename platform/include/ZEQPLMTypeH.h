// ZEQPLMTypeH is a handle on a type, built from a platform type or from a
// dictionary type; it holds one reference to what it was built from.
#ifndef ZEQ_PLM_TYPE_H_H
#define ZEQ_PLM_TYPE_H_H

#include "ZEQTypes.h"

class ZEQPLMType;
class ZEQIType;

class ZEQPLATFORM_API ZEQPLMTypeH {
 public:
  explicit ZEQPLMTypeH(ZEQPLMType* iType);
  explicit ZEQPLMTypeH(ZEQIType* iType);
  ZEQPLMTypeH(const ZEQPLMTypeH&) = delete;
  ZEQPLMTypeH& operator=(const ZEQPLMTypeH&) = delete;
  ~ZEQPLMTypeH();

  // The dictionary type, with one reference for the caller, or null.
  HRESULT GetIType(ZEQIType*& oType) const;
  // The platform type, with one reference for the caller, or null.
  HRESULT GetPLMType(ZEQPLMType*& oType) const;
  // True when the handle designates no type.
  bool IsNull() const;

 private:
  ZEQPLMType* _pPLMType;
  ZEQIType* _pIType;
};

#endif
