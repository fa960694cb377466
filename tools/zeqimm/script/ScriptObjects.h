// ScriptObjects turns platform objects into the text a script prints (class
// and identifier, never an address).
#ifndef ZEQIMM_TOOL_SCRIPT_OBJECTS_H
#define ZEQIMM_TOOL_SCRIPT_OBJECTS_H

#include <string>
#include <vector>

#include "ZEQIType.h"
#include "ZEQLists.h"

class ZEQBaseUnknown;
class ZEQPLMTypeId;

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
};

}  // namespace zeqimm

#endif
