// What a reason says decided comes from the library's own check: every entry
// the check read is named in order with what it gave, and the rule that
// finally decided is the one the check's record shows (an entry, the screen's
// preset, or the default core types when the check gave no answer).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZEQPLMType.h"
#include "ZEQStandIn.h"
#include "reading/MetadataTree.h"
#include "reading/ModelSource.h"
#include "reading/PlatformLookup.h"
#include "reading/ScreenSettings.h"
#include "reasons/DecisionOutcome.h"
#include "reasons/DecisionPath.h"
#include "reasons/OrderDependence.h"
#include "reasons/VisibilityCheck.h"
#include "support/ZEQTestSupport.h"

namespace {

using Rule = zeqimm::DecisionOutcome::Rule;

class DecisionOutcomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string catalogs = _Dir.Path() + "/catalogs";
    zeqtest::WriteFile(catalogs + "/PLMVisibility_Pump.catalog", "Pump = \"queriable\";\n");
    zeqtest::WriteFile(catalogs + "/PLMVisibility_Doc.catalog", "# hidden\nDoc = \"none\";\n");
    zeqtest::WriteFile(catalogs + "/PLMVisibility_Bolt.catalog", "Bolt = \"Queriable\";\n");
    zeqtest::WriteFile(catalogs + "/PLMVisibility_Washer.catalog",
                       "\"Washer.Mech.PLMCoreReference\" = \"filterable only\";\n");
    std::string types, dictTypes = R"({"name": "PLMCoreReference"}, {"name": "Doc",
        "parent": "PLMCoreReference"})";
    for (const char* name : {"Pump", "Drawing", "Bolt", "Washer", "Loose"}) {
      std::string parent = std::string(name) == "Drawing" ? "Doc" : "PLMCoreReference";
      types += std::string(types.empty() ? "" : ",") + R"({"id": ")" + name + R"(", "custo": ")" +
               name +
               R"(", "modeler": "Mech", "core": "PLMCoreReference", "coreType": 0, "dictType": ")" +
               name + "\"}";
      dictTypes += std::string(R"(, {"name": ")") + name + R"(", "parent": ")" + parent +
                   R"(", "plmType": ")" + name + R"(", "custo": true})";
    }
    _Path = _Dir.Path() + "/model.json";
    zeqtest::WriteFile(_Path, R"({"connectedProvider": "Main", "providers": [{"name": "Main"}],
        "visibilityDirectories": ["catalogs"], "types": [)" +
                                  types + "], \"dictTypes\": [" + dictTypes + "]}");
    std::string error;
    ASSERT_TRUE(_Model.Load(_Path, error)) << error;
  }
  void TearDown() override { ZEQStandIn::Reset(); }

  // The library's check of iType for a query, as the classic listing runs it.
  zeqimm::DecisionOutcome Check(const std::string& iType) {
    ZEQPLMType* type = zeqimm::PlatformLookup::FindPLMType(_Model.Model(), iType);
    EXPECT_NE(type, nullptr);
    if (type == nullptr) return {};
    ZEQString names[3];
    zeqimm::VisibilityCheck::Names(type, names);
    zeqimm::VisibilityCheckRecord record = zeqimm::VisibilityCheck::Run(names, type, 1, true, "");
    type->Release();
    zeqimm::DecisionPath path(_Model);
    path.Read(record.events);
    return _Reader.Read(path, record.hr, record.flag, true);
  }

  zeqtest::TempDir _Dir;
  std::string _Path;
  zeqimm::ModelSource _Model;
  zeqimm::DecisionOutcomeReader _Reader{_Model};
};

TEST_F(DecisionOutcomeTest, EveryEntryReadIsNamedThenTheRuleThatDecided) {
  struct Case {
    const char* type;
    Rule rule;
    bool flag;
    // Per entry read: its text, what it gave, whether it decided.
    std::vector<std::vector<std::string>> entries;
    const char* noteKind;  // check-catalogs' finding on the first entry, "" none
  };
  const std::vector<Case> cases = {
      {"Pump",
       Rule::Entry,
       true,
       {{"catalogs/PLMVisibility_Pump.catalog:1: key \"Pump\" = \"queriable\"", "shown for a query",
         "1"}},
       ""},
      // The parent's "none" lets the check go on; no classic catalog answers.
      {"Drawing",
       Rule::DefaultCoreTypes,
       true,
       {{"inherited from Doc: catalogs/PLMVisibility_Doc.catalog:2: key \"Doc\" = \"none\"",
         "not queriable, so the check went on", "0"}},
       "value-invalid"},
      {"Bolt",
       Rule::Entry,
       false,
       {{"catalogs/PLMVisibility_Bolt.catalog:1: key \"Bolt\" = \"Queriable\"",
         "not queriable, so the check went on", "0"},
        {"catalogs/PLMVisibility_Bolt.catalog: no key \"Bolt.Mech.PLMCoreReference\"",
         "hidden (not offered)", "1"}},
       "value-invalid"},
      // No answer from the only entry read: the preset stands.
      {"Washer",
       Rule::Preset,
       true,
       {{"catalogs/PLMVisibility_Washer.catalog: no key \"Washer\"",
         "no answer (the flag stays as it was), so the flag kept the screen's preset", "0"}},
       "order-dependent"},
      {"Loose", Rule::NoCatalog, true, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    zeqimm::DecisionOutcome outcome = Check(c.type);
    EXPECT_EQ(zeqimm::DecisionOutcome::RuleName(outcome.rule),
              std::string(zeqimm::DecisionOutcome::RuleName(c.rule)));
    EXPECT_EQ(outcome.flag, c.flag);
    ASSERT_EQ(outcome.entries.size(), c.entries.size());
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(outcome.entries[i].Where(), c.entries[i][0]);
      EXPECT_EQ(outcome.entries[i].gave, c.entries[i][1]);
      EXPECT_EQ(outcome.entries[i].decided, c.entries[i][2] == "1");
    }
    std::string noteKind = outcome.entries.empty() || outcome.entries[0].notes.empty()
                               ? ""
                               : outcome.entries[0].notes[0].kind;
    EXPECT_EQ(noteKind, c.noteKind);
  }
}

TEST_F(DecisionOutcomeTest, ALaterAnswerOfTheCacheIsToldByTheEntryItStandsFor) {
  zeqimm::DecisionOutcome first = Check("Washer");
  EXPECT_EQ(first.rule, Rule::Preset);
  EXPECT_TRUE(first.flag);

  // The cache now answers "not queriable", and the classic key decides.
  zeqimm::DecisionOutcome later = Check("Washer");
  EXPECT_EQ(later.rule, Rule::Entry);
  EXPECT_FALSE(later.flag);
  ASSERT_EQ(later.entries.size(), 2u);
  EXPECT_TRUE(later.entries[0].fromCache);
  EXPECT_EQ(later.entries[0].Where(),
            "catalogs/PLMVisibility_Washer.catalog: no key \"Washer\" (from the visibility cache)");
  EXPECT_EQ(later.entries[0].gave, "hidden for a query, so the check went on");
  ASSERT_NE(later.Decider(), nullptr);
  EXPECT_EQ(later.Decider()->key, "Washer.Mech.PLMCoreReference");
  EXPECT_EQ(later.Decider()->line, 1);
}

// Asked in fresh processes, before this one runs any check: only the type
// whose catalog lacks its own key answers a query differently the second time.
TEST_F(DecisionOutcomeTest, OnlyTheAnswersThatTheCacheChangesAreOrderDependent) {
  zeqimm::ScreenSettings settings;
  std::string error;
  ASSERT_TRUE(settings.Resolve(_Model.Model(), error)) << error;
  zeqimm::OrderDependence order(_Model, settings);
  order.Read();
  const zeqimm::OrderAnswer* washer = order.Differing("Washer", true, false);
  ASSERT_NE(washer, nullptr);
  EXPECT_TRUE(washer->first);
  EXPECT_FALSE(washer->later);
  // For a filter the classic key says the same as the preset.
  EXPECT_EQ(order.Differing("Washer", false, false), nullptr);
  for (const char* type : {"Pump", "Drawing", "Bolt", "Loose"}) {
    EXPECT_EQ(order.Differing(type, true, false), nullptr) << type;
  }

  zeqimm::MetadataTree tree;
  tree.environments.push_back({"Shop", "Shop", true, {}});
  for (const char* type : {"Pump", "Washer"}) {
    tree.environments[0].types.push_back({type, type, true, true, {}, {}, false, false});
  }
  order.Mark(tree);
  EXPECT_FALSE(tree.environments[0].types[0].orderQuery);
  EXPECT_TRUE(tree.environments[0].types[1].orderQuery);
  EXPECT_FALSE(tree.environments[0].types[1].orderFilter);
}

}  // namespace
