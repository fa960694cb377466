// The deep-chain warning names the model's real deepest chain, whatever the
// order of its dictionary types, and is given from its threshold on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZEQModel.h"
#include "reading/DeepChain.h"

namespace {

using zeqimm::DeepChain;
using zeqimm::DeepestChain;

// Dictionary types as {name, parent} pairs.
ZEQModel ModelOf(const std::vector<std::pair<std::string, std::string>>& iTypes) {
  ZEQModel model;
  for (const auto& [name, parent] : iTypes)
    model.dictTypes.push_back({.name = name, .parent = parent});
  return model;
}

// A chain of iSteps parent steps: "C<iSteps>" at its foot, "Top" at the top;
// listed foot first, so that each walk meets types not yet seen.
ZEQModel Chain(long iSteps) {
  std::vector<std::pair<std::string, std::string>> types;
  for (long i = iSteps; i >= 1; --i) {
    types.emplace_back("C" + std::to_string(i), i == 1 ? "Top" : "C" + std::to_string(i - 1));
  }
  types.emplace_back("Top", "");
  return ModelOf(types);
}

TEST(DeepChainTest, FindsTheDeepestChainAndTheWorkOfListingEveryType) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> types;
    long steps;
    const char* bottom;
    const char* top;
    long long work;
  };
  const std::vector<Case> cases = {
      {"no dictionary type", {}, 0, "", "", 0},
      {"tops only", {{"A", ""}, {"B", ""}}, 0, "", "", 0},
      {"parents listed first", {{"T", ""}, {"A", "T"}, {"B", "A"}}, 2, "B", "T", 3},
      {"children listed first", {{"B", "A"}, {"A", "T"}, {"T", ""}}, 2, "B", "T", 3},
      // The deeper branch joins a trunk already walked for the other one.
      {"a branch on a known trunk",
       {{"S", "A"}, {"A", "T"}, {"T", ""}, {"Y", "X"}, {"X", "B"}, {"B", "A"}},
       4,
       "Y",
       "T",
       2 + 1 + 0 + 4 + 3 + 2},
      {"the deepest in the middle, two trees",
       {{"P", "Q"}, {"Q", ""}, {"Z", "W"}, {"W", "V"}, {"V", "U"}, {"U", ""}, {"R", "Q"}},
       3,
       "Z",
       "U",
       1 + 0 + 3 + 2 + 1 + 0 + 1},
      // A parent the model does not have is not a step.
      {"a missing parent", {{"A", "Gone"}, {"B", "A"}}, 1, "B", "A", 1},
      // The loader refuses loops; the walk still ends.
      {"a loop", {{"A", "B"}, {"B", "A"}}, 1, "A", "B", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeepestChain found = DeepChain::Find(ModelOf(c.types));
    EXPECT_EQ(found.steps, c.steps);
    EXPECT_EQ(found.bottom, c.bottom);
    EXPECT_EQ(found.top, c.top);
    EXPECT_EQ(found.work, c.work);
  }
}

TEST(DeepChainTest, WarnsFromTheThresholdOnWithTheDepthAndAnEstimate) {
  const long threshold = DeepChain::kSlowSteps;
  EXPECT_EQ(DeepChain::Warning(DeepChain::Find(Chain(threshold - 1))), "");
  DeepestChain at = DeepChain::Find(Chain(threshold));
  EXPECT_EQ(at.steps, threshold);
  EXPECT_EQ(DeepChain::Warning(at),
            "the model holds a parent chain 1,500 steps deep (from 'C1500' up to 'Top'): "
            "listing its types checks up to 1,125,750 ancestors, about 1 s at a million a second");

  // The time in the unit that reads best; names escaped as input is.
  struct Case {
    long long work;
    const char* time;
  };
  for (const Case& c : std::vector<Case>{{119999999, "about 119 s"},
                                         {1250025000, "about 21 minutes"},
                                         {50000000000, "about 14 hours"}}) {
    DeepestChain chain{.bottom = "Deep\xff\n", .top = "Top", .steps = 50000, .work = c.work};
    std::string warning = DeepChain::Warning(chain);
    EXPECT_NE(warning.find("50,000 steps deep (from 'Deep\\xFF\\x0A' up to 'Top')"),
              std::string::npos)
        << warning;
    EXPECT_NE(warning.find(c.time), std::string::npos) << warning;
  }
}

}  // namespace
