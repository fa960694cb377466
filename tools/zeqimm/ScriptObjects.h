// ScriptObjects turns platform objects into the text a script prints (class
// and identifier, never an address) and finds the platform objects a script
// names: PLM types by identifier, dictionary types by name. Look-ups run with
// the journal paused so that they do not show among the reported calls.
#ifndef ZEQIMM_TOOL_SCRIPT_OBJECTS_H
#define ZEQIMM_TOOL_SCRIPT_OBJECTS_H

#include <string>
#include <vector>

#include "ZEQIType.h"
#include "ZEQLists.h"

class ZEQBaseUnknown;
class ZEQPLMType;
class ZEQPLMTypeId;
struct ZEQModel;

namespace zeqimm {

class ScriptObjects {
 public:
  // "<PLMType "id">", "<PLMAttribute "id">", "<IType "name">", ... or "null".
  static std::string Describe(ZEQBaseUnknown* iObject);
  static std::string Describe(const ZEQIType_var& iType);
  // "id(core="..", modeler="..", custo="..")".
  static std::string Describe(const ZEQPLMTypeId& iTypeId);

  static std::string List(const ZEQListValZEQString* iList);
  static std::string List(const ZEQListValZEQUnicodeString* iList);
  static std::string List(const ZEQListValZEQString& iList) { return List(&iList); }
  static std::string List(const ZEQListValZEQUnicodeString& iList) { return List(&iList); }
  static std::string List(const ZEQListValZEQIType_var& iList);
  // Describes the objects and releases them (the caller's references).
  static std::string ListAndRelease(ZEQListPtrZEQBaseUnknown& ioList);

  // The PLM type of a type identifier of iModel (through the metadata
  // service), or of a dictionary type of that name. One reference for the
  // caller; null when there is none.
  static ZEQPLMType* FindPLMType(const ZEQModel& iModel, const std::string& iId);
  // The dictionary type of that name, or a null handle.
  static ZEQIType_var FindDctType(const std::string& iName);
};

}  // namespace zeqimm

#endif
