// ZEQImmEnvNode is the root of a metadata tree. Its children are the
// environments of the repository in use, listed with their names and display
// names and created as ZEQImmDomainNode one at a time, when the cursor first
// lands on them. It also carries the tree's settings (modelers, core types,
// explicit types, default core types for customized types, the typing mode
// seen at construction, deployment support, the provider in context), which
// the environment and type nodes read, and the visibility check of types.
//
// Owned by ZEQImmMetadataEnv, which holds its only reference.
#ifndef ZEQ_IMM_ENV_NODE_H
#define ZEQ_IMM_ENV_NODE_H

#include "tree/ZEQImmBaseNode.h"

class ZEQPLMType;

class ZEQImmEnvNode : public ZEQImmBaseNode {
  ZEQIMM_DECLARE_CLASS()

 public:
  ZEQImmEnvNode(const ZEQString* iName, const ZEQUnicodeString* iNLSName, ZEQImmBaseNode* iParent,
                int iZorbelActivated, unsigned char iDeploymentExtSupported);

  HRESULT BuildChildren() override;
  HRESULT CreateChild(ZEQImmBaseNode*& oChild) override;

  // Settings read by the environment and type nodes.
  HRESULT GetCoreTypes(ZEQListValZEQString& oCoreTypes, unsigned char iWithGenericTypes);
  HRESULT GetModelers(ZEQListValZEQString& oModelers, unsigned char iOnlyIfSet);
  HRESULT GetTypes(ZEQListValZEQString& oTypes);
  int GetZorbelStage();
  bool HasDefaultCoreTypesForCusto();
  void GetProviderInContextName(ZEQString& oName);
  HRESULT GetCurrentDctTypeName(ZEQString& oTypeName);

  // Whether a type or extension type is shown; ioVisible is preset by the
  // caller and left unchanged when no definite answer is reached.
  HRESULT IsTypeVisible(ZEQPLMType* iType, unsigned char& ioVisible);

  // Settings written by the environment object. The list setters give S_OK
  // for a first list, S_FALSE for the same list, and E_FAIL when they
  // replace a different list (the new list is in force and the tree below
  // the root is cleared).
  HRESULT SetCoreTypes(const ZEQListValZEQString& iList);
  HRESULT SetModelers(const ZEQListValZEQString& iList);
  HRESULT SetDefaultCoreTypesForCusto(const ZEQRawCollint& iList);
  HRESULT AddTypes(const ZEQListValZEQString& iNames);
  void SetProviderInContextName(const ZEQString& iName) { _ProviderName = iName; }

  unsigned char IsDeploymentExtSupported() const { return _DeploymentExtSupported; }
  int GetZorbelActivated() const { return _ZorbelActivated; }
  const ZEQRawCollint* GetDefaultCoreTypesForCusto() const { return _plDefaultCoreTypesForCusto; }

 protected:
  ~ZEQImmEnvNode() override;

 private:
  ZEQListValZEQString* _plModelers;
  ZEQListValZEQString* _plCoreTypes;
  ZEQListValZEQString* _plTypes;
  ZEQRawCollint* _plDefaultCoreTypesForCusto;
  int _ZorbelActivated;
  unsigned char _DeploymentExtSupported;
  ZEQString _ProviderName;
};

#endif
