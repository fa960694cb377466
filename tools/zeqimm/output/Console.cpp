/*
 * Decides once, when a Console is made, whether its output is coloured, and then wraps texts in
 * terminal escape sequences or passes them through unchanged. The process-wide choice is read by
 * the constructor, so Choose has to run first: a Console that already exists keeps its decision.
 */
#include "output/Console.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace zeqimm {

namespace {

Console::Choice s_Choice = Console::Choice::Auto;

}  // namespace

Console::Console()
    : _Coloured(Decide(s_Choice, ::isatty(STDOUT_FILENO) == 1, std::getenv("NO_COLOR"),
                       std::getenv("TERM"))) {}

void Console::Choose(Choice iChoice) { s_Choice = iChoice; }

std::optional<Console::Choice> Console::ParseChoice(std::string_view iText) {
  if (iText == "auto") return Choice::Auto;
  if (iText == "always") return Choice::Always;
  if (iText == "never") return Choice::Never;
  return std::nullopt;
}

// An explicit choice wins over the terminal and both variables. Under Auto, a missing TERM does
// not prevent colour.
bool Console::Decide(Choice iChoice, bool iTerminal, const char* iNoColor, const char* iTerm) {
  if (iChoice != Choice::Auto) return iChoice == Choice::Always;
  if (!iTerminal) return false;
  if (iNoColor != nullptr && iNoColor[0] != '\0') return false;
  return iTerm == nullptr || std::strcmp(iTerm, "dumb") != 0;
}

namespace {

const char* Code(Console::Style iStyle) {
  using Style = Console::Style;
  switch (iStyle) {
    case Style::Heading:
      return "\033[1m";
    case Style::Name:
      return "\033[36m";
    case Style::Display:
      return "\033[33m";
    case Style::Offered:
      return "\033[32m";
    case Style::Hidden:
      return "\033[31m";
    case Style::Faint:
      return "\033[2m";
    case Style::Problem:
      return "\033[1;31m";
  }
  return "";
}

}  // namespace

std::string Console::Paint(Style iStyle, std::string_view iText) const {
  std::string out;
  PaintTo(out, iStyle, iText);
  return out;
}

// The closing sequence resets all attributes, so a painted text placed inside another ends the
// outer style as well.
void Console::PaintTo(std::string& ioOut, Style iStyle, std::string_view iText) const {
  if (!_Coloured) {
    ioOut += iText;
    return;
  }
  ioOut += Code(iStyle);
  ioOut += iText;
  ioOut += "\033[0m";
}

}  // namespace zeqimm
