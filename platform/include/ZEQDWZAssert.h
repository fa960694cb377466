// The platform's assertion report. SmartAbend reports to standard error and
// returns; callers go on. Its calls are counted for tests.
#ifndef ZEQ_DWZ_ASSERT_H
#define ZEQ_DWZ_ASSERT_H

#include "ZEQTypes.h"

class ZEQPLATFORM_API ZEQDWZAssert {
 public:
  static void SmartAbend();
  static int CallCount();
  static void ResetCount();
};

#endif
