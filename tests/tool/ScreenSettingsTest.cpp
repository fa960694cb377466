// The screen settings that browse and explain share: what each option turns
// into, and the first problem named when a value is wrong, checked against
// the bundled sample repository.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "reading/ModelSource.h"
#include "reading/ScreenSettings.h"

namespace {

using zeqimm::ScreenSettings;

// Parses iArguments as browse's options and resolves them against the
// sample; gives the problem, "" when there is none.
std::string Resolve(const std::vector<std::string>& iArguments, ScreenSettings& oSettings) {
  zeqimm::ModelSource model;
  std::string error;
  // An empty path loads the sample. The prefix keeps a failure to load it from being mistaken for
  // a problem with the options.
  if (!model.Load("", error)) return "sample: " + error;
  CLI::App command("settings");
  oSettings.AddOptions(command, true);
  // CLI11 reads a vector of arguments from its back, so the order is turned round first.
  std::vector<std::string> reversed(iArguments.rbegin(), iArguments.rend());
  command.parse(reversed);
  // The outcome is judged by the error text alone, so a good Resolve has to leave it empty.
  oSettings.Resolve(model.Model(), error);
  return error;
}

TEST(ScreenSettingsTest, OptionsBecomeTheSettingsAScreenGives) {
  ScreenSettings settings;
  // The core type list mixes names with a number and has a blank after a comma: Reference gives 0,
  // 3 stays 3 and PLMCoreRepReference gives 2, in the order typed. The mask shows that a value may
  // begin with a minus sign.
  ASSERT_EQ(Resolve({"--provider", "BWP_Supplier", "--filter", "--default-core-types",
                     "Reference, 3,PLMCoreRepReference", "--mask", "-32768", "--zorbel"},
                    settings),
            "");
  EXPECT_EQ(settings.Provider(), "BWP_Supplier");
  EXPECT_TRUE(settings.FilterOnly());
  EXPECT_TRUE(settings.Checked());
  EXPECT_EQ(settings.DefaultCoreTypes(), (std::vector<int>{0, 3, 2}));
  EXPECT_EQ(settings.Mask(), std::optional<short>(-32768));
  EXPECT_TRUE(settings.Zorbel());

  // Without options the check is on and the mask has no value at all, which differs from a mask of
  // 0.
  ScreenSettings defaults;
  ASSERT_EQ(Resolve({}, defaults), "");
  EXPECT_EQ(defaults.Provider(), "");
  EXPECT_FALSE(defaults.FilterOnly());
  EXPECT_TRUE(defaults.Checked());
  EXPECT_TRUE(defaults.DefaultCoreTypes().empty());
  EXPECT_FALSE(defaults.Mask().has_value());

  ScreenSettings unchecked;
  ASSERT_EQ(Resolve({"--no-check", "--mask", "32767"}, unchecked), "");
  EXPECT_FALSE(unchecked.Checked());
  // 32767 and the -32768 above are the two ends of a short, and both must be accepted.
  EXPECT_EQ(unchecked.Mask(), std::optional<short>(32767));
}

TEST(ScreenSettingsTest, NamesTheFirstWrongValue) {
  struct Case {
    std::vector<std::string> arguments;
    std::string problem;
  };
  // The mask rows lie one step outside the range of a short. In the rows with two names the first
  // is valid, so the message must pick out the second; likewise 6 is the first number past the
  // core types 0 to 5.
  const Case cases[] = {
      {{"--mask", "32768"}, "--mask 32768 does not fit in 16 bits"},
      {{"--mask", "-32769"}, "--mask -32769 does not fit in 16 bits"},
      {{"--provider", "BWP_Nobody"}, "unknown provider 'BWP_Nobody'"},
      {{"--no-check", "--default-core-types", "0"},
       "--no-check and --default-core-types exclude each other"},
      {{"--default-core-types", "Reference,6"},
       "unknown core type '6' (expected a core type name or a number 0-5)"},
      {{"--types", "BWPCasing,BWPNope"},
       "unknown type 'BWPNope' (no dictionary type of that name)"},
      {{"--modelers", "BWPMech,BWPNope"}, "unknown modeler 'BWPNope'"},
      {{"--core-types", "PLMCoreNothing"}, "unknown core type 'PLMCoreNothing'"},
  };
  for (const Case& c : cases) {
    // Fresh settings for each row keep one row's values from influencing the next.
    ScreenSettings settings;
    // The option's name is printed on failure, since the loop would not show which row it was.
    EXPECT_EQ(Resolve(c.arguments, settings), c.problem) << c.arguments.front();
  }
}

}  // namespace
