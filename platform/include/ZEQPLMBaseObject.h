// ZEQPLMBaseObject is the base of every metadata object the platform hands
// out (types, attributes, environments). Each object handed out carries one
// reference for the receiver.
#ifndef ZEQ_PLM_BASE_OBJECT_H
#define ZEQ_PLM_BASE_OBJECT_H

#include "ZEQBaseUnknown.h"
#include "ZEQString.h"

class ZEQPLATFORM_API ZEQPLMBaseObject : public ZEQBaseUnknown {
 public:
  // The object's identifier into oId.
  virtual HRESULT GetId(ZEQString& oId) const = 0;
  // The identifier as a new string that the caller deletes; *oId is null on
  // failure.
  virtual HRESULT GetId(ZEQString** oId) const = 0;

 protected:
  ~ZEQPLMBaseObject() override = default;
};

#endif
