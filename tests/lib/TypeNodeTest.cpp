// Type nodes: display name, attribute listing in both typing modes, the mask,
// and the extension and deployment extension lists they build.
#include <gtest/gtest.h>

#include "lib/TypeTreeFixture.h"
#include "nodes/ZEQImmDeploymentExtensionNode.h"

namespace {

using namespace typetree;

constexpr const char* kListAttributes = "ZEQPLMType::ListAttributes";
constexpr const char* kListForZorbel = "ZEQLRXNavMetadataServices::ListAttributesForZorbel";
constexpr const char* kGetNLSTypeName = "ZEQLRXNavMetadataServices::GetNLSTypeName";
constexpr const char* kGetUsableExtensions = "ZEQPLMEnvironment::GetUsableExtensions";
constexpr const char* kGetExtensions = "ZEQLRXNavMetadataServices::GetExtensions";
constexpr const char* kListDeployment = "ZEQLRXNavDeploymentServices::ListAutomaticDeploymentTypes";

// T: attributes a1 (64), a2 (64 and 2), a3 (2 only); usable extensions X
// (core type 0) and Y (core type 5); every extension of the type in Zorbel
// mode: X, Y, Z. N has no usable extension. Q has no display name.
class TypeNodeTest : public TypeTreeTest {
 protected:
  void SetUp() override {
    ZEQModelType t = Type("T", {Attribute("a1"), Attribute("a2", 64 | 2), Attribute("a3", 2)});
    t.extensions = {"X", "Y", "Z"};
    _Model.AddType(t);
    _Model.AddType(Type("X", {Attribute("x1"), Attribute("x2", 2)}, 0));
    _Model.AddType(Type("Y", {Attribute("y1", 64 | 2)}, 5));
    _Model.AddType(Type("Z", {Attribute("z1")}, 5));
    _Model.AddType(Type("N", {Attribute("n1")}));
    ZEQModelType q = Type("Q");
    q.nls.clear();
    _Model.AddType(q);
    _Model.environments[0].usableExtensions["T"] = {"X", "Y"};
    _Model.environments[0].usableExtensions["N"] = {};
  }

  // The extension nodes' internal names, in slot order.
  static std::vector<std::string> ExtensionNames(const ProbeTypeNode& iNode) {
    std::vector<std::string> names;
    for (int i = 1; iNode.Extensions() && i <= iNode.Extensions()->Size(); ++i) {
      ZEQImmTypeNode* extension = iNode.Extension(i);
      names.push_back(extension && extension->GetName() ? extension->GetName()->Std() : "<none>");
    }
    return names;
  }

  // The deployment extension nodes of iNode.
  static std::vector<ZEQImmBaseNode*> Deployments(const ZEQImmTypeNode& iNode) {
    std::vector<ZEQImmBaseNode*> nodes;
    if (!iNode.GetDeploymentExtensions()) return nodes;
    for (void* slot : *iNode.GetDeploymentExtensions()) {
      nodes.push_back(static_cast<ZEQImmBaseNode*>(slot));
    }
    return nodes;
  }
};

TEST_F(TypeNodeTest, DisplayNameIsAskedOnceAndFallsBackOnTheInternalName) {
  Build();
  ProbeTypeNode& t = MakeNode("T");
  EXPECT_EQ(t.GetMask(), 64);
  EXPECT_EQ(t.GetCurrentExtensionIndex(), -1);
  EXPECT_EQ(t.ExtensionCountField(), -1);
  ASSERT_NE(t.GetNLSName(), nullptr);
  EXPECT_EQ(t.GetNLSName()->ConvertToChar(), "Type T");
  EXPECT_EQ(Calls(kGetNLSTypeName).size(), 1u);

  // A failed ask is not repeated: the internal name stands in for good.
  ProbeTypeNode& q = MakeNode("Q");
  ASSERT_NE(q.GetNLSName(), nullptr);
  EXPECT_EQ(q.GetNLSName()->ConvertToChar(), "Q");
  EXPECT_EQ(Calls(kGetNLSTypeName).size(), 1u);
}

TEST_F(TypeNodeTest, ListsItsAttributesOnceUnderItsMask) {
  Build();
  ProbeTypeNode& t = MakeNode("T");
  EXPECT_EQ(t.SetMask(2), S_OK);
  EXPECT_EQ(ChildNames(t), (std::vector<std::string>{"a2", "a3"}));
  EXPECT_EQ(t.BuildChildren(), S_FALSE);
  EXPECT_EQ(Calls(kListAttributes), (std::vector<std::string>{"ZEQPLMType::ListAttributes(T, 2)"}));

  // The same mask changes nothing; a new one lists again.
  EXPECT_EQ(t.SetMask(2), S_FALSE);
  EXPECT_EQ(t.GetChildCount(), 2);
  EXPECT_EQ(t.SetMask(64), S_OK);
  EXPECT_EQ(ChildNames(t), (std::vector<std::string>{"a1", "a2"}));
  EXPECT_EQ(Calls(kListAttributes).size(), 2u);

  // Every attribute node was created at listing: the cursor finds it.
  ASSERT_EQ(t.SetCurrent(2), S_OK);
  ZEQString* name = nullptr;
  ASSERT_EQ(t.GetCurrentChildName(name), S_OK);
  EXPECT_EQ(*name, "a2");
  ZEQImmBaseNode* child = nullptr;
  EXPECT_EQ(t.CreateChild(child), E_FAIL);
}

TEST_F(TypeNodeTest, TypingModeIsAskedAtEachListing) {
  Build();
  ProbeTypeNode& t = MakeNode("T");
  ZEQStandIn::SetZorbelActivated(true);
  EXPECT_EQ(t.SetMask(2), S_OK);
  EXPECT_EQ(t.GetChildCount(), 2);
  EXPECT_EQ(Calls(kListForZorbel),
            (std::vector<std::string>{"ZEQLRXNavMetadataServices::ListAttributesForZorbel(T, 2)"}));
  EXPECT_TRUE(Calls(kListAttributes).empty());

  ZEQStandIn::SetZorbelActivated(false);
  t.ClearChildren();
  EXPECT_EQ(t.GetChildCount(), 2);
  EXPECT_EQ(Calls(kListAttributes).size(), 1u);
  EXPECT_EQ(Calls(kListForZorbel).size(), 1u);
}

TEST_F(TypeNodeTest, FailingListingIsReportedAndTriedAgainAtNextAccess) {
  Build();
  ProbeTypeNode& t = MakeNode("T");
  ZEQStandIn::AddFault({.operation = kListAttributes, .hr = E_NOTIMPL, .nth = 1});
  EXPECT_EQ(t.BuildChildren(), E_NOTIMPL);
  // A plain type node does not fall back on the default mask.
  EXPECT_EQ(Calls(kListAttributes).size(), 1u);
  EXPECT_EQ(t.GetChildCount(), 2);
  EXPECT_EQ(Calls(kListAttributes).size(), 2u);
}

TEST_F(TypeNodeTest, WithoutParentOrPlatformTypeNothingIsListed) {
  Build();
  ProbeTypeNode& orphan = MakeNode("T");
  ProbeTypeNode* detached = new ProbeTypeNode(orphan.GetType(), nullptr);
  EXPECT_EQ(detached->BuildChildren(), E_INVALIDARG);
  EXPECT_EQ(detached->BuildUsableExtensions(), E_INVALIDARG);
  EXPECT_EQ(detached->BuildExtensions(), E_INVALIDARG);
  detached->Release();

  ProbeTypeNode& typeless = MakeNode("");
  EXPECT_EQ(typeless.BuildChildren(), E_INVALIDARG);
  EXPECT_EQ(typeless.GetChildCount(), -1);
  ZEQBaseUnknown* object = nullptr;
  EXPECT_EQ(typeless.GetObject(object), E_FAIL);
  EXPECT_TRUE(Calls(kListAttributes).empty());
}

// --- Extension list ----------------------------------------------------------

TEST_F(TypeNodeTest, UsableExtensionsAreBuiltOnceWithTheTypesMask) {
  Build();
  ProbeTypeNode& t = MakeNode("T");
  ASSERT_EQ(t.SetMask(2), S_OK);
  EXPECT_EQ(t.GetExtensionCount(), 2);
  EXPECT_EQ(t.GetExtensionCount(), 2);
  EXPECT_EQ(t.BuildUsableExtensions(), S_FALSE);
  EXPECT_EQ(Calls(kGetUsableExtensions).size(), 1u);
  EXPECT_EQ(ExtensionNames(t), (std::vector<std::string>{"X", "Y"}));
  // Building touches neither the cursor nor the name lists.
  EXPECT_EQ(t.GetCurrentExtensionIndex(), -1);

  ZEQImmTypeNode* x = t.Extension(1);
  ASSERT_NE(x, nullptr);
  EXPECT_TRUE(x->IsAKindOf("ZEQImmExtensionNode"));
  EXPECT_EQ(x->GetParent(), &t);
  EXPECT_EQ(x->GetMask(), 2);
  EXPECT_EQ(ChildNames(*x), (std::vector<std::string>{"x2"}));

  // A new mask reaches the extensions and lists them again.
  ASSERT_EQ(t.SetMask(64), S_OK);
  EXPECT_EQ(x->GetMask(), 64);
  EXPECT_EQ(ChildNames(*x), (std::vector<std::string>{"x1"}));
}

TEST_F(TypeNodeTest, NoUsableExtensionIsAskedAgainButFilteredOutIsBuiltAndEmpty) {
  Build();
  ProbeTypeNode& n = MakeNode("N");
  EXPECT_EQ(n.GetExtensionCount(), -1);
  EXPECT_EQ(n.GetExtensionCount(), -1);
  EXPECT_EQ(Calls(kGetUsableExtensions).size(), 2u);
  EXPECT_EQ(n.Extensions(), nullptr);

  // With default core types for customized types, an extension is shown
  // only when its core type is one of them (no visibility catalog here).
  ZEQRawCollint ports;
  ports.Append(3);
  ASSERT_EQ(_pRoot->SetDefaultCoreTypesForCusto(ports), S_OK);
  ProbeTypeNode& hidden = MakeNode("T");
  EXPECT_EQ(hidden.GetExtensionCount(), 0);
  EXPECT_EQ(hidden.GetExtensionCount(), 0);
  EXPECT_EQ(Calls(kGetUsableExtensions).size(), 1u);
  ASSERT_NE(hidden.Extensions(), nullptr);
  EXPECT_EQ(hidden.Extensions()->Size(), 0);
}

TEST_F(TypeNodeTest, VisibilityCheckKeepsOnlyShownExtensions) {
  Build();
  ZEQRawCollint ports;
  ports.Append(5);
  ASSERT_EQ(_pRoot->SetDefaultCoreTypesForCusto(ports), S_OK);
  ProbeTypeNode& t = MakeNode("T");
  EXPECT_EQ(t.GetExtensionCount(), 1);
  EXPECT_EQ(ExtensionNames(t), (std::vector<std::string>{"Y"}));
}

// W's check reaches no answer: no catalog, and no core type to compare with
// the default core types. W keeps the preset and is shown, while X, of a core
// type that is not a default one, is hidden; in both listings and both
// typing modes of the visibility check.
TEST_F(TypeNodeTest, ExtensionWithoutDefiniteVisibilityKeepsItsPresetAndIsShown) {
  ZEQModelType u = Type("U");
  u.extensions = {"X", "W"};
  _Model.AddType(u);
  _Model.AddType(Type("W", {Attribute("w1")}, -1));
  _Model.environments[0].usableExtensions["U"] = {"X", "W"};
  Build();
  ZEQRawCollint ports;
  ports.Append(5);
  ASSERT_EQ(_pRoot->SetDefaultCoreTypesForCusto(ports), S_OK);
  for (bool zorbel : {false, true}) {
    for (bool newTyping : {false, true}) {
      SCOPED_TRACE(std::string(zorbel ? "every extension" : "usable extensions") +
                   (newTyping ? ", new typing" : ", classic typing"));
      ZEQStandIn::SetZorbelActivated(zorbel);
      ZEQStandIn::SetNewTyping(newTyping);
      ProbeTypeNode& node = MakeNode("U");
      EXPECT_EQ(node.GetExtensionCount(), 1);
      EXPECT_EQ(ExtensionNames(node), (std::vector<std::string>{"W"}));
      EXPECT_EQ(Calls("ZEQPLMType::GetCoreType").size(), 2u);  // the check ran for both
    }
  }
}

TEST_F(TypeNodeTest, EnvironmentWithoutObjectGivesNoExtensionList) {
  Build();
  ZEQImmDomainNode* detached = new ZEQImmDomainNode(nullptr, _pRoot);
  _Owned.push_back(detached);
  ProbeTypeNode& t = MakeNode("T", detached);
  EXPECT_EQ(t.BuildUsableExtensions(), E_FAIL);
  EXPECT_EQ(t.GetExtensionCount(), -1);
}

TEST_F(TypeNodeTest, ZorbelModeListsEveryExtensionOfTheType) {
  Build();
  ZEQStandIn::SetZorbelActivated(true);
  ProbeTypeNode& t = MakeNode("T");
  EXPECT_EQ(t.GetExtensionCount(), 3);
  EXPECT_EQ(ExtensionNames(t), (std::vector<std::string>{"X", "Y", "Z"}));
  EXPECT_EQ(Calls(kGetExtensions).size(), 1u);
  EXPECT_TRUE(Calls(kGetUsableExtensions).empty());
  EXPECT_EQ(t.BuildUsableExtensions(), S_FALSE);
}

// --- Deployment extensions ---------------------------------------------------

// T's dictionary type DT has the automatic deployment type DD, whose
// secondary platform type is D; D is also one of T's extensions.
class TypeNodeDeploymentTest : public TypeNodeTest {
 protected:
  void SetUp() override {
    TypeNodeTest::SetUp();
    _Model.types[0].dictType = "DT";
    _Model.types[0].autoDeploymentExtensions = {"D"};
    _Model.AddType(Type("D", {Attribute("d1"), Attribute("d2", 2)}));
    _Model.AddDictType(DictType("DT", "T"));
    _Model.AddDictType(DictType("DD", "D")).secondaryPlmType = "D";
    _Model.dictTypes[0].autoDeploymentTypes = {"DD"};
  }
};

TEST_F(TypeNodeDeploymentTest, ZorbelModeKeepsAutomaticDeploymentExtensionsApart) {
  Build(1);
  ZEQStandIn::SetZorbelActivated(true);
  ProbeTypeNode& t = MakeNode("T");
  EXPECT_EQ(t.GetExtensionCount(), 3);
  EXPECT_EQ(ExtensionNames(t), (std::vector<std::string>{"X", "Y", "Z"}));
  std::vector<ZEQImmBaseNode*> deployments = Deployments(t);
  ASSERT_EQ(deployments.size(), 1u);
  EXPECT_EQ(*deployments[0]->GetName(), "D");
  EXPECT_TRUE(deployments[0]->IsAKindOf("ZEQImmDeploymentExtensionNode"));
  EXPECT_EQ(deployments[0]->GetParent(), &t);

  // Without deployment support the automatic one is an ordinary extension.
  ZEQImmEnvNode* plain = new ZEQImmEnvNode(nullptr, nullptr, nullptr, 1, 0);
  _Owned.push_back(plain);
  ZEQImmDomainNode* environment = new ZEQImmDomainNode(nullptr, plain);
  _Owned.push_back(environment);
  ProbeTypeNode& other = MakeNode("T", environment);
  EXPECT_EQ(other.GetExtensionCount(), 4);
  EXPECT_EQ(ExtensionNames(other), (std::vector<std::string>{"X", "Y", "Z", "D"}));
  EXPECT_EQ(other.GetDeploymentExtensions(), nullptr);
  EXPECT_TRUE(Calls(kListDeployment).empty());
}

TEST_F(TypeNodeDeploymentTest, DeploymentListIsBuiltOnceAndKeepsTheDefaultMask) {
  Build(1);
  ProbeTypeNode& t = MakeNode("T");
  ASSERT_EQ(t.SetMask(2), S_OK);
  // Every attribute listing runs the deployment step; it builds only once.
  EXPECT_EQ(t.GetChildCount(), 2);
  EXPECT_EQ(t.BuildChildren(), S_FALSE);
  EXPECT_EQ(Calls(kListDeployment).size(), 1u);
  std::vector<ZEQImmBaseNode*> deployments = Deployments(t);
  ASSERT_EQ(deployments.size(), 1u);

  ASSERT_EQ(t.GetExtensionCount(), 2);
  ZEQImmTypeNode* x = t.Extension(1);
  auto* d = static_cast<ZEQImmTypeNode*>(deployments[0]);
  EXPECT_EQ(x->GetMask(), 2);
  EXPECT_EQ(d->GetMask(), 64);
  ASSERT_EQ(t.SetMask(4), S_OK);
  EXPECT_EQ(x->GetMask(), 4);
  EXPECT_EQ(d->GetMask(), 64);
  ZEQStandIn::ClearJournal();
  EXPECT_EQ(ChildNames(*d), (std::vector<std::string>{"d1"}));
  EXPECT_EQ(Calls(kListAttributes),
            (std::vector<std::string>{"ZEQPLMType::ListAttributes(D, 64)"}));
}

TEST_F(TypeNodeDeploymentTest, FailingDeploymentListingIsTriedAgainAtTheNextListing) {
  Build(1);
  ProbeTypeNode& t = MakeNode("T");
  ZEQStandIn::AddFault({.operation = kListDeployment, .nth = 1});
  EXPECT_EQ(t.GetChildCount(), 2);
  EXPECT_EQ(t.GetDeploymentExtensions(), nullptr);
  EXPECT_EQ(t.BuildChildren(), S_FALSE);
  EXPECT_EQ(Deployments(t).size(), 1u);
}

}  // namespace
