// Allocation-failure sweep: the session of SweepSession.h once to count its
// `new (std::nothrow)` allocations (the library's nodes, name copies, lists,
// and the stand-in's objects), then once per allocation n with the n-th one
// failing. Each run is a forked child; it must not crash, must release every
// object and must give only the codes each member may give.
//
// The failing allocations are ZEQFailingAllocation's, linked into this
// test program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "SweepSession.h"
#include "ZEQFailingAllocation.h"
#include "ZEQStandIn.h"
#include "support/ZEQTestSupport.h"

namespace {

struct Run {
  bool passed;
  long allocations;  // counted during the session
  std::string text;
};

// The session in a child with allocation iFailAt failing (0: none).
Run SessionFailingAllocation(long iFailAt, bool iStrict) {
  sweep::ChildOutcome outcome = sweep::InChild([&] {
    std::string text = sweep::CheckedSession(
        iStrict, [&] { zeqtest::FailingAllocation::Start(iFailAt); }, true);
    long allocations = zeqtest::FailingAllocation::Stop();
    if (text.rfind("ok", 0) != 0) return text;
    return "ok " + std::to_string(allocations);
  });
  long allocations = outcome.passed ? std::strtol(outcome.text.c_str() + 2, nullptr, 10) : 0;
  return {outcome.passed, allocations, outcome.text};
}

void Sweep(bool iZorbel) {
  zeqtest::TempDir root;
  ZEQStandIn::Reset();
  ZEQStandIn::Install(sweep::WriteRepository(root, iZorbel));

  Run baseline = SessionFailingAllocation(0, true);
  ASSERT_TRUE(baseline.passed) << "run without failure: " << baseline.text;
  ASSERT_GT(baseline.allocations, 50) << "the session allocates too little to prove anything";

  // A failed allocation may make a later one unnecessary, never the earlier
  // ones: allocation n of a faulted run is allocation n of the baseline.
  std::vector<std::string> failures;
  const long stride = sweep::Stride();
  long failed = 0;
  for (long n = stride; n <= baseline.allocations; n += stride, ++failed) {
    Run run = SessionFailingAllocation(n, false);
    if (!run.passed) failures.push_back("allocation " + std::to_string(n) + ": " + run.text);
  }

  std::printf("[ sweep    ] %ld nothrow allocations, %ld failed one at a time%s, %zu runs failed\n",
              baseline.allocations, failed, sweep::SampleText(stride).c_str(), failures.size());
  ::testing::Test::RecordProperty("allocations_failed", static_cast<int>(failed));
  std::string shown;
  for (std::size_t i = 0; i < failures.size() && i < 15; ++i) shown += failures[i] + "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " runs failed:\n" << shown;
}

TEST(AllocationSweepTest, ClassicTypingSurvivesEveryFailedAllocation) { Sweep(false); }

TEST(AllocationSweepTest, ZorbelModeSurvivesEveryFailedAllocation) { Sweep(true); }

// Armed, the replacement fails exactly the allocation asked for (called
// directly: a new-expression whose result is unused may be elided).
TEST(AllocationSweepTest, ReplacementFailsOnlyTheArmedAllocation) {
  zeqtest::FailingAllocation::Start(2);
  void* first = ::operator new(sizeof(int), std::nothrow);
  void* second = ::operator new(sizeof(int), std::nothrow);
  void* third = ::operator new[](8, std::nothrow);
  long allocations = zeqtest::FailingAllocation::Stop();
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr);
  EXPECT_EQ(allocations, 3);
  ::operator delete(first);
  ::operator delete[](third);
}

}  // namespace
