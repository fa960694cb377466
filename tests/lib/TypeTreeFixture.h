// A small tree for the type and extension node tests: a root named "Screen"
// over the stand-in, its environment node "E1" (created by the root), and
// type nodes that a test makes under that environment. Every type of the
// model can be fetched as a platform type by identifier.
#ifndef ZEQ_TEST_TYPE_TREE_FIXTURE_H
#define ZEQ_TEST_TYPE_TREE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ZEQLRXNavMetadataServices.h"
#include "ZEQModel.h"
#include "ZEQPLMType.h"
#include "ZEQStandIn.h"
#include "nodes/ZEQImmDomainNode.h"
#include "nodes/ZEQImmEnvNode.h"
#include "nodes/ZEQImmExtensionNode.h"
#include "nodes/ZEQImmTypeNode.h"
#include "support/ZEQTestSupport.h"

namespace typetree {

// Modeler that lists every type of the model, for PlmType().
inline constexpr const char* kAllTypes = "ZZAllTypes";

inline ZEQModelAttribute Attribute(const std::string& iId, int iMask = 64) {
  ZEQModelAttribute attribute;
  attribute.id = iId;
  attribute.nls = iId.empty() ? "" : "Att " + iId;
  attribute.mask = iMask;
  return attribute;
}

inline ZEQModelType Type(const std::string& iId, std::vector<ZEQModelAttribute> iAttributes = {},
                         int iCoreType = 0) {
  ZEQModelType type;
  type.id = iId;
  type.modeler = "M1";
  type.core = "PLMCoreReference";
  type.coreType = iCoreType;
  type.nls = "Type " + iId;
  type.attributes = std::move(iAttributes);
  return type;
}

inline ZEQModelDictType DictType(const std::string& iName, const std::string& iPlmType) {
  ZEQModelDictType type;
  type.name = iName;
  type.plmType = iPlmType;
  return type;
}

// A repository "Repo" with one environment "E1".
inline ZEQModel BaseModel() {
  ZEQModel model = zeqtest::ConnectedModel();
  ZEQModelEnvironment environment;
  environment.id = "E1";
  environment.nls = "Env one";
  environment.provider = "Repo";
  model.AddEnvironment(environment);
  return model;
}

inline std::vector<std::string> Names(const ZEQListValZEQString* iList) {
  std::vector<std::string> names;
  if (!iList) return names;
  for (const ZEQString& name : *iList) names.push_back(name.Std());
  return names;
}

// The journal entries of one operation.
inline std::vector<std::string> Calls(const std::string& iOperation) {
  std::vector<std::string> calls;
  for (const std::string& entry : ZEQStandIn::Journal()) {
    if (entry.rfind(iOperation + "(", 0) == 0) calls.push_back(entry);
  }
  return calls;
}

// Internal names of a node's children (after listing them).
inline std::vector<std::string> ChildNames(ZEQImmBaseNode& iNode) {
  ZEQListValZEQString* names = nullptr;
  if (iNode.GetChildNames(names) <= 0) return {};
  return Names(names);
}

// A type node that shows its extension fields, so that tests can read the
// list state without building it.
class ProbeTypeNode : public ZEQImmTypeNode {
 public:
  using ZEQImmTypeNode::ZEQImmTypeNode;
  int ExtensionCountField() const { return _ExtensionCount; }
  ZEQRawCollPV* Extensions() const { return _plExtensions; }
  ZEQImmTypeNode* Extension(int iSlot) const { return ExtensionAt(iSlot); }
  // Appends an extension node for iType as the builders do.
  void AppendExtension(ZEQPLMType* iType) {
    if (!_plExtensions) _plExtensions = new ZEQRawCollPV(0);
    MakeExtensionNode(iType);
    _ExtensionCount = _plExtensions->Size();
  }

 protected:
  ~ProbeTypeNode() override = default;
};

class TypeTreeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Children before the parents they point at.
    for (auto it = _Owned.rbegin(); it != _Owned.rend(); ++it) (*it)->Release();
    _Owned.clear();
    if (_pRoot) _pRoot->Release();
    _pRoot = nullptr;
    if (_Built) {
      EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), _LiveAtStart);
    }
    ZEQStandIn::Reset();
    unsetenv("PLMSearch_UseNotMaskDefault");
  }

  // Installs _Model (with every type listed by kAllTypes), turns the journal
  // on and builds the root and its environment node.
  void Build(unsigned char iDeploymentExtSupported = 0) {
    ZEQModelModeler all;
    all.id = kAllTypes;
    for (const ZEQModelType& type : _Model.types) all.types.push_back(type.id);
    _Model.AddModeler(all);
    ZEQStandIn::Install(_Model);
    _LiveAtStart = ZEQBaseUnknown::LiveObjectCount();
    _Built = true;
    ZEQString name("Screen");
    _pRoot = new ZEQImmEnvNode(&name, nullptr, nullptr, 0, iDeploymentExtSupported);
    ASSERT_EQ(_pRoot->SetCurrent(1), S_OK);
    ZEQImmBaseNode* child = nullptr;
    ASSERT_EQ(_pRoot->GetCurrentChild(child), S_OK);
    _pEnvironment = dynamic_cast<ZEQImmDomainNode*>(child);
    ASSERT_NE(_pEnvironment, nullptr);
    ZEQStandIn::SetJournal(true);
    ZEQStandIn::ClearJournal();
  }

  // The platform type iId with one reference for the caller.
  ZEQPLMType* PlmType(const std::string& iId) {
    ZEQListPtrZEQPLMType types;
    ZEQLRXNavMetadataServices::GetTypesFromModeler(ZEQString(kAllTypes), types, nullptr);
    ZEQPLMType* found = nullptr;
    for (ZEQPLMType* type : types) {
      ZEQString id;
      if (!found && type && SUCCEEDED(type->GetId(id)) && id == iId.c_str()) {
        found = type;
        continue;
      }
      if (type) type->Release();
    }
    EXPECT_NE(found, nullptr) << iId;
    return found;
  }

  // A node of class Node for the type iId under iParent (the environment
  // when null), released at tear-down.
  template <class Node = ProbeTypeNode>
  Node& MakeNode(const std::string& iId, ZEQImmBaseNode* iParent = nullptr) {
    ZEQPLMType* type = iId.empty() ? nullptr : PlmType(iId);
    Node* node = new Node(type, iParent ? iParent : _pEnvironment);
    if (type) type->Release();
    _Owned.push_back(node);
    ZEQStandIn::ClearJournal();
    return *node;
  }

  ZEQModel _Model = BaseModel();
  ZEQImmEnvNode* _pRoot = nullptr;
  ZEQImmDomainNode* _pEnvironment = nullptr;
  std::vector<ZEQBaseUnknown*> _Owned;
  long _LiveAtStart = 0;
  bool _Built = false;
};

}  // namespace typetree

#endif
