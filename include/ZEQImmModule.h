// Exports of the library that carry no behaviour: its marker function and the
// collection managers instantiated for the platform's record, attribute,
// stream descriptor and type lists.
#ifndef ZEQ_IMM_MODULE_H
#define ZEQ_IMM_MODULE_H

#include "ZEQImmExport.h"
#include "ZEQPylList.h"

class ZEQPLMAttribute;
class ZEQPLMType;

/// The library's marker symbol, carrying no behaviour: it does nothing and
/// returns 1.
extern "C" ZEQIMM_API int ORVANE_QEN2_INTERNAL_ZEQImmMetadataEnv();

/// @cond

extern template class ZEQIMM_API ZEQPylDefaultCollecManager<ZEQPylList<ZEQIPLMRecordRead>>;
extern template class ZEQIMM_API ZEQPylDefaultCollecManager<ZEQPylList<ZEQPLMAttribute>>;
extern template class ZEQIMM_API ZEQPylDefaultCollecManager<ZEQPylList<ZEQPLMStreamDescriptor>>;
extern template class ZEQIMM_API ZEQPylDefaultCollecManager<ZEQPylList<ZEQPLMType>>;
/// @endcond

#endif
