#include "ZEQGetEnv.h"

#include <cstdlib>

#include "ZEQCallHook.h"

const char* ZEQGetEnv(const char* iName) {
  // A fault that fails the lookup or makes it empty reads as "not defined".
  if (!zeq_internal::ZEQEnterCall("ZEQGetEnv", iName).Proceed()) return nullptr;
  if (iName == nullptr || *iName == '\0') return nullptr;
  return std::getenv(iName);
}
