// ZEQPLMType is a platform type: an identifier, three names, a core type,
// attributes selected by a 16-bit mask, and adapter views. Extension types
// also answer the ZEQIAdpExtType interface through QueryInterface.
#ifndef ZEQ_PLM_TYPE_H
#define ZEQ_PLM_TYPE_H

#include "ZEQLists.h"
#include "ZEQPLMBaseObject.h"
#include "ZEQPLMCoreType.h"

class ZEQPLMTypeId;
class ZEQIAdpType;

class ZEQPLATFORM_API ZEQPLMType : public ZEQPLMBaseObject {
 public:
  virtual HRESULT GetTypeId(ZEQPLMTypeId* oTypeId) const = 0;
  // Fails (negative) when the type has no core type.
  virtual HRESULT GetCoreType(ZEQPLMCoreType* oCoreType) const = 0;
  // A new list that the caller deletes; each attribute carries one reference.
  // Mask 64 selects the type's default attribute set.
  virtual HRESULT ListAttributes(short iMask, ZEQListPtrZEQPLMAttribute** oList) const = 0;
  // 0 when the type is not to be shown.
  virtual int IsVisible(int iFlag) const = 0;

  static HRESULT GetAdpTypeFromPLMType(ZEQPLMType* iType, ZEQIAdpType*& oAdpType);
  static HRESULT GetPLMTypeFromAdpType(ZEQIAdpType* iAdpType, ZEQPLMType*& oType);

 protected:
  ~ZEQPLMType() override = default;
};

#endif
