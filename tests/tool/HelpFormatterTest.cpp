// Help wrapped at a width: option and command descriptions continue under
// their column, other lines under their own indentation; no word is cut.
#include <gtest/gtest.h>

#include <string>

#include "HelpFormatter.h"

namespace {

using zeqimm::HelpFormatter;

TEST(HelpFormatterTest, WrapsEachKindOfLineUnderItsColumn) {
  const std::string pad(HelpFormatter::kColumn, ' ');
  struct Case {
    const char* what;
    std::string text, wrapped;
  };
  const Case cases[] = {
      {"short lines stay", "Usage: zeqimm [OPTIONS]\n\n  -h,--help  Help\n",
       "Usage: zeqimm [OPTIONS]\n\n  -h,--help  Help\n"},
      {"an option's description",
       "  --model FILE                Model file, or - for standard input (default: the sample)\n",
       "  --model FILE                Model file, or - for standard\n" + pad +
           "input (default: the sample)\n"},
      {"a paragraph", "zeqimm shows what the library gives a screen for a repository, and why.\n",
       "zeqimm shows what the library gives a screen for a repository,\nand why.\n"},
      {"an indented line",
       "  zeqimm diff --model m.json --catalogs review/common,review/supplier\n",
       "  zeqimm diff --model m.json --catalogs\n  review/common,review/supplier\n"},
      {"a word longer than the width", std::string(70, 'x') + " y\n",
       std::string(70, 'x') + "\ny\n"},
      {"no last newline", "Examples:", "Examples:"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HelpFormatter::Wrap(c.text, 64), c.wrapped) << c.what;
  }
}

TEST(HelpFormatterTest, WidthIsEightyOffATerminalOrColumns) {
  // The tests' standard output is not a terminal.
  ::unsetenv("COLUMNS");
  EXPECT_EQ(HelpFormatter::Width(), 80u);
  ::setenv("COLUMNS", "120", 1);
  EXPECT_EQ(HelpFormatter::Width(), 120u);
  ::setenv("COLUMNS", "10", 1);  // too narrow to read: the narrowest kept
  EXPECT_EQ(HelpFormatter::Width(), 50u);
  ::setenv("COLUMNS", "wide", 1);
  EXPECT_EQ(HelpFormatter::Width(), 80u);
  ::unsetenv("COLUMNS");
}

}  // namespace
