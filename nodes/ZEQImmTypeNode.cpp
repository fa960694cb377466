#include "nodes/ZEQImmTypeNode.h"

#include <new>
#include <utility>

#include "ZEQGetEnv.h"
#include "ZEQIType.h"
#include "ZEQLRXNavDeploymentServices.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQPLMAttribute.h"
#include "ZEQPLMEnvironment.h"
#include "ZEQPLMType.h"
#include "ZEQPLMTypeH.h"
#include "nodes/ZEQImmDeploymentExtensionNode.h"
#include "nodes/ZEQImmDynamicExtensionNode.h"
#include "nodes/ZEQImmEnvNode.h"
#include "nodes/ZEQImmExtensionNode.h"
#include "tree/ZEQImmAttributeNode.h"

ZEQIMM_DEFINE_CLASS(ZEQImmTypeNode, ZEQImmBaseNode)

// The members' order leaves no padding between them on 64-bit targets: a
// listing holds one such node per type.
static_assert(sizeof(void*) != 8 || sizeof(ZEQImmTypeNode) == 120);

namespace {

// Used twice: as the mask a new node starts with, and as the second try for an extension whose own
// mask gives no attributes.
constexpr short kDefaultMask = 64;

// Slots are untyped, so a pointer must come out as exactly the type it went in as. That is why
// every Append here first casts to ZEQImmBaseNode.
ZEQImmBaseNode* NodeIn(void* iSlot) { return static_cast<ZEQImmBaseNode*>(iSlot); }

// iNode when it is a root (by class name), else null.
ZEQImmEnvNode* AsRoot(ZEQImmBaseNode* iNode) {
  if (!iNode || !ZEQSysDynamicCast(ZEQImmEnvNode::MetaObject(), iNode, "ZEQImmEnvNode")) {
    return nullptr;
  }
  return static_cast<ZEQImmEnvNode*>(iNode);
}

// Releases every node of the collection and deletes it.
void DestroyNodes(ZEQRawCollPV*& ioNodes) {
  // Nodes are released, not deleted, so one that is still referenced elsewhere outlives the
  // collection.
  if (!ioNodes) return;
  for (int i = 1; i <= ioNodes->Size(); ++i) {
    if (ZEQImmBaseNode* node = NodeIn((*ioNodes)[i])) node->Release();
    (*ioNodes)[i] = nullptr;
  }
  delete ioNodes;
  ioNodes = nullptr;
}

// A list that is not turned into nodes still owns references to its
// attributes: drop them with the list.
void DiscardAttributes(ZEQListPtrZEQPLMAttribute*& ioList) {
  if (!ioList) return;
  for (ZEQPLMAttribute* attribute : *ioList) {
    if (attribute) attribute->Release();
  }
  delete ioList;
  ioList = nullptr;
}

// Null entries are expected: AppendVisibleExtensions nulls what it has released, so after it this
// finds nothing to release twice. After a failed listing it drops whatever the list holds.
void ReleaseTypes(ZEQListPtrZEQPLMType& ioTypes) {
  for (ZEQPLMType* type : ioTypes) {
    if (type) type->Release();
  }
  ioTypes.RemoveAll();
}

// On return the caller owns both the list and one reference per attribute in it.
HRESULT ListAttributesWith(bool iZorbel, ZEQPLMType* iType, short iMask,
                           ZEQListPtrZEQPLMAttribute** oList) {
  if (iZorbel) return ZEQLRXNavMetadataServices::ListAttributesForZorbel(iType, iMask, oList);
  return iType->ListAttributes(iMask, oList);
}

}  // namespace

ZEQImmTypeNode::ZEQImmTypeNode(ZEQPLMType* iType, ZEQImmBaseNode* iParent)
    : ZEQImmBaseNode(iType, iParent),
      _Mask(kDefaultMask),
      _ExtensionCount(-1),
      _CurrentExtension(-1),
      _pObject(iType),
      _plExtensions(nullptr),
      _plExtensionNames(nullptr),
      _plExtensionNLSNames(nullptr),
      _plDeploymentExtensions(nullptr) {
  if (_pObject) _pObject->AddRef();
}

// The type can go before the extension nodes because each of those took its own reference to its
// own type when constructed.
ZEQImmTypeNode::~ZEQImmTypeNode() {
  if (_pObject) _pObject->Release();
  _pObject = nullptr;
  DestroyNodes(_plExtensions);
  DestroyNodes(_plDeploymentExtensions);
  delete _plExtensionNames;
  _plExtensionNames = nullptr;
  delete _plExtensionNLSNames;
  _plExtensionNLSNames = nullptr;
}

// The display name is fetched once and kept. A failed fetch leaves _pNLSName null, so the next
// call asks the platform again.
ZEQUnicodeString* ZEQImmTypeNode::GetNLSName() {
  if (!_pNLSName && _pObject) {
    ZEQUnicodeString name;
    if (SUCCEEDED(ZEQLRXNavMetadataServices::GetNLSTypeName(_pObject, name))) {
      _pNLSName = new (std::nothrow) ZEQUnicodeString(std::move(name));  // the text moves in
    }
  }
  return DefaultNLSName();
}

// The caller receives a reference of its own and must release it. On failure oObject is left as it
// was.
HRESULT ZEQImmTypeNode::GetObject(ZEQBaseUnknown*& oObject) {
  if (!_pObject) return E_FAIL;
  _pObject->AddRef();
  oObject = _pObject;
  return S_OK;
}

// In a chain of root, environment, type and extension, the type node gets the root, but the
// extension node gets null because its grandparent is the environment. Callers must therefore
// handle null.
ZEQImmEnvNode* ZEQImmTypeNode::GetRoot() const {
  return _pParent ? AsRoot(_pParent->GetParent()) : nullptr;
}

HRESULT ZEQImmTypeNode::BuildChildren() {
  if (!_pParent) return E_INVALIDARG;
  ZEQImmEnvNode* root = GetRoot();
  // This runs even when the attributes are already listed; BuildDeploymentExtensions itself
  // refuses to build twice. Its outcome does not affect the result returned here.
  if (root && root->IsDeploymentExtSupported()) BuildDeploymentExtensions();
  if (ZEQLRXNavMetadataServices::IsZorbelActivated()) return BuildZorbelChildren();
  return ListAttributeChildren(false);
}

HRESULT ZEQImmTypeNode::BuildZorbelChildren() { return ListAttributeChildren(true); }

HRESULT ZEQImmTypeNode::ListAttributeChildren(bool iZorbel) {
  if (_ChildCount != -1) return S_FALSE;
  if (!_pObject) return E_INVALIDARG;

  ZEQListPtrZEQPLMAttribute* list = nullptr;
  HRESULT hr = ListAttributesWith(iZorbel, _pObject, _Mask, &list);
  // An extension whose mask selects nothing falls back on the default set,
  // unless the environment asks not to.
  if ((FAILED(hr) || !list || list->Size() == 0) && IsAKindOf("ZEQImmExtensionNode") &&
      ZEQGetEnv("PLMSearch_UseNotMaskDefault") == nullptr) {
    // The first list must be dropped before its pointer is reused. The second call's result
    // replaces the first, so a failure under the node's mask can still end in success. _Mask
    // itself does not change.
    DiscardAttributes(list);
    hr = ListAttributesWith(iZorbel, _pObject, kDefaultMask, &list);
  }
  // _ChildCount is still -1 here, so a failed listing is tried again on the next call.
  if (FAILED(hr)) {
    DiscardAttributes(list);
    return hr;
  }
  if (!list) return hr;

  const int size = list->Size();
  // Counts list entries, not nodes: five entries with one null give a count of 5 and four
  // children. Setting it for an empty list too marks the node as listed.
  _ChildCount = size;
  if (size == 0) {
    delete list;
    return hr;
  }
  if (!_plChildren) _plChildren = new (std::nothrow) ZEQRawCollPV(size);
  for (int i = 1; i <= size; ++i) {
    ZEQPLMAttribute* attribute = (*list)[i];
    if (!attribute) continue;  // counted, but no child
    ZEQImmAttributeNode* child = new (std::nothrow) ZEQImmAttributeNode(attribute, this);
    if (child && _plChildren) {
      _plChildren->Append(static_cast<ZEQImmBaseNode*>(child));
    } else if (child) {
      child->Release();
    }
    // The list's reference ends here whether or not a child was made, so only the list object is
    // left to delete after the loop.
    attribute->Release();
  }
  delete list;
  return hr;
}

// Attribute children are all made by ListAttributeChildren, so there is never one to create
// singly. The two codes only tell a non-null argument from a valid request.
HRESULT ZEQImmTypeNode::CreateChild(ZEQImmBaseNode*& oChild) {
  if (oChild) return E_INVALIDARG;
  return E_FAIL;
}

HRESULT ZEQImmTypeNode::SetMask(short iMask) {
  if (iMask == _Mask) return S_FALSE;
  _Mask = iMask;
  // The present children were selected under the old mask, so they cannot be kept.
  ClearChildren();
  if (_ExtensionCount >= 1 && _plExtensions) {
    for (int i = 1; i <= _plExtensions->Size(); ++i) {
      // Existing extension nodes follow the mask here; those made later receive it in
      // MakeExtensionNode.
      if (ZEQImmTypeNode* extension = ExtensionAt(i)) extension->SetMask(iMask);
    }
  }
  return S_OK;
}

void ZEQImmTypeNode::MakeExtensionNode(ZEQPLMType* iExtensionType) {
  ZEQImmExtensionNode* node = new (std::nothrow) ZEQImmExtensionNode(iExtensionType, this);
  if (!node) return;
  node->SetMask(_Mask);
  if (!_plExtensions) {
    // The new node's initial reference normally passes to the collection. Without a collection
    // nothing would own it, so it is dropped.
    node->Release();
    return;
  }
  _plExtensions->Append(static_cast<ZEQImmBaseNode*>(node));
}

void ZEQImmTypeNode::AppendVisibleExtensions(ZEQListPtrZEQPLMType& iList, ZEQImmEnvNode* iRoot) {
  for (int i = 1; i <= iList.Size(); ++i) {
    ZEQPLMType* extensionType = iList[i];
    if (!extensionType) continue;
    // Preset to visible because IsTypeVisible may leave it unchanged. Without a root, or without a
    // definite answer, the extension is shown.
    unsigned char visible = 1;
    if (iRoot) iRoot->IsTypeVisible(extensionType, visible);
    if (visible) MakeExtensionNode(extensionType);
    extensionType->Release();
    // Cleared so that the caller's later ReleaseTypes does not release the same reference again.
    iList[i] = nullptr;
  }
}

HRESULT ZEQImmTypeNode::BuildUsableExtensions() {
  // In this mode the extensions come from the metadata or deployment services instead of the
  // parent's environment object.
  if (ZEQLRXNavMetadataServices::IsZorbelActivated()) return BuildExtensions();
  if (_ExtensionCount != -1) return S_FALSE;
  if (!_pParent) return E_INVALIDARG;

  // The grandparent is taken without a class test, but only a real root
  // has a visibility check: any other node filters nothing.
  ZEQImmBaseNode* grandParent = _pParent->GetParent();
  ZEQImmEnvNode* root = AsRoot(grandParent);

  ZEQBaseUnknown* object = nullptr;
  if (FAILED(_pParent->GetObject(object))) {
    if (!_plExtensions) return E_FAIL;
    _ExtensionCount = _plExtensions->Size();
    return S_OK;
  }
  // A parent object that is not an environment lists nothing, and hr stays E_FAIL.
  ZEQPLMEnvironment* environment = dynamic_cast<ZEQPLMEnvironment*>(object);
  HRESULT hr = E_FAIL;
  if (environment) {
    ZEQListPtrZEQPLMType list;
    hr = environment->GetUsableExtensions(_pObject, list);
    if (SUCCEEDED(hr) && list.Size() > 0) {
      if (!_plExtensions) _plExtensions = new (std::nothrow) ZEQRawCollPV(list.Size());
      AppendVisibleExtensions(list, root);
    }
    ReleaseTypes(list);
  }
  // environment is the same object under another type, so it must not be used past this point.
  if (object) object->Release();

  // A successful but empty listing creates no collection and leaves the count at -1, so the
  // platform is asked again next time. If types were listed but all hidden, the collection exists
  // and the count becomes 0.
  if (!_plExtensions) return hr;
  _ExtensionCount = _plExtensions->Size();
  return S_OK;
}

HRESULT ZEQImmTypeNode::BuildExtensions() {
  if (_ExtensionCount != -1) return S_FALSE;
  if (!_pParent) return E_INVALIDARG;
  ZEQImmEnvNode* root = GetRoot();

  ZEQListPtrZEQPLMType list;
  HRESULT hr = S_OK;
  if (root && root->IsDeploymentExtSupported()) {
    BuildDeploymentExtensions();
    // Automatic deployment extensions are left out of this listing because they have their own
    // collection, filled just above.
    hr = ZEQLRXNavDeploymentServices::GetExtensions_excludeAutoDepExt(_pObject, list, nullptr);
  } else {
    hr = ZEQLRXNavMetadataServices::GetExtensions(_pObject, list);
  }
  if (SUCCEEDED(hr) && list.Size() > 0) {
    if (!_plExtensions) _plExtensions = new (std::nothrow) ZEQRawCollPV(list.Size());
    AppendVisibleExtensions(list, root);
  }
  ReleaseTypes(list);

  if (!_plExtensions) return hr;
  _ExtensionCount = _plExtensions->Size();
  return S_OK;
}

void ZEQImmTypeNode::BuildDeploymentExtensions() {
  // The deployment flag lives on the root only; any other grandparent has
  // no such setting.
  ZEQImmEnvNode* root = GetRoot();
  // A non-null collection is the mark that the build has been done.
  if (!root || !root->IsDeploymentExtSupported() || _plDeploymentExtensions) return;

  ZEQPLMTypeH handle(_pObject);
  ZEQIType* rawType = nullptr;
  handle.GetIType(rawType);
  ZEQIType_var dictionaryType;
  dictionaryType.Attach(rawType);

  ZEQListValZEQIType_var types;
  HRESULT hr = ZEQLRXNavDeploymentServices::ListAutomaticDeploymentTypes(dictionaryType, types);
  // Nothing is recorded in these cases, so a later call asks again.
  if (FAILED(hr) || types.Size() == 0) return;

  _plDeploymentExtensions = new (std::nothrow) ZEQRawCollPV(types.Size());
  if (!_plDeploymentExtensions) return;
  for (int i = 1; i <= types.Size(); ++i) {
    ZEQPLMType* deploymentType = nullptr;
    ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(types[i].Get(), deploymentType, 1);
    // Types that do not resolve are skipped, so the collection can be shorter than the list.
    if (!deploymentType) continue;
    ZEQImmDeploymentExtensionNode* node =
        new (std::nothrow) ZEQImmDeploymentExtensionNode(deploymentType, this);
    if (node) _plDeploymentExtensions->Append(static_cast<ZEQImmBaseNode*>(node));
    deploymentType->Release();
  }
}

// iSlot is 1-based and not range-checked here; callers keep it within the collection's size.
ZEQImmTypeNode* ZEQImmTypeNode::ExtensionAt(int iSlot) const {
  if (!_plExtensions) return nullptr;
  return static_cast<ZEQImmTypeNode*>(NodeIn((*_plExtensions)[iSlot]));
}

int ZEQImmTypeNode::ExtensionSlotOfName(const ZEQString& iName) const {
  if (!_plExtensions) return 0;
  for (int i = 1; i <= _plExtensions->Size(); ++i) {
    ZEQImmTypeNode* extension = ExtensionAt(i);
    if (extension && extension->GetName() && *extension->GetName() == iName) return i;
  }
  return 0;
}

int ZEQImmTypeNode::ExtensionSlotOfNLSName(const ZEQUnicodeString& iNLSName) const {
  if (!_plExtensions) return 0;
  for (int i = 1; i <= _plExtensions->Size(); ++i) {
    ZEQImmTypeNode* extension = ExtensionAt(i);
    if (!extension) continue;
    // Going through GetNLSName fetches and caches the display name of each extension passed on the
    // way to the match.
    ZEQUnicodeString* name = extension->GetNLSName();
    if (name && *name == iNLSName) return i;
  }
  return 0;
}

// Can still give -1 after the build attempt. An extension node, for example, overrides
// BuildUsableExtensions without touching the count.
int ZEQImmTypeNode::GetExtensionCount() {
  if (_ExtensionCount == -1) BuildUsableExtensions();
  return _ExtensionCount;
}

HRESULT ZEQImmTypeNode::SetCurrentExtension(int iIndex) {
  if (iIndex < 0) return E_INVALIDARG;
  if (_ExtensionCount == -1) BuildUsableExtensions();
  // With three extensions, 0 to 3 are accepted and 4 is refused. 0 selects no node, so
  // GetCurrentExtensionNode fails on it. After a failed build the count is -1 and even 0 is
  // refused.
  if (iIndex > _ExtensionCount) return E_INVALIDARG;
  if (iIndex == _CurrentExtension) return S_FALSE;
  _CurrentExtension = iIndex;
  return S_OK;
}

HRESULT ZEQImmTypeNode::SetCurrentExtensionByName(const ZEQString& iName) {
  if (iName.IsEmpty()) return E_INVALIDARG;
  ZEQListValZEQString* names = nullptr;
  if (GetExtensionNames(names) < 1 || !names) return E_FAIL;
  if (names->Locate(iName, 1) == 0) return E_FAIL;
  // The position in the name list is not used as the slot. If slot 1 is unnamed and slots 2 and 3
  // are A and B, B is the second name but slot 3.
  const int slot = ExtensionSlotOfName(iName);
  if (slot == 0) return E_FAIL;
  return SetCurrentExtension(slot);
}

HRESULT ZEQImmTypeNode::SetCurrentExtensionByNLSName(const ZEQUnicodeString& iNLSName) {
  if (iNLSName.IsEmpty()) return E_INVALIDARG;
  ZEQListValZEQUnicodeString* names = nullptr;
  if (GetExtensionNLSNames(names) < 1 || !names) return E_FAIL;
  if (names->Locate(iNLSName, 1) == 0) return E_FAIL;
  const int slot = ExtensionSlotOfNLSName(iNLSName);
  if (slot == 0) return E_FAIL;
  return SetCurrentExtension(slot);
}

HRESULT ZEQImmTypeNode::GetCurrentExtensionNode(ZEQImmBaseNode*& oNode) {
  if (!_plExtensions) {
    if (_ExtensionCount == -1) BuildUsableExtensions();
    if (_ExtensionCount < 0 || !_plExtensions) return E_FAIL;
  }
  if (_CurrentExtension < 1 || _CurrentExtension > _plExtensions->Size()) return E_FAIL;
  ZEQImmTypeNode* extension = ExtensionAt(_CurrentExtension);
  if (!extension) return E_FAIL;
  // No reference is added, unlike GetObject: the collection keeps ownership and the caller must
  // not release the node.
  oNode = extension;
  return S_OK;
}

HRESULT ZEQImmTypeNode::GetCurrentExtensionName(ZEQString*& oName) {
  ZEQImmBaseNode* extension = nullptr;
  if (FAILED(GetCurrentExtensionNode(extension)) || !extension) return E_FAIL;
  ZEQString* name = extension->GetName();
  if (!name) return E_FAIL;
  // Points at the node's own string, not a copy, so it must not be used once the node is gone.
  oName = name;
  return S_OK;
}

HRESULT ZEQImmTypeNode::GetCurrentExtensionNLSName(ZEQUnicodeString*& oName) {
  ZEQImmBaseNode* extension = nullptr;
  if (FAILED(GetCurrentExtensionNode(extension)) || !extension) return E_FAIL;
  ZEQUnicodeString* name = extension->GetNLSName();
  if (!name) return E_FAIL;
  oName = name;
  return S_OK;
}

int ZEQImmTypeNode::GetExtensionNames(ZEQListValZEQString*& oList) {
  if (_ExtensionCount == -1) BuildUsableExtensions();
  // Equal sizes mean the cache is current. An unnamed extension keeps the list shorter than the
  // count, so it is then refilled on every call.
  if (_ExtensionCount >= 0 && _plExtensionNames && _plExtensionNames->Size() == _ExtensionCount) {
    oList = _plExtensionNames;
    return _ExtensionCount;
  }
  // A failed build counts as an empty listing from here on.
  if (_ExtensionCount == -1) _ExtensionCount = _plExtensions ? _plExtensions->Size() : 0;
  if (_plExtensions && _ExtensionCount >= 1) {
    // A refill replaces the list object, so a pointer from an earlier call must not be kept across
    // calls.
    delete _plExtensionNames;
    _plExtensionNames = new (std::nothrow) ZEQListValZEQString(_ExtensionCount);
    for (int i = 1; _plExtensionNames && i <= _ExtensionCount && i <= _plExtensions->Size(); ++i) {
      ZEQImmTypeNode* extension = ExtensionAt(i);
      if (extension && extension->GetName()) _plExtensionNames->Append(*extension->GetName());
    }
  }
  // -1 means there is no list at all. Otherwise the result is the number of names, which can be
  // below _ExtensionCount: three nodes, one of them unnamed, give 2.
  if (!_plExtensionNames) return -1;
  if (_plExtensionNames->Size() == 0) return 0;
  oList = _plExtensionNames;
  return _plExtensionNames->Size();
}

int ZEQImmTypeNode::GetExtensionNLSNames(ZEQListValZEQUnicodeString*& oList) {
  if (_ExtensionCount == -1) BuildUsableExtensions();
  if (_ExtensionCount >= 0 && _plExtensionNLSNames &&
      _plExtensionNLSNames->Size() == _ExtensionCount) {
    oList = _plExtensionNLSNames;
    return _ExtensionCount;
  }
  if (_ExtensionCount == -1) _ExtensionCount = _plExtensions ? _plExtensions->Size() : 0;
  if (_plExtensions && _ExtensionCount >= 1) {
    // Refilled in place: a list handed out earlier stays valid.
    if (_plExtensionNLSNames) {
      _plExtensionNLSNames->RemoveAll();
    } else {
      _plExtensionNLSNames = new (std::nothrow) ZEQListValZEQUnicodeString(_ExtensionCount);
    }
    for (int i = 1; _plExtensionNLSNames && i <= _ExtensionCount && i <= _plExtensions->Size();
         ++i) {
      ZEQImmTypeNode* extension = ExtensionAt(i);
      if (!extension) continue;
      ZEQUnicodeString* name = extension->GetNLSName();
      if (name) _plExtensionNLSNames->Append(*name);
    }
  }
  if (!_plExtensionNLSNames) return -1;
  if (_plExtensionNLSNames->Size() == 0) return 0;
  oList = _plExtensionNLSNames;
  return _plExtensionNLSNames->Size();
}

HRESULT ZEQImmTypeNode::RemoveExtensionByName(const ZEQString& iName) {
  if (iName.IsEmpty()) return E_INVALIDARG;
  // Works only once the internal names have been listed; before that nothing is removed.
  if (!_plExtensions || !_plExtensionNames) return S_FALSE;

  const int slotCount = _plExtensions->Size();
  const int position = _plExtensionNames->RemoveValue(iName);
  // The node is found by its name, not by the name's position, which
  // differs from the slot once an unnamed extension precedes it.
  const int slot = position > 0 ? ExtensionSlotOfName(iName) : 0;
  if (slot > 0) {
    if (ZEQImmTypeNode* extension = ExtensionAt(slot)) extension->Release();
    _plExtensions->RemovePosition(slot);
    if (_plExtensionNLSNames) {
      // Compared with the slot count from before the removal. Four slots and four display names
      // line up, so removing slot 3 removes name 3; with only three names the position cannot be
      // trusted.
      if (_plExtensionNLSNames->Size() == slotCount) {
        _plExtensionNLSNames->RemovePosition(slot);
      } else {
        _plExtensionNLSNames->RemoveAll();  // out of step: refilled on next request
      }
    }
    --_ExtensionCount;
  }
  // Not found compares 0, so a cleared selection also becomes none.
  if (_CurrentExtension == slot) _CurrentExtension = -1;
  return slot > 0 ? S_OK : S_FALSE;
}

HRESULT ZEQImmTypeNode::ClearExtensions() {
  if (_plExtensionNames) _plExtensionNames->RemoveAll();
  if (_plExtensionNLSNames) _plExtensionNLSNames->RemoveAll();
  if (_plExtensions) {
    for (int i = 1; i <= _plExtensions->Size(); ++i) {
      if (ZEQImmBaseNode* extension = NodeIn((*_plExtensions)[i])) extension->Release();
    }
    _plExtensions->RemoveAll();
  }
  // Set to 0, not -1: the emptied list counts as built, so later calls do not fetch the platform's
  // extensions again.
  _ExtensionCount = 0;
  _CurrentExtension = -1;
  return S_OK;
}

HRESULT ZEQImmTypeNode::AddDynamicExtensionNode(const ZEQString& iTypeName, int& iMergeRelatedTypes,
                                                ZEQUnicodeString& iNLSName) {
  ZEQIType_var dictionaryType;
  ZEQLRXNavMetadataServices::GetDctTypeFromType(iTypeName, dictionaryType);

  ZEQPLMType* type = nullptr;
  HRESULT hr = ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(dictionaryType.Get(), type, 1);
  if (type) {
    // Added without the visibility check that listed extensions go through.
    ZEQImmDynamicExtensionNode* node =
        new (std::nothrow) ZEQImmDynamicExtensionNode(type, this, iMergeRelatedTypes, iNLSName);
    if (node) {
      node->SetMask(_Mask);
      // No listing may have run yet, so the collection can be missing.
      if (!_plExtensions) _plExtensions = new (std::nothrow) ZEQRawCollPV(0);
      if (_plExtensions) {
        _plExtensions->Append(static_cast<ZEQImmBaseNode*>(node));
      } else {
        node->Release();
      }
    }
    type->Release();
  }
  if (_plExtensions) {
    // With two nodes already present, the new one takes slot 3 and becomes the selection. Name
    // lists still holding two entries no longer match the count and are refilled on request. As
    // the count is no longer -1, the platform listing will not run afterwards, so a caller needing
    // those extensions must request them first.
    _ExtensionCount = _plExtensions->Size();
    _CurrentExtension = _ExtensionCount;
    hr = S_OK;
  }
  return hr;
}
