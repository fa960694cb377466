// The stand-in's concrete metadata objects. Each one is a view of one entry
// of a compiled model (ZEQModelSnapshot): it holds the snapshot, which keeps
// the model alive, and the entry's position. Objects are created fresh at
// each hand-out with one reference for the receiver; the stand-in keeps none.
//
// The Create functions give null for position -1 (a reference the model does
// not define) and when memory runs out.
#ifndef ZEQ_METADATA_OBJECTS_H
#define ZEQ_METADATA_OBJECTS_H

#include <string>

#include "ZEQIAdpExtType.h"
#include "ZEQIAdpType.h"
#include "ZEQIPLMCompMetaDataService.h"
#include "ZEQIType.h"
#include "ZEQITypeDictionaryInternal.h"
#include "ZEQPLMAttribute.h"
#include "ZEQPLMEnvironment.h"
#include "ZEQPLMType.h"
#include "standin/ZEQModelSnapshot.h"

class ZEQMetaClass;

namespace zeq_metadata {

// Class descriptions of the platform interfaces; the concrete objects answer
// with the one of the interface they implement.
ZEQMetaClass* MetaPLMBaseObject();
ZEQMetaClass* MetaPLMType();
ZEQMetaClass* MetaPLMAttribute();
ZEQMetaClass* MetaPLMEnvironment();
ZEQMetaClass* MetaCompMetaDataService();
ZEQMetaClass* MetaIType();
ZEQMetaClass* MetaITypeDictionary();
ZEQMetaClass* MetaITypeDictionaryInternal();
ZEQMetaClass* MetaIAdpType();
ZEQMetaClass* MetaIAdpExtType();

class PLMType final : public ZEQPLMType {
 public:
  static ZEQPLMType* Create(const ZEQSnapshotPtr& iSnapshot, int iIndex);

  HRESULT GetId(ZEQString& oId) const override;
  HRESULT GetId(ZEQString** oId) const override;
  HRESULT GetTypeId(ZEQPLMTypeId* oTypeId) const override;
  HRESULT GetCoreType(ZEQPLMCoreType* oCoreType) const override;
  HRESULT ListAttributes(short iMask, ZEQListPtrZEQPLMAttribute** oList) const override;
  int IsVisible(int iFlag) const override;
  HRESULT QueryInterface(const IID& iIID, void** oObject) override;
  ZEQMetaClass* GetMetaObject() const override;

  const ZEQSnapshotPtr& Snapshot() const { return _pSnapshot; }
  int Index() const { return _Index; }
  const ZEQModelType& Entry() const { return _pSnapshot->TypeAt(_Index); }

 private:
  PLMType(const ZEQSnapshotPtr& iSnapshot, int iIndex) : _pSnapshot(iSnapshot), _Index(iIndex) {}
  ~PLMType() override = default;

  ZEQSnapshotPtr _pSnapshot;
  int _Index;
};

class PLMAttribute final : public ZEQPLMAttribute {
 public:
  // iZorbel: an entry of the type's zorbelAttributes rather than its
  // attributes.
  static ZEQPLMAttribute* Create(const ZEQSnapshotPtr& iSnapshot, int iType, int iAttribute,
                                 bool iZorbel);

  HRESULT GetId(ZEQString& oId) const override;
  HRESULT GetId(ZEQString** oId) const override;
  ZEQMetaClass* GetMetaObject() const override;

  // The type whose listing handed it out.
  const std::string& ListingTypeId() const { return _pSnapshot->TypeAt(_Type).id; }

 private:
  PLMAttribute(const ZEQSnapshotPtr& iSnapshot, int iType, int iAttribute, bool iZorbel)
      : _pSnapshot(iSnapshot), _Type(iType), _Attribute(iAttribute), _Zorbel(iZorbel) {}
  ~PLMAttribute() override = default;
  const std::string& Id() const;

  ZEQSnapshotPtr _pSnapshot;
  int _Type;
  int _Attribute;
  bool _Zorbel;
};

class PLMEnvironment final : public ZEQPLMEnvironment {
 public:
  static ZEQPLMEnvironment* Create(const ZEQSnapshotPtr& iSnapshot, int iIndex);

  HRESULT GetId(ZEQString& oId) const override;
  HRESULT GetId(ZEQString** oId) const override;
  HRESULT ListUsableModelers(ZEQListValZEQString& oModelers) const override;
  HRESULT GetUsableTypes(const ZEQString& iModeler, const ZEQString& iCoreType,
                         ZEQListPtrZEQPLMType& oTypes) const override;
  HRESULT GetUsableExtensions(const ZEQPLMType* iType,
                              ZEQListPtrZEQPLMType& oExtensions) const override;
  ZEQMetaClass* GetMetaObject() const override;

 private:
  PLMEnvironment(const ZEQSnapshotPtr& iSnapshot, int iIndex)
      : _pSnapshot(iSnapshot), _Index(iIndex) {}
  ~PLMEnvironment() override = default;
  const ZEQModelEnvironment& Entry() const { return _pSnapshot->EnvironmentAt(_Index); }

  ZEQSnapshotPtr _pSnapshot;
  int _Index;
};

class CompMetaDataService final : public ZEQIPLMCompMetaDataService {
 public:
  static ZEQIPLMCompMetaDataService* Create(const ZEQSnapshotPtr& iSnapshot);

  HRESULT ListEnvironments(ZEQListValZEQString& oNames, ZEQListValZEQUnicodeString& oNLSNames,
                           const ZEQPLMRepositoryName& iRepository) override;
  HRESULT FindEnvironment(const ZEQString& iName, ZEQPLMEnvironment*& oEnvironment,
                          const ZEQPLMRepositoryName& iRepository) override;
  HRESULT GetEnvironment(const ZEQString& iName, ZEQPLMEnvironment*& oEnvironment,
                         const ZEQPLMRepositoryName& iRepository) override;
  HRESULT ListModelers(ZEQListValZEQString& oNames, ZEQListValZEQUnicodeString& oNLSNames,
                       const ZEQPLMRepositoryName& iRepository) override;
  HRESULT GetPLMTypeFromId(const ZEQPLMTypeId& iTypeId, ZEQPLMType*& oType,
                           const ZEQPLMRepositoryName& iRepository, int iFlag) override;
  ZEQMetaClass* GetMetaObject() const override;

 private:
  explicit CompMetaDataService(const ZEQSnapshotPtr& iSnapshot) : _pSnapshot(iSnapshot) {}
  ~CompMetaDataService() override = default;
  // The provider whose environments a repository lists: a null or empty
  // provider names the connected one.
  const std::string& ProviderOf(const ZEQPLMRepositoryName& iRepository) const;
  bool ListedFor(int iEnvironment, const std::string& iProvider) const;

  ZEQSnapshotPtr _pSnapshot;
};

class DictType final : public ZEQIType {
 public:
  static ZEQIType* Create(const ZEQSnapshotPtr& iSnapshot, int iIndex);
  // A handle that adopts the new object's one reference (null for -1).
  static ZEQIType_var CreateVar(const ZEQSnapshotPtr& iSnapshot, int iIndex);

  ZEQUnicodeString GetTypeName() const override;
  HRESULT GetParentType(ZEQIType_var& oParent) const override;
  HRESULT ListRelatedTypes(ZEQListValZEQIType_var& oTypes) const override;
  HRESULT QueryInterface(const IID& iIID, void** oObject) override;
  ZEQMetaClass* GetMetaObject() const override;

  const ZEQSnapshotPtr& Snapshot() const { return _pSnapshot; }
  int Index() const { return _Index; }
  const ZEQModelDictType& Entry() const { return _pSnapshot->DictTypeAt(_Index); }

 private:
  DictType(const ZEQSnapshotPtr& iSnapshot, int iIndex) : _pSnapshot(iSnapshot), _Index(iIndex) {}
  ~DictType() override = default;

  ZEQSnapshotPtr _pSnapshot;
  int _Index;
};

class TypeDictionary final : public ZEQITypeDictionaryInternal {
 public:
  static ZEQITypeDictionaryInternal* Create(const ZEQSnapshotPtr& iSnapshot);

  HRESULT ListTypesInPackages(const ZEQListValZEQUnicodeString& iPackages,
                              ZEQListValZEQIType_var& oTypes, int iFlag) override;
  HRESULT CollectRelatedTypes(const ZEQIType_var& iType, ZEQListValZEQIType_var& oTypes,
                              unsigned char iFlag) override;
  ZEQMetaClass* GetMetaObject() const override;

 private:
  explicit TypeDictionary(const ZEQSnapshotPtr& iSnapshot) : _pSnapshot(iSnapshot) {}
  ~TypeDictionary() override = default;

  ZEQSnapshotPtr _pSnapshot;
};

// Adapter views of a platform type; an extension type's view also answers
// IID_ZEQIAdpExtType.
class AdpType final : public ZEQIAdpType {
 public:
  static ZEQIAdpType* Create(const ZEQSnapshotPtr& iSnapshot, int iIndex);

  HRESULT GetTypeName(ZEQString& oName) const override;
  HRESULT QueryInterface(const IID& iIID, void** oObject) override;
  ZEQMetaClass* GetMetaObject() const override;

  const ZEQSnapshotPtr& Snapshot() const { return _pSnapshot; }
  int Index() const { return _Index; }

 private:
  AdpType(const ZEQSnapshotPtr& iSnapshot, int iIndex) : _pSnapshot(iSnapshot), _Index(iIndex) {}
  ~AdpType() override = default;

  ZEQSnapshotPtr _pSnapshot;
  int _Index;
};

class AdpExtType final : public ZEQIAdpExtType {
 public:
  static ZEQIAdpExtType* Create(const ZEQSnapshotPtr& iSnapshot, int iIndex);

  HRESULT GetTypeName(ZEQString& oName) const override;
  HRESULT QueryInterface(const IID& iIID, void** oObject) override;
  ZEQMetaClass* GetMetaObject() const override;

  const ZEQSnapshotPtr& Snapshot() const { return _pSnapshot; }
  int Index() const { return _Index; }

 private:
  AdpExtType(const ZEQSnapshotPtr& iSnapshot, int iIndex) : _pSnapshot(iSnapshot), _Index(iIndex) {}
  ~AdpExtType() override = default;

  ZEQSnapshotPtr _pSnapshot;
  int _Index;
};

// An entry of a model found from an object the caller gave: the stand-in's
// own objects carry theirs; another implementation of the interface is
// looked up by identifier (or name) in the model in force. The snapshot is
// referred to, not shared (no reference count moves): it belongs to the
// object given or to the stand-in, and both outlive the call.
const ZEQSnapshotPtr& NoSnapshot();
struct EntryRef {
  const ZEQSnapshotPtr& snapshot = NoSnapshot();
  int index = -1;
  explicit operator bool() const { return snapshot && index >= 0; }
};
EntryRef ResolveType(const ZEQPLMType* iType);
EntryRef ResolveDictType(const ZEQIType* iType);

// Journal text of an object argument: its identifier or name, "null".
std::string TypeText(const ZEQPLMType* iType);
std::string DictTypeText(const ZEQIType* iType);
std::string ListText(const ZEQListValZEQString* iList);
std::string ListText(const ZEQListValZEQUnicodeString* iList);

// Appends the platform types at iPositions (null entries for -1), each with
// one reference for the receiver.
void AppendTypes(const ZEQSnapshotPtr& iSnapshot, ZEQModelSnapshot::Positions iPositions,
                 ZEQListPtrZEQPLMType& oTypes);
void AppendDictTypes(const ZEQSnapshotPtr& iSnapshot, ZEQModelSnapshot::Positions iPositions,
                     ZEQListValZEQIType_var& oTypes);
// A new list of the type's attributes under iMask, or null when memory runs
// out.
// iZorbel: the list of ListAttributesForZorbel.
ZEQListPtrZEQPLMAttribute* NewAttributeList(const ZEQSnapshotPtr& iSnapshot, int iType, short iMask,
                                            bool iZorbel);
// The attribute entries of a type for one listing.
const std::vector<ZEQModelAttribute>& AttributesOf(const ZEQModelType& iType, bool iZorbel);

}  // namespace zeq_metadata

#endif
