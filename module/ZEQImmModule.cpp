// Everything the library sets up when it is loaded, in the order it must come
// into being: the trace switch before the trace whose mode it decides, then
// the explicit-extension setting and the visibility cache lists. The trace is
// destroyed at unload; the cache lists are left to the process.
//
// All of it lives in this one file so that the order of definition below is
// the order of initialisation.
#include "ZEQImmModule.h"

#include <new>

#include "ZEQGetEnv.h"
#include "ZEQImmMetadataEnvServices.h"
#include "ZEQLists.h"
#include "ZEQTrace.h"
#include "module/ZEQImmModuleSettings.h"

namespace {

constexpr int kCacheInitialCapacity = 50;

// A cache list, or null when it cannot be created: the services then work
// without a cache, and nothing may escape a static initialiser.
template <class List>
List* NewCacheList() {
  try {
    return new (std::nothrow) List(kCacheInitialCapacity);
  } catch (...) {
    return nullptr;
  }
}

// Read once: changing the variable after load has no effect.
const char* const _VisibilityTraceSwitch = ZEQGetEnv("ZEQPLMVisibilityTrace");

}  // namespace

ZEQTrace _VisibilityTrace("ZEQPLMVisibilityTrace",
                          "Traces for domain node building specific to Visibility status",
                          _VisibilityTraceSwitch ? 1 : 0, "STDERR", 1024);

bool _ExplicitExtensionVisibility = ZEQGetEnv("PLMSearch_ExplicitExtensionVisibility") != nullptr;

ZEQListValZEQString* ZEQImmMetadataEnvServices::_plTypeKey = NewCacheList<ZEQListValZEQString>();
ZEQRawCollint* ZEQImmMetadataEnvServices::_plTypeInfo = NewCacheList<ZEQRawCollint>();

extern "C" ZEQIMM_API int ORVANE_QEN2_INTERNAL_ZEQImmMetadataEnv() { return 1; }

#pragma GCC diagnostic push
// The declarations in the header already give these their export.
#pragma GCC diagnostic ignored "-Wattributes"
template class ZEQIMM_API ZEQPylDefaultCollecManager<ZEQPylList<ZEQIPLMRecordRead>>;
template class ZEQIMM_API ZEQPylDefaultCollecManager<ZEQPylList<ZEQPLMAttribute>>;
template class ZEQIMM_API ZEQPylDefaultCollecManager<ZEQPylList<ZEQPLMStreamDescriptor>>;
template class ZEQIMM_API ZEQPylDefaultCollecManager<ZEQPylList<ZEQPLMType>>;
#pragma GCC diagnostic pop
