// Class registration of the library's classes. Each class keeps one static
// pointer to its description, created on first use: the first caller that
// finds it null takes the platform's registration guard, checks again and
// registers the class with its base's description, obtained the same way.
#ifndef ZEQ_IMM_CLASS_REGISTRATION_H
#define ZEQ_IMM_CLASS_REGISTRATION_H

#include "ZEQMetaClass.h"

inline constexpr const char* kZEQImmFramework = "ZEQImmLRXModel";

// Defines MetaObject, GetMetaObject, IsA, ClassName and IsAKindOf of Class,
// registered under its own name with Base as base.
#define ZEQIMM_DEFINE_CLASS(Class, Base)                                          \
  static ZEQMetaClass* s_pMetaObject_##Class = nullptr;                           \
  ZEQMetaClass* Class::MetaObject() {                                             \
    if (s_pMetaObject_##Class == nullptr) {                                       \
      qfn::internal::om_guard guard;                                              \
      if (s_pMetaObject_##Class == nullptr) {                                     \
        s_pMetaObject_##Class = qfn::internal::fct_RetrieveMetaObject(            \
            #Class, ZEQTypeOfClass_Implementation, Base::MetaObject(), "ZEQNull", \
            kZEQImmFramework, sizeof(Class));                                     \
      }                                                                           \
    }                                                                             \
    return s_pMetaObject_##Class;                                                 \
  }                                                                               \
  ZEQMetaClass* Class::GetMetaObject() const { return MetaObject(); }             \
  const char* Class::ClassName() {                                                \
    ZEQMetaClass* meta = MetaObject();                                            \
    return meta ? meta->IsA() : #Class;                                           \
  }                                                                               \
  const char* Class::IsA() const { return ClassName(); }                          \
  int Class::IsAKindOf(const char* iClassName) const {                            \
    ZEQMetaClass* meta = MetaObject();                                            \
    return meta ? meta->IsAKindOf(iClassName) : 0;                                \
  }

// Declares the members that ZEQIMM_DEFINE_CLASS defines.
#define ZEQIMM_DECLARE_CLASS()                  \
 public:                                        \
  static ZEQMetaClass* MetaObject();            \
  static const char* ClassName();               \
  ZEQMetaClass* GetMetaObject() const override; \
  const char* IsA() const override;             \
  int IsAKindOf(const char* iClassName) const override;

#endif
