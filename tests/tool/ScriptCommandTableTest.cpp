// The command language's vocabulary, as run, shell, help and completion see
// it: every name once, usages that name their command, lookups and
// suggestions for a mistyped name.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "script/ScriptCommandTable.h"
#include "script/ScriptCommands.h"

namespace {

using zeqimm::ScriptCommandEntry;
using zeqimm::ScriptCommandTable;

ScriptCommandTable Vocabulary() {
  ScriptCommandTable table;
  zeqimm::AddEnvironmentCommands(table);
  zeqimm::AddServiceCommands(table);
  zeqimm::AddControlCommands(table);
  return table;
}

// A name added twice would be found as the second entry but listed (and
// helped) as the first.
TEST(ScriptCommandTableTest, EveryCommandOnceWithItsUsageAndSummary) {
  ScriptCommandTable table = Vocabulary();
  ASSERT_FALSE(table.All().empty());
  std::set<std::string> names;
  for (const ScriptCommandEntry& entry : table.All()) {
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name << " is in the table twice";
    EXPECT_EQ(entry.usage.rfind(entry.name, 0), 0u) << entry.name << ": usage " << entry.usage;
    EXPECT_FALSE(entry.summary.empty()) << entry.name;
    EXPECT_FALSE(entry.group.empty()) << entry.name;
    EXPECT_TRUE(static_cast<bool>(entry.run)) << entry.name;
    EXPECT_EQ(table.Find(entry.name), &entry) << entry.name;
  }
  EXPECT_EQ(table.Names().size(), table.All().size());
  EXPECT_EQ(table.Names().front(), table.All().front().name);
}

TEST(ScriptCommandTableTest, FindIsExactAndSuggestForgivesCaseAndSmallTypos) {
  ScriptCommandTable table = Vocabulary();
  EXPECT_NE(table.Find("SetEnvironment"), nullptr);
  EXPECT_EQ(table.Find("setenvironment"), nullptr);
  EXPECT_EQ(table.Find(""), nullptr);

  struct Case {
    const char* typed;
    const char* suggested;
  };
  const Case cases[] = {
      {"setenvironment", "SetEnvironment"},
      {"SetEnviroment", "SetEnvironment"},
      {"GetTypesCont", "GetTypesCount"},
      {"Frobnicate", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(table.Suggest(c.typed), c.suggested) << c.typed;
}

TEST(ScriptCommandTableTest, SmallTableKeepsTheOrderOfAdding) {
  ScriptCommandTable table;
  table.Add({"b", "b", "second letter", "test", [](zeqimm::ScriptCall&) { return true; }});
  table.Add({"a", "a", "first letter", "test", [](zeqimm::ScriptCall&) { return true; }});
  EXPECT_EQ(table.Names(), (std::vector<std::string>{"b", "a"}));
  ASSERT_NE(table.Find("a"), nullptr);
  EXPECT_EQ(table.Find("a")->summary, "first letter");
}

}  // namespace
