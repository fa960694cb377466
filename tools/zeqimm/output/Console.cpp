#include "output/Console.h"

#include <unistd.h>

#include <cstdlib>

namespace zeqimm {

Console::Console()
    : _Coloured(::isatty(STDOUT_FILENO) == 1 && std::getenv("NO_COLOR") == nullptr) {}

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
