/*
 * Takes the help text that CLI11's formatter lays out and breaks its long lines at spaces, so that
 * they fit the width found for standard output. make_help() gets the text and the width, Wrap()
 * splits the text at its newlines, and WrapLine() rebuilds each line that is too long. Nothing is
 * stored between calls, so the width is measured anew for each help text.
 */
#include "HelpFormatter.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string_view>

namespace zeqimm {

namespace {

constexpr std::size_t kNarrowest = 50;
constexpr std::size_t kWidest = 200;
constexpr std::size_t kOffTerminal = 80;

std::size_t Clamped(long iWidth) {
  if (iWidth < static_cast<long>(kNarrowest)) return kNarrowest;
  if (iWidth > static_cast<long>(kWidest)) return kWidest;
  return static_cast<std::size_t>(iWidth);
}

// Where a long line's continuation starts: the description column of an
// option or command line, else the line's own indentation.
std::size_t ContinuationIndent(std::string_view iLine) {
  constexpr std::size_t kColumn = HelpFormatter::kColumn;
  // An option padded to the description column has a space at index 29 and its text from index 30,
  // so it continues at 30. A line indented by 2 whose words run across index 29 continues at 2.
  bool described = iLine.size() > kColumn && iLine.substr(0, 2) == "  " &&
                   iLine[kColumn - 1] == ' ' && iLine[kColumn] != ' ';
  if (described) return kColumn;
  std::size_t indent = iLine.find_first_not_of(' ');
  return indent == std::string_view::npos ? 0 : indent;
}

void WrapLine(std::string_view iLine, std::size_t iWidth, std::string& ioOut) {
  if (iLine.size() <= iWidth) {
    ioOut.append(iLine);
    ioOut += '\n';
    return;
  }
  std::size_t indent = ContinuationIndent(iLine);
  // The first line keeps what precedes the words (an option's name).
  std::size_t start = indent;
  std::string line(iLine.substr(0, start));
  bool lineHasWord = false;
  while (start < iLine.size()) {
    std::size_t end = iLine.find(' ', start);
    if (end == std::string_view::npos) end = iLine.size();
    std::string_view word = iLine.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    // A break is made only after a word, so a word wider than iWidth stays whole on its own line.
    if (lineHasWord && line.size() + 1 + word.size() > iWidth) {
      ioOut += line;
      ioOut += '\n';
      line.assign(indent, ' ');
      lineHasWord = false;
    }
    if (lineHasWord) line += ' ';
    line.append(word);
    lineHasWord = true;
  }
  ioOut += line;
  ioOut += '\n';
}

}  // namespace

// ContinuationIndent() tests for this same column; with another value here it would not recognise
// the descriptions.
HelpFormatter::HelpFormatter() { column_width(kColumn); }

std::string HelpFormatter::make_help(const CLI::App* iApp, std::string iName,
                                     CLI::AppFormatMode iMode) const {
  return Wrap(CLI::Formatter::make_help(iApp, std::move(iName), iMode), Width());
}

std::string HelpFormatter::Wrap(const std::string& iText, std::size_t iWidth) {
  std::string out;
  std::string_view text(iText);
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      WrapLine(text, iWidth, out);
      out.pop_back();  // the text had no last newline
      break;
    }
    WrapLine(text.substr(0, end), iWidth, out);
    text.remove_prefix(end + 1);
  }
  return out;
}

std::size_t HelpFormatter::Width() {
  winsize size{};
  if (::isatty(STDOUT_FILENO) == 1 && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
      size.ws_col > 0) {
    return Clamped(size.ws_col);
  }
  if (const char* columns = std::getenv("COLUMNS")) {
    char* end = nullptr;
    long value = std::strtol(columns, &end, 10);
    // The whole value must be a positive number: "120" gives 120, "20" is raised to 50, "500" is
    // lowered to 200, and "120x" or "0" leaves the default of 80.
    if (end != columns && *end == '\0' && value > 0) return Clamped(value);
  }
  return kOffTerminal;
}

}  // namespace zeqimm
