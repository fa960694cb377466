#include "ZEQMetaClass.h"

#include <pthread.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "ZEQBaseUnknown.h"

namespace {

using Registry = std::unordered_map<std::string, ZEQMetaClass*>;

// Descriptions live for the whole process and may be asked for from static
// destructors, so the registry is never destroyed. It stays reachable through
// this pointer, which keeps leak checkers quiet.
Registry* g_pRegistry = nullptr;

// Statically initialised, never destroyed, and locking it cannot throw.
pthread_mutex_t g_Guard = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;

const char* OrEmpty(const char* iText) { return iText ? iText : ""; }

std::uint64_t Fnv1a(const std::string& iText, std::uint64_t iSeed) {
  std::uint64_t hash = iSeed;
  for (unsigned char c : iText) {
    hash ^= c;
    hash *= 0x100000001B3ull;
  }
  return hash;
}

// Stable across runs and builds: two FNV-1a hashes of the name, with the
// version and variant bits of a name-based identifier.
GUID ClassIdFromName(const std::string& iName) {
  std::uint64_t high = Fnv1a(iName, 0xCBF29CE484222325ull);
  std::uint64_t low = Fnv1a(iName, high ^ 0x9E3779B97F4A7C15ull);
  GUID id{};
  id.Data1 = static_cast<std::uint32_t>(high >> 32);
  id.Data2 = static_cast<std::uint16_t>(high >> 16);
  id.Data3 = static_cast<std::uint16_t>((high & 0x0FFFu) | 0x8000u);
  for (int i = 0; i < 8; ++i) id.Data4[i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
  id.Data4[0] = static_cast<std::uint8_t>((id.Data4[0] & 0x3Fu) | 0x80u);
  return id;
}

}  // namespace

ZEQMetaClass::ZEQMetaClass(const char* iClassName, int iKind, const ZEQMetaClass* iBase,
                           const char* iNullName, const char* iFramework, std::size_t iSize)
    : _Name(OrEmpty(iClassName)),
      _Kind(iKind),
      _pBase(iBase),
      _NullName(OrEmpty(iNullName)),
      _Framework(OrEmpty(iFramework)),
      _Size(iSize),
      _ClassId(ClassIdFromName(_Name)) {}

const char* ZEQMetaClass::IsA() const { return _Name.c_str(); }
int ZEQMetaClass::GetKind() const { return _Kind; }
const ZEQMetaClass* ZEQMetaClass::GetBase() const { return _pBase; }
const char* ZEQMetaClass::GetNullName() const { return _NullName.c_str(); }
const char* ZEQMetaClass::GetFramework() const { return _Framework.c_str(); }
std::size_t ZEQMetaClass::GetSize() const { return _Size; }
const GUID& ZEQMetaClass::GetClassId() const { return _ClassId; }

int ZEQMetaClass::IsAKindOf(const char* iClassName) const {
  if (iClassName == nullptr) return 0;
  // Bounded walk: a chain registered with a loop must not hang the caller.
  int depth = 0;
  for (const ZEQMetaClass* meta = this; meta != nullptr && depth < 1024;
       meta = meta->_pBase, ++depth) {
    if (meta->_Name == iClassName) return 1;
  }
  return 0;
}

namespace qfn::internal {

ZEQMetaClass* fct_RetrieveMetaObject(const char* iClassName, int iKind, const ZEQMetaClass* iBase,
                                     const char* iNullName, const char* iFramework,
                                     std::size_t iSize) {
  if (iClassName == nullptr || *iClassName == '\0') return nullptr;
  om_guard guard;
  try {
    if (g_pRegistry == nullptr) g_pRegistry = new (std::nothrow) Registry();
    if (g_pRegistry == nullptr) return nullptr;
    auto found = g_pRegistry->find(iClassName);
    if (found != g_pRegistry->end()) return found->second;
    ZEQMetaClass* meta =
        new (std::nothrow) ZEQMetaClass(iClassName, iKind, iBase, iNullName, iFramework, iSize);
    if (meta == nullptr) return nullptr;
    g_pRegistry->emplace(iClassName, meta);
    return meta;
  } catch (...) {
    // Out of memory while copying a name: the class stays unregistered and
    // its next use tries again.
    return nullptr;
  }
}

om_guard::om_guard() { pthread_mutex_lock(&g_Guard); }

om_guard::~om_guard() { pthread_mutex_unlock(&g_Guard); }

ZEQBaseUnknown* QueryMacQI(ZEQBaseUnknown* iObject, const IID& iIID) {
  if (iObject == nullptr) return nullptr;
  void* found = nullptr;
  if (FAILED(iObject->QueryInterface(iIID, &found))) return nullptr;
  return static_cast<ZEQBaseUnknown*>(found);
}

}  // namespace qfn::internal

ZEQBaseUnknown* ZEQSysDynamicCast(const ZEQMetaClass* iTargetClass, ZEQBaseUnknown* iObject,
                                  const char* iClassName) {
  if (iObject == nullptr) return nullptr;
  if (iTargetClass == nullptr && iClassName == nullptr) return nullptr;
  // Every class that is named must match: a description and a name that
  // disagree never hand out an object of the wrong class.
  if (iTargetClass != nullptr && !iObject->IsAKindOf(iTargetClass->IsA())) return nullptr;
  if (iClassName != nullptr && !iObject->IsAKindOf(iClassName)) return nullptr;
  return iObject;
}
