/*
 * Gives callers one object through which to browse a tree of environments, their types and the
 * types' attributes. Each level's parent node holds the cursor on its children, and this class
 * keeps nothing but the root, so each call walks down again from the root along the current
 * selections. An environment must therefore be current before a type can be selected, and a type
 * before an attribute. When a step of the walk finds no node, members returning HRESULT give
 * E_FAIL and those returning an index or count give a negative number.
 */
#include "ZEQImmMetadataEnv.h"

#include <new>

#include "ZEQLRXNavMetadataServices.h"
#include "ZEQMetaClass.h"
#include "nodes/ZEQImmEnvNode.h"
#include "nodes/ZEQImmTypeNode.h"
#include "tree/ZEQImmClassRegistration.h"

ZEQIMM_DEFINE_CLASS(ZEQImmMetadataEnv, ZEQBaseUnknown)

namespace {

// The walk's failure values for members that address the root directly
// while it is missing.
constexpr int kNoRootCount = static_cast<int>(E_FAIL);

// Returns null when memory runs out instead of throwing. The constructors store that null as it
// is, which is why the members below test _pRoot before using it.
ZEQImmEnvNode* CreateRoot(const ZEQString& iName, const ZEQString* iProviderName,
                          unsigned char iDeploymentExtSupported) {
  // Asked once: the root keeps the answer seen at construction.
  int zorbel = ZEQLRXNavMetadataServices::IsZorbelActivated() ? 1 : 0;
  auto* root =
      new (std::nothrow) ZEQImmEnvNode(&iName, nullptr, nullptr, zorbel, iDeploymentExtSupported);
  if (!root) return nullptr;
  if (iProviderName) root->SetProviderInContextName(*iProviderName);
  // In this mode the cursor is placed at index 1 at once, without the caller having called
  // SetEnvironment. Otherwise no selection is made here.
  if (zorbel) root->SetCurrent(1);
  return root;
}

}  // namespace

ZEQImmMetadataEnv::ZEQImmMetadataEnv(const ZEQString& iName, const ZEQString& iProviderName)
    : _pRoot(nullptr) {
  // A constructor has no status to return, so a failed creation shows only later, as the failure
  // result of the first member called.
  _pRoot = CreateRoot(iName, &iProviderName, 0);
}

ZEQImmMetadataEnv::ZEQImmMetadataEnv(const ZEQString& iName) : _pRoot(nullptr) {
  // Without a provider name the root's own setting is left untouched, which is not the same as
  // passing an empty name.
  _pRoot = CreateRoot(iName, nullptr, 0);
}

ZEQImmMetadataEnv::ZEQImmMetadataEnv(const ZEQString& iName, unsigned char iDeploymentExtSupported)
    : _pRoot(nullptr) {
  _pRoot = CreateRoot(iName, nullptr, iDeploymentExtSupported);
}

ZEQImmMetadataEnv::~ZEQImmMetadataEnv() {
  // The root is the one node this object owns. It is given up through Release, not delete, and
  // node pointers obtained from the walk must not be used afterwards.
  if (_pRoot) _pRoot->Release();
  _pRoot = nullptr;
}

const GUID& ZEQImmMetadataEnv::ClassId() {
  // Static because the function returns a reference, which must outlive the call. This all-zero
  // identifier is the answer when there is no meta object.
  static const GUID kNoClassId{};
  ZEQMetaClass* meta = MetaObject();
  return meta ? meta->GetClassId() : kNoClassId;
}

// No instance can be obtained this way; callers get null and have to use a constructor.
ZEQBaseUnknown* ZEQImmMetadataEnv::CreateItself() { return nullptr; }

// The walk. Nodes met on the way stay owned by their parents.

ZEQImmBaseNode* ZEQImmMetadataEnv::CurrentEnvironment() {
  if (!_pRoot) return nullptr;
  ZEQImmBaseNode* environment = nullptr;
  // The call may succeed and still leave environment null, so callers test the returned pointer.
  // They must not release it.
  if (FAILED(_pRoot->GetCurrentChild(environment))) return nullptr;
  return environment;
}

ZEQImmTypeNode* ZEQImmMetadataEnv::CurrentType() {
  ZEQImmBaseNode* environment = CurrentEnvironment();
  if (!environment) return nullptr;
  ZEQImmBaseNode* type = nullptr;
  if (FAILED(environment->GetCurrentChild(type)) || !type) return nullptr;
  // static_cast checks nothing at run time, so the kind is tested first. A current child of
  // another kind gives null, and attribute calls then behave as if no type were selected.
  if (!type->IsAKindOf("ZEQImmTypeNode")) return nullptr;
  return static_cast<ZEQImmTypeNode*>(type);
}

// Environments: the root holds the cursor.

HRESULT ZEQImmMetadataEnv::SetEnvironment(const ZEQString& iName) {
  if (!_pRoot) return E_FAIL;
  // Moving this cursor also changes which node the type and attribute members reach, since they
  // start from the current environment.
  return _pRoot->SetCurrentByName(iName);
}

HRESULT ZEQImmMetadataEnv::SetEnvironment(const ZEQUnicodeString& iNLSName) {
  if (!_pRoot) return E_FAIL;
  return _pRoot->SetCurrentByNLSName(iNLSName);
}

HRESULT ZEQImmMetadataEnv::SetEnvironment(int iIndex) {
  if (!_pRoot) return E_FAIL;
  // The index is passed on unchecked; its valid range is decided by the node. The same holds for
  // the index forms of SetType and SetAttribute.
  return _pRoot->SetCurrent(iIndex);
}

int ZEQImmMetadataEnv::GetEnvironment() {
  // E_FAIL cast to int is negative, so a missing root can be told from an empty one, whose count
  // is 0.
  if (!_pRoot) return kNoRootCount;
  return _pRoot->GetCurrent();
}

HRESULT ZEQImmMetadataEnv::GetEnvironment(ZEQString*& oName) {
  if (!_pRoot) return E_FAIL;
  return _pRoot->GetCurrentChildName(oName);
}

HRESULT ZEQImmMetadataEnv::GetEnvironment(ZEQUnicodeString*& oNLSName) {
  if (!_pRoot) return E_FAIL;
  return _pRoot->GetCurrentChildNLSName(oNLSName);
}

int ZEQImmMetadataEnv::GetEnvironments(ZEQListValZEQString*& oNames) {
  if (!_pRoot) return kNoRootCount;
  return _pRoot->GetChildNames(oNames);
}

int ZEQImmMetadataEnv::GetEnvironments(ZEQListValZEQUnicodeString*& oNLSNames) {
  if (!_pRoot) return -1;
  return _pRoot->GetChildNLSNames(oNLSNames);
}

int ZEQImmMetadataEnv::GetEnvironmentsCount() {
  if (!_pRoot) return kNoRootCount;
  return _pRoot->GetChildCount();
}

HRESULT ZEQImmMetadataEnv::RemoveEnvironment(const ZEQString& iName) {
  if (!_pRoot) return E_FAIL;
  // Removal goes by name straight to the root and does not select the environment first.
  return _pRoot->RemoveChild(iName);
}

// Types: the current environment holds the cursor.

HRESULT ZEQImmMetadataEnv::SetType(const ZEQString& iName) {
  ZEQImmBaseNode* environment = CurrentEnvironment();
  if (!environment) return E_FAIL;
  // The type cursor belongs to the environment node, so each environment has its own. Nothing in
  // this class resets it when another environment becomes current.
  return environment->SetCurrentByName(iName);
}

HRESULT ZEQImmMetadataEnv::SetType(const ZEQUnicodeString& iNLSName) {
  ZEQImmBaseNode* environment = CurrentEnvironment();
  if (!environment) return E_FAIL;
  return environment->SetCurrentByNLSName(iNLSName);
}

HRESULT ZEQImmMetadataEnv::SetType(int iIndex) {
  ZEQImmBaseNode* environment = CurrentEnvironment();
  if (!environment) return E_FAIL;
  return environment->SetCurrent(iIndex);
}

int ZEQImmMetadataEnv::GetType() {
  ZEQImmBaseNode* environment = CurrentEnvironment();
  // -1 stands for no current environment, which differs from an environment where the node itself
  // reports its cursor position.
  if (!environment) return -1;
  return environment->GetCurrent();
}

HRESULT ZEQImmMetadataEnv::GetType(ZEQString*& oName) {
  ZEQImmBaseNode* environment = CurrentEnvironment();
  if (!environment) return E_FAIL;
  return environment->GetCurrentChildName(oName);
}

HRESULT ZEQImmMetadataEnv::GetType(ZEQUnicodeString*& oNLSName) {
  ZEQImmBaseNode* environment = CurrentEnvironment();
  if (!environment) return E_FAIL;
  return environment->GetCurrentChildNLSName(oNLSName);
}

HRESULT ZEQImmMetadataEnv::GetType(ZEQBaseUnknown*& oObject) {
  // Goes through CurrentType, so a child that is not a type node gives E_FAIL. The name forms
  // above ask the environment directly and make no such test.
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  return type->GetObject(oObject);
}

int ZEQImmMetadataEnv::GetTypes(ZEQListValZEQString*& oNames) {
  ZEQImmBaseNode* environment = CurrentEnvironment();
  if (!environment) return -1;
  return environment->GetChildNames(oNames);
}

int ZEQImmMetadataEnv::GetTypes(ZEQListValZEQUnicodeString*& oNLSNames) {
  ZEQImmBaseNode* environment = CurrentEnvironment();
  if (!environment) return -1;
  return environment->GetChildNLSNames(oNLSNames);
}

int ZEQImmMetadataEnv::GetTypesCount() {
  ZEQImmBaseNode* environment = CurrentEnvironment();
  // -1 means that no environment is current; an environment without types is left to report its
  // own count.
  if (!environment) return -1;
  return environment->GetChildCount();
}

HRESULT ZEQImmMetadataEnv::RemoveType(const ZEQString& iName) {
  ZEQImmBaseNode* environment = CurrentEnvironment();
  if (!environment) return E_FAIL;
  return environment->RemoveChild(iName);
}

// Attributes: the current type holds the cursor.

HRESULT ZEQImmMetadataEnv::SetAttribute(const ZEQString& iName) {
  // Tested before the walk, so an empty name gives E_INVALIDARG even when no type is current.
  // SetType makes no such test.
  if (iName.IsEmpty()) return E_INVALIDARG;
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  return type->SetCurrentByName(iName);
}

HRESULT ZEQImmMetadataEnv::SetAttribute(const ZEQUnicodeString& iNLSName) {
  if (iNLSName.IsEmpty()) return E_INVALIDARG;
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  return type->SetCurrentByNLSName(iNLSName);
}

HRESULT ZEQImmMetadataEnv::SetAttribute(int iIndex) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  return type->SetCurrent(iIndex);
}

int ZEQImmMetadataEnv::GetAttribute() {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return -1;
  return type->GetCurrent();
}

HRESULT ZEQImmMetadataEnv::GetAttribute(ZEQString*& oName) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  return type->GetCurrentChildName(oName);
}

HRESULT ZEQImmMetadataEnv::GetAttribute(ZEQUnicodeString*& oNLSName) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  return type->GetCurrentChildNLSName(oNLSName);
}

HRESULT ZEQImmMetadataEnv::GetAttribute(ZEQBaseUnknown*& oObject) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  ZEQImmBaseNode* attribute = nullptr;
  // Success with a null node counts as failure too, as the object is asked of the attribute node
  // itself and not of the type.
  if (FAILED(type->GetCurrentChild(attribute)) || !attribute) return E_FAIL;
  return attribute->GetObject(oObject);
}

int ZEQImmMetadataEnv::GetAttributes(ZEQListValZEQString*& oNames) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return -1;
  return type->GetChildNames(oNames);
}

int ZEQImmMetadataEnv::GetAttributes(ZEQListValZEQUnicodeString*& oNLSNames) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return -1;
  return type->GetChildNLSNames(oNLSNames);
}

int ZEQImmMetadataEnv::GetAttributes(ZEQListPtrZEQBaseUnknown*& ioObjects) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return -1;
  // Works on all attributes of the type, so no attribute needs to be selected.
  return type->GetChildObjects(ioObjects);
}

int ZEQImmMetadataEnv::GetAttributesCount() {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return -1;
  return type->GetChildCount();
}

HRESULT ZEQImmMetadataEnv::RemoveAttribute(const ZEQString& iName) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  // Selecting first also produces the type's name list, which the removal
  // needs.
  type->SetCurrentByName(iName);
  return type->RemoveChild(iName);
}
