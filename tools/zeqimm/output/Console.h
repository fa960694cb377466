// Console decides whether the tool's human output is coloured and wraps texts
// in the few styles the tool uses. The choice (--color) is made once per
// process, before any command prints; machine output (--json, scripts) never
// goes through it.
#ifndef ZEQIMM_TOOL_CONSOLE_H
#define ZEQIMM_TOOL_CONSOLE_H

#include <optional>
#include <string>
#include <string_view>

namespace zeqimm {

class Console {
 public:
  enum class Style { Heading, Name, Display, Offered, Hidden, Faint, Problem };
  enum class Choice { Auto, Always, Never };

  Console();  // applies the process's choice to standard output

  // The process-wide choice made by --color; Auto until set.
  static void Choose(Choice iChoice);
  // "auto", "always" or "never"; nothing for any other text.
  static std::optional<Choice> ParseChoice(std::string_view iText);

  // Auto colours a terminal unless NO_COLOR is set to a non-empty value or
  // TERM is "dumb"; iNoColor and iTerm are the variables' values or null.
  static bool Decide(Choice iChoice, bool iTerminal, const char* iNoColor, const char* iTerm);

  bool Coloured() const { return _Coloured; }
  std::string Paint(Style iStyle, std::string_view iText) const;
  // The same, appended to ioOut (long outputs build their lines in place).
  void PaintTo(std::string& ioOut, Style iStyle, std::string_view iText) const;

 private:
  bool _Coloured;
};

}  // namespace zeqimm

#endif
