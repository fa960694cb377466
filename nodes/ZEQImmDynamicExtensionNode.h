// ZEQImmDynamicExtensionNode is an extension that a caller adds to a type at
// run time. It carries the caller's display name and, when its merge switch
// is set, lists in the new typing mode the attributes of its own type merged
// with those of the types the dictionary relates to it, each identifier once.
#ifndef ZEQ_IMM_DYNAMIC_EXTENSION_NODE_H
#define ZEQ_IMM_DYNAMIC_EXTENSION_NODE_H

#include "nodes/ZEQImmExtensionNode.h"

class ZEQImmDynamicExtensionNode : public ZEQImmExtensionNode {
  ZEQIMM_DECLARE_CLASS()

 public:
  ZEQImmDynamicExtensionNode(ZEQPLMType* iType, ZEQImmBaseNode* iParent, int& iMergeRelatedTypes,
                             ZEQUnicodeString& iNLSName);

  HRESULT BuildZorbelChildren() override;

 protected:
  ~ZEQImmDynamicExtensionNode() override = default;

 private:
  int _MergeRelatedTypes;
};

#endif
