// When the human output is coloured: the choice of --color, a terminal, and
// the NO_COLOR and TERM variables (either may be unset).
#include <gtest/gtest.h>

#include <string>

#include "output/Console.h"

namespace {

using Choice = zeqimm::Console::Choice;

TEST(ConsoleTest, ColourFollowsTheChoiceTheTerminalAndTheVariables) {
  struct Case {
    Choice choice;
    bool terminal;
    const char* noColor;  // null: unset
    const char* term;     // null: unset
    bool coloured;
  };
  const Case cases[] = {
      {Choice::Auto, true, nullptr, nullptr, true},  // TERM unset is no reason to stop
      {Choice::Auto, true, nullptr, "xterm", true},
      {Choice::Auto, true, nullptr, "dumb", false},
      {Choice::Auto, true, nullptr, "", true},
      {Choice::Auto, true, nullptr, "dumber", true},
      {Choice::Auto, true, "", nullptr, true},  // set but empty: ignored
      {Choice::Auto, true, "1", nullptr, false},
      {Choice::Auto, true, "0", "xterm", false},
      {Choice::Auto, false, nullptr, nullptr, false},
      {Choice::Auto, false, nullptr, "xterm", false},
      {Choice::Always, false, "1", "dumb", true},
      {Choice::Never, true, nullptr, "xterm", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("terminal ") + (c.terminal ? "yes" : "no") + ", NO_COLOR " +
                 (c.noColor ? "'" + std::string(c.noColor) + "'" : "unset") + ", TERM " +
                 (c.term ? "'" + std::string(c.term) + "'" : "unset") + ", choice " +
                 std::to_string(static_cast<int>(c.choice)));
    EXPECT_EQ(zeqimm::Console::Decide(c.choice, c.terminal, c.noColor, c.term), c.coloured);
  }
}

}  // namespace
