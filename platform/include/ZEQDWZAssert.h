// The platform's assertion report. SmartAbend records its report text and
// returns; callers go on. Nothing is printed: the reports are kept, in
// order, for tests and tools to read and word for their users.
#ifndef ZEQ_DWZ_ASSERT_H
#define ZEQ_DWZ_ASSERT_H

#include <string>
#include <vector>

#include "ZEQTypes.h"

class ZEQPLATFORM_API ZEQDWZAssert {
 public:
  static void SmartAbend();
  // Number of reports recorded since the start or the last ResetCount.
  static int CallCount();
  // The report texts, in order ("ZEQDWZAssert::SmartAbend raised" each).
  static std::vector<std::string> Recorded();
  // Forgets the reports recorded.
  static void ResetCount();
};

#endif
