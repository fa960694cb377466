// Reading the tool's inputs: standard input is held to the bound of a file
// as it is read, line by line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "reading/InputFile.h"

namespace {

using zeqimm::InputFile;

// Every line until the end or the bound: the lines, and whether the bound
// stopped the reading.
std::pair<std::vector<std::string>, bool> ReadAll(const std::string& iText, long long iLimit) {
  std::istringstream input(iText);
  std::vector<std::string> lines;
  std::string line;
  long long read = 0;
  while (true) {
    InputFile::LineRead got = InputFile::ReadLine(input, line, read, iLimit);
    if (got == InputFile::LineRead::End) return {lines, false};
    if (got == InputFile::LineRead::TooLarge) return {lines, true};
    lines.push_back(line);
  }
}

TEST(InputFileTest, StandardInputIsReadByLinesWithinTheBound) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* what;
    std::string text;
    long long limit;
    Lines lines;
    bool tooLarge;
  };
  const Case cases[] = {
      {"nothing", "", 10, {}, false},
      {"lines", "a\nbb\n", 10, {"a", "bb"}, false},
      {"a last line without its newline", "a\nbb", 10, {"a", "bb"}, false},
      {"an empty line", "\n\nx\n", 10, {"", "", "x"}, false},
      {"exactly the bound, newlines counted", "abc\nde\n", 7, {"abc", "de"}, false},
      {"one byte past it", "abc\ndef\n", 7, {"abc"}, true},
      // A line that never ends is stopped at the bound, not held whole.
      {"one endless line", std::string(1000, '\0'), 100, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto [lines, tooLarge] = ReadAll(c.text, c.limit);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(tooLarge, c.tooLarge);
  }
  EXPECT_EQ(InputFile::TooLargeInput("<stdin>"),
            "<stdin>: input larger than 1073741824 bytes, the most the tool reads");
}

}  // namespace
