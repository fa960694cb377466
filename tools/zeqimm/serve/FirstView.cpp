/*
 * Puts the start of the type tree into the page as ready HTML, together with the total number of
 * types. BoundedTree parses the JSON text, counting the types of each environment but keeping only
 * the early ones, and Page pairs those counts with the environments by position. Rows turns what
 * was kept into markup, and the result replaces two holders in the page. When the text does not
 * parse into the expected shape, the page is handed back with its holders in place.
 */
#include "serve/FirstView.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace zeqimm {

namespace {

using Json = nlohmann::ordered_json;

// The tree's document as far as the first view needs it: the types past
// kRows rows are counted for their environment and then dropped as they are
// parsed, so that a listing of 100,000 types costs no more than its text.
class BoundedTree {
 public:
  bool Parse(const std::string& iText, Json& oDocument) {
    // With exceptions turned off, bad JSON gives a discarded value. The size comparison guards the
    // pairing by index: in "environments": [{}, 7] the 7 is no object and gets no count, so 1
    // differs from 2 and the parse is refused.
    oDocument = Json::parse(
        iText,
        [this](int, Json::parse_event_t iEvent, Json& ioParsed) { return Keep(iEvent, ioParsed); },
        false);
    return !oDocument.is_discarded() && oDocument.is_object() &&
           oDocument.contains("environments") && oDocument["environments"].is_array() &&
           oDocument["environments"].size() == counts.size();
  }

  std::vector<std::size_t> counts;  // the types of each environment

 private:
  struct Open {
    bool array;
    std::string key;  // under which it sits in its object ("" in an array)
  };

  // Tests the container open at one depth, 0 being the root; the size check comes first so that a
  // shallow position is simply no match.
  bool At(std::size_t iIndex, bool iArray, const char* iKey) const {
    return _Open.size() > iIndex && _Open[iIndex].array == iArray && _Open[iIndex].key == iKey;
  }

  // The parser calls this for each step, and returning false at the end of a value drops that
  // value from the document. _Open mirrors the containers now open, which tells a type from other
  // objects by its place.
  bool Keep(Json::parse_event_t iEvent, Json& ioParsed) {
    using Event = Json::parse_event_t;
    switch (iEvent) {
      case Event::key:
        _Key = ioParsed.get<std::string>();
        return true;
      case Event::object_start:
      case Event::array_start: {
        // _Key holds the last key read anywhere, so it belongs to the new container only if the
        // parent is an object; inside an array it would be stale.
        bool inObject = !_Open.empty() && !_Open.back().array;
        _Open.push_back({iEvent == Event::array_start, inObject ? _Key : ""});
        // root / environments / an environment
        if (_Open.size() == 3 && !_Open.back().array && At(1, true, "environments")) {
          // The slot is made when the environment opens, so one without types still has a count of
          // 0. Its own row is taken from the bound here.
          counts.push_back(0);
          ++_Rows;
        }
        return true;
      }
      case Event::object_end:
      case Event::array_end: {
        // Popped first, so that _Open then holds just the containers around the one that ended,
        // four of them for a type.
        _Open.pop_back();
        // root / environments / an environment / types / a type
        bool type = iEvent == Event::object_end && _Open.size() == 4 &&
                    At(1, true, "environments") && At(3, true, "types");
        if (!type) return true;
        // Counted before the bound is tested, so dropped types are in the total. If kRows were 5,
        // one environment with 10 types would use one row, keep 4 types and count 10.
        ++counts.back();
        if (_Rows >= FirstView::kRows) return false;
        ++_Rows;
        return true;
      }
      case Event::value:
        return true;
    }
    return true;
  }

  std::vector<Open> _Open;
  std::string _Key;
  std::size_t _Rows = 0;
};

// A missing member or one of another kind reads as "", and as false or 0 in the two helpers below.
// Testing the kind first matters because get() throws on a mismatch.
std::string Text(const Json& iObject, const char* iKey) {
  auto found = iObject.find(iKey);
  return found != iObject.end() && found->is_string() ? found->get<std::string>() : "";
}

bool Flag(const Json& iObject, const char* iKey) {
  auto found = iObject.find(iKey);
  return found != iObject.end() && found->is_boolean() && found->get<bool>();
}

std::size_t Size(const Json& iObject, const char* iKey) {
  auto found = iObject.find(iKey);
  return found != iObject.end() && found->is_array() ? found->size() : 0;
}

// Escapes the text itself, so callers pass it raw; an escaped "&amp;" would come out as
// "&amp;amp;". The class name goes in as it is and must be a plain literal.
std::string Span(const char* iClass, std::string_view iText) {
  return std::string("<span class=\"") + iClass + "\">" + FirstView::Escaped(iText) + "</span>";
}

// As the script marks a type.
std::string Offer(const Json& iType, bool iBothListings) {
  // With a single listing there is nothing to tell apart, so the type's own flags are not
  // consulted.
  if (!iBothListings) return "[filter]";
  bool query = Flag(iType, "query");
  bool filter = Flag(iType, "filter");
  if (query && filter) return "[query, filter]";
  if (query) return "[query only]";
  return "[filter only]";
}

// One row as the script's rowElement draws it, in the flow of the tree
// rather than placed by a style (the page's policy allows no inline style).
class Rows {
 public:
  // iTypes comes from the parser's count, since the environment's own array may have been cut
  // short. Open leaves the div unclosed, and each kind of row closes it after its spans.
  void Environment(const Json& iEnvironment, std::size_t iTypes) {
    std::string name = Text(iEnvironment, "name");
    Open("environment", 0, name, "");
    _Html += Span("twist", "\u25be") + Span("name", name) +
             Span("nls", "\"" + Text(iEnvironment, "nls") + "\"") +
             Span("nls", std::to_string(iTypes) + " types") + "</div>";
  }

  void Note(const char* iText) {
    Open("note", 1, iText, "");
    _Html += Span("twist", "") + Span("name", iText) + "</div>";
  }

  void Type(const Json& iType, const std::string& iEnvironment, bool iBothListings) {
    std::string name = Text(iType, "name");
    Open("type", 1, name, iEnvironment);
    // The closed triangle marks a type that has attributes or extensions to unfold; other types
    // get an empty span in its place.
    bool children = Size(iType, "attributes") + Size(iType, "extensions") > 0;
    _Html += Span("twist", children ? "\u25b8" : "") + Span("name", name) +
             Span("nls", "\"" + Text(iType, "nls") + "\"") +
             Span("mark", Offer(iType, iBothListings));
    auto order = iType.find("orderDependent");
    if (order != iType.end() && order->is_array() && !order->empty()) {
      std::string uses;
      for (const Json& use : *order) {
        // Joins the entries with commas, ["a", "b"] giving "a, b"; an entry that is not a string
        // adds an empty piece.
        uses += (uses.empty() ? "" : ", ") + (use.is_string() ? use.get<std::string>() : "");
      }
      _Html +=
          "<span class=\"order\" title=\"the first check in a process and the later, cached ones "
          "differ\">" +
          Escaped("order-dependent: " + uses) + "</span>";
    }
    _Html += "</div>";
  }

  std::size_t Count() const { return _Count; }
  const std::string& Html() const { return _Html; }

 private:
  static std::string Escaped(std::string_view iText) { return FirstView::Escaped(iText); }

  void Open(const char* iKind, int iDepth, const std::string& iName,
            const std::string& iEnvironment) {
    // data-index is the count before this row is added, so numbering starts at 0 and runs on
    // through environments, notes and types alike.
    _Html += "<div class=\"row first-view depth-" + std::to_string(iDepth) +
             "\" role=\"treeitem\" data-kind=\"" + iKind + "\" data-index=\"" +
             std::to_string(_Count) + "\" data-name=\"" + Escaped(iName) + "\"";
    if (!iEnvironment.empty()) _Html += " data-environment=\"" + Escaped(iEnvironment) + "\"";
    _Html += ">";
    ++_Count;
  }

  std::string _Html;
  std::size_t _Count = 0;
};

// Replaces the first occurrence; a page without the holder is left as it is.
void Replace(std::string& ioText, std::string_view iHolder, const std::string& iWith) {
  std::size_t at = ioText.find(iHolder);
  if (at != std::string::npos) ioText.replace(at, iHolder.size(), iWith);
}

}  // namespace

std::string FirstView::Escaped(std::string_view iText) {
  std::string escaped;
  escaped.reserve(iText.size());
  // Works byte by byte: the bytes of a multi-byte UTF-8 character match no case and pass through
  // unchanged. Both kinds of quote are replaced because the result also goes into attribute
  // values.
  for (char c : iText) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      case '\0':
        // The UTF-8 form of U+FFFD, the replacement character, as HTML text may not contain a null
        // character.
        escaped += "\xef\xbf\xbd";
        break;
      default:
        escaped.push_back(c);
    }
  }
  return escaped;
}

bool FirstView::Page(std::string_view iPage, const std::string& iTree, std::string& oPage) {
  // Copied before parsing, so that the caller has a page even when this returns false.
  oPage.assign(iPage);
  BoundedTree tree;
  Json document;
  if (!tree.Parse(iTree, document)) return false;
  bool both = Size(document, "listings") == 2;
  Rows rows;
  std::size_t types = 0;
  for (std::size_t i = 0; i < tree.counts.size(); ++i) {
    const Json& environment = document["environments"][i];
    // Added before the row bound is tested, and the loop continues instead of stopping, so
    // environments that get no row still count in the total.
    types += tree.counts[i];
    if (rows.Count() >= kRows) continue;
    rows.Environment(environment, tree.counts[i]);
    if (!Flag(environment, "selected")) {
      rows.Note("(the environment cannot be selected)");
      continue;
    }
    // Asks the count and not the array, which can be empty merely because its types were dropped
    // during parsing.
    if (tree.counts[i] == 0) {
      rows.Note("(no type offered)");
      continue;
    }
    auto listed = environment.find("types");
    if (listed == environment.end() || !listed->is_array()) continue;
    for (const Json& type : *listed) {
      if (rows.Count() >= kRows) break;
      rows.Type(type, Text(environment, "name"), both);
    }
  }
  Replace(oPage, kRowsHolder, rows.Html());
  Replace(oPage, kCountHolder, std::to_string(types) + (types == 1 ? " type" : " types"));
  return true;
}

}  // namespace zeqimm
