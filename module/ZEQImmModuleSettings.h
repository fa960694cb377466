// Module-wide objects set up when the library is loaded, in this order: the
// visibility trace switch, the visibility trace, the explicit-extension
// visibility setting and the two visibility cache lists.
#ifndef ZEQ_IMM_MODULE_SETTINGS_H
#define ZEQ_IMM_MODULE_SETTINGS_H

#include "ZEQTrace.h"

// Written by the dictionary type listing; mode 1 when "ZEQPLMVisibilityTrace"
// was defined at load.
extern ZEQTrace _VisibilityTrace;

// True when "PLMSearch_ExplicitExtensionVisibility" was defined at load.
extern bool _ExplicitExtensionVisibility;

#endif
