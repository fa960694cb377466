// Fault sweep: the full session of SweepSession.h once to number its platform
// calls, then once per call n with call n failing (E_FAIL) and once with it
// succeeding with nothing. Every run is a forked child of the same parent
// state and must not crash, must release every object and must give only the
// codes each member may give.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "SweepSession.h"
#include "ZEQStandIn.h"
#include "support/ZEQTestSupport.h"

namespace {

// Parses "ok N" from a passing run.
long CallsOf(const std::string& iText) { return std::strtol(iText.c_str() + 2, nullptr, 10); }

void Sweep(bool iZorbel) {
  zeqtest::TempDir root;
  ZEQStandIn::Reset();
  ZEQStandIn::Install(sweep::WriteRepository(root, iZorbel));

  sweep::ChildOutcome baseline = sweep::InChild([] { return sweep::CheckedSession(true, [] {}); });
  ASSERT_TRUE(baseline.passed) << "run without fault: " << baseline.text;
  long calls = CallsOf(baseline.text);
  ASSERT_GT(calls, 100) << "the session makes too few platform calls to prove anything";

  std::vector<std::string> failures;
  long injected = 0;
  const long stride = sweep::Stride();
  for (long call = stride; call <= calls; call += stride) {
    for (ZEQFault::Action action : {ZEQFault::Action::Fail, ZEQFault::Action::Empty}) {
      HRESULT hr = action == ZEQFault::Action::Fail ? E_FAIL : S_OK;
      sweep::ChildOutcome outcome = sweep::InChild([&] {
        return sweep::CheckedSession(false, [&] { ZEQStandIn::FailCallNumber(call, action, hr); });
      });
      ++injected;
      if (outcome.passed) continue;
      failures.push_back("call " + std::to_string(call) +
                         (action == ZEQFault::Action::Fail ? " failing: " : " empty: ") +
                         outcome.text);
    }
  }

  std::printf("[ sweep    ] %ld platform calls, %ld faults injected%s, %zu runs failed\n", calls,
              injected, sweep::SampleText(stride).c_str(), failures.size());
  ::testing::Test::RecordProperty("platform_calls", static_cast<int>(calls));
  ::testing::Test::RecordProperty("faults_injected", static_cast<int>(injected));
  std::string shown;
  for (std::size_t i = 0; i < failures.size() && i < 15; ++i) shown += failures[i] + "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " faulted runs failed:\n" << shown;
}

TEST(FaultSweepTest, ClassicTypingSurvivesEveryPlatformFault) { Sweep(false); }

TEST(FaultSweepTest, ZorbelModeSurvivesEveryPlatformFault) { Sweep(true); }

// The settings read once (trace on, explicit extension visibility, inherited
// visibility for every type) take the other branches of the same session.
TEST(FaultSweepTest, WithEnv_TracedSessionSurvivesEveryPlatformFault) {
  if (!zeqtest::InChildWithEnv({{"ZEQPLMVisibilityTrace", ""},
                                {"PLMSearch_ExplicitExtensionVisibility", ""},
                                {"V2_VISIBILITY_INHERITANCE", ""}})) {
    return;
  }
  Sweep(true);
}

}  // namespace
