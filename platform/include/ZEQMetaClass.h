// Class descriptions. Each class registers one ZEQMetaClass, named after the
// class and linked to its base's description, on first use. Descriptions are
// created by qfn::internal::fct_RetrieveMetaObject, one per class name for the
// life of the process, and are never freed.
#ifndef ZEQ_META_CLASS_H
#define ZEQ_META_CLASS_H

#include <cstddef>
#include <string>

#include "ZEQTypes.h"

class ZEQBaseUnknown;

// Kind of class a description stands for.
enum ENUMTypeOfClass { ZEQTypeOfClass_Interface = 0, ZEQTypeOfClass_Implementation = 1 };

class ZEQPLATFORM_API ZEQMetaClass {
 public:
  ZEQMetaClass(const char* iClassName, int iKind, const ZEQMetaClass* iBase, const char* iNullName,
               const char* iFramework, std::size_t iSize);
  ZEQMetaClass(const ZEQMetaClass&) = delete;
  ZEQMetaClass& operator=(const ZEQMetaClass&) = delete;

  const char* IsA() const;  // the class name
  int GetKind() const;
  const ZEQMetaClass* GetBase() const;
  const char* GetNullName() const;
  const char* GetFramework() const;
  std::size_t GetSize() const;
  const GUID& GetClassId() const;  // derived from the class name, stable across runs

  // 1 when iClassName names this class or one of its bases, else 0.
  int IsAKindOf(const char* iClassName) const;

 private:
  std::string _Name;
  int _Kind;
  const ZEQMetaClass* _pBase;
  std::string _NullName;
  std::string _Framework;
  std::size_t _Size;
  GUID _ClassId;
};

namespace qfn::internal {

// Gives the one description registered under iClassName, creating it with the
// other arguments the first time. Null only when it cannot be allocated.
ZEQPLATFORM_API ZEQMetaClass* fct_RetrieveMetaObject(const char* iClassName, int iKind,
                                                     const ZEQMetaClass* iBase,
                                                     const char* iNullName, const char* iFramework,
                                                     std::size_t iSize);

// Registration guard: held while a class registers its description. It is
// recursive, because a registration obtains its base's description, which
// may register the base under the same guard.
class ZEQPLATFORM_API om_guard {
 public:
  om_guard();
  ~om_guard();
  om_guard(const om_guard&) = delete;
  om_guard& operator=(const om_guard&) = delete;
};

// The interface iIID of iObject with one reference added, or null.
ZEQPLATFORM_API ZEQBaseUnknown* QueryMacQI(ZEQBaseUnknown* iObject, const IID& iIID);

}  // namespace qfn::internal

// iObject when it is of the class named iClassName (or derives from it), else
// null. iTargetClass, when given, is the description of that class and is
// checked first.
ZEQPLATFORM_API ZEQBaseUnknown* ZEQSysDynamicCast(const ZEQMetaClass* iTargetClass,
                                                  ZEQBaseUnknown* iObject, const char* iClassName);

#endif
