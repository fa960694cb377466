#include "ZEQBaseUnknown.h"

#include "ZEQMetaClass.h"

const IID IID_ZEQBaseUnknown = {
    0x5A455142u, 0x0001u, 0x4000u, {0x80u, 0x00u, 0x5Au, 0x45u, 0x51u, 0x42u, 0x55u, 0x4Eu}};

namespace {

// One thread uses the platform at a time, so a plain counter is enough.
long g_LiveObjects = 0;

ZEQMetaClass* g_pBaseUnknownMeta = nullptr;

constexpr const char* kClassName = "ZEQBaseUnknown";
constexpr const char* kFramework = "ZEQSystem";

}  // namespace

ZEQBaseUnknown::ZEQBaseUnknown() : _RefCount(1) { ++g_LiveObjects; }

ZEQBaseUnknown::~ZEQBaseUnknown() { --g_LiveObjects; }

void ZEQBaseUnknown::ExcludeFromLiveCount() { --g_LiveObjects; }

ULONG ZEQBaseUnknown::AddRef() { return ++_RefCount; }

ULONG ZEQBaseUnknown::Release() {
  // An object already at zero is being destroyed: a late Release must not
  // destroy it a second time.
  if (_RefCount == 0) return 0;
  ULONG remaining = --_RefCount;
  if (remaining == 0) delete this;
  return remaining;
}

HRESULT ZEQBaseUnknown::QueryInterface(const IID& iIID, void** oObject) {
  if (oObject == nullptr) return E_INVALIDARG;
  *oObject = nullptr;
  if (!(iIID == IID_ZEQBaseUnknown)) return E_NOINTERFACE;
  AddRef();
  *oObject = this;
  return S_OK;
}

ZEQBaseUnknown* ZEQBaseUnknown::GetImpl(int /*iFlag*/) { return this; }

ZEQMetaClass* ZEQBaseUnknown::MetaObject() {
  if (g_pBaseUnknownMeta != nullptr) return g_pBaseUnknownMeta;
  qfn::internal::om_guard guard;
  if (g_pBaseUnknownMeta == nullptr) {
    g_pBaseUnknownMeta =
        qfn::internal::fct_RetrieveMetaObject(kClassName, ZEQTypeOfClass_Implementation, nullptr,
                                              "ZEQNull", kFramework, sizeof(ZEQBaseUnknown));
  }
  return g_pBaseUnknownMeta;
}

const char* ZEQBaseUnknown::ClassName() {
  ZEQMetaClass* meta = MetaObject();
  return meta ? meta->IsA() : kClassName;
}

ZEQMetaClass* ZEQBaseUnknown::GetMetaObject() const { return MetaObject(); }

// IsA and IsAKindOf go through the virtual GetMetaObject, so a derived class
// that only overrides GetMetaObject still answers with its own description.
const char* ZEQBaseUnknown::IsA() const {
  ZEQMetaClass* meta = GetMetaObject();
  return meta ? meta->IsA() : kClassName;
}

int ZEQBaseUnknown::IsAKindOf(const char* iClassName) const {
  ZEQMetaClass* meta = GetMetaObject();
  return meta ? meta->IsAKindOf(iClassName) : 0;
}

long ZEQBaseUnknown::LiveObjectCount() { return g_LiveObjects; }
