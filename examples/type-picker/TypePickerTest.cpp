// Tests of the type picker against the platform stand-in: the repository is
// a model written in the test, the platform's answers and faults are the
// stand-in's, and every object the picker obtains must be released.
#include <gtest/gtest.h>

#include "TypePicker.h"
#include "ZEQBaseUnknown.h"
#include "ZEQStandIn.h"

namespace {

// Two environments of one repository; Pump has a display name, Valve none.
ZEQModel Repository() {
  ZEQModel model;
  model.connectedProvider = "Plant";
  model.AddProvider({.name = "Plant"});
  model.AddModeler({.id = "Mech", .types = {"Pump", "Valve"}});
  ZEQModelEnvironment& design =
      model.AddEnvironment({.id = "Design", .nls = "Design office", .provider = "Plant"});
  design.usableModelers = {"Mech"};
  design.usableTypes[{"Mech", "PLMCoreReference"}] = {"Pump", "Valve"};
  model.AddEnvironment({.id = "Empty", .nls = "Nothing here", .provider = "Plant"});
  for (const char* id : {"Pump", "Valve"}) {
    ZEQModelType& type = model.AddType(
        {.id = id, .modeler = "Mech", .core = "PLMCoreReference", .coreType = 0, .dictType = id});
    if (type.id == "Pump") type.nls = "Centrifugal pump";
    model.AddDictType({.name = id, .plmType = id});
  }
  return model;
}

class TypePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZEQStandIn::Install(Repository());
    _LiveAtStart = ZEQBaseUnknown::LiveObjectCount();
  }
  void TearDown() override {
    // The picker releases everything it obtained from the library.
    EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), _LiveAtStart);
    ZEQStandIn::Reset();
  }
  long _LiveAtStart = 0;
};

TEST_F(TypePickerTest, OffersTheTypesOfTheChosenEnvironmentWithTheirLabels) {
  TypePicker picker;
  EXPECT_EQ(picker.Environments(), (std::vector<std::string>{"Design office", "Nothing here"}));
  std::vector<TypeChoice> choices;
  ASSERT_EQ(picker.Types("Design office", choices), S_OK);
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[0].label, "Centrifugal pump");
  EXPECT_EQ(choices[1].label, "Valve");  // no display name: the internal name
  ASSERT_EQ(picker.Types("Nothing here", choices), S_OK);
  EXPECT_TRUE(choices.empty());
  EXPECT_EQ(picker.Types("design office", choices), E_FAIL);  // case-sensitive
}

TEST_F(TypePickerTest, ChecksTheVisibilityOfEachOfferedTypeOnce) {
  ZEQStandIn::SetJournal(true);
  std::vector<TypeChoice> choices;
  ASSERT_EQ(TypePicker().Types("Design office", choices), S_OK);
  // The check reads each type's identifier names; the journal shows it.
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQPLMTypeId::GetNames"), 2);
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQIPLMCompMetaDataService::ListEnvironments"), 1);
}

TEST_F(TypePickerTest, AFailedTypeListingOffersNothing) {
  // The environment's usable types cannot be read.
  ASSERT_TRUE(
      ZEQStandIn::AddFault({.operation = "ZEQPLMEnvironment::GetUsableTypes", .hr = E_FAIL}));
  std::vector<TypeChoice> choices;
  EXPECT_EQ(TypePicker().Types("Design office", choices), S_OK);
  EXPECT_TRUE(choices.empty());
}

TEST_F(TypePickerTest, AFailedEnvironmentListingOffersNoEnvironment) {
  ASSERT_TRUE(ZEQStandIn::AddFault({.operation = "ZEQIPLMCompMetaDataService::ListEnvironments",
                                    .action = ZEQFault::Action::Empty}));
  EXPECT_TRUE(TypePicker().Environments().empty());
}

}  // namespace
