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

class ZEQPLMEnvironment;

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
  HRESULT BuildClassicChildren();
  HRESULT BuildDictionaryChildren();
  void SortByPreferredTypes(ZEQListValZEQIType_var& ioTypes);

  ZEQPLMEnvironment* _pObject;
};

#endif
