/*
 * Lists a node's children on first need, keeps a cursor on one of them and gives out their names
 * and objects. While the count is -1, readers go through BuildIfNeeded to the derived
 * BuildChildren; CreateChild is asked for a child when the cursor's slot is empty. A name list can
 * be shorter than the child collection, so a lookup by name turns its list position into a child
 * index before the cursor moves. Names, lists and the current child are given out as the node's
 * own, without a copy or an added reference.
 */
#include "tree/ZEQImmBaseNode.h"

#include <new>
#include <utility>

#include "ZEQPLMBaseObject.h"

ZEQIMM_DEFINE_CLASS(ZEQImmBaseNode, ZEQBaseUnknown)

namespace {

// Positions start at 1: in a collection of 3, positions 1 to 3 are read, while 0 and 4 give null.
// A slot within the range may be null too, so callers test the result.
ZEQImmBaseNode* SlotNode(const ZEQRawCollPV* iChildren, int iPosition) {
  if (!iChildren || iPosition < 1 || iPosition > iChildren->Size()) return nullptr;
  return static_cast<ZEQImmBaseNode*>((*iChildren)[iPosition]);
}

// The name slot of every node.
constexpr std::size_t kNameSlot = 1;

}  // namespace

// With 2 slots of 32 bytes, an 80-byte node takes a 144-byte block and starts at byte 64; slot 1
// is then at byte 32 and slot 2 at byte 0.
void* ZEQImmBaseNode::AllocateWithSlots(std::size_t iSize, std::size_t iSlots) noexcept {
  void* block = ::operator new(iSlots* kSlotSize + iSize, std::nothrow);
  return block ? static_cast<unsigned char*>(block) + iSlots * kSlotSize : nullptr;
}

void ZEQImmBaseNode::FreeWithSlots(void* iNode, std::size_t iSlots) noexcept {
  // iSlots must be the number used for the allocation, since only then does the subtraction lead
  // back to the start of the block.
  if (iNode) ::operator delete(static_cast<unsigned char*>(iNode) - iSlots * kSlotSize);
}

void* ZEQImmBaseNode::operator new(std::size_t iSize) {
  void* node = AllocateWithSlots(iSize, kNameSlot);
  // The throwing form must not return null, because the constructor would then run on it
  // unchecked.
  if (!node) throw std::bad_alloc();
  return node;
}

void* ZEQImmBaseNode::operator new(std::size_t iSize, const std::nothrow_t&) noexcept {
  return AllocateWithSlots(iSize, kNameSlot);
}

void ZEQImmBaseNode::operator delete(void* iNode) noexcept { FreeWithSlots(iNode, kNameSlot); }

// The language calls this form only when a constructor throws during a nothrow new.
void ZEQImmBaseNode::operator delete(void* iNode, const std::nothrow_t&) noexcept {
  FreeWithSlots(iNode, kNameSlot);
}

ZEQImmBaseNode::ZEQImmBaseNode(const ZEQString* iName, const ZEQUnicodeString* iNLSName,
                               ZEQImmBaseNode* iParent)
    : _ChildCount(-1),
      _pName(nullptr),
      _pNLSName(nullptr),
      _pParent(iParent),
      _plChildren(nullptr),
      _plChildNames(nullptr),
      _plChildNLSNames(nullptr),
      _Current(-1) {
  // The slot is raw memory until this placement new. It exists only because the class's operator
  // new reserved it, so a node must be allocated that way. An empty name leaves _pName null.
  if (iName && !iName->IsEmpty()) _pName = ::new (Slot(kNameSlot)) ZEQString(*iName);
  if (iNLSName && !iNLSName->IsEmpty()) {
    // Unlike the internal name, this one has a block of its own, which the destructor deletes.
    _pNLSName = new (std::nothrow) ZEQUnicodeString(*iNLSName);
  } else if (_pName) {
    _pNLSName = new (std::nothrow) ZEQUnicodeString(*_pName);
  }
}

// The display name stays null here; GetNLSName makes it when it is first asked for.
ZEQImmBaseNode::ZEQImmBaseNode(ZEQPLMBaseObject* iObject, ZEQImmBaseNode* iParent)
    : _ChildCount(-1),
      _pName(nullptr),
      _pNLSName(nullptr),
      _pParent(iParent),
      _plChildren(nullptr),
      _plChildNames(nullptr),
      _plChildNLSNames(nullptr),
      _Current(-1) {
  if (!iObject) return;
  ZEQString* id = nullptr;
  HRESULT hr = iObject->GetId(&id);
  // The platform's string is emptied into the node's slot: its text moves,
  // its block goes.
  if (SUCCEEDED(hr) && id && !id->IsEmpty())
    _pName = ::new (Slot(kNameSlot)) ZEQString(std::move(*id));
  // Reached after a failed GetId or an empty id as well; deleting null does nothing.
  delete id;
}

ZEQImmBaseNode::~ZEQImmBaseNode() {
  // A name in the slot is only destroyed, as its memory goes with the node's block. One stored
  // elsewhere has its own block and is deleted.
  if (_pName == Slot(kNameSlot)) {
    _pName->~ZEQString();
  } else {
    delete _pName;
  }
  _pName = nullptr;
  // A derived node that keeps its display name in a slot must destroy it and null the pointer in
  // its own destructor, as the attribute node does.
  delete _pNLSName;
  _pNLSName = nullptr;
  _pParent = nullptr;
  // The derived part is already gone, so no override of ClearChildren could run here; the
  // qualified call makes that plain.
  ZEQImmBaseNode::ClearChildren();
}

ZEQUnicodeString* ZEQImmBaseNode::GetNLSName() { return DefaultNLSName(); }

// A stored, non-empty display name wins; an empty one is overwritten in place, so pointers to it
// stay valid. The result can be null, for a node without either name or when the allocation fails.
ZEQUnicodeString* ZEQImmBaseNode::DefaultNLSName() {
  if (!_pName) return _pNLSName;
  if (_pNLSName && !_pNLSName->IsEmpty()) return _pNLSName;
  if (_pNLSName) {
    *_pNLSName = ZEQUnicodeString(*_pName);
  } else {
    _pNLSName = new (std::nothrow) ZEQUnicodeString(*_pName);
  }
  return _pNLSName;
}

HRESULT ZEQImmBaseNode::GetObject(ZEQBaseUnknown*& /*oObject*/) { return E_NOTIMPL; }

void ZEQImmBaseNode::BuildIfNeeded() {
  // The result is ignored: callers judge by _ChildCount, and a build that leaves it at -1 is tried
  // again at the next call.
  if (_ChildCount == -1) BuildChildren();
}

int ZEQImmBaseNode::GetChildCount() {
  BuildIfNeeded();
  return _ChildCount;
}

HRESULT ZEQImmBaseNode::SetCurrent(int iIndex) {
  if (iIndex < 1) return E_INVALIDARG;
  BuildIfNeeded();
  // After a failed build the count is -1, so every index is refused here. A refused index leaves
  // the cursor where it was.
  if (iIndex > _ChildCount) return E_INVALIDARG;
  if (iIndex == _Current) return S_FALSE;
  _Current = iIndex;
  return S_OK;
}

HRESULT ZEQImmBaseNode::SetCurrentByName(const ZEQString& iName) {
  if (iName.IsEmpty()) return E_INVALIDARG;
  ZEQListValZEQString* names = nullptr;
  // This call also builds the children. It can return without setting names, hence the null start
  // and both tests.
  if (GetChildNames(names) < 1 || !names) return E_FAIL;
  int position = names->Locate(iName, 1);
  if (position < 1) return E_FAIL;
  int index = ChildIndexOfName(position, iName);
  if (index < 1) return E_FAIL;
  return SetCurrent(index);
}

HRESULT ZEQImmBaseNode::SetCurrentByNLSName(const ZEQUnicodeString& iNLSName) {
  if (iNLSName.IsEmpty()) return E_INVALIDARG;
  ZEQListValZEQUnicodeString* names = nullptr;
  if (GetChildNLSNames(names) < 1 || !names) return E_FAIL;
  int position = names->Locate(iNLSName, 1);
  if (position < 1) return E_FAIL;
  int index = ChildIndexOfNLSName(position, iNLSName);
  if (index < 1) return E_FAIL;
  return SetCurrent(index);
}

int ZEQImmBaseNode::ChildIndexOfName(int iPosition, const ZEQString& iName) const {
  // A list derived from the children leaves out nameless ones; its positions
  // then no longer number the children.
  if (_plChildNames && _plChildNames->Size() == _ChildCount) return iPosition;
  // With three children of which the second is nameless, the list holds two names: the third
  // child's name is at position 2, and this scan gives 3.
  for (int index = 1; index <= _ChildCount; ++index) {
    ZEQImmBaseNode* child = SlotNode(_plChildren, index);
    if (child && child->_pName && *child->_pName == iName) return index;
  }
  return 0;
}

int ZEQImmBaseNode::ChildIndexOfNLSName(int iPosition, const ZEQUnicodeString& iNLSName) {
  if (_plChildNLSNames && _plChildNLSNames->Size() == _ChildCount) return iPosition;
  for (int index = 1; index <= _ChildCount; ++index) {
    ZEQImmBaseNode* child = SlotNode(_plChildren, index);
    if (!child) continue;
    // May make and store the child's display name, which is why this method is not const.
    const ZEQUnicodeString* name = child->GetNLSName();
    if (name && *name == iNLSName) return index;
  }
  return 0;
}

HRESULT ZEQImmBaseNode::GetCurrentChild(ZEQImmBaseNode*& oChild) {
  if (!_plChildren) {
    BuildIfNeeded();
    if (_ChildCount < 0) return E_FAIL;
  }
  ZEQImmBaseNode* child = nullptr;
  // The cursor may be unset (-1) or ahead of the collection; child then stays null and CreateChild
  // is asked.
  if (_plChildren && _Current >= 1 && _Current <= _plChildren->Size()) {
    child = SlotNode(_plChildren, _Current);
  }
  if (child) {
    oChild = child;
    return S_OK;
  }
  // A local out-parameter: whatever the caller's pointer held must not pass
  // for a created child.
  HRESULT hr = CreateChild(child);
  // Success without a child counts as a failure too, and oChild keeps its value.
  if (FAILED(hr) || !child) return E_FAIL;
  oChild = child;
  return S_OK;
}

HRESULT ZEQImmBaseNode::GetCurrentChildName(ZEQString*& oName) {
  ZEQImmBaseNode* child = nullptr;
  if (FAILED(GetCurrentChild(child)) || !child) return E_FAIL;
  if (!child->_pName) return E_FAIL;
  oName = child->_pName;
  return S_OK;
}

HRESULT ZEQImmBaseNode::GetCurrentChildNLSName(ZEQUnicodeString*& oName) {
  ZEQImmBaseNode* child = nullptr;
  if (FAILED(GetCurrentChild(child)) || !child) return E_FAIL;
  ZEQUnicodeString* name = child->GetNLSName();
  if (!name) return E_FAIL;
  oName = name;
  return S_OK;
}

// Needs both the collection and the display name list to exist, and only appends, so the caller
// empties the list first. Children not yet created or without a display name are left out.
void ZEQImmBaseNode::FillChildNLSNames() {
  for (int index = 1; index <= _ChildCount && index <= _plChildren->Size(); ++index) {
    ZEQImmBaseNode* child = SlotNode(_plChildren, index);
    if (!child) continue;
    const ZEQUnicodeString* name = child->GetNLSName();
    if (name) _plChildNLSNames->Append(*name);
  }
}

int ZEQImmBaseNode::GetChildNames(ZEQListValZEQString*& oList) {
  BuildIfNeeded();
  // A list with one name per child is given as it is. A shorter one is derived again at each call,
  // so that children created since then get in.
  if (_ChildCount >= 0 && _plChildNames && _plChildNames->Size() == _ChildCount) {
    oList = _plChildNames;
    return _ChildCount;
  }
  // A failed build makes the node count as listed.
  if (_ChildCount == -1) _ChildCount = _plChildren ? _plChildren->Size() : 0;
  if (_plChildren && _ChildCount >= 1) {
    delete _plChildNames;
    _plChildNames = new (std::nothrow) ZEQListValZEQString(_ChildCount);
    if (_plChildNames) {
      for (int index = 1; index <= _ChildCount && index <= _plChildren->Size(); ++index) {
        ZEQImmBaseNode* child = SlotNode(_plChildren, index);
        if (child && child->_pName) _plChildNames->Append(*child->_pName);
      }
    }
  }
  if (!_plChildNames) return -1;
  if (_plChildNames->Size() == 0) return 0;
  oList = _plChildNames;
  return _plChildNames->Size();
}

int ZEQImmBaseNode::GetChildNLSNames(ZEQListValZEQUnicodeString*& oList) {
  BuildIfNeeded();
  if (_ChildCount >= 0 && _plChildNLSNames && _plChildNLSNames->Size() == _ChildCount) {
    oList = _plChildNLSNames;
    return _ChildCount;
  }
  // Once the count has left -1, BuildIfNeeded does nothing more until ClearChildren resets it.
  if (_ChildCount == -1) _ChildCount = _plChildren ? _plChildren->Size() : 0;
  if (_plChildren && _ChildCount >= 1) {
    // Emptied and refilled in place: callers may hold the list.
    if (_plChildNLSNames) {
      _plChildNLSNames->RemoveAll();
    } else {
      _plChildNLSNames = new (std::nothrow) ZEQListValZEQUnicodeString(_ChildCount);
    }
    if (_plChildNLSNames) FillChildNLSNames();
  }
  if (!_plChildNLSNames) return -1;
  if (_plChildNLSNames->Size() == 0) return 0;
  oList = _plChildNLSNames;
  return _plChildNLSNames->Size();
}

int ZEQImmBaseNode::GetChildObjects(ZEQListPtrZEQBaseUnknown*& ioList) {
  if (!ioList) return -1;
  BuildIfNeeded();
  if (_ChildCount < 0 || !_plChildren) return -1;
  if (_plChildren->Size() == 0) return 0;
  // The list owns a reference to each object it holds, so the old ones are released before it is
  // emptied. The early returns above leave the list untouched.
  for (ZEQBaseUnknown* object : *ioList) {
    if (object) object->Release();
  }
  ioList->RemoveAll();
  for (int index = 1; index <= _plChildren->Size(); ++index) {
    ZEQImmBaseNode* child = SlotNode(_plChildren, index);
    if (!child) continue;
    ZEQBaseUnknown* object = nullptr;
    // The reference that GetObject added passes to the list. Children that give no object are
    // skipped, so the result can be below the child count.
    if (SUCCEEDED(child->GetObject(object)) && object) ioList->Append(object);
  }
  return ioList->Size();
}

HRESULT ZEQImmBaseNode::RemoveChild(const ZEQString& iName) {
  if (iName.IsEmpty()) return E_INVALIDARG;
  // Nothing is built for a removal: without listed children and names the answer is S_FALSE.
  if (!_plChildren || !_plChildNames) return S_FALSE;
  // Whether each list numbers the children must be known before either
  // shrinks.
  bool nlsAligned = _plChildNLSNames && _plChildNLSNames->Size() == _ChildCount;
  int position = _plChildNames->Locate(iName, 1);
  if (position < 1) return S_FALSE;
  int index = ChildIndexOfName(position, iName);
  if (index < 1) return S_FALSE;
  _plChildNames->RemovePosition(position);

  ZEQImmBaseNode* child = SlotNode(_plChildren, index);
  if (child) child->Release();
  _plChildren->RemovePosition(index);
  --_ChildCount;
  if (_plChildNLSNames) {
    if (nlsAligned) {
      // With one display name per child, the child index is also the position in this list.
      _plChildNLSNames->RemovePosition(index);
    } else {
      _plChildNLSNames->RemoveAll();
      // Must follow the removal from the collection and the lower count, as it reads both.
      FillChildNLSNames();
    }
  }
  // A current child behind the removed one keeps its number.
  if (_Current == index) _Current = -1;
  return S_OK;
}

// Returns the node to its unbuilt state, so the next reader that needs children builds again.
// Lists given out before are gone, and a child lives on only if someone else holds a reference.
void ZEQImmBaseNode::ClearChildren() {
  _ChildCount = -1;
  _Current = -1;
  if (_plChildren) {
    for (int index = 1; index <= _plChildren->Size(); ++index) {
      ZEQImmBaseNode* child = SlotNode(_plChildren, index);
      if (child) child->Release();
      (*_plChildren)[index] = nullptr;
    }
    delete _plChildren;
    _plChildren = nullptr;
  }
  delete _plChildNames;
  _plChildNames = nullptr;
  delete _plChildNLSNames;
  _plChildNLSNames = nullptr;
}

// Takes over the caller's reference even when it fails. _ChildCount is left alone, so setting it
// is up to the caller.
void ZEQImmBaseNode::AppendChild(ZEQImmBaseNode* iChild, int iCapacity) {
  if (!iChild) return;
  if (!_plChildren) _plChildren = new (std::nothrow) ZEQRawCollPV(iCapacity);
  if (!_plChildren) {
    // Nobody would own the child.
    iChild->Release();
    return;
  }
  _plChildren->Append(iChild);
}
