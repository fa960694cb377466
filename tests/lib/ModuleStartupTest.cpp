// What the library sets up at load from the process environment, and its
// exports without behaviour.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ZEQImmMetadataEnvServices.h"
#include "ZEQImmModule.h"
#include "module/ZEQImmModuleSettings.h"
#include "services/ZEQImmServicesAccess.h"
#include "support/ZEQTestSupport.h"

namespace {

// One row of the table: the variables defined for the child and the two settings expected there. A
// variable that set does not name is removed for that row, so the expected values hold whatever
// the calling shell exported.
struct StartupCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> set;
  int traceMode;
  bool explicitExtension;
};

// Keeps the test names stable (the default would print the bytes).
void PrintTo(const StartupCase& iCase, std::ostream* oStream) { *oStream << iCase.name; }

class ModuleStartup : public ::testing::TestWithParam<StartupCase> {};

TEST_P(ModuleStartup, WithEnv_SettingsTraceAndCachesAtLoad) {
  const StartupCase& startup = GetParam();
  std::vector<std::string> unset;
  for (const char* name : {"ZEQPLMVisibilityTrace", "PLMSearch_ExplicitExtensionVisibility"}) {
    bool set = false;
    // Compares names and leaves values aside, so a variable set to an empty text counts as set and
    // is not removed.
    for (const auto& variable : startup.set) set = set || variable.first == name;
    // For the row none both names land here; for trace_zero just
    // PLMSearch_ExplicitExtensionVisibility does.
    if (!set) unset.push_back(name);
  }
  // The settings are taken at load, so changing the environment of a running process would come
  // too late; the checks below run only in the pass where this call returns true.
  if (!zeqtest::InChildWithEnv(startup.set, unset)) return;
  EXPECT_EQ(_VisibilityTrace.GetMode(), startup.traceMode);
  EXPECT_STREQ(_VisibilityTrace.GetName(), "ZEQPLMVisibilityTrace");
  EXPECT_STREQ(_VisibilityTrace.GetDescription(),
               "Traces for domain node building specific to Visibility status");
  EXPECT_STREQ(_VisibilityTrace.GetOutput(), "STDERR");
  EXPECT_EQ(_VisibilityTrace.GetSize(), 1024);
  EXPECT_EQ(_ExplicitExtensionVisibility, startup.explicitExtension);

  // Asserted, not just expected, because the Size calls below go through these pointers.
  ASSERT_NE(ZEQImmServicesAccess::TypeKey(), nullptr);
  ASSERT_NE(ZEQImmServicesAccess::TypeInfo(), nullptr);
  EXPECT_EQ(ZEQImmServicesAccess::TypeKey()->Size(), 0);
  EXPECT_EQ(ZEQImmServicesAccess::TypeInfo()->Size(), 0);
}

// Whether a variable is defined matters, not its value.
INSTANTIATE_TEST_SUITE_P(
    Variables, ModuleStartup,
    ::testing::Values(
        StartupCase{"none", {}, 0, false},
        StartupCase{"trace_empty", {{"ZEQPLMVisibilityTrace", ""}}, 1, false},
        StartupCase{"trace_zero", {{"ZEQPLMVisibilityTrace", "0"}}, 1, false},
        StartupCase{"explicit_zero", {{"PLMSearch_ExplicitExtensionVisibility", "0"}}, 0, true},
        StartupCase{"both",
                    {{"ZEQPLMVisibilityTrace", "1"}, {"PLMSearch_ExplicitExtensionVisibility", ""}},
                    1,
                    true}),
    [](const ::testing::TestParamInfo<StartupCase>& iInfo) {
      return std::string(iInfo.param.name);
    });

template <class T>
void ExpectAssignmentsReturnTheTarget() {
  T target;
  T source;
  // Comparing addresses shows that the operator returns the target itself and not a copy or the
  // source.
  EXPECT_EQ(&(target = source), &target);
  // The cast makes the source an rvalue, which picks a move assignment where T has one and
  // otherwise binds to the copy assignment.
  EXPECT_EQ(&(target = static_cast<T&&>(source)), &target);
}

TEST(ModuleExports, MarkerAndAssignmentOperators) {
  EXPECT_EQ(ORVANE_QEN2_INTERNAL_ZEQImmMetadataEnv(), 1);
  ExpectAssignmentsReturnTheTarget<ZEQImmMetadataEnvServices>();
  ExpectAssignmentsReturnTheTarget<ZEQPylDefaultCollecManager<ZEQPylList<ZEQIPLMRecordRead>>>();
  ExpectAssignmentsReturnTheTarget<ZEQPylDefaultCollecManager<ZEQPylList<ZEQPLMAttribute>>>();
  ExpectAssignmentsReturnTheTarget<
      ZEQPylDefaultCollecManager<ZEQPylList<ZEQPLMStreamDescriptor>>>();
  ExpectAssignmentsReturnTheTarget<ZEQPylDefaultCollecManager<ZEQPylList<ZEQPLMType>>>();
}

}  // namespace
