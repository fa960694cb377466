// VisibilityCheck runs the library's visibility check of one type as the
// root's visibility test runs it (IsTypeQueriableInRsc with the three names
// of the type's identifier, a handle on the type, the provider in context
// and the flag preset as the listing presets it), with the navigation trace
// and the journal recording, and hands back the record for DecisionPath.
// explain and diff both tell their reasons from it. Holds no platform object.
#ifndef ZEQIMM_TOOL_VISIBILITY_CHECK_H
#define ZEQIMM_TOOL_VISIBILITY_CHECK_H

#include <string>
#include <vector>

#include "ZEQString.h"
#include "ZEQTypes.h"
#include "reading/CallRecorder.h"

class ZEQPLMType;

namespace zeqimm {

struct VisibilityCheckRecord {
  HRESULT hr = E_FAIL;
  unsigned char flag = 0;  // the flag as the check left it
  std::vector<RecordedEvent> events;
};

class VisibilityCheck {
 public:
  // The three names of iType's identifier (custo, modeler, core), as
  // ZEQPLMTypeId::GetNames gives them; left empty when they cannot be read.
  static void Names(ZEQPLMType* iType, ZEQString (&oNames)[3]);
  // The flag the listing presets: visible in the classic listing, hidden in
  // the dictionary listing of the new typing mode.
  static unsigned char Preset();
  // Runs the check once with the journal and the navigation trace on.
  static VisibilityCheckRecord Run(const ZEQString (&iNames)[3], ZEQPLMType* iType,
                                   unsigned char iPreset, bool iForQuery,
                                   const std::string& iProvider);
};

}  // namespace zeqimm

#endif
