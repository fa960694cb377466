// ZEQIAdpExtType is the adapter view of an extension type, obtained from the
// extension's ZEQPLMType with QueryInterface(IID_ZEQIAdpExtType).
#ifndef ZEQ_I_ADP_EXT_TYPE_H
#define ZEQ_I_ADP_EXT_TYPE_H

#include "ZEQIAdpType.h"

ZEQPLATFORM_API extern const IID IID_ZEQIAdpExtType;

class ZEQPLATFORM_API ZEQIAdpExtType : public ZEQIAdpType {
 protected:
  ~ZEQIAdpExtType() override = default;
};

#endif
