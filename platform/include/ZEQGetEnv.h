// Process environment lookup.
#ifndef ZEQ_GET_ENV_H
#define ZEQ_GET_ENV_H

#include "ZEQTypes.h"

// The value of the variable iName, null when it is not defined.
ZEQPLATFORM_API const char* ZEQGetEnv(const char* iName);

#endif
