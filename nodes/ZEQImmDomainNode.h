// ZEQImmDomainNode is an environment node: one environment (package of types)
// of the repository. It holds one reference to its platform environment and
// creates all its type nodes at once, the first time its children are
// needed, with either the classic listing (modelers and core types) or the
// dictionary listing (dictionary types, searchable instance types, preferred
// order), keeping the types that the root's visibility check lets through.
#ifndef ZEQ_IMM_DOMAIN_NODE_H
#define ZEQ_IMM_DOMAIN_NODE_H

#include "ZEQIType.h"
#include "tree/ZEQImmBaseNode.h"

class ZEQImmEnvNode;
class ZEQPLMEnvironment;
class ZEQPLMType;

class ZEQImmDomainNode : public ZEQImmBaseNode {
  ZEQIMM_DECLARE_CLASS()

 public:
  ZEQImmDomainNode(ZEQPLMEnvironment* iEnvironment, ZEQImmBaseNode* iParent);

  HRESULT GetObject(ZEQBaseUnknown*& oObject) override;
  HRESULT BuildChildren() override;
  HRESULT CreateChild(ZEQImmBaseNode*& oChild) override;

 protected:
  ~ZEQImmDomainNode() override;

 private:
  friend class ZEQImmDomainNodeAccess;  // tests

  HRESULT BuildClassicChildren();
  HRESULT BuildDictionaryChildren();
  void SortByPreferredTypes(ZEQListValZEQIType_var& ioTypes);

  // The root, or null when the parent is not one.
  ZEQImmEnvNode* GetRoot() const;
  // The classic listing's call for one modeler and the core type at
  // iCorePosition.
  HRESULT ListUsableTypes(const ZEQString& iModeler, const ZEQListValZEQString& iCoreTypes,
                          int iCorePosition, ZEQListPtrZEQPLMType& oTypes);
  // Classic listing: appends a node for each type the check leaves visible.
  void AppendVisibleTypes(const ZEQListPtrZEQPLMType& iTypes, ZEQImmEnvNode* iRoot);
  // Dictionary listing: converts, checks and traces each platform type once.
  void AppendDictionaryTypes(const ZEQListValZEQIType_var& iTypes, ZEQImmEnvNode* iRoot,
                             HRESULT& ioStatus);
  // Creates a type node and appends it; nothing on allocation failure. The
  // children's collection, made at the first node, holds iCapacity nodes.
  void AppendTypeNode(ZEQPLMType* iType, int iCapacity = 0);
  // Ends a listing: counts the children when some were made.
  HRESULT FinishListing(HRESULT iStatus);

  ZEQPLMEnvironment* _pObject;
};

#endif
