// Extension navigation of ZEQImmMetadataEnv: the extensions of the current
// type (the type node's extension cursor) and the attributes of the current
// extension (that extension node's own cursor).
#include "ZEQImmMetadataEnv.h"
#include "nodes/ZEQImmTypeNode.h"

// Takes the walk one level further, from the current type to its current extension, for the
// members that address an extension's attributes. Null covers every gap on the way: no
// environment, no type, or no extension. With a type current and its extension index at 0, for
// example, SetExtensionAttribute returns E_FAIL and GetExtensionAttributesCount returns -1.
ZEQImmBaseNode* ZEQImmMetadataEnv::CurrentExtension() {
  ZEQImmTypeNode* type = CurrentType();
  // 0 is a selection the caller cleared: no extension to walk into.
  if (!type || type->GetCurrentExtensionIndex() == 0) return nullptr;
  ZEQImmBaseNode* extension = nullptr;
  if (FAILED(type->GetCurrentExtensionNode(extension))) return nullptr;
  // May be null even after a successful call, so callers test the pointer and not a status. The
  // node is borrowed and must not be released.
  return extension;
}

HRESULT ZEQImmMetadataEnv::SetExtension(const ZEQString& iName) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  // The type node has separate calls for extensions because its ordinary cursor serves the
  // attributes. Selecting an extension thus uses another cursor than SetAttribute does.
  return type->SetCurrentExtensionByName(iName);
}

HRESULT ZEQImmMetadataEnv::SetExtension(const ZEQUnicodeString& iNLSName) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  return type->SetCurrentExtensionByNLSName(iNLSName);
}

HRESULT ZEQImmMetadataEnv::SetExtension(int iIndex) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  // The index is not checked here. 0 is the value CurrentExtension treats as a cleared selection.
  return type->SetCurrentExtension(iIndex);
}

int ZEQImmMetadataEnv::GetExtension() {
  ZEQImmTypeNode* type = CurrentType();
  // -1 means that there is no current type, while 0 means that a type is current but its extension
  // selection is cleared.
  if (!type) return -1;
  return type->GetCurrentExtensionIndex();
}

HRESULT ZEQImmMetadataEnv::GetExtension(ZEQString*& oName) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  return type->GetCurrentExtensionName(oName);
}

HRESULT ZEQImmMetadataEnv::GetExtension(ZEQUnicodeString*& oNLSName) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  return type->GetCurrentExtensionNLSName(oNLSName);
}

HRESULT ZEQImmMetadataEnv::GetExtension(ZEQBaseUnknown*& oObject) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  ZEQImmBaseNode* extension = nullptr;
  // Asks the type node directly and not through CurrentExtension, so the test for index 0 is not
  // made here; a failure or a null node gives E_FAIL.
  if (FAILED(type->GetCurrentExtensionNode(extension)) || !extension) return E_FAIL;
  return extension->GetObject(oObject);
}

int ZEQImmMetadataEnv::GetExtensions(ZEQListValZEQString*& oNames) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return -1;
  // Needs only a current type: the list is that of all its extensions, whichever one is selected.
  return type->GetExtensionNames(oNames);
}

int ZEQImmMetadataEnv::GetExtensions(ZEQListValZEQUnicodeString*& oNLSNames) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return -1;
  return type->GetExtensionNLSNames(oNLSNames);
}

int ZEQImmMetadataEnv::GetExtensionsCount() {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return -1;
  return type->GetExtensionCount();
}

HRESULT ZEQImmMetadataEnv::RemoveExtension(const ZEQString& iName) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  // Removal by name goes straight to the type node, with no selection beforehand, unlike
  // RemoveExtensionAttribute.
  return type->RemoveExtensionByName(iName);
}

HRESULT ZEQImmMetadataEnv::RemoveExtensions() {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  // Acts on the current type only; extensions of other types are not addressed.
  return type->ClearExtensions();
}

HRESULT ZEQImmMetadataEnv::SetExtensionAttribute(const ZEQString& iName) {
  ZEQImmBaseNode* extension = CurrentExtension();
  if (!extension) return E_FAIL;
  // Three selections must already stand: environment, type and extension. The cursor moved here is
  // the extension node's own, so the attribute selected on the type itself is not addressed. An
  // empty name is passed on, whereas SetAttribute refuses it.
  return extension->SetCurrentByName(iName);
}

HRESULT ZEQImmMetadataEnv::SetExtensionAttribute(const ZEQUnicodeString& iNLSName) {
  ZEQImmBaseNode* extension = CurrentExtension();
  if (!extension) return E_FAIL;
  return extension->SetCurrentByNLSName(iNLSName);
}

HRESULT ZEQImmMetadataEnv::SetExtensionAttribute(int iIndex) {
  ZEQImmBaseNode* extension = CurrentExtension();
  if (!extension) return E_FAIL;
  return extension->SetCurrent(iIndex);
}

int ZEQImmMetadataEnv::GetExtensionAttribute() {
  ZEQImmBaseNode* extension = CurrentExtension();
  // -1 does not tell which selection is missing; GetType and GetExtension can be asked to find
  // out.
  if (!extension) return -1;
  return extension->GetCurrent();
}

HRESULT ZEQImmMetadataEnv::GetExtensionAttribute(ZEQString*& oName) {
  ZEQImmBaseNode* extension = CurrentExtension();
  if (!extension) return E_FAIL;
  return extension->GetCurrentChildName(oName);
}

HRESULT ZEQImmMetadataEnv::GetExtensionAttribute(ZEQUnicodeString*& oNLSName) {
  ZEQImmBaseNode* extension = CurrentExtension();
  if (!extension) return E_FAIL;
  return extension->GetCurrentChildNLSName(oNLSName);
}

HRESULT ZEQImmMetadataEnv::GetExtensionAttribute(ZEQBaseUnknown*& oObject) {
  ZEQImmBaseNode* extension = CurrentExtension();
  if (!extension) return E_FAIL;
  ZEQImmBaseNode* attribute = nullptr;
  // A null attribute is treated as a failure even when the call succeeded, because the next line
  // calls through it.
  if (FAILED(extension->GetCurrentChild(attribute)) || !attribute) return E_FAIL;
  return attribute->GetObject(oObject);
}

int ZEQImmMetadataEnv::GetExtensionAttributes(ZEQListValZEQString*& oNames) {
  ZEQImmBaseNode* extension = CurrentExtension();
  if (!extension) return -1;
  return extension->GetChildNames(oNames);
}

int ZEQImmMetadataEnv::GetExtensionAttributes(ZEQListValZEQUnicodeString*& oNLSNames) {
  ZEQImmBaseNode* extension = CurrentExtension();
  if (!extension) return -1;
  return extension->GetChildNLSNames(oNLSNames);
}

int ZEQImmMetadataEnv::GetExtensionAttributes(ZEQListPtrZEQBaseUnknown*& ioObjects) {
  ZEQImmBaseNode* extension = CurrentExtension();
  if (!extension) return -1;
  // Collects from the current extension only; attributes of the type itself come from
  // GetAttributes.
  return extension->GetChildObjects(ioObjects);
}

int ZEQImmMetadataEnv::GetExtensionAttributesCount() {
  ZEQImmBaseNode* extension = CurrentExtension();
  if (!extension) return -1;
  return extension->GetChildCount();
}

HRESULT ZEQImmMetadataEnv::RemoveExtensionAttribute(const ZEQString& iName) {
  ZEQImmBaseNode* extension = CurrentExtension();
  if (!extension) return E_FAIL;
  // Selecting first also produces the name list the removal works on.
  extension->SetCurrentByName(iName);
  return extension->RemoveChild(iName);
}
