/*
 * Builds the text that script commands print for platform objects, type ids and lists. Describe
 * uses dynamic_cast to find which interface an object offers, and the List functions put quoted
 * strings or described objects between brackets. ListAndRelease does the same for a list of raw
 * pointers but also gives up the caller's references, so that list is spent afterwards.
 */
#include "script/ScriptObjects.h"

#include "ZEQIAdpExtType.h"
#include "ZEQIAdpType.h"
#include "ZEQPLMAttribute.h"
#include "ZEQPLMEnvironment.h"
#include "ZEQPLMType.h"
#include "ZEQPLMTypeId.h"
#include "output/Text.h"
#include "reading/CallRecorder.h"

namespace zeqimm {

std::string ScriptObjects::Describe(ZEQBaseUnknown* iObject) {
  if (iObject == nullptr) return "null";
  // Dictionary and adapter types are tested first and return early, because they are named by
  // GetTypeName and not by GetId.
  if (auto* type = dynamic_cast<ZEQIType*>(iObject)) return Describe(ZEQIType_var(type));
  if (auto* adapter = dynamic_cast<ZEQIAdpType*>(iObject)) {
    ZEQString name;
    adapter->GetTypeName(name);
    bool extension = dynamic_cast<ZEQIAdpExtType*>(iObject) != nullptr;
    return std::string(extension ? "<AdpExtType " : "<AdpType ") + Quote(name.Std()) + ">";
  }
  // The class name from IsA is the fallback: the casts below replace it with a fixed label, and a
  // null name becomes "object".
  const char* kind = iObject->IsA();
  if (dynamic_cast<ZEQPLMAttribute*>(iObject)) {
    kind = "PLMAttribute";
  } else if (dynamic_cast<ZEQPLMType*>(iObject)) {
    kind = "PLMType";
  } else if (dynamic_cast<ZEQPLMEnvironment*>(iObject)) {
    kind = "PLMEnvironment";
  }
  std::string text = std::string("<") + (kind ? kind : "object");
  if (auto* object = dynamic_cast<ZEQPLMBaseObject*>(iObject)) {
    ZEQString id;
    JournalPause pause;
    object->GetId(id);
    text += " " + Quote(id.Std());
  }
  return text + ">";
}

std::string ScriptObjects::Describe(const ZEQIType_var& iType) {
  if (!iType) return "null";
  return "<IType " + Quote(Utf8(iType->GetTypeName())) + ">";
}

std::string ScriptObjects::Describe(const ZEQPLMTypeId& iTypeId) {
  return "id(core=" + Quote(iTypeId.GetCoreTypeName().Std()) +
         ", modeler=" + Quote(iTypeId.GetModelerName().Std()) +
         ", custo=" + Quote(iTypeId.GetCustoName().Std()) + ")";
}

std::string ScriptObjects::List(const ZEQListValZEQString* iList) {
  // A null pointer and an empty list stay distinct: the first prints null, the second still gets
  // its brackets.
  if (iList == nullptr) return "null";
  std::vector<std::string> items;
  for (const ZEQString& item : *iList) items.push_back(Quote(item.Std()));
  return "[" + Join(items, ", ") + "]";
}

std::string ScriptObjects::List(const ZEQListValZEQUnicodeString* iList) {
  if (iList == nullptr) return "null";
  std::vector<std::string> items;
  for (const ZEQUnicodeString& item : *iList) items.push_back(Quote(Utf8(item)));
  return "[" + Join(items, ", ") + "]";
}

std::string ScriptObjects::List(const ZEQListValZEQIType_var& iList) {
  std::vector<std::string> items;
  for (const ZEQIType_var& item : iList) items.push_back(Describe(item));
  return "[" + Join(items, ", ") + "]";
}

std::string ScriptObjects::ListAndRelease(ZEQListPtrZEQBaseUnknown& ioList) {
  std::vector<std::string> items;
  for (int i = 1; i <= ioList.Size(); ++i) {
    ZEQBaseUnknown* object = ioList[i];
    // Describe must run before Release, which may destroy the object if this was its last
    // reference. The slot is then cleared so the list no longer holds the released pointer.
    items.push_back(Describe(object));
    if (object) object->Release();
    ioList[i] = nullptr;
  }
  return "[" + Join(items, ", ") + "]";
}

}  // namespace zeqimm
