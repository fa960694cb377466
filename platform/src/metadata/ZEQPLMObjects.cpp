// Platform types, attributes, environments, their adapter views, type
// identifiers, repository names and type handles.
#include <new>
#include <utility>

#include "ZEQCallHook.h"
#include "ZEQPLMRepositoryName.h"
#include "ZEQPLMTypeH.h"
#include "ZEQPLMTypeId.h"
#include "metadata/ZEQMetadataObjects.h"
#include "standin/ZEQStandInState.h"

using zeq_internal::ZEQEnterCall;

// QueryInterface compares these identifiers by value to choose an adapter view. The two must
// differ from each other, and changing either one makes clients built with the old value miss
// their interface.
const IID IID_ZEQIAdpType = {
    0x5A455141u, 0x4470u, 0x4000u, {0x80u, 0x00u, 0x41u, 0x64u, 0x70u, 0x54u, 0x79u, 0x70u}};
const IID IID_ZEQIAdpExtType = {
    0x5A455141u, 0x4478u, 0x4000u, {0x80u, 0x00u, 0x41u, 0x64u, 0x70u, 0x45u, 0x78u, 0x74u}};

namespace zeq_metadata {

namespace {

// Gives the call hook a readable name for the interface requested from PLMType::QueryInterface.
// The result is a string literal, so the caller has nothing to free, and an identifier outside the
// three compared here reads "other".
const char* IIDText(const IID& iIID) {
  if (iIID == IID_ZEQIAdpExtType) return "IID_ZEQIAdpExtType";
  if (iIID == IID_ZEQIAdpType) return "IID_ZEQIAdpType";
  if (iIID == IID_ZEQBaseUnknown) return "IID_ZEQBaseUnknown";
  return "other";
}

// The common work of the two forms of GetId.
HRESULT GiveId(std::string_view iId, ZEQString** oId) {
  if (oId == nullptr) return E_INVALIDARG;
  *oId = new (std::nothrow) ZEQString(iId);
  return *oId ? S_OK : E_OUTOFMEMORY;
}

// Reference form. When the hook does not let the call proceed, oId is emptied before the hook's
// code is returned, so a value left from an earlier call cannot pass for this id.
HRESULT GetIdCall(std::string_view iId, ZEQString& oId) {
  auto outcome = ZEQEnterCall("ZEQPLMBaseObject::GetId", iId);
  if (!outcome.Proceed()) {
    oId = ZEQString();
    return outcome.hr;
  }
  oId = ZEQString(iId);
  return S_OK;
}

// Pointer form. On success *oId is a newly allocated string handed over to the caller. It is set
// to null before the hook runs, so a call stopped there leaves null and not an old pointer.
HRESULT GetIdCall(std::string_view iId, ZEQString** oId) {
  if (oId == nullptr) return E_INVALIDARG;
  *oId = nullptr;
  auto outcome = ZEQEnterCall("ZEQPLMBaseObject::GetId", iId);
  if (!outcome.Proceed()) return outcome.hr;
  return GiveId(iId, oId);
}

// An adapter view answers its own interfaces and those of the base.
template <class View>
HRESULT ViewQueryInterface(View* iView, bool iExtension, const IID& iIID, void** oObject) {
  if (oObject == nullptr) return E_INVALIDARG;
  // AdpType passes iExtension as false, so a request for IID_ZEQIAdpExtType goes on to the base
  // class there, while AdpExtType answers to both interfaces.
  bool answers = iIID == IID_ZEQIAdpType || (iExtension && iIID == IID_ZEQIAdpExtType);
  // The qualified name calls the base version directly. A plain virtual call would return to the
  // view's own override, which calls this template again without end.
  if (!answers) return iView->ZEQBaseUnknown::QueryInterface(iIID, oObject);
  // The caller gets one more reference to the same view and has to release it.
  iView->AddRef();
  *oObject = iView;
  return S_OK;
}

}  // namespace

// PLMType

ZEQPLMType* PLMType::Create(const ZEQSnapshotPtr& iSnapshot, int iIndex) {
  // The object keeps a snapshot and an index, not a pointer to the entry. A missing snapshot or a
  // negative index gives null, so callers can pass on a link that leads nowhere and test the
  // result. The upper bound is not tested, so the index must come from this same snapshot.
  if (!iSnapshot || iIndex < 0) return nullptr;
  return new (std::nothrow) PLMType(iSnapshot, iIndex);
}

HRESULT PLMType::GetId(ZEQString& oId) const {
  return GetIdCall(_pSnapshot->TypeLinks(_Index).Id(), oId);
}

HRESULT PLMType::GetId(ZEQString** oId) const {
  return GetIdCall(_pSnapshot->TypeLinks(_Index).Id(), oId);
}

HRESULT PLMType::GetTypeId(ZEQPLMTypeId* oTypeId) const {
  if (oTypeId == nullptr) return E_INVALIDARG;
  auto outcome = ZEQEnterCall("ZEQPLMType::GetTypeId", Entry().id);
  if (!outcome.Proceed()) {
    *oTypeId = ZEQPLMTypeId();
    return outcome.hr;
  }
  const ZEQModelSnapshot::Type& links = _pSnapshot->TypeLinks(_Index);
  oTypeId->Assign(links.Core(), links.Modeler(), links.Custo());
  // Assign clears _NamesFail, so the flag has to be copied after it. In the other order GetNames
  // would succeed for a type whose entry says that its names fail.
  oTypeId->_NamesFail = Entry().typeIdNamesFail;
  return S_OK;
}

HRESULT PLMType::GetCoreType(ZEQPLMCoreType* oCoreType) const {
  if (oCoreType == nullptr) return E_INVALIDARG;
  auto outcome = ZEQEnterCall("ZEQPLMType::GetCoreType", Entry().id);
  if (!outcome.Proceed()) return outcome.hr;
  int coreType = Entry().coreType;
  // The entry holds a plain int, so it is compared with the first and last enumerators before the
  // cast. A value outside them gives E_FAIL and leaves *oCoreType as it was.
  if (coreType < ZEQPLMCoreType_Reference || coreType > ZEQPLMCoreType_Port) return E_FAIL;
  *oCoreType = static_cast<ZEQPLMCoreType>(coreType);
  return S_OK;
}

// The hook has three outcomes here. A failure returns its code with *oList null, an empty outcome
// succeeds with a new list that holds nothing, and otherwise the list is built from the type's
// attributes and iMask. A null list after the last two is reported as E_OUTOFMEMORY.
HRESULT PLMType::ListAttributes(short iMask, ZEQListPtrZEQPLMAttribute** oList) const {
  if (oList == nullptr) return E_INVALIDARG;
  *oList = nullptr;
  auto outcome = ZEQEnterCall("ZEQPLMType::ListAttributes", Entry().id, iMask);
  if (outcome.Fail()) return outcome.hr;
  if (outcome.Empty()) {
    *oList = new (std::nothrow) ZEQListPtrZEQPLMAttribute();
  } else {
    *oList = NewAttributeList(_pSnapshot, _Index, iMask, false);
  }
  return *oList ? S_OK : E_OUTOFMEMORY;
}

// There is no error code to return, so a call stopped by the hook reads as 0, just like an entry
// whose visible value is 0.
int PLMType::IsVisible(int iFlag) const {
  auto outcome = ZEQEnterCall("ZEQPLMType::IsVisible", Entry().id, iFlag);
  if (!outcome.Proceed()) return 0;
  return Entry().visible;
}

// The adapter views are separate objects made on request, so two successful requests for one
// adapter interface create two views. A view works from the snapshot and index and does not refer
// back to this object. The model decides which views exist: hasExtensionView governs one and
// adapter the other, so a type may have either without the other.
HRESULT PLMType::QueryInterface(const IID& iIID, void** oObject) {
  if (oObject == nullptr) return E_INVALIDARG;
  *oObject = nullptr;
  auto outcome = ZEQEnterCall("ZEQPLMType::QueryInterface", Entry().id, IIDText(iIID));
  if (!outcome.Proceed()) return outcome.hr;
  if (iIID == IID_ZEQIAdpExtType) {
    if (!_pSnapshot->TypeLinks(_Index).hasExtensionView) return E_NOINTERFACE;
    *oObject = AdpExtType::Create(_pSnapshot, _Index);
    return *oObject ? S_OK : E_OUTOFMEMORY;
  }
  if (iIID == IID_ZEQIAdpType) {
    if (!Entry().adapter) return E_NOINTERFACE;
    *oObject = AdpType::Create(_pSnapshot, _Index);
    return *oObject ? S_OK : E_OUTOFMEMORY;
  }
  return ZEQPLMType::QueryInterface(iIID, oObject);
}

ZEQMetaClass* PLMType::GetMetaObject() const { return MetaPLMType(); }

// PLMAttribute

ZEQPLMAttribute* PLMAttribute::Create(const ZEQSnapshotPtr& iSnapshot, int iType, int iAttribute,
                                      bool iZorbel) {
  if (!iSnapshot || iType < 0 || iAttribute < 0) return nullptr;
  return new (std::nothrow) PLMAttribute(iSnapshot, iType, iAttribute, iZorbel);
}

// _Zorbel selects the attribute list that _Attribute counts in, so the same number can mean
// another attribute when the flag differs. The subscript is unchecked and Create rejects only
// negative values, so the index must come from that same list.
const std::string& PLMAttribute::Id() const {
  return AttributesOf(_pSnapshot->TypeAt(_Type), _Zorbel)[static_cast<std::size_t>(_Attribute)].id;
}

HRESULT PLMAttribute::GetId(ZEQString& oId) const { return GetIdCall(Id(), oId); }

HRESULT PLMAttribute::GetId(ZEQString** oId) const { return GetIdCall(Id(), oId); }

ZEQMetaClass* PLMAttribute::GetMetaObject() const { return MetaPLMAttribute(); }

// PLMEnvironment

ZEQPLMEnvironment* PLMEnvironment::Create(const ZEQSnapshotPtr& iSnapshot, int iIndex) {
  if (!iSnapshot || iIndex < 0) return nullptr;
  return new (std::nothrow) PLMEnvironment(iSnapshot, iIndex);
}

HRESULT PLMEnvironment::GetId(ZEQString& oId) const { return GetIdCall(Entry().id, oId); }

HRESULT PLMEnvironment::GetId(ZEQString** oId) const { return GetIdCall(Entry().id, oId); }

HRESULT PLMEnvironment::ListUsableModelers(ZEQListValZEQString& oModelers) const {
  auto outcome = ZEQEnterCall("ZEQPLMEnvironment::ListUsableModelers", Entry().id);
  if (!outcome.Proceed()) return outcome.hr;
  // Modelers are added behind whatever oModelers already holds, so a caller that reuses a list has
  // to empty it first.
  for (const std::string& modeler : Entry().usableModelers) oModelers.Append(ZEQString(modeler));
  return S_OK;
}

HRESULT PLMEnvironment::GetUsableTypes(const ZEQString& iModeler, const ZEQString& iCoreType,
                                       ZEQListPtrZEQPLMType& oTypes) const {
  auto outcome = ZEQEnterCall("ZEQPLMEnvironment::GetUsableTypes", Entry().id, iModeler, iCoreType);
  if (!outcome.Proceed()) return outcome.hr;
  const auto& usableTypes = _pSnapshot->EnvironmentLinks(_Index).usableTypes;
  auto found =
      usableTypes.find(ZEQModelSnapshot::UsableTypesKey(iModeler.View(), iCoreType.View()));
  // A modeler and core type pair without an entry is an ordinary answer: S_OK, with nothing
  // appended.
  if (found != usableTypes.end()) AppendTypes(_pSnapshot, found->second, oTypes);
  return S_OK;
}

// A list that the environment holds for this type replaces the type's own extensions, even when
// that list is empty; the two are not merged. The type's own extensions serve only when the
// environment has no entry for it, and an id unknown to the snapshot gives S_OK with nothing
// appended.
HRESULT PLMEnvironment::GetUsableExtensions(const ZEQPLMType* iType,
                                            ZEQListPtrZEQPLMType& oExtensions) const {
  auto outcome = ZEQEnterCall("ZEQPLMEnvironment::GetUsableExtensions", Entry().id,
                              zeq_internal::Lazy([&] { return TypeText(iType); }));
  if (!outcome.Proceed()) return outcome.hr;
  // Tested after the hook, so that a call with a null type is still seen by it. TypeText may
  // therefore run on null and has to accept it.
  if (iType == nullptr) return E_INVALIDARG;
  std::string typeId = TypeText(iType);
  const auto& usableExtensions = _pSnapshot->EnvironmentLinks(_Index).usableExtensions;
  auto found = usableExtensions.find(typeId);
  if (found != usableExtensions.end()) {
    AppendTypes(_pSnapshot, found->second, oExtensions);
    return S_OK;
  }
  // The type is looked up again by its id because iType may belong to another snapshot, where the
  // same index can stand for a different type.
  int type = _pSnapshot->FindType(typeId);
  if (type >= 0) AppendTypes(_pSnapshot, _pSnapshot->TypeLinks(type).extensions, oExtensions);
  return S_OK;
}

ZEQMetaClass* PLMEnvironment::GetMetaObject() const { return MetaPLMEnvironment(); }

// Adapter views

ZEQIAdpType* AdpType::Create(const ZEQSnapshotPtr& iSnapshot, int iIndex) {
  if (!iSnapshot || iIndex < 0) return nullptr;
  return new (std::nothrow) AdpType(iSnapshot, iIndex);
}

HRESULT AdpType::GetTypeName(ZEQString& oName) const {
  const std::string& id = _pSnapshot->TypeAt(_Index).id;
  auto outcome = ZEQEnterCall("ZEQIAdpType::GetTypeName", id);
  if (!outcome.Proceed()) {
    oName = ZEQString();
    return outcome.hr;
  }
  oName = ZEQString(id);
  return S_OK;
}

HRESULT AdpType::QueryInterface(const IID& iIID, void** oObject) {
  return ViewQueryInterface(this, false, iIID, oObject);
}

ZEQMetaClass* AdpType::GetMetaObject() const { return MetaIAdpType(); }

ZEQIAdpExtType* AdpExtType::Create(const ZEQSnapshotPtr& iSnapshot, int iIndex) {
  if (!iSnapshot || iIndex < 0) return nullptr;
  return new (std::nothrow) AdpExtType(iSnapshot, iIndex);
}

HRESULT AdpExtType::GetTypeName(ZEQString& oName) const {
  const std::string& id = _pSnapshot->TypeAt(_Index).id;
  // The hook receives the name of the ZEQIAdpType method, the same one that AdpType::GetTypeName
  // passes, so both views count as one call for it.
  auto outcome = ZEQEnterCall("ZEQIAdpType::GetTypeName", id);
  if (!outcome.Proceed()) {
    oName = ZEQString();
    return outcome.hr;
  }
  oName = ZEQString(id);
  return S_OK;
}

HRESULT AdpExtType::QueryInterface(const IID& iIID, void** oObject) {
  return ViewQueryInterface(this, true, iIID, oObject);
}

ZEQMetaClass* AdpExtType::GetMetaObject() const { return MetaIAdpExtType(); }

}  // namespace zeq_metadata

using zeq_metadata::EntryRef;

namespace {

// The two view classes of this program give their snapshot and index directly, which keeps the
// result in the snapshot they were made from and avoids a GetTypeName call through the hook.
// Another implementation of the interface is known only by its name, which is looked up in the
// current snapshot. iAdpType must not be null, and callers must test the result before using its
// index.
EntryRef ResolveAdpType(ZEQIAdpType* iAdpType) {
  if (auto* view = dynamic_cast<zeq_metadata::AdpType*>(iAdpType)) {
    return {view->Snapshot(), view->Index()};
  }
  if (auto* view = dynamic_cast<zeq_metadata::AdpExtType*>(iAdpType)) {
    return {view->Snapshot(), view->Index()};
  }
  ZEQString name;
  if (FAILED(iAdpType->GetTypeName(name))) return {};
  const ZEQSnapshotPtr& snapshot = zeq_standin::CurrentSnapshot();
  if (!snapshot) return {};
  int index = snapshot->FindType(name.View());
  return {snapshot, index};
}

// Describes the argument for the hook, which runs before the null check of GetPLMTypeFromAdpType,
// hence the "null" case. A view that cannot be resolved reads "?".
std::string AdpTypeText(ZEQIAdpType* iAdpType) {
  if (iAdpType == nullptr) return "null";
  EntryRef entry = ResolveAdpType(iAdpType);
  return entry ? entry.snapshot->TypeAt(entry.index).id : std::string("?");
}

}  // namespace

// ZEQPLMType statics

HRESULT ZEQPLMType::GetAdpTypeFromPLMType(ZEQPLMType* iType, ZEQIAdpType*& oAdpType) {
  oAdpType = nullptr;
  auto outcome = ZEQEnterCall("ZEQPLMType::GetAdpTypeFromPLMType",
                              zeq_internal::Lazy([&] { return zeq_metadata::TypeText(iType); }));
  if (!outcome.Proceed()) return outcome.hr;
  if (iType == nullptr) return E_INVALIDARG;
  EntryRef entry = zeq_metadata::ResolveType(iType);
  // A type without an adapter gives E_FAIL here, whereas PLMType::QueryInterface answers
  // E_NOINTERFACE for the same condition.
  if (!entry || !entry.snapshot->TypeAt(entry.index).adapter) return E_FAIL;
  oAdpType = zeq_metadata::AdpType::Create(entry.snapshot, entry.index);
  return oAdpType ? S_OK : E_OUTOFMEMORY;
}

HRESULT ZEQPLMType::GetPLMTypeFromAdpType(ZEQIAdpType* iAdpType, ZEQPLMType*& oType) {
  oType = nullptr;
  auto outcome = ZEQEnterCall("ZEQPLMType::GetPLMTypeFromAdpType",
                              zeq_internal::Lazy([&] { return AdpTypeText(iAdpType); }));
  if (!outcome.Proceed()) return outcome.hr;
  if (iAdpType == nullptr) return E_INVALIDARG;
  EntryRef entry = ResolveAdpType(iAdpType);
  if (!entry) return E_FAIL;
  oType = zeq_metadata::PLMType::Create(entry.snapshot, entry.index);
  return oType ? S_OK : E_OUTOFMEMORY;
}

// ZEQPLMTypeId

ZEQPLMTypeId::ZEQPLMTypeId(ZEQString iCoreTypeName, ZEQString iModelerName, ZEQString iCustoName)
    : _CoreTypeName(std::move(iCoreTypeName)),
      _ModelerName(std::move(iModelerName)),
      _CustoName(std::move(iCustoName)) {}

// Clears _NamesFail along with the new names, so an identifier that is assigned again does not
// keep the failure of its previous type.
void ZEQPLMTypeId::Assign(std::string_view iCoreTypeName, std::string_view iModelerName,
                          std::string_view iCustoName) {
  _CoreTypeName.Assign(iCoreTypeName);
  _ModelerName.Assign(iModelerName);
  _CustoName.Assign(iCustoName);
  _NamesFail = false;
}

namespace {

// Reads the names through the separate getters. GetNames would enter the hook again while the
// hook's own argument is being built.
std::string TypeIdText(const ZEQPLMTypeId& iTypeId) {
  return iTypeId.GetCoreTypeName().Std() + "/" + iTypeId.GetModelerName().Std() + "/" +
         iTypeId.GetCustoName().Std();
}

}  // namespace

// The outputs run from custo to core type, the reverse of the constructor and Assign. All three
// are strings, so a swapped argument compiles without complaint.
HRESULT ZEQPLMTypeId::GetNames(ZEQString& oCustoName, ZEQString& oModelerName,
                               ZEQString& oCoreTypeName) const {
  auto outcome =
      ZEQEnterCall("ZEQPLMTypeId::GetNames", zeq_internal::Lazy([&] { return TypeIdText(*this); }));
  // _NamesFail counts only when the hook lets the call proceed; an empty outcome still succeeds
  // with three empty names. On failure the outputs keep their values.
  if (outcome.Fail() || (outcome.Proceed() && _NamesFail)) {
    return outcome.Fail() ? outcome.hr : E_FAIL;
  }
  if (outcome.Empty()) {
    oCustoName = ZEQString();
    oModelerName = ZEQString();
    oCoreTypeName = ZEQString();
    return S_OK;
  }
  oCustoName = _CustoName;
  oModelerName = _ModelerName;
  oCoreTypeName = _CoreTypeName;
  return S_OK;
}

// Compares the three names and leaves _NamesFail out, so two identifiers can be equal although
// GetNames fails for just one of them.
bool operator==(const ZEQPLMTypeId& iA, const ZEQPLMTypeId& iB) {
  return iA._CoreTypeName == iB._CoreTypeName && iA._ModelerName == iB._ModelerName &&
         iA._CustoName == iB._CustoName;
}

// ZEQPLMRepositoryName

ZEQPLMRepositoryName::ZEQPLMRepositoryName(const char* iProvider)
    : _IsNull(iProvider == nullptr), _Provider(iProvider) {}

// ZEQPLMTypeH

ZEQPLMTypeH::ZEQPLMTypeH(ZEQPLMType* iType) : _pPLMType(iType), _pIType(nullptr) {
  // The handle holds its own reference to whichever type it was given, and the destructor gives it
  // back. A null type is accepted and makes a null handle.
  if (_pPLMType) _pPLMType->AddRef();
}

ZEQPLMTypeH::ZEQPLMTypeH(ZEQIType* iType) : _pPLMType(nullptr), _pIType(iType) {
  if (_pIType) _pIType->AddRef();
}

ZEQPLMTypeH::~ZEQPLMTypeH() {
  if (_pPLMType) _pPLMType->Release();
  if (_pIType) _pIType->Release();
}

namespace {

std::string HandleText(const ZEQPLMType* iPLMType, const ZEQIType* iIType) {
  if (iPLMType) return zeq_metadata::TypeText(iPLMType);
  return zeq_metadata::DictTypeText(iIType);
}

}  // namespace

// Returns the stored dictionary type if the handle was made from one, otherwise follows the
// platform type's link in its snapshot. Either way the caller receives a reference of its own to
// release.
HRESULT ZEQPLMTypeH::GetIType(ZEQIType*& oType) const {
  oType = nullptr;
  auto outcome = ZEQEnterCall("ZEQPLMTypeH::GetIType",
                              zeq_internal::Lazy([&] { return HandleText(_pPLMType, _pIType); }));
  if (!outcome.Proceed()) return outcome.hr;
  if (_pIType) {
    _pIType->AddRef();
    oType = _pIType;
    return S_OK;
  }
  EntryRef entry = zeq_metadata::ResolveType(_pPLMType);
  if (!entry) return E_FAIL;
  oType = zeq_metadata::DictType::Create(entry.snapshot,
                                         entry.snapshot->TypeLinks(entry.index).dictType);
  return oType ? S_OK : E_FAIL;
}

HRESULT ZEQPLMTypeH::GetPLMType(ZEQPLMType*& oType) const {
  oType = nullptr;
  auto outcome = ZEQEnterCall("ZEQPLMTypeH::GetPLMType",
                              zeq_internal::Lazy([&] { return HandleText(_pPLMType, _pIType); }));
  if (!outcome.Proceed()) return outcome.hr;
  if (_pPLMType) {
    _pPLMType->AddRef();
    oType = _pPLMType;
    return S_OK;
  }
  EntryRef entry = zeq_metadata::ResolveDictType(_pIType);
  if (!entry) return E_FAIL;
  // A dictionary type need not have a platform type. With a negative link PLMType::Create returns
  // null, which is why the result below is E_FAIL and not E_OUTOFMEMORY.
  oType = zeq_metadata::PLMType::Create(entry.snapshot,
                                        entry.snapshot->DictTypeLinks(entry.index).plmType);
  return oType ? S_OK : E_FAIL;
}

bool ZEQPLMTypeH::IsNull() const { return _pPLMType == nullptr && _pIType == nullptr; }
