/*
 * Splits a line in one pass: pos only moves forward, and each round skips blanks and takes either
 * a bare word or a quoted one. When Split fails, oWords still holds the words before the faulty
 * one, so its content counts only on success.
 */
#include "script/ScriptTokenizer.h"

namespace zeqimm {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool ScriptTokenizer::IsBlankOrComment(std::string_view iLine) {
  std::size_t pos = 0;
  while (pos < iLine.size() && IsBlank(iLine[pos])) ++pos;
  return pos == iLine.size() || iLine[pos] == '#';
}

bool ScriptTokenizer::Split(std::string_view iLine, std::vector<ScriptWord>& oWords,
                            std::string& oError) {
  oWords.clear();
  std::size_t pos = 0;
  while (true) {
    while (pos < iLine.size() && IsBlank(iLine[pos])) ++pos;
    if (pos == iLine.size()) return true;
    ScriptWord word;
    // A bare word ends at a quote as well as at a blank: ab"c d" gives ab and then the quoted word
    // c d.
    if (iLine[pos] != '"') {
      std::size_t start = pos;
      while (pos < iLine.size() && !IsBlank(iLine[pos]) && iLine[pos] != '"') ++pos;
      word.text.assign(iLine.substr(start, pos - start));
      oWords.push_back(std::move(word));
      continue;
    }
    word.quoted = true;
    ++pos;
    bool closed = false;
    while (pos < iLine.size()) {
      char c = iLine[pos++];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c != '\\') {
        word.text += c;
        continue;
      }
      // A backslash as the last character leaves closed false and is reported as an unterminated
      // word.
      if (pos == iLine.size()) break;
      char escaped = iLine[pos++];
      switch (escaped) {
        case '"':
        case '\\':
          word.text += escaped;
          break;
        case 'n':
          word.text += '\n';
          break;
        case 't':
          word.text += '\t';
          break;
        case 'x': {
          // \xHH, as the tool writes other control bytes, reads back.
          int high = pos < iLine.size() ? HexDigit(iLine[pos]) : -1;
          int low = pos + 1 < iLine.size() ? HexDigit(iLine[pos + 1]) : -1;
          if (high < 0 || low < 0) {
            oError = "'\\x' in a quoted word wants two hexadecimal digits";
            return false;
          }
          // \x41 gives 4 * 16 + 1 = 65, the letter A.
          word.text += static_cast<char>(high * 16 + low);
          pos += 2;
          break;
        }
        default:
          oError = std::string("unknown escape '\\") + escaped + "' in a quoted word";
          return false;
      }
    }
    if (!closed) {
      oError = "unterminated quoted word";
      return false;
    }
    // An empty pair of quotes still gives a word, with empty text and quoted set.
    oWords.push_back(std::move(word));
  }
}

}  // namespace zeqimm
