// Helpers for the stand-in's own tests: the test data directory and texts of
// what the metadata services hand out. Each Text function releases (or
// deletes) what it was given, so a test that only reads texts leaves no
// object alive.
#ifndef ZEQ_STAND_IN_TEST_SUPPORT_H
#define ZEQ_STAND_IN_TEST_SUPPORT_H

#include <cstdlib>
#include <filesystem>
#include <string>
#include <type_traits>

#include "ZEQIType.h"
#include "ZEQLists.h"
#include "ZEQPLMAttribute.h"
#include "ZEQPLMBaseObject.h"
#include "ZEQPLMType.h"

namespace zeqtest {

inline std::string DataDir() {
  if (const char* dir = std::getenv("ZEQ_TEST_DATA_DIR")) return dir;
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "data").string();
}

inline std::string ModelPath(const std::string& iName) {
  return (std::filesystem::path(DataDir()) / "models" / iName).string();
}

inline std::string IdOf(const ZEQPLMBaseObject* iObject) {
  if (iObject == nullptr) return "null";
  ZEQString id;
  if (FAILED(iObject->GetId(id))) return "?";
  return id.Std();
}

// "[A, B]" of a list of platform types, releasing each.
inline std::string Text(ZEQListPtrZEQPLMType& ioTypes) {
  std::string text = "[";
  for (int i = 1; i <= ioTypes.Size(); ++i) {
    if (i > 1) text += ", ";
    text += IdOf(ioTypes[i]);
    if (ioTypes[i]) ioTypes[i]->Release();
  }
  ioTypes.RemoveAll();
  return text + "]";
}

// The same for a new attribute list, which it deletes.
inline std::string Text(ZEQListPtrZEQPLMAttribute* iAttributes) {
  if (iAttributes == nullptr) return "null";
  std::string text = "[";
  for (int i = 1; i <= iAttributes->Size(); ++i) {
    if (i > 1) text += ", ";
    text += IdOf((*iAttributes)[i]);
    if ((*iAttributes)[i]) (*iAttributes)[i]->Release();
  }
  delete iAttributes;
  return text + "]";
}

inline std::string Text(const ZEQIType_var& iType) {
  return iType ? iType->GetTypeName().ConvertToChar().Std() : std::string("null");
}

inline std::string Text(const ZEQListValZEQIType_var& iTypes) {
  std::string text = "[";
  for (int i = 1; i <= iTypes.Size(); ++i) {
    if (i > 1) text += ", ";
    text += Text(iTypes[i]);
  }
  return text + "]";
}

template <class List>
std::string TextOfValues(const List& iValues) {
  std::string text = "[";
  bool first = true;
  for (const auto& value : iValues) {
    if (!first) text += ", ";
    if constexpr (std::is_same_v<List, ZEQListValZEQUnicodeString>) {
      text += value.ConvertToChar().Std();
    } else {
      text += value.Std();
    }
    first = false;
  }
  return text + "]";
}

}  // namespace zeqtest

#endif
