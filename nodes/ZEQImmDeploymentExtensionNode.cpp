/*
 * Adds nothing to the extension node's behaviour: construction only hands the type and parent to
 * the base.
 */
#include "nodes/ZEQImmDeploymentExtensionNode.h"

ZEQIMM_DEFINE_CLASS(ZEQImmDeploymentExtensionNode, ZEQImmExtensionNode)

ZEQImmDeploymentExtensionNode::ZEQImmDeploymentExtensionNode(ZEQPLMType*& iType,
                                                             ZEQImmBaseNode* iParent)
    : ZEQImmExtensionNode(iType, iParent) {}
