// ZEQImmDeploymentExtensionNode is an automatic deployment extension of a
// type node. It is kept in the type node's deployment list, not navigated,
// and lists its attributes with the default mask.
#ifndef ZEQ_IMM_DEPLOYMENT_EXTENSION_NODE_H
#define ZEQ_IMM_DEPLOYMENT_EXTENSION_NODE_H

#include "nodes/ZEQImmExtensionNode.h"

class ZEQImmDeploymentExtensionNode : public ZEQImmExtensionNode {
  ZEQIMM_DECLARE_CLASS()

 public:
  ZEQImmDeploymentExtensionNode(ZEQPLMType*& iType, ZEQImmBaseNode* iParent);

 protected:
  ~ZEQImmDeploymentExtensionNode() override = default;
};

#endif
