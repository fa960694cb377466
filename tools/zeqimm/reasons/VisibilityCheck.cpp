/*
 * Runs one visibility check with trace and journal switched on around it; a caller gets the names
 * and the preset first and passes both to Run.
 */
#include "reasons/VisibilityCheck.h"

#include "ZEQImmMetadataEnvServices.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQLRXNavUtilitiesTrace.h"
#include "ZEQPLMType.h"
#include "ZEQPLMTypeH.h"
#include "ZEQPLMTypeId.h"

namespace zeqimm {

void VisibilityCheck::Names(ZEQPLMType* iType, ZEQString (&oNames)[3]) {
  ZEQPLMTypeId typeId;
  if (SUCCEEDED(iType->GetTypeId(&typeId))) typeId.GetNames(oNames[0], oNames[1], oNames[2]);
}

unsigned char VisibilityCheck::Preset() {
  return ZEQLRXNavMetadataServices::IsZorbelActivated() ? 0 : 1;
}

VisibilityCheckRecord VisibilityCheck::Run(const ZEQString (&iNames)[3], ZEQPLMType* iType,
                                           unsigned char iPreset, bool iForQuery,
                                           const std::string& iProvider) {
  VisibilityCheckRecord record;
  CallRecorder recorder;
  ZEQLRXNavUtilitiesTrace::SetEnabled(true);
  JournalPause::SetJournalOn(true);
  recorder.Restart();
  ZEQPLMTypeH handle(iType);
  ZEQString provider(iProvider);
  // The check changes this flag in place, so where it sets nothing the record holds the preset.
  record.flag = iPreset;
  record.hr = ZEQImmMetadataEnvServices::IsTypeQueriableInRsc(
      iNames, record.flag, iForQuery ? 1 : 0, &handle, &provider);
  // Taken while the handle still exists; it goes at the return, when recording is already off.
  record.events = recorder.Take();
  JournalPause::SetJournalOn(false);
  ZEQLRXNavUtilitiesTrace::SetEnabled(false);
  return record;
}

}  // namespace zeqimm
