// ZEQImmTypeNode stands for one platform type offered by an environment. Its
// children are the type's attributes, all created at once under the node's
// attribute mask. Beside them it keeps two lists of its own, each built on
// first need: its extension nodes, navigated with a separate extension
// cursor, and its deployment extension nodes, built only when the tree
// supports them.
//
// Holds one reference to its platform type and one to each extension and
// deployment extension node. The slots of both node collections hold
// ZEQImmBaseNode pointers (always type-node kinds).
#ifndef ZEQ_IMM_TYPE_NODE_H
#define ZEQ_IMM_TYPE_NODE_H

#include "tree/ZEQImmBaseNode.h"

class ZEQImmEnvNode;
class ZEQPLMType;

class ZEQImmTypeNode : public ZEQImmBaseNode {
  ZEQIMM_DECLARE_CLASS()

 public:
  ZEQImmTypeNode(ZEQPLMType* iType, ZEQImmBaseNode* iParent);

  ZEQUnicodeString* GetNLSName() override;
  HRESULT GetObject(ZEQBaseUnknown*& oObject) override;
  HRESULT BuildChildren() override;
  HRESULT CreateChild(ZEQImmBaseNode*& oChild) override;
  // Type-node operations, in slot order after those of the base.
  virtual HRESULT BuildUsableExtensions();
  virtual HRESULT BuildExtensions();
  virtual void BuildDeploymentExtensions();
  virtual HRESULT BuildZorbelChildren();

  HRESULT SetMask(short iMask);
  short GetMask() const { return _Mask; }
  ZEQPLMType* GetType() const { return _pObject; }

  // The extension list and its cursor.
  int GetExtensionCount();
  int GetCurrentExtensionIndex() const { return _CurrentExtension; }
  HRESULT SetCurrentExtension(int iIndex);
  HRESULT SetCurrentExtensionByName(const ZEQString& iName);
  HRESULT SetCurrentExtensionByNLSName(const ZEQUnicodeString& iNLSName);
  HRESULT GetCurrentExtensionNode(ZEQImmBaseNode*& oNode);
  HRESULT GetCurrentExtensionName(ZEQString*& oName);
  HRESULT GetCurrentExtensionNLSName(ZEQUnicodeString*& oName);
  int GetExtensionNames(ZEQListValZEQString*& oList);
  int GetExtensionNLSNames(ZEQListValZEQUnicodeString*& oList);
  HRESULT RemoveExtensionByName(const ZEQString& iName);
  HRESULT ClearExtensions();
  HRESULT AddDynamicExtensionNode(const ZEQString& iTypeName, int& iMergeRelatedTypes,
                                  ZEQUnicodeString& iNLSName);

  // The deployment extension nodes, null until built.
  ZEQRawCollPV* GetDeploymentExtensions() const { return _plDeploymentExtensions; }

  // The root: the parent of the parent when it is a ZEQImmEnvNode.
  ZEQImmEnvNode* GetRoot() const;

 protected:
  ~ZEQImmTypeNode() override;

  // The attribute listing shared by both typing modes (steps after the
  // deployment step); iZorbel selects the platform call.
  HRESULT ListAttributeChildren(bool iZorbel);
  // Makes an extension node with this node's mask and appends it.
  void MakeExtensionNode(ZEQPLMType* iExtensionType);
  // Filters and appends the extension types of iList; releases each entry.
  void AppendVisibleExtensions(ZEQListPtrZEQPLMType& iList, ZEQImmEnvNode* iRoot);
  // The extension node in slot iSlot, or null.
  ZEQImmTypeNode* ExtensionAt(int iSlot) const;
  // Slot of the first extension node with that internal or display name, 0
  // when none: name lists skip unnamed nodes, so their positions may not be
  // slot positions.
  int ExtensionSlotOfName(const ZEQString& iName) const;
  int ExtensionSlotOfNLSName(const ZEQUnicodeString& iNLSName) const;

  // The small members first: they fill the padding at the end of the base
  // part.
  short _Mask;
  int _ExtensionCount;
  int _CurrentExtension;
  ZEQPLMType* _pObject;
  ZEQRawCollPV* _plExtensions;
  ZEQListValZEQString* _plExtensionNames;
  ZEQListValZEQUnicodeString* _plExtensionNLSNames;
  ZEQRawCollPV* _plDeploymentExtensions;
};

#endif
