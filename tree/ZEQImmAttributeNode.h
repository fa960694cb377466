// ZEQImmAttributeNode is the leaf of the tree: one attribute of a type or of
// an extension. It holds one reference to its platform attribute and has no
// children. Its display name is asked of the platform at most once.
#ifndef ZEQ_IMM_ATTRIBUTE_NODE_H
#define ZEQ_IMM_ATTRIBUTE_NODE_H

#include "tree/ZEQImmBaseNode.h"

class ZEQPLMAttribute;

class ZEQImmAttributeNode : public ZEQImmBaseNode {
  ZEQIMM_DECLARE_CLASS()

 public:
  ZEQImmAttributeNode(ZEQPLMAttribute* iAttribute, ZEQImmBaseNode* iParent);

  ZEQUnicodeString* GetNLSName() override;
  HRESULT GetObject(ZEQBaseUnknown*& oObject) override;
  HRESULT BuildChildren() override;
  HRESULT CreateChild(ZEQImmBaseNode*& oChild) override;

 protected:
  ~ZEQImmAttributeNode() override;

 private:
  ZEQPLMAttribute* _pObject;
};

#endif
