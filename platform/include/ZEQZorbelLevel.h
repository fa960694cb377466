// The platform's typing level.
#ifndef ZEQ_ZORBEL_LEVEL_H
#define ZEQ_ZORBEL_LEVEL_H

#include "ZEQTypes.h"

class ZEQPLATFORM_API ZEQZorbelLevel {
 public:
  // Nonzero while the platform runs its new typing mode.
  static int NewTyping();
};

#endif
