// PlatformLookup finds the platform objects that a user names: PLM types by
// identifier, dictionary types by name. Look-ups run with the journal paused
// so that they do not show among the reported calls.
#ifndef ZEQIMM_TOOL_PLATFORM_LOOKUP_H
#define ZEQIMM_TOOL_PLATFORM_LOOKUP_H

#include <string>

#include "ZEQIType.h"

class ZEQPLMType;
struct ZEQModel;
struct ZEQModelType;

namespace zeqimm {

class PlatformLookup {
 public:
  // The PLM type of a type identifier of iModel (through the metadata
  // service), or of a dictionary type of that name. One reference for the
  // caller; null when there is none.
  static ZEQPLMType* FindPLMType(const ZEQModel& iModel, const std::string& iId);
  // The same when the caller has already found iId's type in the model
  // (iModelType, null when the model has no type of that identifier).
  static ZEQPLMType* FindPLMType(const ZEQModelType* iModelType, const std::string& iId);
  // The dictionary type of that name, or a null handle.
  static ZEQIType_var FindDctType(const std::string& iName);
};

}  // namespace zeqimm

#endif
