// The command language's words: splitting, quoting and escapes, and the
// promise that whatever the tool quotes in its output reads back the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/Text.h"
#include "script/ScriptTokenizer.h"

namespace {

using zeqimm::ScriptTokenizer;
using zeqimm::ScriptWord;

// "text" for a bare word, "\"text\"" for a quoted one: one string per word.
std::vector<std::string> Shown(const std::vector<ScriptWord>& iWords) {
  std::vector<std::string> shown;
  for (const ScriptWord& word : iWords)
    shown.push_back(word.quoted ? "<" + word.text + ">" : word.text);
  return shown;
}

TEST(ScriptTokenizerTest, SplitsBareAndQuotedWords) {
  struct Case {
    std::string line;
    std::vector<std::string> words;  // <...> marks a quoted word
  };
  const Case cases[] = {
      {"", {}},
      {" \t\r", {}},
      {"SetType name BWPPart", {"SetType", "name", "BWPPart"}},
      {"  a\tb  ", {"a", "b"}},
      {"null \"null\"", {"null", "<null>"}},
      {"\"\"", {"<>"}},
      {"\"two words\" x", {"<two words>", "x"}},
      {"a\"b\"", {"a", "<b>"}},
      // A backslash is a plain byte outside quotes, an escape inside.
      {"Eng\\Dept", {"Eng\\Dept"}},
      {"\"Eng\\\\Dept\"", {"<Eng\\Dept>"}},
      {"\"say \\\"hi\\\"\"", {"<say \"hi\">"}},
      {"\"a\\nb\\tc\"", {"<a\nb\tc>"}},
      {"\"\\x01\\x7f\\xFF\"", {std::string("<\x01\x7f\xff>")}},
      {"\"trailing\\\\\"", {"<trailing\\>"}},
  };
  for (const Case& c : cases) {
    std::vector<ScriptWord> words;
    std::string error;
    ASSERT_TRUE(ScriptTokenizer::Split(c.line, words, error)) << c.line << ": " << error;
    EXPECT_EQ(Shown(words), c.words) << c.line;
  }
}

TEST(ScriptTokenizerTest, RefusesBrokenQuotesAndEscapes) {
  struct Case {
    std::string line;
    std::string error;
  };
  const Case cases[] = {
      {"\"open", "unterminated quoted word"},
      {"x \"ends in a backslash\\", "unterminated quoted word"},
      {"\"\\q\"", "unknown escape '\\q' in a quoted word"},
      {"\"\\x4\"", "'\\x' in a quoted word wants two hexadecimal digits"},
      {"\"\\xG0\"", "'\\x' in a quoted word wants two hexadecimal digits"},
      {"\"\\x", "'\\x' in a quoted word wants two hexadecimal digits"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptWord> words;
    std::string error;
    EXPECT_FALSE(ScriptTokenizer::Split(c.line, words, error)) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
  }
}

// Results show names and values through Quote; a script author copies them
// into the next line. Every byte must survive the trip.
TEST(ScriptTokenizerTest, QuotedTextReadsBackByteForByte) {
  std::string everyByte;
  for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  const std::string texts[] = {
      "",          "plain",     "back\\slash",         "\\\\",   "\\", "\"quoted\"",
      "tab\there", "line\nend", "Ω café \xe2\x82\xac", everyByte};
  for (const std::string& text : texts) {
    std::string quoted = zeqimm::Quote(text);
    EXPECT_EQ(quoted.find('\n'), std::string::npos) << "a quoted text stays on one line";
    std::vector<ScriptWord> words;
    std::string error;
    ASSERT_TRUE(ScriptTokenizer::Split(quoted, words, error)) << quoted << ": " << error;
    ASSERT_EQ(words.size(), 1u) << quoted;
    EXPECT_TRUE(words[0].quoted);
    EXPECT_EQ(words[0].text, text) << quoted;
  }
}

TEST(ScriptTokenizerTest, BlankAndCommentLines) {
  EXPECT_TRUE(ScriptTokenizer::IsBlankOrComment(""));
  EXPECT_TRUE(ScriptTokenizer::IsBlankOrComment(" \t\r"));
  EXPECT_TRUE(ScriptTokenizer::IsBlankOrComment("# a comment"));
  EXPECT_TRUE(ScriptTokenizer::IsBlankOrComment("   # indented"));
  EXPECT_FALSE(ScriptTokenizer::IsBlankOrComment("new BROWSE # not a comment here"));
  EXPECT_FALSE(ScriptTokenizer::IsBlankOrComment("\"#\""));
}

}  // namespace
