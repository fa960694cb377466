// The navigation metadata, deployment and connection services and the
// visibility directories.
#include <new>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ZEQCallHook.h"
#include "ZEQLRXNavConnectionServices.h"
#include "ZEQLRXNavDeploymentServices.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQPLMSearchDirectoryServices.h"
#include "metadata/ZEQMetadataObjects.h"
#include "standin/ZEQStandInState.h"

using zeq_internal::ZEQEnterCall;
using zeq_metadata::DictTypeText;
using zeq_metadata::EntryRef;
using zeq_metadata::ListText;
using zeq_metadata::ResolveDictType;
using zeq_metadata::ResolveType;
using zeq_metadata::TypeText;

namespace {

// Copies the texts into a hash set, so the filters below test each candidate with one lookup
// instead of scanning the caller's list. Duplicates collapse, and the set stays valid whatever
// happens to the list afterwards.
std::unordered_set<std::string> TextSet(const ZEQListValZEQString& iList) {
  std::unordered_set<std::string> texts;
  for (const ZEQString& text : iList) texts.insert(text.Std());
  return texts;
}

std::unordered_set<std::string> TextSet(const ZEQListValZEQUnicodeString& iList) {
  std::unordered_set<std::string> texts;
  // The model keeps its names as 8-bit strings, so the UTF-16 text is converted to UTF-8 before it
  // can be compared. The match is then exact, byte for byte, including case.
  for (const ZEQUnicodeString& text : iList) texts.insert(text.ConvertToChar().Std());
  return texts;
}

const ZEQModelAttribute* FindAttribute(const std::vector<ZEQModelAttribute>& iAttributes,
                                       std::string_view iId) {
  // The first entry with this id wins. The pointer returned points into the vector given, so it is
  // valid only while the model that owns the vector is alive and must not be kept past the call.
  for (const ZEQModelAttribute& attribute : iAttributes) {
    if (attribute.id == iId) return &attribute;
  }
  return nullptr;
}

HRESULT ListAttributesOf(const char* iOperation, ZEQPLMType* iType, short iMask,
                         ZEQListPtrZEQPLMAttribute** oList, bool iZorbel) {
  // Checked before the hook because the next line writes through oList. From there on every
  // failure leaves the caller with a null list.
  if (oList == nullptr) return E_INVALIDARG;
  *oList = nullptr;
  auto outcome =
      ZEQEnterCall(iOperation, zeq_internal::Lazy([&] { return TypeText(iType); }), iMask);
  // Fail and Empty are told apart here, where the other services test Proceed() alone: an empty
  // outcome returns S_OK, and a caller that sees S_OK must get a list it can use, so an empty one
  // is allocated.
  if (outcome.Fail()) return outcome.hr;
  if (outcome.Empty()) {
    *oList = new (std::nothrow) ZEQListPtrZEQPLMAttribute();
    return *oList ? S_OK : E_OUTOFMEMORY;
  }
  // The argument is tested after the hook, so an outcome set by the hook takes precedence even
  // when the type is null. The other services in this group keep the same order.
  if (iType == nullptr) return E_INVALIDARG;
  EntryRef entry = ResolveType(iType);
  if (!entry) return E_FAIL;
  *oList = zeq_metadata::NewAttributeList(entry.snapshot, entry.index, iMask, iZorbel);
  // Null here means that memory ran out. A type with no attribute under the mask still gives a
  // list, with no entries, and S_OK.
  return *oList ? S_OK : E_OUTOFMEMORY;
}

// The PLM type of a dictionary type, flag 0 or 1.
int PLMTypeOf(const EntryRef& iDictType, unsigned char iFlag) {
  // The caller must have tested iDictType first, since its index is used unchecked. Flag 0 picks
  // plmType and any other value picks secondaryPlmType. The result may be -1, which
  // PLMType::Create turns into null.
  const auto& links = iDictType.snapshot->DictTypeLinks(iDictType.index);
  return iFlag == 0 ? links.plmType : links.secondaryPlmType;
}

}  // namespace

// ZEQLRXNavMetadataServices

int ZEQLRXNavMetadataServices::IsZorbelActivated() {
  auto outcome = ZEQEnterCall("ZEQLRXNavMetadataServices::IsZorbelActivated");
  // There is no HRESULT to carry a failure, so a call stopped by the hook looks the same as a
  // typing mode that is off.
  if (!outcome.Proceed()) return 0;
  return zeq_standin::ZorbelActivated() ? 1 : 0;
}

HRESULT ZEQLRXNavMetadataServices::GetNLSTypeName(ZEQPLMType* iType, ZEQUnicodeString& oName) {
  auto outcome = ZEQEnterCall("ZEQLRXNavMetadataServices::GetNLSTypeName",
                              zeq_internal::Lazy([&] { return TypeText(iType); }));
  if (!outcome.Proceed()) {
    // A stopped call clears the name, while the error returns further down leave the caller's text
    // as it was. Callers should therefore go by the HRESULT, not by whether oName is empty.
    oName = ZEQUnicodeString();
    return outcome.hr;
  }
  if (iType == nullptr) return E_INVALIDARG;
  EntryRef entry = ResolveType(iType);
  // The entry is tested first because TypeAt needs a valid position. A type without a display name
  // is a failure, not an empty name.
  if (!entry || entry.snapshot->TypeAt(entry.index).nls.empty()) return E_FAIL;
  // The detour through ZEQString selects the constructor that decodes UTF-8; ill-formed bytes in
  // the model's text become U+FFFD.
  oName = ZEQUnicodeString(ZEQString(entry.snapshot->TypeAt(entry.index).nls));
  return S_OK;
}

HRESULT ZEQLRXNavMetadataServices::GetNLSAttName(ZEQPLMType* iType, const ZEQString& iAttributeName,
                                                 ZEQUnicodeString& oName) {
  auto outcome = ZEQEnterCall("ZEQLRXNavMetadataServices::GetNLSAttName",
                              zeq_internal::Lazy([&] { return TypeText(iType); }), iAttributeName);
  if (!outcome.Proceed()) {
    oName = ZEQUnicodeString();
    return outcome.hr;
  }
  if (iType == nullptr) return E_INVALIDARG;
  EntryRef entry = ResolveType(iType);
  if (!entry) return E_FAIL;
  // The attribute as the current typing mode lists it, else as the other
  // listing has it: a new-typing attribute's nls is its display name too.
  const ZEQModelType& type = entry.snapshot->TypeAt(entry.index);
  const bool zorbel = zeq_standin::ZorbelActivated();
  const ZEQModelAttribute* attribute =
      FindAttribute(zeq_metadata::AttributesOf(type, zorbel), iAttributeName.View());
  // The other listing is tried only when the id is absent from the current one. An attribute found
  // in the current listing with an empty nls ends in E_FAIL, even if the other listing has a
  // display name for the same id.
  if (attribute == nullptr) {
    attribute = FindAttribute(zeq_metadata::AttributesOf(type, !zorbel), iAttributeName.View());
  }
  if (attribute == nullptr || attribute->nls.empty()) return E_FAIL;
  oName = ZEQUnicodeString(ZEQString(attribute->nls));
  return S_OK;
}

HRESULT ZEQLRXNavMetadataServices::GetExtensions(ZEQPLMType* iType,
                                                 ZEQListPtrZEQPLMType& oExtensions) {
  auto outcome = ZEQEnterCall("ZEQLRXNavMetadataServices::GetExtensions",
                              zeq_internal::Lazy([&] { return TypeText(iType); }));
  if (!outcome.Proceed()) return outcome.hr;
  if (iType == nullptr) return E_INVALIDARG;
  EntryRef entry = ResolveType(iType);
  if (!entry) return E_FAIL;
  // Extensions are added after whatever the list already holds. They come from the snapshot of the
  // type given, which need not be the one now in force.
  zeq_metadata::AppendTypes(entry.snapshot, entry.snapshot->TypeLinks(entry.index).allExtensions,
                            oExtensions);
  return S_OK;
}

HRESULT ZEQLRXNavMetadataServices::GetDctTypeFromType(const ZEQString& iTypeName,
                                                      ZEQIType_var& oType) {
  // Cleared before the hook, so that a stopped or failed call cannot leave the caller's earlier
  // type in the handle.
  oType = nullptr;
  auto outcome = ZEQEnterCall("ZEQLRXNavMetadataServices::GetDctTypeFromType", iTypeName);
  if (!outcome.Proceed()) return outcome.hr;
  // A name carries no snapshot of its own, so it is looked up in the model now in force.
  const ZEQSnapshotPtr& snapshot = zeq_standin::CurrentSnapshot();
  if (!snapshot) return E_FAIL;
  int type = snapshot->FindDictType(iTypeName.View());
  if (type < 0) return E_FAIL;
  oType = zeq_metadata::DictType::CreateVar(snapshot, type);
  // The snapshot and the position were both checked above, so a null handle can only mean that the
  // allocation failed.
  return oType ? S_OK : E_OUTOFMEMORY;
}

HRESULT ZEQLRXNavMetadataServices::GetDctTypeFromPLMType(ZEQPLMType* iType, ZEQIType*& oType) {
  oType = nullptr;
  auto outcome = ZEQEnterCall("ZEQLRXNavMetadataServices::GetDctTypeFromPLMType",
                              zeq_internal::Lazy([&] { return TypeText(iType); }));
  if (!outcome.Proceed()) return outcome.hr;
  if (iType == nullptr) return E_INVALIDARG;
  EntryRef entry = ResolveType(iType);
  if (!entry) return E_FAIL;
  oType = zeq_metadata::DictType::Create(entry.snapshot,
                                         entry.snapshot->TypeLinks(entry.index).dictType);
  // Null has two causes here, a type with no dictionary counterpart (position -1) or an allocation
  // that failed, and both give E_FAIL. On success the caller owns the one reference and must
  // release it.
  return oType ? S_OK : E_FAIL;
}

HRESULT ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(ZEQIType* iType, ZEQPLMType*& oType,
                                                         unsigned char iFlag) {
  oType = nullptr;
  auto outcome = ZEQEnterCall("ZEQLRXNavMetadataServices::GetPLMTypeFromDctType",
                              zeq_internal::Lazy([&] { return DictTypeText(iType); }), iFlag);
  if (!outcome.Proceed()) return outcome.hr;
  if (iType == nullptr) return E_INVALIDARG;
  EntryRef entry = ResolveDictType(iType);
  if (!entry) return E_FAIL;
  // The platform type is created on the dictionary type's own snapshot, because a position has a
  // meaning only within the model it was taken from.
  oType = zeq_metadata::PLMType::Create(entry.snapshot, PLMTypeOf(entry, iFlag));
  return oType ? S_OK : E_FAIL;
}

HRESULT ZEQLRXNavMetadataServices::GetTypesFromModeler(const ZEQString& iModeler,
                                                       ZEQListPtrZEQPLMType& oTypes,
                                                       const ZEQListValZEQString* iCoreTypes) {
  auto outcome = ZEQEnterCall("ZEQLRXNavMetadataServices::GetTypesFromModeler", iModeler,
                              zeq_internal::Lazy([&] { return ListText(iCoreTypes); }));
  if (!outcome.Proceed()) return outcome.hr;
  const ZEQSnapshotPtr& snapshot = zeq_standin::CurrentSnapshot();
  int modeler = snapshot ? snapshot->FindModeler(iModeler.View()) : -1;
  if (modeler < 0) return E_FAIL;
  // A null list and an empty list both mean no restriction. ListSecondaryTypes differs: there an
  // empty list lets nothing through.
  bool all = iCoreTypes == nullptr || iCoreTypes->Size() == 0;
  std::unordered_set<std::string> cores;
  if (!all) cores = TextSet(*iCoreTypes);
  for (int type : snapshot->ModelerLinks(modeler).types) {
    // The test for -1 must come before TypeAt. With positions 4, -1, 7 and a filter that matches
    // only the core of 4, just 4 is appended; without a filter the result is 4, a null entry and
    // 7.
    if (!all && (type < 0 || cores.count(snapshot->TypeAt(type).core) == 0)) continue;
    oTypes.Append(zeq_metadata::PLMType::Create(snapshot, type));
  }
  return S_OK;
}

HRESULT ZEQLRXNavMetadataServices::ListAttributesForZorbel(ZEQPLMType* iType, short iMask,
                                                           ZEQListPtrZEQPLMAttribute** oList) {
  // The last argument selects the zorbel attributes directly, so the result does not depend on the
  // typing mode in force, unlike the search order in GetNLSAttName.
  return ListAttributesOf("ZEQLRXNavMetadataServices::ListAttributesForZorbel", iType, iMask, oList,
                          true);
}

HRESULT ZEQLRXNavMetadataServices::ListSecondaryTypes(const ZEQIType_var& iType,
                                                      ZEQListValZEQIType_var& oTypes,
                                                      const ZEQListValZEQString* iFilter) {
  auto outcome = ZEQEnterCall("ZEQLRXNavMetadataServices::ListSecondaryTypes",
                              zeq_internal::Lazy([&] { return DictTypeText(iType.Get()); }),
                              zeq_internal::Lazy([&] { return ListText(iFilter); }));
  if (!outcome.Proceed()) return outcome.hr;
  if (!iType) return E_INVALIDARG;
  EntryRef entry = ResolveDictType(iType.Get());
  if (!entry) return E_FAIL;
  const ZEQModelSnapshot& snapshot = *entry.snapshot;
  std::unordered_set<std::string> filter;
  // Built once, ahead of the loop. A filter that is given but empty leaves the set empty, so every
  // secondary type is rejected.
  if (iFilter) filter = TextSet(*iFilter);
  // A secondary type passes the filter by its own name or by the core type
  // of the platform type it stands for.
  auto passes = [&](int iSecondary) {
    // Without a filter even position -1 passes, and CreateVar then yields a null handle for it.
    // With a filter, -1 is rejected before it can be used as an index.
    if (iFilter == nullptr) return true;
    if (iSecondary < 0) return false;
    if (filter.count(snapshot.DictTypeAt(iSecondary).name)) return true;
    const auto& links = snapshot.DictTypeLinks(iSecondary);
    // Either platform type is enough. With plmType -1 and secondaryPlmType 3, the first is skipped
    // and the core of type 3 decides.
    for (int plmType : {links.plmType, links.secondaryPlmType}) {
      if (plmType >= 0 && filter.count(snapshot.TypeAt(plmType).core)) return true;
    }
    return false;
  };
  for (int secondary : snapshot.DictTypeLinks(entry.index).secondaryTypes) {
    if (passes(secondary))
      oTypes.Append(zeq_metadata::DictType::CreateVar(entry.snapshot, secondary));
  }
  return S_OK;
}

HRESULT ZEQLRXNavMetadataServices::ListCustoSubTypes(const ZEQIType_var& iType,
                                                     ZEQListValZEQIType_var& oTypes) {
  auto outcome = ZEQEnterCall("ZEQLRXNavMetadataServices::ListCustoSubTypes",
                              zeq_internal::Lazy([&] { return DictTypeText(iType.Get()); }));
  if (!outcome.Proceed()) return outcome.hr;
  if (!iType) return E_INVALIDARG;
  EntryRef entry = ResolveDictType(iType.Get());
  if (!entry) return E_FAIL;
  // The sub-types are read from links already held by the snapshot, so no search through the
  // dictionary is made here.
  zeq_metadata::AppendDictTypes(entry.snapshot,
                                entry.snapshot->DictTypeLinks(entry.index).custoSubTypes, oTypes);
  return S_OK;
}

HRESULT ZEQLRXNavMetadataServices::ListAllPackages(ZEQListValZEQUnicodeString& oPackages) {
  auto outcome = ZEQEnterCall("ZEQLRXNavMetadataServices::ListAllPackages");
  if (!outcome.Proceed()) return outcome.hr;
  const ZEQSnapshotPtr& snapshot = zeq_standin::CurrentSnapshot();
  if (!snapshot) return E_FAIL;
  for (const std::string& package : snapshot->Model().packages) {
    // Decoded from UTF-8 for the caller. ListAllSearchableTypes converts names back the same way,
    // so a well-formed name listed here can be passed to it as it is.
    oPackages.Append(ZEQUnicodeString(ZEQString(package)));
  }
  return S_OK;
}

HRESULT ZEQLRXNavMetadataServices::ListAllSearchableTypes(
    const ZEQListValZEQUnicodeString& iPackages, ZEQListValZEQIType_var& oTypes) {
  auto outcome = ZEQEnterCall("ZEQLRXNavMetadataServices::ListAllSearchableTypes",
                              zeq_internal::Lazy([&] { return ListText(&iPackages); }));
  if (!outcome.Proceed()) return outcome.hr;
  const ZEQSnapshotPtr& snapshot = zeq_standin::CurrentSnapshot();
  if (!snapshot) return E_FAIL;
  // An empty package list means all searchable types. TypeDictionary::ListTypesInPackages treats
  // the same input the other way and finds nothing.
  bool all = iPackages.Size() == 0;
  std::unordered_set<std::string> packages = TextSet(iPackages);
  for (int type : snapshot->SearchableTypes()) {
    // As in GetTypesFromModeler, -1 is dropped when a filter applies, before DictTypeAt can use
    // it, and becomes a null handle when none does.
    if (!all && (type < 0 || packages.count(snapshot->DictTypeAt(type).package) == 0)) continue;
    oTypes.Append(zeq_metadata::DictType::CreateVar(snapshot, type));
  }
  return S_OK;
}

// ZEQLRXNavDeploymentServices

HRESULT ZEQLRXNavDeploymentServices::ListAutomaticDeploymentTypes(ZEQIType_var& iType,
                                                                  ZEQListValZEQIType_var& oTypes) {
  auto outcome = ZEQEnterCall("ZEQLRXNavDeploymentServices::ListAutomaticDeploymentTypes",
                              zeq_internal::Lazy([&] { return DictTypeText(iType.Get()); }));
  if (!outcome.Proceed()) return outcome.hr;
  if (!iType) return E_INVALIDARG;
  EntryRef entry = ResolveDictType(iType.Get());
  if (!entry) return E_FAIL;
  zeq_metadata::AppendDictTypes(
      entry.snapshot, entry.snapshot->DictTypeLinks(entry.index).autoDeploymentTypes, oTypes);
  return S_OK;
}

HRESULT ZEQLRXNavDeploymentServices::GetExtensions_excludeAutoDepExt(
    ZEQPLMType* iType, ZEQListPtrZEQPLMType& oExtensions, ZEQListValZEQString* iFilter) {
  auto outcome = ZEQEnterCall("ZEQLRXNavDeploymentServices::GetExtensions_excludeAutoDepExt",
                              zeq_internal::Lazy([&] { return TypeText(iType); }),
                              zeq_internal::Lazy([&] { return ListText(iFilter); }));
  if (!outcome.Proceed()) return outcome.hr;
  if (iType == nullptr) return E_INVALIDARG;
  EntryRef entry = ResolveType(iType);
  if (!entry) return E_FAIL;
  // Reads the extensions links, where GetExtensions reads allExtensions. The two positions lists
  // are separate in the snapshot, so a change to one service does not carry over to the other.
  zeq_metadata::AppendTypes(entry.snapshot, entry.snapshot->TypeLinks(entry.index).extensions,
                            oExtensions);
  return S_OK;
}

// ZEQLRXNavConnectionServices

HRESULT ZEQLRXNavConnectionServices::IsConnected(const char* iProvider, unsigned char& oConnected) {
  // Set first, so that every error return reports not connected.
  oConnected = 0;
  auto outcome = ZEQEnterCall("ZEQLRXNavConnectionServices::IsConnected", iProvider);
  if (!outcome.Proceed()) return outcome.hr;
  // Must stay ahead of the lookups below, which read the text behind the pointer.
  if (iProvider == nullptr) return E_INVALIDARG;
  const ZEQSnapshotPtr& snapshot = zeq_standin::CurrentSnapshot();
  if (!snapshot) return E_FAIL;
  const ZEQModel& model = snapshot->Model();
  int provider = snapshot->FindProvider(iProvider);
  // Two sources count: the provider's own connected flag, or a name equal to the model's
  // connectedProvider. The second also covers a name that has no provider entry, where
  // FindProvider gives a negative position. A name that matches neither is an answer, not an
  // error: 0 with S_OK.
  bool connected =
      (provider >= 0 && model.providers[static_cast<std::size_t>(provider)].connected) ||
      model.connectedProvider == iProvider;
  oConnected = connected ? 1 : 0;
  return S_OK;
}

HRESULT ZEQLRXNavConnectionServices::GetConnectedProvider(ZEQUnicodeString& oProvider) {
  auto outcome = ZEQEnterCall("ZEQLRXNavConnectionServices::GetConnectedProvider");
  if (!outcome.Proceed()) {
    oProvider = ZEQUnicodeString();
    return outcome.hr;
  }
  const ZEQSnapshotPtr& snapshot = zeq_standin::CurrentSnapshot();
  if (!snapshot) return E_FAIL;
  // The snapshot already holds this name in its UTF-16 form, so nothing is converted at this
  // point.
  oProvider = snapshot->ConnectedProvider16();
  return S_OK;
}

// ZEQPLMSearchDirectoryServices

HRESULT ZEQPLMSearchDirectoryServices::GetListOfTypesVisibilityDirectories(
    ZEQListValZEQUnicodeString& oDirectories, const ZEQString* iProviderName) {
  auto outcome = ZEQEnterCall("ZEQPLMSearchDirectoryServices::GetListOfTypesVisibilityDirectories",
                              iProviderName);
  if (!outcome.Proceed()) return outcome.hr;
  const ZEQSnapshotPtr& snapshot = zeq_standin::CurrentSnapshot();
  if (!snapshot) return E_FAIL;
  // The provider name is optional. Without one, -1 is passed on, and VisibilityDirectories16
  // decides which directories that stands for.
  int provider = iProviderName ? snapshot->FindProvider(iProviderName->View()) : -1;
  for (const ZEQUnicodeString& directory : snapshot->VisibilityDirectories16(provider)) {
    oDirectories.Append(directory);
  }
  return S_OK;
}
