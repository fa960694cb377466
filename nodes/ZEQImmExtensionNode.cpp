#include "nodes/ZEQImmExtensionNode.h"

ZEQIMM_DEFINE_CLASS(ZEQImmExtensionNode, ZEQImmTypeNode)

ZEQImmExtensionNode::ZEQImmExtensionNode(ZEQPLMType* iType, ZEQImmBaseNode* iParent)
    : ZEQImmTypeNode(iType, iParent) {}

// Extensions have no extensions of their own.
HRESULT ZEQImmExtensionNode::BuildUsableExtensions() { return S_OK; }
