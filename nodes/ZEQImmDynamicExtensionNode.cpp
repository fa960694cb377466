/*
 * Builds the attribute children of an extension node, either through the type node's own listing
 * or by merging attributes across related types. The merge runs in stages: gather attributes from
 * the node's type and then from its related types, reduce their identifiers to distinct ones, pick
 * one attribute for each, and wrap the picks in child nodes. References gathered on the way are
 * held in one list and released together once the picks have their own.
 */
#include "nodes/ZEQImmDynamicExtensionNode.h"

#include <new>

#include "ZEQGlobalFunctions.h"
#include "ZEQITypeDictionaryInternal.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQPLMAttribute.h"
#include "ZEQPLMType.h"
#include "tree/ZEQImmAttributeNode.h"

ZEQIMM_DEFINE_CLASS(ZEQImmDynamicExtensionNode, ZEQImmExtensionNode)

namespace {

constexpr short kDefaultMask = 64;

// Appends the default attribute set of iType to ioAttributes, which takes
// over the references.
void GatherAttributes(ZEQPLMType* iType, ZEQListPtrZEQPLMAttribute& ioAttributes) {
  ZEQListPtrZEQPLMAttribute* list = nullptr;
  ZEQLRXNavMetadataServices::ListAttributesForZorbel(iType, kDefaultMask, &list);
  if (!list) return;
  for (ZEQPLMAttribute* attribute : *list) ioAttributes.Append(attribute);
  // Deletes only the list object; the attribute references now belong to ioAttributes and are
  // released by its owner.
  delete list;
}

// The attribute's identifier; false when it cannot be read or is empty.
bool ReadId(ZEQPLMAttribute* iAttribute, ZEQString& oId) {
  ZEQString* id = nullptr;
  HRESULT hr = iAttribute->GetId(&id);
  bool found = SUCCEEDED(hr) && id && id->GetLengthInChar() >= 1;
  if (found) oId = *id;
  delete id;
  return found;
}

}  // namespace

ZEQImmDynamicExtensionNode::ZEQImmDynamicExtensionNode(ZEQPLMType* iType, ZEQImmBaseNode* iParent,
                                                       int& iMergeRelatedTypes,
                                                       ZEQUnicodeString& iNLSName)
    : ZEQImmExtensionNode(iType, iParent), _MergeRelatedTypes(iMergeRelatedTypes) {
  // An empty name leaves in place whatever display name the base constructor set.
  if (iNLSName.GetLengthInChar() < 1) return;
  delete _pNLSName;
  _pNLSName = new (std::nothrow) ZEQUnicodeString(iNLSName);
}

HRESULT ZEQImmDynamicExtensionNode::BuildZorbelChildren() {
  // Listing again over existing children would leak them.
  if (_ChildCount != -1) return S_OK;
  if (_MergeRelatedTypes == 0 || !_pName) {
    ZEQImmTypeNode::BuildZorbelChildren();
    return S_OK;
  }

  ZEQIType_var dictionaryType;
  ZEQLRXNavMetadataServices::GetDctTypeFromType(ZEQString(*_pName), dictionaryType);
  ZEQListValZEQIType_var relatedTypes;
  if (dictionaryType) dictionaryType->ListRelatedTypes(relatedTypes);
  if (!dictionaryType || relatedTypes.Size() == 0) {
    ZEQImmTypeNode::BuildZorbelChildren();
    return S_OK;
  }

  ZEQPLMType* type = nullptr;
  ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(dictionaryType.Get(), type, 1);
  // _ChildCount is still -1 here, so a later call tries the listing again.
  if (!type) return S_OK;

  // The node's own attributes first, then those of each related type.
  ZEQListPtrZEQPLMAttribute attributes;
  GatherAttributes(type, attributes);

  ZEQString typeId;
  type->GetId(typeId);
  ZEQIType_var typeDictionaryType;
  ZEQLRXNavMetadataServices::GetDctTypeFromType(typeId, typeDictionaryType);

  ZEQITypeDictionaryInternal_var dictionary(ZEQGlobalFunctions::GetTypeDictionary());
  ZEQListValZEQIType_var collectedTypes;
  if (dictionary) dictionary->CollectRelatedTypes(typeDictionaryType, collectedTypes, 1);
  for (int i = 1; i <= collectedTypes.Size(); ++i) {
    ZEQPLMType* relatedType = nullptr;
    ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(collectedTypes[i].Get(), relatedType, 1);
    if (!relatedType) continue;
    GatherAttributes(relatedType, attributes);
    relatedType->Release();
  }

  ZEQListValZEQString ids;
  for (ZEQPLMAttribute* attribute : attributes) {
    ZEQString id;
    if (attribute && ReadId(attribute, id)) ids.Append(id);
  }
  ids.RemoveDuplicates();

  ZEQListPtrZEQPLMAttribute* result = nullptr;
  if (ids.Size() > 0) {
    result = new (std::nothrow) ZEQListPtrZEQPLMAttribute(ids.Size());
    for (int i = 1; result && i <= ids.Size(); ++i) {
      // The first match in gathering order wins: with A, B from the node's type and B, C from a
      // related one, three attributes result and B is the node's own.
      for (ZEQPLMAttribute* attribute : attributes) {
        ZEQString id;
        if (!attribute || !ReadId(attribute, id) || id != ids[i]) continue;
        // This second reference keeps the pick alive through the release loop below; it is given
        // up once the child node has been built.
        attribute->AddRef();
        result->Append(attribute);
        break;
      }
    }
  }

  for (ZEQPLMAttribute* attribute : attributes) {
    if (attribute) attribute->Release();
  }
  attributes.RemoveAll();

  // Without a readable identifier there is no result, and _ChildCount stays -1.
  if (result) {
    _ChildCount = result->Size();
    if (_ChildCount >= 1 && !_plChildren)
      _plChildren = new (std::nothrow) ZEQRawCollPV(_ChildCount);
    for (ZEQPLMAttribute* attribute : *result) {
      ZEQImmAttributeNode* child = new (std::nothrow) ZEQImmAttributeNode(attribute, this);
      if (child && _plChildren) {
        // The collection stores untyped pointers that are read back as ZEQImmBaseNode, so the cast
        // must come before the pointer loses its type.
        _plChildren->Append(static_cast<ZEQImmBaseNode*>(child));
      } else if (child) {
        // No collection exists to own the node, so its reference is dropped here.
        child->Release();
      }
      attribute->Release();
    }
    delete result;
  }
  type->Release();
  return S_OK;
}
