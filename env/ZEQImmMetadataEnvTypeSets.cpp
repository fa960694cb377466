// The members of ZEQImmMetadataEnv beyond navigation: explicit type sets, the
// root's settings, the attribute mask, dynamic and deployment extensions and
// the adapter views of the current type or extension.
#include "ZEQIAdpExtType.h"
#include "ZEQIAdpType.h"
#include "ZEQImmMetadataEnv.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQPLMType.h"
#include "nodes/ZEQImmEnvNode.h"
#include "nodes/ZEQImmTypeNode.h"

namespace {

// The 8-bit name by which the tree knows a dictionary type.
ZEQString DctTypeName(const ZEQIType_var& iType) { return iType->GetTypeName().ConvertToChar(); }

}  // namespace

// Replaces any need for the caller to build a list: the one type becomes a list with a single
// name, handed to the root. The null test on iType has to come first, because DctTypeName calls
// through the pointer without testing it.
HRESULT ZEQImmMetadataEnv::SetDctType(ZEQIType_var& iType) {
  if (!_pRoot || !iType) return E_FAIL;
  ZEQListValZEQString names(1);
  names.Append(DctTypeName(iType));
  return _pRoot->AddTypes(names);
}

// Takes the name as given, with no dictionary lookup here, so an unknown name is left for AddTypes
// to judge.
HRESULT ZEQImmMetadataEnv::SetDctType(ZEQString& iName) {
  if (!_pRoot) return E_FAIL;
  ZEQListValZEQString names(1);
  names.Append(iName);
  return _pRoot->AddTypes(names);
}

HRESULT ZEQImmMetadataEnv::SetTypes(ZEQListValZEQIType_var& iTypes) {
  if (!_pRoot || iTypes.Size() == 0) return E_FAIL;
  // The size only reserves room and the list stays empty until Append. Null entries therefore
  // leave no gaps: three types of which the second is null give two names.
  ZEQListValZEQString names(iTypes.Size());
  // Positions in these lists start at 1, so the last valid one is Size() itself.
  for (int position = 1; position <= iTypes.Size(); ++position) {
    const ZEQIType_var& type = iTypes[position];
    if (!type) continue;
    names.Append(DctTypeName(type));
  }
  // With no type at all, AddTypes refuses the empty list before touching the tree.
  return _pRoot->AddTypes(names);
}

HRESULT ZEQImmMetadataEnv::GetDctType(ZEQString& oName) {
  if (!_pRoot) return E_FAIL;
  return _pRoot->GetCurrentDctTypeName(oName);
}

// Works in two steps, the root's current type name and then its dictionary type. When the first
// step fails, oType is left as the caller passed it.
HRESULT ZEQImmMetadataEnv::GetDctType(ZEQIType_var& oType) {
  if (!_pRoot) return E_FAIL;
  ZEQString name;
  HRESULT hr = _pRoot->GetCurrentDctTypeName(name);
  if (FAILED(hr)) return hr;
  return ZEQLRXNavMetadataServices::GetDctTypeFromType(name, oType);
}

// Resolves the root's type names one by one and appends to oTypes without clearing it. A name for
// which the lookup gives no type is left out, so the result can be shorter than the root's list.
HRESULT ZEQImmMetadataEnv::GetTypes(ZEQListValZEQIType_var& oTypes) {
  if (!_pRoot) return E_FAIL;
  ZEQListValZEQString names;
  HRESULT hr = _pRoot->GetTypes(names);
  if (FAILED(hr)) return hr;
  for (const ZEQString& name : names) {
    ZEQIType_var type;
    hr = ZEQLRXNavMetadataServices::GetDctTypeFromType(name, type);
    if (type) oTypes.Append(type);
  }
  return hr;
}

HRESULT ZEQImmMetadataEnv::SetCoreTypes(ZEQListValZEQString& iList) {
  if (!_pRoot) return E_FAIL;
  return _pRoot->SetCoreTypes(iList);
}

HRESULT ZEQImmMetadataEnv::GetCoreTypes(ZEQListValZEQString& oList) {
  if (!_pRoot) return E_FAIL;
  return _pRoot->GetCoreTypes(oList, 0);
}

HRESULT ZEQImmMetadataEnv::SetModelers(ZEQListValZEQString& iList) {
  if (!_pRoot) return E_FAIL;
  return _pRoot->SetModelers(iList);
}

HRESULT ZEQImmMetadataEnv::GetModelers(ZEQListValZEQString& oList) {
  if (!_pRoot) return E_FAIL;
  return _pRoot->GetModelers(oList, 0);
}

// A null pointer is refused before the root is even looked at, whereas an empty list is a valid
// setting: it still turns the visibility check on, which is not the same as never calling this.
HRESULT ZEQImmMetadataEnv::SetDefaultCoreTypesForCusto(const ZEQRawCollint* iTypes) {
  if (!iTypes) return E_INVALIDARG;
  if (!_pRoot) return E_FAIL;
  return _pRoot->SetDefaultCoreTypesForCusto(*iTypes);
}

// The mask is set on the current type's node and not on the root, so a type has to be selected
// first.
HRESULT ZEQImmMetadataEnv::SetTypeMask(short iMask) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  return type->SetMask(iMask);
}

// On failure oMask keeps the caller's value, so it may be read only after S_OK.
HRESULT ZEQImmMetadataEnv::GetTypeMask(short& oMask) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  oMask = type->GetMask();
  return S_OK;
}

// Here iType is the extension to attach, while the type that receives it is the current one. Both
// must exist, and only the extension's name reaches the node.
HRESULT ZEQImmMetadataEnv::AddDynamicExtension(ZEQIType_var& iType, int& iMergeRelatedTypes,
                                               ZEQUnicodeString& iNLSName) {
  if (!_pRoot || !iType) return E_FAIL;
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  return type->AddDynamicExtensionNode(DctTypeName(iType), iMergeRelatedTypes, iNLSName);
}

namespace {

// Appends one entry to each of the four lists for every attribute of the
// deployment extension that has a platform object, so that the lists stay in
// step even when an attribute lacks a name or a display name.
void AppendDeploymentAttributes(ZEQImmBaseNode* iExtension, ZEQBaseUnknown* iExtensionObject,
                                ZEQListValZEQString& oNames, ZEQListValZEQUnicodeString& oNLSNames,
                                ZEQListPtrZEQBaseUnknown& oAttributes,
                                ZEQListPtrZEQBaseUnknown& oTypes) {
  iExtension->GetChildCount();  // lists the attributes on first need
  // The loop runs over slots and not over the child count returned above, and an empty slot is
  // passed over.
  for (int slot = 1; slot <= iExtension->GetChildSlotCount(); ++slot) {
    ZEQImmBaseNode* attribute = iExtension->GetChildAt(slot);
    if (!attribute) continue;
    ZEQBaseUnknown* object = nullptr;
    // This test stands before the first Append: leaving after one list had grown would shift the
    // names against the objects.
    if (FAILED(attribute->GetObject(object)) || !object) continue;
    ZEQString* name = attribute->GetName();
    ZEQUnicodeString* nlsName = attribute->GetNLSName();
    oNames.Append(name ? *name : ZEQString());
    oNLSNames.Append(nlsName ? *nlsName : ZEQUnicodeString());
    oAttributes.Append(object);  // the caller receives GetObject's reference
    // Each entry of oTypes owns a reference of its own. An extension with three attributes is
    // listed three times and gets three AddRef calls, so the caller can release entry by entry.
    iExtensionObject->AddRef();
    oTypes.Append(iExtensionObject);
  }
}

}  // namespace

// Returns the number of deployment extensions, not of attributes, or -1 without a current type.
// Two extensions with three and one usable attributes return 2 and add four entries to each list.
// Skipped extensions still count. The lists are appended to, never cleared, and the caller must
// release each object in oAttributes and oTypes.
int ZEQImmMetadataEnv::GetDeploymentAttributes(ZEQListValZEQString& oNames,
                                               ZEQListValZEQUnicodeString& oNLSNames,
                                               ZEQListPtrZEQBaseUnknown& oAttributes,
                                               ZEQListPtrZEQBaseUnknown& oTypes) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return -1;
  ZEQImmEnvNode* root = type->GetRoot();
  // Building comes before the list is fetched below, so that the fetch sees the extensions just
  // built. Without support on the root, only what the type already holds is listed.
  if (root && root->IsDeploymentExtSupported()) type->BuildDeploymentExtensions();

  ZEQRawCollPV* extensions = type->GetDeploymentExtensions();
  if (!extensions) return 0;
  if (extensions->Size() < 1) return extensions->Size();

  for (int position = 1; position <= extensions->Size(); ++position) {
    // The cast checks nothing, so the collection may hold only ZEQImmBaseNode pointers.
    auto* extension = static_cast<ZEQImmBaseNode*>((*extensions)[position]);
    if (!extension) continue;
    ZEQBaseUnknown* extensionObject = nullptr;
    // Without its type no attribute could be paired with its owner in oTypes.
    if (FAILED(extension->GetObject(extensionObject)) || !extensionObject) continue;
    AppendDeploymentAttributes(extension, extensionObject, oNames, oNLSNames, oAttributes, oTypes);
    // Gives back the reference from GetObject. The entries in oTypes keep theirs, so the object
    // outlives this call wherever an attribute was listed.
    extensionObject->Release();
  }
  return extensions->Size();
}

HRESULT ZEQImmMetadataEnv::GetAdpType(ZEQIAdpType*& oType) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  ZEQBaseUnknown* object = nullptr;
  HRESULT hr = type->GetObject(object);
  if (FAILED(hr)) return hr;
  if (!object) return E_FAIL;
  // A type node's platform object is its ZEQPLMType.
  hr = ZEQPLMType::GetAdpTypeFromPLMType(static_cast<ZEQPLMType*>(object), oType);
  // The type object was needed only for the conversion, so its reference is dropped whether or not
  // that succeeded. The adapter in oType is for the caller to release.
  object->Release();
  return hr;
}

// Differs from GetAdpType in that the adapter view comes from QueryInterface on the extension's
// object. The extension node is only borrowed and not released here, while the object from
// GetObject is.
HRESULT ZEQImmMetadataEnv::GetAdpExtType(ZEQIAdpExtType*& oType) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type) return E_FAIL;
  ZEQImmBaseNode* extension = nullptr;
  HRESULT hr = type->GetCurrentExtensionNode(extension);
  if (FAILED(hr)) return hr;
  if (!extension) return E_FAIL;
  ZEQBaseUnknown* object = nullptr;
  hr = extension->GetObject(object);
  if (FAILED(hr)) return hr;
  if (!object) return E_FAIL;
  void* view = nullptr;
  hr = object->QueryInterface(IID_ZEQIAdpExtType, &view);
  // Releasing before hr is tested covers both outcomes: after a success the view holds its own
  // reference, and after a failure nothing is left over.
  object->Release();
  if (SUCCEEDED(hr)) oType = static_cast<ZEQIAdpExtType*>(view);
  return hr;
}

// Index 0 means that no extension is current. Each failure is reported as E_FAIL, whatever code
// the node gave, and oNode is written only on success. The node is handed out without AddRef, so
// the caller must not release it.
HRESULT ZEQImmMetadataEnv::GetCurrentExtension(ZEQImmBaseNode*& oNode) {
  ZEQImmTypeNode* type = CurrentType();
  if (!type || type->GetCurrentExtensionIndex() == 0) return E_FAIL;
  ZEQImmBaseNode* extension = nullptr;
  if (FAILED(type->GetCurrentExtensionNode(extension)) || !extension) return E_FAIL;
  oNode = extension;
  return S_OK;
}

unsigned char ZEQImmMetadataEnv::IsDeploymentExtSupported() {
  if (!_pRoot) return 0;
  return _pRoot->IsDeploymentExtSupported();
}

// Without a root the result is the E_FAIL code, a negative number, and not a stage.
int ZEQImmMetadataEnv::GetZorbelStage() {
  if (!_pRoot) return E_FAIL;
  return _pRoot->GetZorbelStage();
}

// The root's result code is not passed on. Without a root the returned name is empty.
ZEQString ZEQImmMetadataEnv::GetProviderInContextName() {
  ZEQString name;
  if (_pRoot) _pRoot->GetProviderInContextName(name);
  return name;
}

void ZEQImmMetadataEnv::Dump(int& /*ioLevel*/) {}
