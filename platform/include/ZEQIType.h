// ZEQIType is a dictionary (knowledge) type: a name, a parent type and the
// types the dictionary relates to it. ZEQIType_var is its handle and
// ZEQListValZEQIType_var a 1-based list of handles.
#ifndef ZEQ_I_TYPE_H
#define ZEQ_I_TYPE_H

#include "ZEQBaseUnknown.h"
#include "ZEQList.h"
#include "ZEQUnicodeString.h"
#include "ZEQVar.h"

class ZEQIType;
using ZEQIType_var = ZEQVar<ZEQIType>;

class ZEQListValZEQIType_var : public ZEQValList<ZEQIType_var> {
 public:
  using ZEQValList<ZEQIType_var>::ZEQValList;
};

class ZEQPLATFORM_API ZEQIType : public ZEQBaseUnknown {
 public:
  // Interface identifier, answered by QueryInterface and QueryMacQI.
  static const GUID& ClassId();

  virtual ZEQUnicodeString GetTypeName() const = 0;
  // The parent type (the handle holds the reference), or null at the top.
  virtual HRESULT GetParentType(ZEQIType_var& oParent) const = 0;
  virtual HRESULT ListRelatedTypes(ZEQListValZEQIType_var& oTypes) const = 0;

  // The inert object that a null handle yields: every operation fails,
  // AddRef and Release do nothing. It is made when the platform loads and
  // lives as long as the process, so it is part of every start value of
  // ZEQBaseUnknown::LiveObjectCount.
  static ZEQIType& NullObject();

 protected:
  ~ZEQIType() override = default;
};

#endif
