// ZEQImmAttributeNode is the leaf of the tree: one attribute of a type or of
// an extension. It holds one reference to its platform attribute and has no
// children. Its display name is asked of the platform at most once, and kept
// in a second slot ahead of the node, beside its internal name.
#ifndef ZEQ_IMM_ATTRIBUTE_NODE_H
#define ZEQ_IMM_ATTRIBUTE_NODE_H

#include "tree/ZEQImmBaseNode.h"

class ZEQPLMAttribute;

class ZEQImmAttributeNode : public ZEQImmBaseNode {
  ZEQIMM_DECLARE_CLASS()

 public:
  ZEQImmAttributeNode(ZEQPLMAttribute* iAttribute, ZEQImmBaseNode* iParent);

  static void* operator new(std::size_t iSize);
  static void* operator new(std::size_t iSize, const std::nothrow_t&) noexcept;
  static void operator delete(void* iNode) noexcept;
  static void operator delete(void* iNode, const std::nothrow_t&) noexcept;

  ZEQUnicodeString* GetNLSName() override;
  HRESULT GetObject(ZEQBaseUnknown*& oObject) override;
  HRESULT BuildChildren() override;
  HRESULT CreateChild(ZEQImmBaseNode*& oChild) override;

 protected:
  ~ZEQImmAttributeNode() override;

 private:
  // Stores iName as the display name, in its slot.
  void KeepNLSName(ZEQUnicodeString&& iName);

  ZEQPLMAttribute* _pObject;
};

#endif
