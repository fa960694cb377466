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

bool Console::Decide(Choice iChoice, bool iTerminal, const char* iNoColor, const char* iTerm) {
  if (iChoice != Choice::Auto) return iChoice == Choice::Always;
  if (!iTerminal) return false;
  if (iNoColor != nullptr && iNoColor[0] != '\0') return false;
  return iTerm == nullptr || std::strcmp(iTerm, "dumb") != 0;
}

std::string Console::Paint(Style iStyle, std::string_view iText) const {
  if (!_Coloured) return std::string(iText);
  const char* code = "";
  switch (iStyle) {
    case Style::Heading:
      code = "\033[1m";
      break;
    case Style::Name:
      code = "\033[36m";
      break;
    case Style::Display:
      code = "\033[33m";
      break;
    case Style::Offered:
      code = "\033[32m";
      break;
    case Style::Hidden:
      code = "\033[31m";
      break;
    case Style::Faint:
      code = "\033[2m";
      break;
    case Style::Problem:
      code = "\033[1;31m";
      break;
  }
  return std::string(code) + std::string(iText) + "\033[0m";
}

}  // namespace zeqimm
