// FirstView draws, on the server, the tree that the page's script draws
// first (every environment open, its types closed, no filter), so that the
// page shows the tree before any script has run: a screenshot taken at the
// load event, a slow machine, a browser without scripts. The script replaces
// these rows with its own once it has read the tree. Bounded to the first
// kRows rows, as the script draws only the rows in view; every name is
// escaped as HTML. Stateless; owns nothing.
#ifndef ZEQIMM_TOOL_FIRST_VIEW_H
#define ZEQIMM_TOOL_FIRST_VIEW_H

#include <cstddef>
#include <string>
#include <string_view>

namespace zeqimm {

class FirstView {
 public:
  static constexpr std::size_t kRows = 100;
  // The place holders of index.html that the view fills.
  static constexpr std::string_view kRowsHolder = "<!--first view: rows-->";
  static constexpr std::string_view kCountHolder = "<!--first view: count-->";

  // iPage with the view of iTree (the document of browse --json) in its
  // place holders; false, and iPage unchanged, when iTree is not such a
  // document. The types past the rows drawn are counted, not kept.
  static bool Page(std::string_view iPage, const std::string& iTree, std::string& oPage);
  // & < > " ' as character references; a NUL byte, which HTML refuses, as
  // U+FFFD.
  static std::string Escaped(std::string_view iText);
};

}  // namespace zeqimm

#endif
