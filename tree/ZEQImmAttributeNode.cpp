#include "tree/ZEQImmAttributeNode.h"

#include <new>
#include <utility>

#include "ZEQLRXNavMetadataServices.h"
#include "ZEQPLMAttribute.h"
#include "ZEQPLMType.h"

ZEQIMM_DEFINE_CLASS(ZEQImmAttributeNode, ZEQImmBaseNode)

// The base part ends in its counts, without a gap: 80 bytes with the
// attribute, on 64-bit targets.
static_assert(sizeof(void*) != 8 || sizeof(ZEQImmAttributeNode) == 80);

namespace {

// Ahead of the node: its internal name next to it, its display name before.
constexpr std::size_t kSlots = 2;
constexpr std::size_t kNLSNameSlot = 2;

}  // namespace

void* ZEQImmAttributeNode::operator new(std::size_t iSize) {
  void* node = AllocateWithSlots(iSize, kSlots);
  if (!node) throw std::bad_alloc();
  return node;
}

void* ZEQImmAttributeNode::operator new(std::size_t iSize, const std::nothrow_t&) noexcept {
  return AllocateWithSlots(iSize, kSlots);
}

void ZEQImmAttributeNode::operator delete(void* iNode) noexcept { FreeWithSlots(iNode, kSlots); }

void ZEQImmAttributeNode::operator delete(void* iNode, const std::nothrow_t&) noexcept {
  FreeWithSlots(iNode, kSlots);
}

ZEQImmAttributeNode::ZEQImmAttributeNode(ZEQPLMAttribute* iAttribute, ZEQImmBaseNode* iParent)
    : ZEQImmBaseNode(iAttribute, iParent), _pObject(iAttribute) {
  if (_pObject) _pObject->AddRef();
}

ZEQImmAttributeNode::~ZEQImmAttributeNode() {
  if (_pObject) _pObject->Release();
  _pObject = nullptr;
  // The base deletes only a display name of its own making.
  if (_pNLSName == Slot(kNLSNameSlot)) {
    _pNLSName->~ZEQUnicodeString();
    _pNLSName = nullptr;
  }
}

void ZEQImmAttributeNode::KeepNLSName(ZEQUnicodeString&& iName) {
  _pNLSName = ::new (Slot(kNLSNameSlot)) ZEQUnicodeString(std::move(iName));
}

ZEQUnicodeString* ZEQImmAttributeNode::GetNLSName() {
  if (_pNLSName || !_pParent || !_pName) return DefaultNLSName();
  ZEQBaseUnknown* object = nullptr;
  if (FAILED(_pParent->GetObject(object)) || !object) return DefaultNLSName();

  // The parent is a type or extension node; anything else has no attribute
  // display names to give.
  if (auto* type = dynamic_cast<ZEQPLMType*>(object)) {
    ZEQUnicodeString name;
    if (SUCCEEDED(ZEQLRXNavMetadataServices::GetNLSAttName(type, *_pName, name))) {
      KeepNLSName(std::move(name));
    }
  }
  object->Release();
  // Stores the internal name when the service gave none, so that it is not
  // asked again.
  if (!_pNLSName) KeepNLSName(ZEQUnicodeString(*_pName));
  return DefaultNLSName();
}

HRESULT ZEQImmAttributeNode::GetObject(ZEQBaseUnknown*& oObject) {
  if (!_pObject) return E_FAIL;
  _pObject->AddRef();
  oObject = _pObject;
  return S_OK;
}

HRESULT ZEQImmAttributeNode::BuildChildren() { return _ChildCount != -1 ? S_FALSE : E_FAIL; }

HRESULT ZEQImmAttributeNode::CreateChild(ZEQImmBaseNode*& oChild) {
  if (oChild) return E_INVALIDARG;
  return E_FAIL;
}
