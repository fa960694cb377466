// Dictionary types, the type dictionary, the inert null objects and the
// dictionary services.
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>

#include "ZEQCallHook.h"
#include "ZEQGlobalFunctions.h"
#include "ZEQTykPLMNavCustoAccessPublicServices.h"
#include "ZEQTykTypeProtectedServices.h"
#include "ZEQZorbelLevel.h"
#include "metadata/ZEQMetadataObjects.h"
#include "standin/ZEQStandInState.h"

using zeq_internal::ZEQEnterCall;

namespace {

// The UTF-8 form of iName for a lookup, in a buffer reused from call to call
// (valid until the next call), so that a name is converted without
// allocating. A plain static: one thread uses the platform at a time, and a
// thread-local costs a lookup of its own at every call from a shared library.
std::string_view NarrowForLookup(const ZEQUnicodeString& iName) {
  static ZEQString s_Buffer;
  iName.ConvertToChar(s_Buffer);
  return s_Buffer.View();
}

// The dictionary type whose name DictType::GetTypeName gave last, from the
// snapshot in force then. A caller usually asks the late name of the name it
// has just read; when the name asked is that one, its lookup is the one the
// snapshot worked out beforehand, and no conversion or hash lookup is made.
struct LastTypeName {
  unsigned long generation = 0;  // 0: none
  int dictType = -1;
};

LastTypeName& GetLastTypeName() {
  static LastTypeName s_Last;
  return s_Last;
}

int FindLateNameEntry(const ZEQModelSnapshot& iSnapshot, const ZEQUnicodeString& iName) {
  const LastTypeName& last = GetLastTypeName();
  if (last.generation != 0 && last.generation == zeq_standin::GenerationOf(&iSnapshot)) {
    const ZEQModelSnapshot::DictType& links = iSnapshot.DictTypeLinks(last.dictType);
    const std::u16string& name = iName.Std();
    const std::u16string& read = links.name16.Std();
    if (name.size() == read.size() &&
        std::memcmp(name.data(), read.data(), name.size() * sizeof(char16_t)) == 0) {
      return links.lateLookup;
    }
  }
  return iSnapshot.FindDictType(NarrowForLookup(iName));
}

bool IsListedSort(const ZEQModelDictType& iType, std::string_view iName) {
  for (const std::string& sort : iType.sortOf) {
    if (iName == sort) return true;
  }
  return false;
}

}  // namespace

namespace zeq_metadata {

ZEQIType* DictType::Create(const ZEQSnapshotPtr& iSnapshot, int iIndex) {
  if (!iSnapshot || iIndex < 0) return nullptr;
  return new (std::nothrow) DictType(iSnapshot, iIndex);
}

ZEQIType_var DictType::CreateVar(const ZEQSnapshotPtr& iSnapshot, int iIndex) {
  ZEQIType_var handle;
  handle.Attach(Create(iSnapshot, iIndex));
  return handle;
}

ZEQUnicodeString DictType::GetTypeName() const {
  auto outcome = ZEQEnterCall("ZEQIType::GetTypeName", Entry().name);
  if (!outcome.Proceed()) return ZEQUnicodeString();
  if (unsigned long generation = zeq_standin::GenerationOf(_pSnapshot.get())) {
    GetLastTypeName() = {generation, _Index};
  }
  return _pSnapshot->DictTypeLinks(_Index).name16;
}

HRESULT DictType::GetParentType(ZEQIType_var& oParent) const {
  oParent = nullptr;
  auto outcome = ZEQEnterCall("ZEQIType::GetParentType", Entry().name);
  if (!outcome.Proceed()) return outcome.hr;
  oParent = CreateVar(_pSnapshot, _pSnapshot->DictTypeLinks(_Index).parent);
  return S_OK;
}

HRESULT DictType::ListRelatedTypes(ZEQListValZEQIType_var& oTypes) const {
  auto outcome = ZEQEnterCall("ZEQIType::ListRelatedTypes", Entry().name);
  if (!outcome.Proceed()) return outcome.hr;
  AppendDictTypes(_pSnapshot, _pSnapshot->DictTypeLinks(_Index).related, oTypes);
  return S_OK;
}

HRESULT DictType::QueryInterface(const IID& iIID, void** oObject) {
  if (oObject == nullptr) return E_INVALIDARG;
  if (!(iIID == ZEQIType::ClassId())) return ZEQIType::QueryInterface(iIID, oObject);
  AddRef();
  *oObject = static_cast<ZEQIType*>(this);
  return S_OK;
}

ZEQMetaClass* DictType::GetMetaObject() const { return MetaIType(); }

ZEQITypeDictionaryInternal* TypeDictionary::Create(const ZEQSnapshotPtr& iSnapshot) {
  if (!iSnapshot) return nullptr;
  return new (std::nothrow) TypeDictionary(iSnapshot);
}

HRESULT TypeDictionary::ListTypesInPackages(const ZEQListValZEQUnicodeString& iPackages,
                                            ZEQListValZEQIType_var& oTypes, int iFlag) {
  auto outcome = ZEQEnterCall("ZEQITypeDictionary::ListTypesInPackages",
                              zeq_internal::Lazy([&] { return ListText(&iPackages); }), iFlag);
  if (!outcome.Proceed()) return outcome.hr;
  std::unordered_set<std::string> packages;
  for (const ZEQUnicodeString& package : iPackages) packages.insert(package.ConvertToChar().Std());
  const auto& dictTypes = _pSnapshot->Model().dictTypes;
  for (std::size_t i = 0; i < dictTypes.size(); ++i) {
    if (packages.count(dictTypes[i].package) == 0) continue;
    oTypes.Append(DictType::CreateVar(_pSnapshot, static_cast<int>(i)));
  }
  return S_OK;
}

HRESULT TypeDictionary::CollectRelatedTypes(const ZEQIType_var& iType,
                                            ZEQListValZEQIType_var& oTypes, unsigned char iFlag) {
  auto outcome = ZEQEnterCall("ZEQITypeDictionaryInternal::CollectRelatedTypes",
                              zeq_internal::Lazy([&] { return DictTypeText(iType.Get()); }), iFlag);
  if (!outcome.Proceed()) return outcome.hr;
  if (!iType) return E_INVALIDARG;
  EntryRef entry = ResolveDictType(iType.Get());
  if (!entry) return E_FAIL;
  AppendDictTypes(entry.snapshot, entry.snapshot->DictTypeLinks(entry.index).collected, oTypes);
  return S_OK;
}

ZEQMetaClass* TypeDictionary::GetMetaObject() const { return MetaITypeDictionaryInternal(); }

namespace {

// The null objects live as long as the process: their storage is never
// freed and their reference count never moves.
template <class T>
T& Immortal() {
  alignas(T) static unsigned char s_Storage[sizeof(T)];
  static T* const s_pObject = new (s_Storage) T();
  return *s_pObject;
}

class NullIType final : public ZEQIType {
 public:
  NullIType() { ExcludeFromLiveCount(); }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  ZEQUnicodeString GetTypeName() const override { return ZEQUnicodeString(); }
  HRESULT GetParentType(ZEQIType_var& oParent) const override {
    oParent = nullptr;
    return E_FAIL;
  }
  HRESULT ListRelatedTypes(ZEQListValZEQIType_var&) const override { return E_FAIL; }
  ZEQMetaClass* GetMetaObject() const override { return MetaIType(); }
};

class NullTypeDictionary final : public ZEQITypeDictionaryInternal {
 public:
  NullTypeDictionary() { ExcludeFromLiveCount(); }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT ListTypesInPackages(const ZEQListValZEQUnicodeString&, ZEQListValZEQIType_var&,
                              int) override {
    return E_FAIL;
  }
  HRESULT CollectRelatedTypes(const ZEQIType_var&, ZEQListValZEQIType_var&,
                              unsigned char) override {
    return E_FAIL;
  }
  ZEQMetaClass* GetMetaObject() const override { return MetaITypeDictionaryInternal(); }
};

// Made when the platform loads; they are left out of
// ZEQBaseUnknown::LiveObjectCount, which therefore starts at zero.
[[maybe_unused]] const bool kNullObjectsMade =
    (Immortal<NullIType>(), Immortal<NullTypeDictionary>(), true);

}  // namespace

}  // namespace zeq_metadata

const GUID& ZEQIType::ClassId() {
  static const GUID kClassId = {
      0x5A455149u, 0x5479u, 0x4000u, {0x80u, 0x00u, 0x49u, 0x54u, 0x79u, 0x70u, 0x65u, 0x31u}};
  return kClassId;
}

ZEQIType& ZEQIType::NullObject() { return zeq_metadata::Immortal<zeq_metadata::NullIType>(); }

ZEQITypeDictionary& ZEQITypeDictionary::NullObject() {
  return zeq_metadata::Immortal<zeq_metadata::NullTypeDictionary>();
}

ZEQITypeDictionaryInternal& ZEQITypeDictionaryInternal::NullObject() {
  return zeq_metadata::Immortal<zeq_metadata::NullTypeDictionary>();
}

ZEQITypeDictionary_var ZEQGlobalFunctions::GetTypeDictionary() {
  ZEQITypeDictionary_var dictionary;
  auto outcome = ZEQEnterCall("ZEQGlobalFunctions::GetTypeDictionary");
  if (!outcome.Proceed()) return dictionary;
  const ZEQSnapshotPtr& snapshot = zeq_standin::CurrentSnapshot();
  if (!snapshot || !snapshot->Model().hasDictionary) return dictionary;
  dictionary.Attach(zeq_metadata::TypeDictionary::Create(snapshot));
  return dictionary;
}

HRESULT ZEQTykTypeProtectedServices::IsaSortOf(const ZEQIType_var& iType,
                                               const ZEQString& iTypeName,
                                               unsigned char& oIsSortOf) {
  oIsSortOf = 0;
  auto outcome = ZEQEnterCall(
      "ZEQTykTypeProtectedServices::IsaSortOf",
      zeq_internal::Lazy([&] { return zeq_metadata::DictTypeText(iType.Get()); }), iTypeName);
  if (!outcome.Proceed()) return outcome.hr;
  if (!iType) return E_INVALIDARG;
  zeq_metadata::EntryRef entry = zeq_metadata::ResolveDictType(iType.Get());
  if (!entry) return S_OK;
  // Bounded by the number of types, so that a parent loop cannot hang.
  std::size_t steps = entry.snapshot->Model().dictTypes.size();
  const std::string_view wanted = iTypeName.View();
  for (int type = entry.index; type >= 0 && steps > 0; --steps) {
    const ZEQModelSnapshot::DictType& links = entry.snapshot->DictTypeLinks(type);
    if (wanted == links.cName || IsListedSort(entry.snapshot->DictTypeAt(type), wanted)) {
      oIsSortOf = 1;
      break;
    }
    type = links.parent;
  }
  return S_OK;
}

HRESULT ZEQTykTypeProtectedServices::GenerateNameFromLateType(const ZEQUnicodeString& iName,
                                                              ZEQUnicodeString& oName, int iFlag) {
  auto outcome =
      ZEQEnterCall("ZEQTykTypeProtectedServices::GenerateNameFromLateType", iName, iFlag);
  if (!outcome.Proceed()) {
    oName = ZEQUnicodeString();
    return outcome.hr;
  }
  const ZEQSnapshotPtr& snapshot = zeq_standin::CurrentSnapshot();
  int type = snapshot ? FindLateNameEntry(*snapshot, iName) : -1;
  // The display form is empty exactly when the late name is, and sits with
  // the rest of the entry's links.
  if (type < 0 || snapshot->DictTypeLinks(type).lateName16.IsEmpty()) {
    oName = iName;
    return S_OK;
  }
  oName = snapshot->DictTypeLinks(type).lateName16;
  return S_OK;
}

HRESULT ZEQTykPLMNavCustoAccessPublicServices::IsACustoType(const ZEQIType_var& iType) {
  auto outcome =
      ZEQEnterCall("ZEQTykPLMNavCustoAccessPublicServices::IsACustoType",
                   zeq_internal::Lazy([&] { return zeq_metadata::DictTypeText(iType.Get()); }));
  if (!outcome.Proceed()) return outcome.hr;
  if (!iType) return E_FAIL;
  zeq_metadata::EntryRef entry = zeq_metadata::ResolveDictType(iType.Get());
  if (!entry) return S_FALSE;
  return entry.snapshot->DictTypeAt(entry.index).custo ? S_OK : S_FALSE;
}

int ZEQZorbelLevel::NewTyping() {
  auto outcome = ZEQEnterCall("ZEQZorbelLevel::NewTyping");
  if (!outcome.Proceed()) return 0;
  return zeq_standin::NewTyping() ? 1 : 0;
}
