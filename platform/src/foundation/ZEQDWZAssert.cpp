#include "ZEQDWZAssert.h"

#include <cstdio>

namespace {

int g_AbendCount = 0;

}  // namespace

void ZEQDWZAssert::SmartAbend() {
  ++g_AbendCount;
  std::fputs("ZEQDWZAssert::SmartAbend raised\n", stderr);
}

int ZEQDWZAssert::CallCount() { return g_AbendCount; }

void ZEQDWZAssert::ResetCount() { g_AbendCount = 0; }
