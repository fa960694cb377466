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
  // Newline and tab have short escapes, while the carriage return comes out in the general form
  // \x0D with capital digits. The control bytes need the length 3 because the first of them is
  // zero.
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

// Names from input inside a message: short printable UTF-8 as it is,
// anything else escaped and cut.
TEST(TextTest, ShownInputEscapesAndCutsWhatComesFromInput) {
  struct Case {
    const char* what;
    std::string text;
    std::string shown;
  };
  const std::string many(300, 'a');
  const Case cases[] = {
      {"plain", "BWPImpeller", "BWPImpeller"},
      {"UTF-8 stays", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"a backslash alone stays", "a\\b", "a\\b"},
      {"a stray byte", "BWP\xffImpeller", "BWP\\xFFImpeller"},
      {"a backslash beside an escape", "a\\\x1b", "a\\\\\\x1B"},
      {"a sequence cut short", "x\xc3", "x\\xC3"},
      {"an overlong form", "\xc0\xaf", "\\xC0\\xAF"},
      {"a surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"a newline", "a\nb", "a\\x0Ab"},
      {"200 bytes stay whole", std::string(200, 'a'), std::string(200, 'a')},
      {"more are cut at 200 characters", many, std::string(200, 'a') + "..."},
      {"an escape counts as one character", "\x01" + many, "\\x01" + std::string(199, 'a') + "..."},
      {"UTF-8 is cut between characters",
       "\x01" + std::string(150, 'a') +
           [] {
             std::string euros;
             for (int i = 0; i < 60; ++i) euros += "\xe2\x82\xac";
             return euros;
           }(),
       "\\x01" + std::string(150, 'a') +
           [] {
             std::string euros;
             for (int i = 0; i < 49; ++i) euros += "\xe2\x82\xac";
             return euros;
           }() +
           "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(zeqimm::ShownInput(c.text), c.shown) << c.what;
}

TEST(TextTest, ShownLineEscapesBytesAndBoundsTheLine) {
  EXPECT_EQ(zeqimm::ShownLine("m.json:1:2: ok \"q\\\"", 100), "m.json:1:2: ok \"q\\\"");
  EXPECT_EQ(zeqimm::ShownLine("a\x1b[31mb\xff\n", 100), "a\\x1B[31mb\\xFF\\x0A");
  EXPECT_EQ(zeqimm::ShownLine(std::string(5000, 'x'), 4096), std::string(4096, 'x') + "...");
  // The bound is in bytes of the line shown: an escape is four.
  EXPECT_EQ(zeqimm::ShownLine(std::string(3, '\x01'), 8), "\\x01\\x01...");
}

TEST(TextTest, SplitListDropsBlanksAndEmptyItems) {
  using List = std::vector<std::string>;
  EXPECT_EQ(zeqimm::SplitList(""), List{});
  EXPECT_EQ(zeqimm::SplitList(" , ,"), List{});
  EXPECT_EQ(zeqimm::SplitList("a"), List{"a"});
  // Blanks are cut only at the ends of an item, and the empty item between the two commas
  // disappears.
  EXPECT_EQ(zeqimm::SplitList(" a , b,c ,, d"), (List{"a", "b", "c", "d"}));
  // A blank inside an item is kept, so only commas separate.
  EXPECT_EQ(zeqimm::SplitList("two words,x"), (List{"two words", "x"}));
}

TEST(TextTest, ParseIntegerTakesWholeDecimalTextsOnly) {
  struct Case {
    const char* text;
    std::optional<long> value;
  };
  // Empty braces mean no value. One sign is allowed, but blanks, trailing letters, hexadecimal and
  // exponents are refused, and so is the last number, whose 20 digits exceed a 64-bit long.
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
  // Four spellings lead to 0, one of them all in lower case. 6 and -1 are the nearest numbers
  // outside the range.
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
    // The round trip goes through the identifier's text, so a name that only one of the two
    // functions knows fails here.
    std::string identifier = zeqimm::CoreTypeIdentifier(value);
    ASSERT_FALSE(identifier.empty()) << value;
    EXPECT_EQ(zeqimm::ParseCoreType(identifier), value) << identifier;
  }
  // A number without an enumerator gives an empty text, which is what the assertion in the loop
  // rules out for 0 to 5.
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
