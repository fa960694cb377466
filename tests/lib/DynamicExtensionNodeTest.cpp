// Dynamic extension nodes: how a type node takes them into its extension
// list, and the merged attribute listing over related dictionary types.
#include <gtest/gtest.h>

#include "lib/TypeTreeFixture.h"
#include "nodes/ZEQImmDynamicExtensionNode.h"

namespace {

using namespace typetree;

constexpr const char* kListForZorbel = "ZEQLRXNavMetadataServices::ListAttributesForZorbel";
constexpr const char* kGetId = "ZEQPLMBaseObject::GetId";

// S is related to R1 (ListRelatedTypes) and collects R1 and R2. Attribute
// identifiers: S s1, shared, s2 (mask 2 only); R1 shared, r1, an empty one;
// R2 r2, s1. L has no related type; ND has no dictionary type of its own
// name (the dictionary reaches it as "Alias"). T lists X, Y, Z.
class DynamicExtensionNodeTest : public TypeTreeTest {
 protected:
  void SetUp() override {
    _Model.AddType(Type("T", {Attribute("t1")}));
    for (const char* id : {"X", "Y", "Z"}) _Model.AddType(Type(id, {Attribute("e1")}));
    _Model.environments[0].usableExtensions["T"] = {"X", "Y", "Z"};
    _Model.AddType(Type("S", {Attribute("s1"), Attribute("shared"), Attribute("s2", 2)}));
    _Model.AddType(Type("R1", {Attribute("shared"), Attribute("r1"), Attribute("")}));
    _Model.AddType(Type("R2", {Attribute("r2"), Attribute("s1")}));
    _Model.AddType(Type("L", {Attribute("l1"), Attribute("l2", 2)}));
    _Model.AddType(Type("ND", {Attribute("n1"), Attribute("n2", 2)}));
    ZEQModelDictType& s = _Model.AddDictType(DictType("S", "S"));
    s.related = {"R1"};
    s.collected = {"R1", "R2"};
    _Model.AddDictType(DictType("R1", "R1"));
    _Model.AddDictType(DictType("R2", "R2"));
    _Model.AddDictType(DictType("L", "L"));
    _Model.AddDictType(DictType("Alias", "ND")).related = {"R1"};
  }

  // Adds a dynamic extension to iType and gives the node that it made.
  ZEQImmTypeNode* Add(ProbeTypeNode& iType, const char* iName, int iMerge,
                      const char* iNLSName = "") {
    ZEQUnicodeString nlsName(ZEQString(iNLSName).ToUnicode());
    int before = iType.Extensions() ? iType.Extensions()->Size() : 0;
    _LastResult = iType.AddDynamicExtensionNode(ZEQString(iName), iMerge, nlsName);
    if (!iType.Extensions() || iType.Extensions()->Size() == before) return nullptr;
    return iType.Extension(iType.Extensions()->Size());
  }

  HRESULT _LastResult = S_OK;
};

TEST_F(DynamicExtensionNodeTest, AddingToAnUnbuiltListStartsItAndBecomesCurrent) {
  Build();
  ProbeTypeNode& t = MakeNode("T");
  ASSERT_EQ(t.SetMask(2), S_OK);
  ZEQImmTypeNode* node = Add(t, "S", 1, "My extension");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(_LastResult, S_OK);
  EXPECT_STREQ(node->IsA(), "ZEQImmDynamicExtensionNode");
  EXPECT_EQ(node->GetParent(), &t);
  EXPECT_EQ(*node->GetName(), "S");
  EXPECT_EQ(node->GetMask(), 2);
  EXPECT_EQ(t.GetCurrentExtensionIndex(), 1);
  EXPECT_EQ(t.GetExtensionCount(), 1);
  // The caller's display name stands: the platform is not asked for one.
  EXPECT_EQ(node->GetNLSName()->ConvertToChar(), "My extension");
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQLRXNavMetadataServices::GetNLSTypeName"), 0);
  // The platform's extensions of T are never listed now.
  ZEQListValZEQString* names = nullptr;
  EXPECT_EQ(t.GetExtensionNames(names), 1);
  EXPECT_EQ(Names(names), (std::vector<std::string>{"S"}));
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQPLMEnvironment::GetUsableExtensions"), 0);
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQLRXNavMetadataServices::GetExtensions"), 0);

  // A second one is appended and becomes current in its turn.
  ZEQImmTypeNode* second = Add(t, "L", 0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(t.GetExtensionCount(), 2);
  EXPECT_EQ(t.GetCurrentExtensionIndex(), 2);
  // Without a display name of its own it takes the type's.
  EXPECT_EQ(second->GetNLSName()->ConvertToChar(), "Type L");
  // A display name of one character is a display name.
  ZEQImmTypeNode* third = Add(t, "L", 0, "Q");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetNLSName()->ConvertToChar(), "Q");
}

TEST_F(DynamicExtensionNodeTest, NameUnknownToTheDictionary) {
  Build();
  // With an existing list the last extension becomes current: S_OK.
  ProbeTypeNode& listed = MakeNode("T");
  ASSERT_EQ(listed.GetExtensionCount(), 3);
  EXPECT_EQ(Add(listed, "Nope", 1), nullptr);
  EXPECT_EQ(_LastResult, S_OK);
  EXPECT_EQ(listed.GetExtensionCount(), 3);
  EXPECT_EQ(listed.GetCurrentExtensionIndex(), 3);

  // Without one nothing changes and the conversion's failure comes back.
  ProbeTypeNode& unlisted = MakeNode("T");
  EXPECT_EQ(Add(unlisted, "Nope", 1), nullptr);
  EXPECT_LT(_LastResult, 0);
  EXPECT_EQ(unlisted.ExtensionCountField(), -1);
  EXPECT_EQ(unlisted.GetCurrentExtensionIndex(), -1);
  EXPECT_EQ(unlisted.GetExtensionCount(), 3);
}

TEST_F(DynamicExtensionNodeTest, MergedListingKeepsEachIdentifierOnceInOrderOfFirstMeeting) {
  Build();
  ZEQStandIn::SetZorbelActivated(true);
  ProbeTypeNode& t = MakeNode("T");
  ASSERT_EQ(t.SetMask(2), S_OK);
  ZEQImmTypeNode* node = Add(t, "S", 1);
  ASSERT_NE(node, nullptr);
  ZEQStandIn::ClearJournal();

  EXPECT_EQ(node->BuildChildren(), S_OK);
  // Own attributes first, then R1's new ones, then R2's; the shared one and
  // R2's s1 once, the empty identifier not at all; the mask is always 64.
  EXPECT_EQ(ChildNames(*node), (std::vector<std::string>{"s1", "shared", "r1", "r2"}));
  EXPECT_EQ(
      Calls(kListForZorbel),
      (std::vector<std::string>{"ZEQLRXNavMetadataServices::ListAttributesForZorbel(S, 64)",
                                "ZEQLRXNavMetadataServices::ListAttributesForZorbel(R1, 64)",
                                "ZEQLRXNavMetadataServices::ListAttributesForZorbel(R2, 64)"}));
  ASSERT_EQ(node->SetCurrent(2), S_OK);
  ZEQImmBaseNode* child = nullptr;
  ASSERT_EQ(node->GetCurrentChild(child), S_OK);
  EXPECT_EQ(child->GetParent(), node);

  // Listed: asking again lists nothing more and leaks nothing.
  EXPECT_EQ(node->BuildChildren(), S_OK);
  EXPECT_EQ(node->GetChildCount(), 4);
  EXPECT_EQ(Calls(kListForZorbel).size(), 3u);
}

TEST_F(DynamicExtensionNodeTest, StandardListingWhenNothingIsToBeMerged) {
  Build();
  struct Case {
    const char* label;
    const char* name;
    int merge;
    bool zorbel;
    std::vector<std::string> children;
  };
  const std::vector<Case> cases = {
      {"switch off", "S", 0, true, {"s2"}},
      {"no related type", "L", 1, true, {"l2"}},
      {"no dictionary type of the node's name", "Alias", 1, true, {"n2"}},
      {"classic typing mode", "S", 1, false, {"s2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ZEQStandIn::SetZorbelActivated(c.zorbel);
    ProbeTypeNode& t = MakeNode("T");
    ASSERT_EQ(t.SetMask(2), S_OK);
    ZEQImmTypeNode* node = Add(t, c.name, c.merge);
    ASSERT_NE(node, nullptr);
    ZEQStandIn::ClearJournal();
    EXPECT_EQ(ChildNames(*node), c.children);
    // The listing of a type node, with the node's mask.
    const char* operation = c.zorbel ? kListForZorbel : "ZEQPLMType::ListAttributes";
    ASSERT_EQ(Calls(operation).size(), 1u);
    EXPECT_NE(Calls(operation)[0].find(", 2)"), std::string::npos);
  }
}

TEST_F(DynamicExtensionNodeTest, MergedListingWithNothingFoundLeavesTheNodeUnlisted) {
  Build();
  ZEQStandIn::SetZorbelActivated(true);
  struct Case {
    const char* label;
    std::vector<ZEQFault> faults;
  };
  std::vector<ZEQFault> unreadable;
  for (const char* id : {"s1", "shared", "r1", "r2"}) {
    unreadable.push_back({.operation = kGetId, .argument = id});
  }
  const std::vector<Case> cases = {
      {"no platform type",
       {{.operation = "ZEQLRXNavMetadataServices::GetPLMTypeFromDctType",
         .action = ZEQFault::Action::Empty}}},
      {"no readable identifier", unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ProbeTypeNode& t = MakeNode("T");
    ZEQImmTypeNode* node = Add(t, "S", 1);
    ASSERT_NE(node, nullptr);
    for (const ZEQFault& fault : c.faults) ZEQStandIn::AddFault(fault);
    EXPECT_EQ(node->BuildChildren(), S_OK);
    EXPECT_EQ(node->GetChildCount(), -1);
    ZEQStandIn::ClearFaults();
    EXPECT_EQ(node->GetChildCount(), 4);
  }
}

}  // namespace
