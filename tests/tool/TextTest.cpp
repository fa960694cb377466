// The tool's text helpers: quoting for one-line output, list splitting and
// the number and core type parsers behind the command options.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "output/Text.h"

namespace {

TEST(TextTest, QuoteEscapesWhatWouldBreakALine) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  const Case cases[] = {
      {"", "\"\""},
      {"Part", "\"Part\""},
      {"a\\b", "\"a\\\\b\""},
      {"say \"x\"", "\"say \\\"x\\\"\""},
      {"a\nb\tc\rd", "\"a\\nb\\tc\\x0Dd\""},
      {std::string("\x00\x1f\x7f", 3), "\"\\x00\\x1F\\x7F\""},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},  // UTF-8 stays as it is
  };
  for (const Case& c : cases) EXPECT_EQ(zeqimm::Quote(c.text), c.quoted);
}

TEST(TextTest, SplitListDropsBlanksAndEmptyItems) {
  using List = std::vector<std::string>;
  EXPECT_EQ(zeqimm::SplitList(""), List{});
  EXPECT_EQ(zeqimm::SplitList(" , ,"), List{});
  EXPECT_EQ(zeqimm::SplitList("a"), List{"a"});
  EXPECT_EQ(zeqimm::SplitList(" a , b,c ,, d"), (List{"a", "b", "c", "d"}));
  EXPECT_EQ(zeqimm::SplitList("two words,x"), (List{"two words", "x"}));
}

TEST(TextTest, ParseIntegerTakesWholeDecimalTextsOnly) {
  struct Case {
    const char* text;
    std::optional<long> value;
  };
  const Case cases[] = {
      {"0", 0L},   {"255", 255L},
      {"-1", -1L}, {"+7", 7L},
      {"", {}},    {"-", {}},
      {"+", {}},   {"+-1", {}},
      {"12x", {}}, {" 1", {}},
      {"1 ", {}},  {"0x10", {}},
      {"1e3", {}}, {"99999999999999999999", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(zeqimm::ParseInteger(c.text), c.value) << c.text;
}

TEST(TextTest, ParseCoreTypeKnowsNumbersIdentifiersAndNames) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  const Case cases[] = {
      {"0", 0},
      {"5", 5},
      {"6", {}},
      {"-1", {}},
      {"PLMCoreReference", 0},
      {"plmcorereference", 0},
      {"Reference", 0},
      {"ZEQPLMCoreType_Reference", 0},
      {"Sideways", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(zeqimm::ParseCoreType(c.text), c.value) << c.text;
  // Every enumerator's identifier reads back as itself.
  for (int value = 0; value <= 5; ++value) {
    std::string identifier = zeqimm::CoreTypeIdentifier(value);
    ASSERT_FALSE(identifier.empty()) << value;
    EXPECT_EQ(zeqimm::ParseCoreType(identifier), value) << identifier;
  }
  EXPECT_EQ(zeqimm::CoreTypeIdentifier(6), "");
}

TEST(TextTest, NearMissSuggestsOneCloseNameOnly) {
  const std::vector<std::string> known = {"browse",  "explain",     "BWPMech", "BWPMfg",
                                          "BWPElec", "BWPImpeller", "run"};
  struct Case {
    const char* word;
    const char* nearest;
  };
  const Case cases[] = {
      {"brwose", "browse"},            // two edits
      {"BROWSE", "browse"},            // letter case alone
      {"bwpimpeller", "BWPImpeller"},  // letter case does not count as edits
      {"BWPMeh", "BWPMech"},
      {"BWPMek", ""},  // as near BWPMech as BWPMfg: no guess
      {"rn", "run"},
      {"x", ""},   // one edit, but half of the word
      {"ux", ""},  // two edits of a three-letter name: no guess
      {"frobnicate", ""},
      {"explainxxx", ""},  // three edits
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(zeqimm::NearMiss(c.word, known), c.nearest) << c.word;
  EXPECT_EQ(zeqimm::DidYouMean("brwose", known), "; did you mean 'browse'?");
  EXPECT_EQ(zeqimm::DidYouMean("frobnicate", known), "");
  // A word far longer than any name is not compared letter by letter.
  EXPECT_EQ(zeqimm::NearMiss(std::string(1 << 20, 'b'), known), "");
}

}  // namespace
