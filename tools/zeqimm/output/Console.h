// Console decides whether the tool's human output is coloured (only when
// standard output is a terminal and NO_COLOR is not defined) and wraps texts
// in the few styles the tool uses. Machine output (--json, scripts) never
// goes through it.
#ifndef ZEQIMM_TOOL_CONSOLE_H
#define ZEQIMM_TOOL_CONSOLE_H

#include <string>
#include <string_view>

namespace zeqimm {

class Console {
 public:
  enum class Style { Heading, Name, Display, Offered, Hidden, Faint, Problem };

  Console();  // reads the terminal and NO_COLOR once

  bool Coloured() const { return _Coloured; }
  std::string Paint(Style iStyle, std::string_view iText) const;

 private:
  bool _Coloured;
};

}  // namespace zeqimm

#endif
