// ZEQImmMetadataEnv is the object through which search and navigation screens
// read the platform's type metadata: environments, their types, the types'
// attributes and extensions, each selected by internal name, display name or
// 1-based index. It owns the root of a lazily built node tree and holds no
// selection of its own: every selection is a cursor of a node, and every
// member walks from the root through the current children.
//
// Strings and name lists handed out point into the tree and stay valid until
// the node concerned rebuilds, clears or is destroyed. Platform objects
// handed out carry one reference for the caller. The object is reference
// counted: release it, never delete it.
#ifndef ZEQ_IMM_METADATA_ENV_H
#define ZEQ_IMM_METADATA_ENV_H

#include "ZEQBaseUnknown.h"
#include "ZEQIType.h"
#include "ZEQImmExport.h"
#include "ZEQLists.h"
#include "ZEQString.h"
#include "ZEQUnicodeString.h"

class ZEQIAdpExtType;
class ZEQIAdpType;
class ZEQImmBaseNode;
class ZEQImmEnvNode;
class ZEQImmTypeNode;
class ZEQMetaClass;

class ZEQIMM_API ZEQImmMetadataEnv : public ZEQBaseUnknown {
 public:
  // iName names the root; iProviderName is the repository provider in
  // context (empty: the connected provider).
  ZEQImmMetadataEnv(const ZEQString& iName, const ZEQString& iProviderName);
  explicit ZEQImmMetadataEnv(const ZEQString& iName);
  // iDeploymentExtSupported nonzero: types list their deployment extensions.
  ZEQImmMetadataEnv(const ZEQString& iName, unsigned char iDeploymentExtSupported);

  static const char* ClassName();
  const char* IsA() const override;
  static ZEQMetaClass* MetaObject();
  ZEQMetaClass* GetMetaObject() const override;
  int IsAKindOf(const char* iClassName) const override;
  static const GUID& ClassId();
  static ZEQBaseUnknown* CreateItself();

  // Environments.
  HRESULT SetEnvironment(const ZEQString& iName);
  HRESULT SetEnvironment(const ZEQUnicodeString& iNLSName);
  HRESULT SetEnvironment(int iIndex);
  int GetEnvironment();
  HRESULT GetEnvironment(ZEQString*& oName);
  HRESULT GetEnvironment(ZEQUnicodeString*& oNLSName);
  int GetEnvironments(ZEQListValZEQString*& oNames);
  int GetEnvironments(ZEQListValZEQUnicodeString*& oNLSNames);
  int GetEnvironmentsCount();
  HRESULT RemoveEnvironment(const ZEQString& iName);

  // Types of the current environment.
  HRESULT SetType(const ZEQString& iName);
  HRESULT SetType(const ZEQUnicodeString& iNLSName);
  HRESULT SetType(int iIndex);
  int GetType();
  HRESULT GetType(ZEQString*& oName);
  HRESULT GetType(ZEQUnicodeString*& oNLSName);
  HRESULT GetType(ZEQBaseUnknown*& oObject);
  int GetTypes(ZEQListValZEQString*& oNames);
  int GetTypes(ZEQListValZEQUnicodeString*& oNLSNames);
  int GetTypesCount();
  HRESULT RemoveType(const ZEQString& iName);

  // Attributes of the current type.
  HRESULT SetAttribute(const ZEQString& iName);
  HRESULT SetAttribute(const ZEQUnicodeString& iNLSName);
  HRESULT SetAttribute(int iIndex);
  int GetAttribute();
  HRESULT GetAttribute(ZEQString*& oName);
  HRESULT GetAttribute(ZEQUnicodeString*& oNLSName);
  HRESULT GetAttribute(ZEQBaseUnknown*& oObject);
  int GetAttributes(ZEQListValZEQString*& oNames);
  int GetAttributes(ZEQListValZEQUnicodeString*& oNLSNames);
  int GetAttributes(ZEQListPtrZEQBaseUnknown*& ioObjects);
  int GetAttributesCount();
  HRESULT RemoveAttribute(const ZEQString& iName);

  // Extensions of the current type.
  HRESULT SetExtension(const ZEQString& iName);
  HRESULT SetExtension(const ZEQUnicodeString& iNLSName);
  HRESULT SetExtension(int iIndex);
  int GetExtension();
  HRESULT GetExtension(ZEQString*& oName);
  HRESULT GetExtension(ZEQUnicodeString*& oNLSName);
  HRESULT GetExtension(ZEQBaseUnknown*& oObject);
  int GetExtensions(ZEQListValZEQString*& oNames);
  int GetExtensions(ZEQListValZEQUnicodeString*& oNLSNames);
  int GetExtensionsCount();
  HRESULT RemoveExtension(const ZEQString& iName);
  HRESULT RemoveExtensions();

  // Attributes of the current extension.
  HRESULT SetExtensionAttribute(const ZEQString& iName);
  HRESULT SetExtensionAttribute(const ZEQUnicodeString& iNLSName);
  HRESULT SetExtensionAttribute(int iIndex);
  int GetExtensionAttribute();
  HRESULT GetExtensionAttribute(ZEQString*& oName);
  HRESULT GetExtensionAttribute(ZEQUnicodeString*& oNLSName);
  HRESULT GetExtensionAttribute(ZEQBaseUnknown*& oObject);
  int GetExtensionAttributes(ZEQListValZEQString*& oNames);
  int GetExtensionAttributes(ZEQListValZEQUnicodeString*& oNLSNames);
  int GetExtensionAttributes(ZEQListPtrZEQBaseUnknown*& ioObjects);
  int GetExtensionAttributesCount();
  HRESULT RemoveExtensionAttribute(const ZEQString& iName);

  // Type sets and settings.
  HRESULT SetDctType(ZEQIType_var& iType);
  HRESULT SetDctType(ZEQString& iName);
  HRESULT SetTypes(ZEQListValZEQIType_var& iTypes);
  HRESULT GetDctType(ZEQString& oName);
  HRESULT GetDctType(ZEQIType_var& oType);
  HRESULT GetTypes(ZEQListValZEQIType_var& oTypes);
  HRESULT SetCoreTypes(ZEQListValZEQString& iList);
  HRESULT GetCoreTypes(ZEQListValZEQString& oList);
  HRESULT SetModelers(ZEQListValZEQString& iList);
  HRESULT GetModelers(ZEQListValZEQString& oList);
  HRESULT SetDefaultCoreTypesForCusto(const ZEQRawCollint* iTypes);
  HRESULT SetTypeMask(short iMask);
  HRESULT GetTypeMask(short& oMask);
  HRESULT AddDynamicExtension(ZEQIType_var& iType, int& iMergeRelatedTypes,
                              ZEQUnicodeString& iNLSName);
  int GetDeploymentAttributes(ZEQListValZEQString& oNames, ZEQListValZEQUnicodeString& oNLSNames,
                              ZEQListPtrZEQBaseUnknown& oAttributes,
                              ZEQListPtrZEQBaseUnknown& oTypes);
  HRESULT GetAdpType(ZEQIAdpType*& oType);
  HRESULT GetAdpExtType(ZEQIAdpExtType*& oType);
  unsigned char IsDeploymentExtSupported();
  int GetZorbelStage();
  ZEQString GetProviderInContextName();
  void Dump(int& ioLevel);

 protected:
  ~ZEQImmMetadataEnv() override;

 private:
  HRESULT GetCurrentExtension(ZEQImmBaseNode*& oNode);

  // The walk: each step fails when a node on the way cannot be reached.
  ZEQImmBaseNode* CurrentEnvironment();
  ZEQImmTypeNode* CurrentType();
  ZEQImmBaseNode* CurrentExtension();  // also fails on a cleared selection (0)

  ZEQImmEnvNode* _pRoot;
};

#endif
