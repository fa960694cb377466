// Tree::Open when an allocation of the library fails: the library allocates
// without throwing, so a failure shows as a missing object or root, which
// the layer reports as E_OUTOFMEMORY with nothing left alive.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>

#include "ZEQBaseUnknown.h"
#include "modern/ModernFixture.h"
#include "modern/Tree.h"

namespace {

// The nothrow allocation numbered g_FailAt (from 1) gives null while
// counting. Plain globals: one thread.
bool g_Counting = false;
long g_Allocations = 0;
long g_FailAt = 0;

void* Allocate(std::size_t iSize, bool iArray) noexcept {
  if (g_Counting && ++g_Allocations == g_FailAt) return nullptr;
  try {
    return iArray ? ::operator new[](iSize) : ::operator new(iSize);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t iSize, const std::nothrow_t&) noexcept {
  return Allocate(iSize, false);
}

void* operator new[](std::size_t iSize, const std::nothrow_t&) noexcept {
  return Allocate(iSize, true);
}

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
    g_Allocations = 0;
    g_FailAt = failAt;
    g_Counting = true;
    auto tree = zeqimm::Tree::Open("Screen", options);
    g_Counting = false;
    const bool allocationFailed = g_Allocations >= failAt;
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
