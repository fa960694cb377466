#include "tree/ZEQImmAttributeNode.h"

#include <new>
#include <utility>

#include "ZEQLRXNavMetadataServices.h"
#include "ZEQPLMAttribute.h"
#include "ZEQPLMType.h"

ZEQIMM_DEFINE_CLASS(ZEQImmAttributeNode, ZEQImmBaseNode)

ZEQImmAttributeNode::ZEQImmAttributeNode(ZEQPLMAttribute* iAttribute, ZEQImmBaseNode* iParent)
    : ZEQImmBaseNode(iAttribute, iParent), _pObject(iAttribute) {
  if (_pObject) _pObject->AddRef();
}

ZEQImmAttributeNode::~ZEQImmAttributeNode() {
  if (_pObject) _pObject->Release();
  _pObject = nullptr;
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
      _pNLSName = new (std::nothrow) ZEQUnicodeString(std::move(name));  // the text moves in
    }
  }
  object->Release();
  // Stores the internal name when the service gave none, so that it is not
  // asked again.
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
