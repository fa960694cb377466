// HelpFormatter lays out the tool's --help: the parser's own layout, wrapped
// at the terminal's width (80 columns when standard output is not a
// terminal, or COLUMNS when that is set), descriptions continued under their
// column. Owned by the parser it is given to (shared).
#ifndef ZEQIMM_TOOL_HELP_FORMATTER_H
#define ZEQIMM_TOOL_HELP_FORMATTER_H

#include <CLI/CLI.hpp>
#include <string>

namespace zeqimm {

class HelpFormatter : public CLI::Formatter {
 public:
  HelpFormatter();

  std::string make_help(const CLI::App* iApp, std::string iName,
                        CLI::AppFormatMode iMode) const override;

  // Every line of iText within iWidth columns where its words allow: a
  // line continues at its description's column (an option's help), else at
  // its own indentation.
  static std::string Wrap(const std::string& iText, std::size_t iWidth);

  // The width help is wrapped at.
  static std::size_t Width();

  // The column where option and command descriptions start.
  static constexpr std::size_t kColumn = 30;
};

}  // namespace zeqimm

#endif
