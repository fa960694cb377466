// ZEQImmBaseNode is the abstract base of every node of the metadata tree. A
// node has an internal name, a display name, children listed only on first
// need (BuildChildren; _ChildCount stays -1 until then) and a cursor that
// designates its current child (1-based; -1 for none). Child nodes may be
// created only when the cursor first lands on them (CreateChild).
//
// Ownership: a node owns one reference to each child it holds and its name
// strings and lists; it holds no reference to its parent. Nodes are reference
// counted and released, never deleted.
//
// Storage: a node is allocated with room for its internal name just ahead of
// it, in the same block (node kinds may reserve more, see the attribute
// node), so that a node and its name are one allocation and sit together.
// _pName points there when the name was stored at construction. This needs
// the node to start its object: node classes derive singly.
#ifndef ZEQ_IMM_BASE_NODE_H
#define ZEQ_IMM_BASE_NODE_H

#include <cstddef>
#include <new>

#include "ZEQBaseUnknown.h"
#include "ZEQLists.h"
#include "ZEQString.h"
#include "ZEQUnicodeString.h"
#include "tree/ZEQImmClassRegistration.h"

class ZEQPLMBaseObject;

class ZEQImmBaseNode : public ZEQBaseUnknown {
  ZEQIMM_DECLARE_CLASS()

 public:
  ZEQImmBaseNode(const ZEQString* iName, const ZEQUnicodeString* iNLSName, ZEQImmBaseNode* iParent);
  ZEQImmBaseNode(ZEQPLMBaseObject* iObject, ZEQImmBaseNode* iParent);

  static void* operator new(std::size_t iSize);
  static void* operator new(std::size_t iSize, const std::nothrow_t&) noexcept;
  static void operator delete(void* iNode) noexcept;
  static void operator delete(void* iNode, const std::nothrow_t&) noexcept;

  // Virtual operations, in slot order.
  virtual ZEQUnicodeString* GetNLSName();
  virtual HRESULT GetObject(ZEQBaseUnknown*& oObject);
  virtual HRESULT BuildChildren() = 0;
  virtual HRESULT CreateChild(ZEQImmBaseNode*& oChild) = 0;
  virtual void ClearChildren();

  ZEQString* GetName() const { return _pName; }
  int GetCurrent() const { return _Current; }
  ZEQImmBaseNode* GetParent() const { return _pParent; }
  int GetChildCount();
  HRESULT SetCurrent(int iIndex);
  HRESULT SetCurrentByName(const ZEQString& iName);
  HRESULT SetCurrentByNLSName(const ZEQUnicodeString& iNLSName);
  HRESULT GetCurrentChild(ZEQImmBaseNode*& oChild);
  HRESULT GetCurrentChildName(ZEQString*& oName);
  HRESULT GetCurrentChildNLSName(ZEQUnicodeString*& oName);
  int GetChildNames(ZEQListValZEQString*& oList);
  int GetChildNLSNames(ZEQListValZEQUnicodeString*& oList);
  int GetChildObjects(ZEQListPtrZEQBaseUnknown*& ioList);
  HRESULT RemoveChild(const ZEQString& iName);

  // Slot access to the child collection, for readers that must pair each
  // child with its own data (the name lists skip children without a name).
  // A slot outside the collection, or one not created yet, gives null; no
  // reference is added. Nothing is built.
  int GetChildSlotCount() const { return _plChildren ? _plChildren->Size() : 0; }
  ZEQImmBaseNode* GetChildAt(int iPosition) const {
    const ZEQRawCollPV* children = _plChildren;
    return children ? static_cast<ZEQImmBaseNode*>((*children)[iPosition]) : nullptr;
  }

 protected:
  ~ZEQImmBaseNode() override;

  // Room for one ZEQString or ZEQUnicodeString ahead of a node, keeping the
  // block's alignment.
  static constexpr std::size_t kSlotSize = 32;
  static_assert(sizeof(ZEQString) <= kSlotSize && sizeof(ZEQUnicodeString) <= kSlotSize);
  // A block of iSlots slots followed by a node of iSize bytes; the node's
  // address, or null (nothrow) when the allocation fails.
  static void* AllocateWithSlots(std::size_t iSize, std::size_t iSlots) noexcept;
  static void FreeWithSlots(void* iNode, std::size_t iSlots) noexcept;
  // The iSlot-th slot ahead of this node (1: the one next to it).
  void* Slot(std::size_t iSlot) {
    return reinterpret_cast<unsigned char*>(this) - iSlot * kSlotSize;
  }

  // The default display name: the stored one, else one made from _pName.
  ZEQUnicodeString* DefaultNLSName();
  // Builds when the children have not been listed yet.
  void BuildIfNeeded();
  // Appends a created child to _plChildren, creating the collection with
  // iCapacity when absent. The collection takes over the child's reference.
  void AppendChild(ZEQImmBaseNode* iChild, int iCapacity);

 private:
  // The child index designated by a position in _plChildNames or
  // _plChildNLSNames (0 when none): a list derived from the children skips
  // those without a name, so its positions may not number the children.
  int ChildIndexOfName(int iPosition, const ZEQString& iName) const;
  int ChildIndexOfNLSName(int iPosition, const ZEQUnicodeString& iNLSName);
  // Appends the display names of the created children to _plChildNLSNames.
  void FillChildNLSNames();

 protected:
  // Declared so that the two counts fill the padding after the reference
  // count and the end of this part, where a derived node's small members
  // go: every node is 8 bytes shorter.
  int _ChildCount;
  ZEQString* _pName;
  ZEQUnicodeString* _pNLSName;
  ZEQImmBaseNode* _pParent;
  ZEQRawCollPV* _plChildren;
  ZEQListValZEQString* _plChildNames;
  ZEQListValZEQUnicodeString* _plChildNLSNames;
  int _Current;
};

#endif
