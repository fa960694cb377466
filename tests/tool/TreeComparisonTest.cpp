// The comparison of two states' trees, on trees built here: what counts as
// something that left a listing (diff --fail-on vanish), including states
// no small model reaches, such as an environment that can no longer be
// selected.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compare/TreeComparison.h"
#include "reading/MetadataTree.h"

namespace {

using zeqimm::MetadataTree;
using zeqimm::TreeEnvironment;
using zeqimm::TreeType;

TreeType Type(const std::string& iName, bool iQuery = true, bool iFilter = true) {
  TreeType type;
  type.name = iName;
  type.nls = iName;
  type.query = iQuery;
  type.filter = iFilter;
  return type;
}

MetadataTree Tree(std::vector<TreeEnvironment> iEnvironments) {
  MetadataTree tree;
  tree.environments = std::move(iEnvironments);
  tree.environmentCount = static_cast<int>(tree.environments.size());
  return tree;
}

TreeEnvironment Environment(const std::string& iName, std::vector<TreeType> iTypes,
                            bool iSelected = true) {
  return {iName, iName, iSelected, std::move(iTypes)};
}

TEST(TreeComparisonTest, WhatLeavesAListing) {
  const MetadataTree base = Tree({Environment("E", {Type("A"), Type("B")})});
  struct Case {
    const char* label;
    MetadataTree after;
    bool vanished;
    std::size_t count;
  };
  const Case cases[] = {
      {"same", base, false, 0},
      {"a type loses the filter listing",
       Tree({Environment("E", {Type("A"), Type("B", true, false)})}), true, 1},
      {"a type loses the query listing",
       Tree({Environment("E", {Type("A"), Type("B", false, true)})}), true, 1},
      {"a type goes", Tree({Environment("E", {Type("A")})}), true, 1},
      {"a type comes", Tree({Environment("E", {Type("A"), Type("B"), Type("C")})}), false, 1},
      {"types swap places", Tree({Environment("E", {Type("B"), Type("A")})}), false, 1},
      {"the environment can no longer be selected", Tree({Environment("E", {}, false)}), true, 3},
      {"the environment goes", Tree({}), true, 1},
      {"another environment comes",
       Tree({Environment("E", {Type("A"), Type("B")}), Environment("F", {Type("A")})}), false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    zeqimm::TreeComparison comparison;
    comparison.Compare(base, c.after);
    EXPECT_EQ(comparison.SomethingVanished(), c.vanished);
    EXPECT_EQ(comparison.Empty(), c.count == 0);
    EXPECT_EQ(comparison.Count(), c.count);
  }
}

// An environment that offered nothing takes nothing away when it goes or
// can no longer be selected.
TEST(TreeComparisonTest, EmptyEnvironmentLeavesNoListing) {
  const MetadataTree before = Tree({Environment("E", {Type("A")}), Environment("Spare", {})});
  for (bool selectable : {false, true}) {
    SCOPED_TRACE(selectable ? "goes" : "cannot be selected");
    MetadataTree after = Tree({Environment("E", {Type("A")})});
    if (!selectable) after.environments.push_back(Environment("Spare", {}, false));
    zeqimm::TreeComparison comparison;
    comparison.Compare(before, after);
    EXPECT_FALSE(comparison.Empty());
    EXPECT_FALSE(comparison.SomethingVanished());
  }
}

}  // namespace

namespace {

// The use whose check each state quotes for a type whose offer changed: a
// listing that changed and offers it in that state, else one that offers
// it there, else the first that changed.
TEST(TreeComparisonTest, ReasonIsAskedOfTheUseThatExplainsEachState) {
  struct Case {
    bool beforeQuery, beforeFilter, afterQuery, afterFilter;
    bool queryBefore, queryAfter;  // the use asked in each state: true for the query
  };
  const Case cases[] = {
      {true, true, true, false, false, true},   // filter lost: it, then the query that stays
      {true, true, false, true, true, false},   // query lost
      {true, false, true, true, true, false},   // filter gained
      {false, true, true, true, false, true},   // query gained
      {true, false, false, true, true, false},  // one listing for the other
      {true, true, false, false, true, true},   // both lost: the query, which stopped it
      {false, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.beforeQuery) + std::to_string(c.beforeFilter) + " -> " +
                 std::to_string(c.afterQuery) + std::to_string(c.afterFilter));
    zeqimm::TreeComparison comparison;
    comparison.Compare(Tree({Environment("E", {Type("A", c.beforeQuery, c.beforeFilter)})}),
                       Tree({Environment("E", {Type("A", c.afterQuery, c.afterFilter)})}));
    ASSERT_EQ(comparison.ReasonRequests(false).size(), 1u);
    ASSERT_EQ(comparison.ReasonRequests(true).size(), 1u);
    EXPECT_EQ(comparison.ReasonRequests(false)[0].forQuery, c.queryBefore);
    EXPECT_EQ(comparison.ReasonRequests(true)[0].forQuery, c.queryAfter);
  }
}

}  // namespace
