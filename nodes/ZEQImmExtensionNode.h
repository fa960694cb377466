// ZEQImmExtensionNode is a type node for an extension type of a type node,
// its parent. It lists its own attributes the same way and has no
// extensions of its own.
#ifndef ZEQ_IMM_EXTENSION_NODE_H
#define ZEQ_IMM_EXTENSION_NODE_H

#include "nodes/ZEQImmTypeNode.h"

class ZEQImmExtensionNode : public ZEQImmTypeNode {
  ZEQIMM_DECLARE_CLASS()

 public:
  ZEQImmExtensionNode(ZEQPLMType* iType, ZEQImmBaseNode* iParent);

  HRESULT BuildUsableExtensions() override;

 protected:
  ~ZEQImmExtensionNode() override = default;
};

#endif
