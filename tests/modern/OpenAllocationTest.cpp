// Tree::Open when an allocation of the library fails: the library allocates
// without throwing, so a failure shows as a missing object or root, which
// the layer reports as E_OUTOFMEMORY with nothing left alive.
#include <gtest/gtest.h>

#include "ZEQBaseUnknown.h"
#include "ZEQFailingAllocation.h"
#include "modern/ModernFixture.h"
#include "modern/Tree.h"

namespace {

using OpenAllocationTest = moderntest::ModernTest;

TEST_F(OpenAllocationTest, AFailedAllocationIsOutOfMemoryAndLeavesNothingAlive) {
  zeqimm::Options options;
  options.defaultCoreTypesForCusto = zeqimm::Options::EveryCoreType();
  options.explicitTypes = {"T"};
  bool sawOutOfMemory = false;
  for (long failAt = 1;; ++failAt) {
    SCOPED_TRACE(failAt);
    const long live = ZEQBaseUnknown::LiveObjectCount();
    zeqtest::FailingAllocation::Start(failAt);
    auto tree = zeqimm::Tree::Open("Screen", options);
    const bool allocationFailed = zeqtest::FailingAllocation::Stop() >= failAt;
    if (!tree.ok()) {
      EXPECT_TRUE(allocationFailed);
      EXPECT_EQ(tree.error().level, zeqimm::Level::Tree);
      EXPECT_STRNE(tree.error().call, "");
      // The object's own allocation comes first, then its root's.
      if (failAt <= 2) {
        EXPECT_EQ(tree.error().hr, E_OUTOFMEMORY);
        EXPECT_STREQ(tree.error().call, "ZEQImmMetadataEnv");
        sawOutOfMemory = true;
      }
    }
    tree = zeqimm::Error{};  // releases a tree that opened all the same
    EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), live);
    if (!allocationFailed) break;  // every allocation of the open was tried
  }
  EXPECT_TRUE(sawOutOfMemory);
}

}  // namespace
