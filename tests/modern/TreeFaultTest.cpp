// Every fault the stand-in can inject into the listing of each level, on the
// raw interface and on the layer: the layer gives what the raw answers call
// for (the entries, an empty range for "none", or the failing level and
// call) and makes the platform calls that the raw listing makes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ZEQImmMetadataEnv.h"
#include "ZEQLists.h"
#include "ZEQStandIn.h"
#include "modern/ModernFixture.h"
#include "modern/Tree.h"

namespace {

using zeqimm::Entry;
using zeqimm::Level;
using zeqimm::Tree;
using Env = ZEQImmMetadataEnv;

struct LevelCase {
  Level level;
  int (Env::*count)();
  int (Env::*names)(ZEQListValZEQString*&);
  int (Env::*labels)(ZEQListValZEQUnicodeString*&);
  const char* countCall;
  const char* listCall;
  bool maybeNone;
};

const LevelCase kLevels[] = {
    {Level::Environment, &Env::GetEnvironmentsCount, &Env::GetEnvironments, &Env::GetEnvironments,
     "GetEnvironmentsCount", "GetEnvironments", false},
    {Level::Type, &Env::GetTypesCount, &Env::GetTypes, &Env::GetTypes, "GetTypesCount", "GetTypes",
     true},
    {Level::Attribute, &Env::GetAttributesCount, &Env::GetAttributes, &Env::GetAttributes,
     "GetAttributesCount", "GetAttributes", false},
    {Level::Extension, &Env::GetExtensionsCount, &Env::GetExtensions, &Env::GetExtensions,
     "GetExtensionsCount", "GetExtensions", true},
    {Level::ExtensionAttribute, &Env::GetExtensionAttributesCount, &Env::GetExtensionAttributes,
     &Env::GetExtensionAttributes, "GetExtensionAttributesCount", "GetExtensionAttributes", false},
};

// Selects the path above iLevel: environment E1, type T, extension X.
void SelectAbove(Env& iEnv, Level iLevel) {
  if (iLevel == Level::Environment) return;
  iEnv.SetEnvironment(ZEQString("E1"));
  if (iLevel == Level::Type) return;
  iEnv.SetType(ZEQString("T"));
  if (iLevel == Level::Attribute || iLevel == Level::Extension) return;
  iEnv.SetExtension(ZEQString("X"));
}

// The listing as the interface is used without the layer: names, then the
// display names when there are names.
void RawListing(Env& iEnv, const LevelCase& iLevel) {
  ZEQListValZEQString* names = nullptr;
  ZEQListValZEQUnicodeString* labels = nullptr;
  if ((iEnv.*iLevel.names)(names) > 0) (iEnv.*iLevel.labels)(labels);
}

// What the layer must give, from the raw answers of count, names and
// display names in the layer's order.
zeqimm::Result<std::vector<Entry>> Expected(Env& iEnv, const LevelCase& iLevel) {
  int count = (iEnv.*iLevel.count)();
  if (count < 0) return zeqimm::Error{E_FAIL, iLevel.level, iLevel.countCall, iLevel.maybeNone};
  std::vector<Entry> entries;
  if (count == 0) return entries;
  ZEQListValZEQString* names = nullptr;
  ZEQListValZEQUnicodeString* labels = nullptr;
  if ((iEnv.*iLevel.names)(names) != count || (iEnv.*iLevel.labels)(labels) != count) {
    return zeqimm::Error{E_FAIL, iLevel.level, iLevel.listCall, false};
  }
  for (int i = 1; i <= count; ++i) entries.push_back({(*names)[i].Std(), (*labels)[i].Std(), i});
  return entries;
}

// The operations the listing of iLevel makes when nothing fails.
std::set<std::string> OperationsOf(const LevelCase& iLevel) {
  Env* env = new Env(ZEQString("Screen"));
  SelectAbove(*env, iLevel.level);
  ZEQStandIn::SetJournal(true);
  ZEQStandIn::ClearJournal();
  RawListing(*env, iLevel);
  std::set<std::string> operations;
  for (const std::string& entry : ZEQStandIn::Journal()) {
    operations.insert(entry.substr(0, entry.find('(')));
  }
  ZEQStandIn::SetJournal(false);
  env->Release();
  return operations;
}

class TreeFaultTest : public moderntest::ModernTest {};

TEST_F(TreeFaultTest, EveryInjectedFaultIsReportedWithItsLevelAndCallAfterTheRawCalls) {
  int faults = 0;
  for (const LevelCase& level : kLevels) {
    std::set<std::string> operations = OperationsOf(level);
    ASSERT_FALSE(operations.empty());
    for (const std::string& operation : operations) {
      for (auto action : {ZEQFault::Action::Fail, ZEQFault::Action::Empty}) {
        for (int nth : {1, 2}) {
          SCOPED_TRACE(std::string(zeqimm::LevelName(level.level)) + ": " + operation +
                       (action == ZEQFault::Action::Fail ? " fails" : " is empty") + ", call " +
                       std::to_string(nth));
          const ZEQFault fault{.operation = operation, .action = action, .nth = nth};
          auto armed = [&] {
            ZEQStandIn::ClearFaults();
            ASSERT_TRUE(ZEQStandIn::AddFault(fault));
          };
          Env* raw = new Env(ZEQString("Screen"));
          Env* oracle = new Env(ZEQString("Screen"));
          auto opened = Tree::Open("Screen");
          ASSERT_TRUE(opened.ok());
          Tree tree = std::move(opened).value();
          SelectAbove(*raw, level.level);
          SelectAbove(*oracle, level.level);
          SelectAbove(*tree.Raw().Get(), level.level);

          ZEQStandIn::SetJournal(true);
          ZEQStandIn::ClearJournal();
          armed();
          RawListing(*raw, level);
          const std::vector<std::string> rawCalls = ZEQStandIn::Journal();
          armed();
          auto expected = Expected(*oracle, level);
          ZEQStandIn::ClearJournal();
          armed();
          auto listed = tree.List(level.level);
          EXPECT_EQ(ZEQStandIn::Journal(), rawCalls);
          ZEQStandIn::SetJournal(false);
          ZEQStandIn::ClearFaults();

          ASSERT_EQ(listed.ok(), expected.ok());
          if (expected.ok()) {
            EXPECT_EQ(listed.value(), expected.value());
          } else {
            EXPECT_EQ(listed.error().hr, expected.error().hr);
            EXPECT_EQ(listed.error().level, level.level);
            EXPECT_STREQ(listed.error().call, expected.error().call);
            EXPECT_EQ(listed.error().maybeNone, expected.error().maybeNone);
            ++faults;
          }
          raw->Release();
          oracle->Release();
        }
      }
    }
  }
  // Faults that the listings report at all: the sweep is not empty-handed.
  EXPECT_GT(faults, 5);
}

// The operation whose failure (at every call) fails each level's listing.
struct RetryCase {
  Level level;
  const char* operation;
};

TEST_F(TreeFaultTest, AFailedListingIsAskedAgainByTheNextListWhereRawNamesStayEmpty) {
  const RetryCase cases[] = {
      {Level::Environment, "ZEQIPLMCompMetaDataService::ListEnvironments"},
      {Level::Type, "ZEQPLMEnvironment::GetUsableTypes"},
      {Level::Attribute, "ZEQPLMType::ListAttributes"},
      {Level::Extension, "ZEQPLMEnvironment::GetUsableExtensions"},
      {Level::ExtensionAttribute, "ZEQPLMType::ListAttributes"},
  };
  for (const RetryCase& c : cases) {
    SCOPED_TRACE(zeqimm::LevelName(c.level));
    const LevelCase& level = kLevels[static_cast<int>(c.level) - 1];
    Env* raw = new Env(ZEQString("Screen"));
    auto opened = Tree::Open("Screen");
    ASSERT_TRUE(opened.ok());
    Tree tree = std::move(opened).value();
    SelectAbove(*raw, c.level);
    SelectAbove(*tree.Raw().Get(), c.level);
    ASSERT_TRUE(ZEQStandIn::AddFault({.operation = c.operation}));
    ZEQListValZEQString* names = nullptr;
    EXPECT_EQ((raw->*level.names)(names), -1);
    ZEQStandIn::ClearFaults();
    ASSERT_TRUE(ZEQStandIn::AddFault({.operation = c.operation}));
    auto failed = tree.List(c.level);
    ASSERT_FALSE(failed.ok());
    EXPECT_STREQ(failed.error().call, level.countCall);
    ZEQStandIn::ClearFaults();
    // Without the fault, the raw names stay empty; the layer lists again.
    EXPECT_LT((raw->*level.names)(names), 1);
    auto again = tree.List(c.level);
    ASSERT_TRUE(again.ok()) << again.error().call;
    EXPECT_FALSE(again.value().empty());
    raw->Release();
  }
}

}  // namespace
