// Class descriptions of the metadata interfaces and the helpers shared by
// the metadata services.
#include <new>
#include <typeinfo>

#include "ZEQCallHook.h"
#include "ZEQMetaClass.h"
#include "metadata/ZEQMetadataObjects.h"
#include "standin/ZEQStandInState.h"

namespace zeq_metadata {

namespace {

// Supplies the class descriptions of the platform interfaces and translates between caller objects
// and entries of a compiled model. A Meta function calls Register once, on first use, and its base
// description is registered before it because the base is an argument. ResolveType and
// ResolveDictType go from an object to a snapshot and index; AppendTypes, AppendDictTypes and
// NewAttributeList go back from positions to new objects. The text helpers accept null and word an
// argument for the call hook.
ZEQMetaClass* Register(const char* iName, const ZEQMetaClass* iBase) {
  qfn::internal::om_guard guard;
  return qfn::internal::fct_RetrieveMetaObject(iName, ZEQTypeOfClass_Interface, iBase, "ZEQNull",
                                               "ZEQStandIn", 0);
}

// A null list gives "null" and an empty one "[]", so the two stay distinct; the values a and b
// give "[a, b]".
template <class List>
std::string JoinList(const List* iList) {
  if (iList == nullptr) return "null";
  std::string text = "[";
  bool first = true;
  for (const auto& value : *iList) {
    if (!first) text += ", ";
    text += zeq_internal::ToText(value);
    first = false;
  }
  return text + "]";
}

}  // namespace

// Base sits inside the static's initializer, so it is evaluated on the first call only:
// MetaIAdpExtType() first runs MetaIAdpType(), which in turn runs ZEQBaseUnknown::MetaObject(). A
// Base that led back to its own function would re-enter an unfinished static initialization.
#define ZEQ_INTERFACE_META(Function, Name, Base)               \
  ZEQMetaClass* Function() {                                   \
    static ZEQMetaClass* const s_pMeta = Register(Name, Base); \
    return s_pMeta;                                            \
  }

ZEQ_INTERFACE_META(MetaPLMBaseObject, "ZEQPLMBaseObject", ZEQBaseUnknown::MetaObject())
ZEQ_INTERFACE_META(MetaPLMType, "ZEQPLMType", MetaPLMBaseObject())
ZEQ_INTERFACE_META(MetaPLMAttribute, "ZEQPLMAttribute", MetaPLMBaseObject())
ZEQ_INTERFACE_META(MetaPLMEnvironment, "ZEQPLMEnvironment", MetaPLMBaseObject())
ZEQ_INTERFACE_META(MetaCompMetaDataService, "ZEQIPLMCompMetaDataService",
                   ZEQBaseUnknown::MetaObject())
ZEQ_INTERFACE_META(MetaIType, "ZEQIType", ZEQBaseUnknown::MetaObject())
ZEQ_INTERFACE_META(MetaITypeDictionary, "ZEQITypeDictionary", ZEQBaseUnknown::MetaObject())
ZEQ_INTERFACE_META(MetaITypeDictionaryInternal, "ZEQITypeDictionaryInternal", MetaITypeDictionary())
ZEQ_INTERFACE_META(MetaIAdpType, "ZEQIAdpType", ZEQBaseUnknown::MetaObject())
ZEQ_INTERFACE_META(MetaIAdpExtType, "ZEQIAdpExtType", MetaIAdpType())

#undef ZEQ_INTERFACE_META

namespace {

// The stand-in's own object behind an interface pointer, or null. Both
// classes are final, so an exact type test answers as a dynamic_cast would,
// for the price of a pointer comparison on the usual path.
const PLMType* OwnType(const ZEQPLMType* iType) {
  // typeid of a dereferenced null pointer throws std::bad_typeid, so callers test for null first.
  return typeid(*iType) == typeid(PLMType) ? static_cast<const PLMType*>(iType) : nullptr;
}

const DictType* OwnDictType(const ZEQIType* iType) {
  return typeid(*iType) == typeid(DictType) ? static_cast<const DictType*>(iType) : nullptr;
}

}  // namespace

// EntryRef holds a reference and binds it here by default, so the empty handle needs static
// lifetime.
const ZEQSnapshotPtr& NoSnapshot() {
  static const ZEQSnapshotPtr s_None;
  return s_None;
}

EntryRef ResolveType(const ZEQPLMType* iType) {
  if (iType == nullptr) return {};
  // An own object answers from the snapshot it was created with, which need not be the current
  // one.
  if (const auto* own = OwnType(iType)) {
    return {own->Snapshot(), own->Index()};
  }
  ZEQString id;
  if (FAILED(iType->GetId(id))) return {};
  // This has to stay a reference: the returned EntryRef refers to it, and a local copy would be
  // gone once the function returns.
  const ZEQSnapshotPtr& snapshot = zeq_standin::CurrentSnapshot();
  if (!snapshot) return {};
  int index = snapshot->FindType(id.View());
  // A negative index needs no test here, because EntryRef then converts to false.
  return {snapshot, index};
}

EntryRef ResolveDictType(const ZEQIType* iType) {
  if (iType == nullptr) return {};
  if (const auto* own = OwnDictType(iType)) {
    return {own->Snapshot(), own->Index()};
  }
  const ZEQSnapshotPtr& snapshot = zeq_standin::CurrentSnapshot();
  if (!snapshot) return {};
  int index = snapshot->FindDictType(iType->GetTypeName().ConvertToChar().View());
  return {snapshot, index};
}

std::string TypeText(const ZEQPLMType* iType) {
  if (iType == nullptr) return "null";
  if (const auto* own = OwnType(iType)) return own->Entry().id;
  ZEQString id;
  iType->GetId(id);
  return id.Std();
}

std::string DictTypeText(const ZEQIType* iType) {
  if (iType == nullptr) return "null";
  if (const auto* own = OwnDictType(iType)) return own->Entry().name;
  return iType->GetTypeName().ConvertToChar().Std();
}

std::string ListText(const ZEQListValZEQString* iList) { return JoinList(iList); }
std::string ListText(const ZEQListValZEQUnicodeString* iList) { return JoinList(iList); }

void AppendTypes(const ZEQSnapshotPtr& iSnapshot, ZEQModelSnapshot::Positions iPositions,
                 ZEQListPtrZEQPLMType& oTypes) {
  // Adds to what the list already holds. Positions 4, -1, 7 append three entries, the middle one
  // null.
  for (int position : iPositions) oTypes.Append(PLMType::Create(iSnapshot, position));
}

void AppendDictTypes(const ZEQSnapshotPtr& iSnapshot, ZEQModelSnapshot::Positions iPositions,
                     ZEQListValZEQIType_var& oTypes) {
  for (int position : iPositions) oTypes.Append(DictType::CreateVar(iSnapshot, position));
}

const std::vector<ZEQModelAttribute>& AttributesOf(const ZEQModelType& iType, bool iZorbel) {
  // A type without zorbelAttributes falls back to its ordinary attributes. The result refers into
  // iType, which must outlive it.
  return iZorbel && iType.zorbelAttributes ? *iType.zorbelAttributes : iType.attributes;
}

ZEQListPtrZEQPLMAttribute* NewAttributeList(const ZEQSnapshotPtr& iSnapshot, int iType, short iMask,
                                            bool iZorbel) {
  const auto& attributes = AttributesOf(iSnapshot->TypeAt(iType), iZorbel);
  auto* list = new (std::nothrow) ZEQListPtrZEQPLMAttribute(static_cast<int>(attributes.size()));
  if (list == nullptr) return nullptr;
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    // One shared bit is enough: under iMask 2 an attribute with mask 6 is kept (6 & 2 = 2) and one
    // with mask 4 is skipped. An iMask of 0 gives an empty list.
    if ((attributes[i].mask & iMask) == 0) continue;
    // The index counts in the unfiltered list that AttributesOf chose, so iZorbel has to travel
    // with it.
    list->Append(PLMAttribute::Create(iSnapshot, iType, static_cast<int>(i), iZorbel));
  }
  return list;
}

}  // namespace zeq_metadata
