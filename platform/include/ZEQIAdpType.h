// ZEQIAdpType is the adapter view of a platform type.
#ifndef ZEQ_I_ADP_TYPE_H
#define ZEQ_I_ADP_TYPE_H

#include "ZEQBaseUnknown.h"
#include "ZEQString.h"

ZEQPLATFORM_API extern const IID IID_ZEQIAdpType;

class ZEQPLATFORM_API ZEQIAdpType : public ZEQBaseUnknown {
 public:
  // Identifier of the platform type behind the view.
  virtual HRESULT GetTypeName(ZEQString& oName) const = 0;

 protected:
  ~ZEQIAdpType() override = default;
};

#endif
