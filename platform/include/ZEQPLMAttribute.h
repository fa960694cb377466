// ZEQPLMAttribute is one attribute of a platform type.
#ifndef ZEQ_PLM_ATTRIBUTE_H
#define ZEQ_PLM_ATTRIBUTE_H

#include "ZEQPLMBaseObject.h"

class ZEQPLATFORM_API ZEQPLMAttribute : public ZEQPLMBaseObject {
 protected:
  ~ZEQPLMAttribute() override = default;
};

#endif
