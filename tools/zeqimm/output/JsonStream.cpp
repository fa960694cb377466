/*
 * Builds JSON text in _Text, with two pieces of state deciding the punctuation: _Levels, one entry
 * per open container, and _AfterKey, set between a key and its value. Values and keys both pass
 * through BeforeValue, which writes the comma and line break they need. Close and the indented
 * form of Value then call Spill, which passes the text on once a block has gathered. Finish writes
 * the remainder, while Take empties the buffer and resets the nesting for a new document.
 */
#include "output/JsonStream.h"

#include <charconv>
#include <ostream>
#include <utility>

#include "output/Progress.h"

namespace zeqimm {

namespace {

// 64 KiB: Spill leaves less than this in the buffer. The constructor reserves twice as much, since
// text can run past the mark before the next Spill.
constexpr std::size_t kBlock = 1 << 16;

// Printable ASCII apart from the quote and the backslash: written as it is.
bool Plain(std::string_view iText) {
  for (char c : iText) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\') return false;
  }
  return true;
}

}  // namespace

JsonStream::JsonStream(int iIndent, std::ostream* ioStream) : _Indent(iIndent), _pStream(ioStream) {
  if (_pStream) _Text.reserve(2 * kBlock);
}

// Depth 2 with an indent of 2 gives a line end and four spaces; compact output gets nothing.
void JsonStream::NewLine(std::size_t iDepth) {
  if (_Indent < 0) return;
  _Text += '\n';
  _Text.append(iDepth * static_cast<std::size_t>(_Indent), ' ');
}

// The separator before a value, unless a key has just been written.
void JsonStream::BeforeValue() {
  // The comma and indentation were written before the key, so its value follows on the same line.
  if (_AfterKey) {
    _AfterKey = false;
    return;
  }
  if (_Levels.empty()) return;
  Level& level = _Levels.back();
  // For 1 then 2 in an array, the first finds the level empty and writes no comma; the second
  // writes one.
  if (!level.empty) _Text += ',';
  level.empty = false;
  NewLine(_Levels.size());
}

void JsonStream::Open(char iBracket) {
  // Must come before the push: the separator belongs to the enclosing container, not to the new
  // one.
  BeforeValue();
  _Text += iBracket;
  _Levels.push_back({});
}

// An empty container closes on its own line: "{}", "[]".
void JsonStream::Close(char iBracket) {
  // Needs an open container. The flag is read before the pop, and the line break after it, so that
  // the bracket lines up with the enclosing level.
  bool empty = _Levels.back().empty;
  _Levels.pop_back();
  if (!empty) NewLine(_Levels.size());
  _Text += iBracket;
  Spill();
}

JsonStream& JsonStream::BeginObject() {
  Open('{');
  return *this;
}

JsonStream& JsonStream::EndObject() {
  Close('}');
  return *this;
}

JsonStream& JsonStream::BeginArray() {
  Open('[');
  return *this;
}

JsonStream& JsonStream::EndArray() {
  Close(']');
  return *this;
}

JsonStream& JsonStream::Key(std::string_view iKey) {
  // Written while _AfterKey is still false, so the key gets the separator; setting the flag
  // afterwards spares the value a second one.
  BeforeValue();
  Escaped(iKey);
  _Text += _Indent < 0 ? ":" : ": ";
  _AfterKey = true;
  return *this;
}

void JsonStream::Escaped(std::string_view iText) {
  // The quick path copies the text between quotes without building a json value for it.
  if (Plain(iText)) {
    _Text += '"';
    _Text += iText;
    _Text += '"';
    return;
  }
  // Anything else as dump escapes it (control characters, UTF-8 checked).
  _Text += nlohmann::ordered_json(std::string(iText))
               .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

JsonStream& JsonStream::String(std::string_view iText) {
  BeforeValue();
  Escaped(iText);
  return *this;
}

JsonStream& JsonStream::Bool(bool iValue) {
  BeforeValue();
  _Text += iValue ? "true" : "false";
  return *this;
}

JsonStream& JsonStream::Int(long long iValue) {
  BeforeValue();
  // The longest 64-bit value, the lowest negative one, takes 20 characters. to_chars adds no final
  // null, hence the end pointer.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof(digits), iValue).ptr;
  _Text.append(digits, end);
  return *this;
}

JsonStream& JsonStream::Null() {
  BeforeValue();
  _Text += "null";
  return *this;
}

JsonStream& JsonStream::Value(const nlohmann::ordered_json& iValue) {
  BeforeValue();
  std::string text =
      iValue.dump(_Indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  if (_Indent < 0) {
    _Text += text;
    return *this;
  }
  // dump indents from the left margin; strings hold no line ends (escaped).
  std::string margin(_Levels.size() * static_cast<std::size_t>(_Indent), ' ');
  std::size_t from = 0;
  // Each line end is followed by the margin of the open containers. With an indent of 2 and two
  // containers open, a line that dump indents by 2 ends up at 6.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
    _Text.append(text, from, at + 1 - from);
    _Text += margin;
    from = at + 1;
  }
  _Text.append(text, from, std::string::npos);
  Spill();
  return *this;
}

std::string JsonStream::Take() {
  std::string text = std::move(_Text);
  // A moved-from string has no specified content, so it is cleared explicitly.
  _Text.clear();
  _Levels.clear();
  _AfterKey = false;
  return text;
}

void JsonStream::Spill() {
  if (!_pStream || _Text.size() < kBlock) return;
  // The progress line is erased first, so that output on a terminal does not run into it.
  Progress::Hide();
  _pStream->write(_Text.data(), static_cast<std::streamsize>(_Text.size()));
  _Text.clear();
}

bool JsonStream::Finish() {
  if (!_pStream) return true;
  _Text += '\n';
  _pStream->write(_Text.data(), static_cast<std::streamsize>(_Text.size()));
  _Text.clear();
  _pStream->flush();
  // A failed stream stays failed, so this also reports a failure in an earlier Spill.
  return static_cast<bool>(*_pStream);
}

}  // namespace zeqimm
