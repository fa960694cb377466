// Extension and deployment extension nodes: class identity, the second
// attribute listing with the default mask, and the extension features they
// do not have.
#include <gtest/gtest.h>

#include <cstdlib>

#include "lib/TypeTreeFixture.h"
#include "nodes/ZEQImmDeploymentExtensionNode.h"
#include "nodes/ZEQImmDynamicExtensionNode.h"

namespace {

using namespace typetree;

constexpr const char* kListAttributes = "ZEQPLMType::ListAttributes";
constexpr const char* kListForZorbel = "ZEQLRXNavMetadataServices::ListAttributesForZorbel";

// T has usable extension X; X has x1 (64) and x2 (2); E has no attribute.
class ExtensionNodeTest : public TypeTreeTest {
 protected:
  // Fills the model only. Each test calls Build itself and can still change the model before that,
  // as the last test does through types[1], which is X because of the order used here.
  void SetUp() override {
    _Model.AddType(Type("T", {Attribute("t1")}));
    _Model.AddType(Type("X", {Attribute("x1"), Attribute("x2", 2)}));
    _Model.AddType(Type("E"));
    _Model.environments[0].usableExtensions["T"] = {"X"};
  }
};

TEST_F(ExtensionNodeTest, ClassesAreRegisteredUnderTheirBases) {
  Build();
  ZEQImmTypeNode& t = MakeNode<ZEQImmTypeNode>("T");
  ZEQImmTypeNode& x = MakeNode<ZEQImmExtensionNode>("X", &t);
  ZEQPLMType* type = PlmType("X");
  ZEQImmTypeNode* d = new ZEQImmDeploymentExtensionNode(type, &t);
  _Owned.push_back(d);
  int merge = 0;
  ZEQUnicodeString noName;
  ZEQImmTypeNode* dynamic = new ZEQImmDynamicExtensionNode(type, &t, merge, noName);
  _Owned.push_back(dynamic);
  // Given up only after both constructors have used the type; the nodes are still asked for their
  // names below.
  type->Release();

  struct Case {
    ZEQImmTypeNode* node;
    const char* isA;
    bool extension;
  };
  for (const Case& c : {Case{&t, "ZEQImmTypeNode", false}, Case{&x, "ZEQImmExtensionNode", true},
                        Case{d, "ZEQImmDeploymentExtensionNode", true},
                        Case{dynamic, "ZEQImmDynamicExtensionNode", true}}) {
    SCOPED_TRACE(c.isA);
    EXPECT_STREQ(c.node->IsA(), c.isA);
    EXPECT_TRUE(c.node->IsAKindOf("ZEQImmTypeNode"));
    EXPECT_TRUE(c.node->IsAKindOf("ZEQImmBaseNode"));
    // Comparing with 0 first lets any non-zero result count as true when it is matched against the
    // bool.
    EXPECT_EQ(c.node->IsAKindOf("ZEQImmExtensionNode") != 0, c.extension);
    EXPECT_FALSE(c.node->IsAKindOf("ZEQImmEnvNode"));
    EXPECT_EQ(*c.node->GetName(), c.node == &t ? "T" : "X");
  }
  // The two classes are siblings under the extension node, so neither test for the common base
  // tells them apart.
  EXPECT_FALSE(d->IsAKindOf("ZEQImmDynamicExtensionNode"));
}

// The attribute listing of every kind, with and without the second request
// under the default mask.
TEST_F(ExtensionNodeTest, EmptyListingOfAnExtensionIsAskedAgainWithTheDefaultMask) {
  Build();
  ZEQImmTypeNode& t = MakeNode<ZEQImmTypeNode>("T");
  struct Case {
    const char* label;
    const char* type;
    bool extension;
    short mask;
    const char* notMaskDefault;  // value of the variable, null: undefined
    bool zorbel;
    bool failFirst;
    std::vector<std::string> calls;  // masks asked, in order
    int count;
  };
  // X shows the rule: mask 4 matches neither 64 nor 2, so the listing is empty and a second
  // request with 64 finds x1, giving 1. When the first request with mask 2 fails, the single child
  // comes from the request with 64. E is asked twice with 64, as the retry does not check whether
  // the mask differs.
  const std::vector<Case> cases = {
      {"mask selects nothing", "X", true, 4, nullptr, false, false, {"X, 4", "X, 64"}, 1},
      {"variable defined empty", "X", true, 4, "", false, false, {"X, 4"}, 0},
      {"variable defined", "X", true, 4, "1", false, false, {"X, 4"}, 0},
      {"mask selects some", "X", true, 2, nullptr, false, false, {"X, 2"}, 1},
      {"default mask, no attribute", "E", true, 64, nullptr, false, false, {"E, 64", "E, 64"}, 0},
      {"first request fails", "X", true, 2, nullptr, false, true, {"X, 2", "X, 64"}, 1},
      {"Zorbel mode", "X", true, 4, nullptr, true, false, {"X, 4", "X, 64"}, 1},
      {"plain type never retries", "X", false, 4, nullptr, false, false, {"X, 4"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Tests the pointer, not the text: an empty string still defines the variable, and that alone
    // suppresses the retry.
    if (c.notMaskDefault) {
      setenv("PLMSearch_UseNotMaskDefault", c.notMaskDefault, 1);
    } else {
      // All rows share one process, so a value set by an earlier row has to be removed.
      unsetenv("PLMSearch_UseNotMaskDefault");
    }
    ZEQStandIn::SetZorbelActivated(c.zorbel);
    // A new node for each row starts without children listed under an earlier row's mask or mode.
    ZEQImmTypeNode& node =
        c.extension ? MakeNode<ZEQImmExtensionNode>(c.type, &t) : MakeNode<ZEQImmTypeNode>(c.type);
    node.SetMask(c.mask);
    const char* operation = c.zorbel ? kListForZorbel : kListAttributes;
    // With nth = 1 only the first request fails, which leaves the retry free to succeed.
    if (c.failFirst) ZEQStandIn::AddFault({.operation = operation, .nth = 1});

    // Asking for the count triggers the listing, so it must come before the journal is examined.
    EXPECT_EQ(node.GetChildCount(), c.count);
    std::vector<std::string> expected;
    for (const std::string& call : c.calls)
      expected.push_back(std::string(operation) + "(" + call + ")");
    // Comparing the whole list catches a surplus or missing request as well as a wrong mask.
    EXPECT_EQ(Calls(operation), expected);
    ZEQStandIn::ClearFaults();
  }
}

TEST_F(ExtensionNodeTest, VariableIsReadAtEachListingThatReachesTheFallback) {
  Build();
  ZEQImmTypeNode& t = MakeNode<ZEQImmTypeNode>("T");
  ZEQImmTypeNode& x = MakeNode<ZEQImmExtensionNode>("X", &t);
  ASSERT_EQ(x.SetMask(4), S_OK);
  setenv("PLMSearch_UseNotMaskDefault", "", 1);
  EXPECT_EQ(x.GetChildCount(), 0);
  unsetenv("PLMSearch_UseNotMaskDefault");
  // Drops the finished listing so that the next count makes a new one and meets the changed
  // environment.
  x.ClearChildren();
  EXPECT_EQ(x.GetChildCount(), 1);
}

// A mask set on a type reaches the extension node it has made, also when
// that is its only one.
TEST_F(ExtensionNodeTest, MaskReachesTheOnlyExtension) {
  Build();
  ZEQImmTypeNode& t = MakeNode<ZEQImmTypeNode>("T");
  ASSERT_EQ(t.GetExtensionCount(), 1);
  ASSERT_EQ(t.SetCurrentExtension(1), S_OK);
  ZEQImmBaseNode* node = nullptr;
  ASSERT_EQ(t.GetCurrentExtensionNode(node), S_OK);
  auto* x = static_cast<ZEQImmTypeNode*>(node);
  // Set after the extension node exists, so the new mask has to be passed on to it rather than
  // picked up at creation.
  ASSERT_EQ(t.SetMask(2), S_OK);
  EXPECT_EQ(x->GetMask(), 2);
  ZEQStandIn::ClearJournal();
  EXPECT_EQ(x->GetChildCount(), 1);  // x2 only
  EXPECT_EQ(Calls(kListAttributes),
            (std::vector<std::string>{std::string(kListAttributes) + "(X, 2)"}));
}

TEST_F(ExtensionNodeTest, ExtensionHasNoExtensionsAndNoDeploymentStep) {
  // X gets an extension and an automatic deployment type, so the checks below cannot pass merely
  // because there was nothing to find.
  _Model.types[1].extensions = {"E"};
  _Model.types[1].dictType = "DX";
  _Model.AddDictType(DictType("DX", "X")).autoDeploymentTypes = {"DE"};
  _Model.AddDictType(DictType("DE", "E"));
  Build(1);
  ZEQImmTypeNode& t = MakeNode<ZEQImmTypeNode>("T");
  ASSERT_EQ(t.GetExtensionCount(), 1);
  ASSERT_EQ(t.SetCurrentExtension(1), S_OK);
  ZEQImmBaseNode* node = nullptr;
  ASSERT_EQ(t.GetCurrentExtensionNode(node), S_OK);
  auto* x = static_cast<ZEQImmTypeNode*>(node);
  // T's own search for extensions is journaled too; clearing here makes the zero counts at the end
  // speak for x alone.
  ZEQStandIn::ClearJournal();

  EXPECT_EQ(x->BuildUsableExtensions(), S_OK);
  // The count stays at -1, not 0, although the build just before reported S_OK.
  EXPECT_EQ(x->GetExtensionCount(), -1);
  EXPECT_EQ(x->SetCurrentExtension(1), E_INVALIDARG);
  // Its grandparent is an environment node, not the root: no deployment.
  EXPECT_EQ(x->GetChildCount(), 1);
  x->BuildDeploymentExtensions();
  EXPECT_EQ(x->GetDeploymentExtensions(), nullptr);
  // Zero calls show that the node stops before asking the platform, not that it received an empty
  // answer.
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQLRXNavDeploymentServices::ListAutomaticDeploymentTypes"), 0);
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQPLMEnvironment::GetUsableExtensions"), 0);
}

}  // namespace
