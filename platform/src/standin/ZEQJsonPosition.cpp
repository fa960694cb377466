/*
 * Turns a JSON pointer into a line and column by scanning the text again, and suggests a known
 * word for a mistyped one. Find splits the pointer into tokens and hands them to a Scanner, whose
 * recursive readers carry the number of tokens matched so far. Values off the path are still read,
 * because that is how the scan gets past them. The first hit sets _Found, which makes the readers
 * return at once, and Run then converts the byte offset to a position.
 */
#include "ZEQJsonPosition.h"

#include <algorithm>
#include <cstddef>

namespace {

// Bounds the recursion of Value, Object and Array, so deeply nested text ends the search with
// false and does not exhaust the stack.
constexpr int kMaxDepth = 512;

// The reference tokens of a pointer, unescaped ("~1" is "/", "~0" is "~").
std::vector<std::string> Tokens(const std::string& iPointer) {
  std::vector<std::string> tokens;
  if (iPointer.empty()) return tokens;
  // Skips the leading slash, which a pointer that is not empty must have. "/a/b" gives "a" and
  // "b", and "/" gives one empty token, which designates a member with an empty key.
  std::size_t start = 1;
  while (true) {
    std::size_t slash = iPointer.find('/', start);
    std::string raw =
        iPointer.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    std::string token;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      // Both escapes are resolved in one pass, so a produced character is not examined again:
      // "~01" becomes "~1" and not "/".
      if (raw[i] == '~' && i + 1 < raw.size() && (raw[i + 1] == '0' || raw[i + 1] == '1')) {
        token += raw[i + 1] == '0' ? '~' : '/';
        ++i;
      } else {
        token += raw[i];
      }
    }
    tokens.push_back(token);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return tokens;
}

// The code comes from four hexadecimal digits, so it is at most 0xFFFF and three bytes suffice.
// For 0xE9 the two-byte branch gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
void AppendUtf8(unsigned code, std::string& ioText) {
  if (code < 0x80) {
    ioText += static_cast<char>(code);
  } else if (code < 0x800) {
    ioText += static_cast<char>(0xC0 | (code >> 6));
    ioText += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    ioText += static_cast<char>(0xE0 | (code >> 12));
    ioText += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    ioText += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A scanner over text that is already known to parse: it follows the
// pointer's tokens and stops where the last one lands.
class Scanner {
 public:
  Scanner(std::string_view iText, std::vector<std::string> iTokens, bool iAtKey)
      : _Text(iText), _Tokens(std::move(iTokens)), _AtKey(iAtKey) {}

  // Works once per Scanner, since _Pos and _Found are not reset. oLine and oColumn are written
  // only when the target is found.
  bool Run(int& oLine, int& oColumn) {
    SkipBlanks();
    if (!Value(0, 0)) return false;
    if (!_Found) return false;
    oLine = 1;
    oColumn = 1;
    for (std::size_t i = 0; i < _FoundAt && i < _Text.size(); ++i) {
      if (_Text[i] == '\n') {
        ++oLine;
        oColumn = 1;
      } else {
        ++oColumn;
      }
    }
    return true;
  }

 private:
  // Cannot equal the number of tokens, so a value off the path is not taken for the target,
  // whatever it contains.
  static constexpr std::size_t kNoMatch = static_cast<std::size_t>(-1);

  bool AtEnd() const { return _Pos >= _Text.size(); }
  char Peek() const { return AtEnd() ? '\0' : _Text[_Pos]; }

  void SkipBlanks() {
    while (!AtEnd()) {
      char c = _Text[_Pos];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++_Pos;
      } else if (c == '/' && _Pos + 1 < _Text.size() && _Text[_Pos + 1] == '/') {
        while (!AtEnd() && _Text[_Pos] != '\n') ++_Pos;
      } else if (c == '/' && _Pos + 1 < _Text.size() && _Text[_Pos + 1] == '*') {
        std::size_t end = _Text.find("*/", _Pos + 2);
        // An unterminated block comment uses up the rest of the text, which ends the loop.
        _Pos = end == std::string_view::npos ? _Text.size() : end + 2;
      } else {
        return;
      }
    }
  }

  // Decodes the string, because the pointer's tokens are compared with decoded keys: a key written
  // with an escape must still match. Returns false if the closing quote is missing.
  bool String(std::string& oText) {
    if (Peek() != '"') return false;
    ++_Pos;
    oText.clear();
    while (!AtEnd()) {
      char c = _Text[_Pos++];
      if (c == '"') return true;
      if (c != '\\') {
        oText += c;
        continue;
      }
      if (AtEnd()) return false;
      char escaped = _Text[_Pos++];
      switch (escaped) {
        case 'n':
          oText += '\n';
          break;
        case 't':
          oText += '\t';
          break;
        case 'r':
          oText += '\r';
          break;
        case 'b':
          oText += '\b';
          break;
        case 'f':
          oText += '\f';
          break;
        case 'u': {
          if (_Pos + 4 > _Text.size()) return false;
          unsigned code = 0;
          for (int k = 0; k < 4; ++k) {
            char h = _Text[_Pos++];
            code <<= 4;
            if (h >= '0' && h <= '9') {
              code |= static_cast<unsigned>(h - '0');
            } else if (h >= 'a' && h <= 'f') {
              code |= static_cast<unsigned>(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
              code |= static_cast<unsigned>(h - 'A' + 10);
            } else {
              return false;
            }
          }
          AppendUtf8(code, oText);
          break;
        }
        // The quote, the backslash and the slash stand for themselves after a backslash.
        default:
          oText += escaped;
      }
    }
    return false;
  }

  // Reads one value at _Pos. iMatched tokens of the pointer lead here
  // (kNoMatch: off the pointer's path).
  bool Value(std::size_t iMatched, int iDepth) {
    if (iDepth > kMaxDepth) return false;
    // Tested before the value is read, so the offset is that of its first character. An empty
    // pointer has no tokens and matches here at once, at the document's own value.
    if (iMatched == _Tokens.size()) {
      _Found = true;
      _FoundAt = _Pos;
      return true;
    }
    char c = Peek();
    if (c == '{') return Object(iMatched, iDepth);
    if (c == '[') return Array(iMatched, iDepth);
    if (c == '"') {
      std::string ignored;
      return String(ignored);
    }
    // A number or a literal: up to the next delimiter.
    while (!AtEnd() &&
           std::string_view(",]} \t\r\n/").find(_Text[_Pos]) == std::string_view::npos) {
      ++_Pos;
    }
    return true;
  }

  bool Object(std::size_t iMatched, int iDepth) {
    ++_Pos;
    SkipBlanks();
    if (Peek() == '}') {
      ++_Pos;
      return true;
    }
    while (true) {
      SkipBlanks();
      std::size_t keyAt = _Pos;
      std::string key;
      if (!String(key)) return false;
      SkipBlanks();
      if (Peek() != ':') return false;
      ++_Pos;
      SkipBlanks();
      std::size_t next = kNoMatch;
      if (iMatched != kNoMatch && iMatched < _Tokens.size() && key == _Tokens[iMatched]) {
        // Only a member has a key to point at. When the last token is an array index or the
        // pointer is empty, iAtKey has no effect and the value's position is reported.
        if (iMatched + 1 == _Tokens.size() && _AtKey) {
          _Found = true;
          _FoundAt = keyAt;
          return true;
        }
        next = iMatched + 1;
      }
      if (!Value(next, iDepth + 1)) return false;
      if (_Found) return true;
      SkipBlanks();
      if (Peek() == ',') {
        ++_Pos;
        continue;
      }
      if (Peek() == '}') {
        ++_Pos;
        return true;
      }
      return false;
    }
  }

  bool Array(std::size_t iMatched, int iDepth) {
    ++_Pos;
    SkipBlanks();
    if (Peek() == ']') {
      ++_Pos;
      return true;
    }
    for (std::size_t index = 0;; ++index) {
      SkipBlanks();
      std::size_t next = kNoMatch;
      // The index is compared as text, so "1" matches the second element while "01" matches none.
      if (iMatched != kNoMatch && iMatched < _Tokens.size() &&
          _Tokens[iMatched] == std::to_string(index)) {
        next = iMatched + 1;
      }
      if (!Value(next, iDepth + 1)) return false;
      if (_Found) return true;
      SkipBlanks();
      if (Peek() == ',') {
        ++_Pos;
        continue;
      }
      if (Peek() == ']') {
        ++_Pos;
        return true;
      }
      return false;
    }
  }

  std::string_view _Text;
  std::vector<std::string> _Tokens;
  bool _AtKey;
  std::size_t _Pos = 0;
  bool _Found = false;
  std::size_t _FoundAt = 0;
};

// Counts the insertions, deletions and substitutions that turn one word into the other, keeping
// just two rows of the table. Two swapped neighbours cost 2, as in "visibel" and "visible".
std::size_t EditDistance(const std::string& iA, const std::string& iB) {
  std::vector<std::size_t> previous(iB.size() + 1), current(iB.size() + 1);
  for (std::size_t j = 0; j <= iB.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= iA.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= iB.size(); ++j) {
      std::size_t substitute = previous[j - 1] + (iA[i - 1] == iB[j - 1] ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitute});
    }
    std::swap(previous, current);
  }
  return previous[iB.size()];
}

}  // namespace

bool ZEQJsonPosition::Find(std::string_view iText, const std::string& iPointer, bool iAtKey,
                           int& oLine, int& oColumn) {
  if (iText.substr(0, 3) == "\xEF\xBB\xBF") {
    // A byte-order mark is not a column of the first line for the parser.
    bool found = Find(iText.substr(3), iPointer, iAtKey, oLine, oColumn);
    return found;
  }
  return Scanner(iText, Tokens(iPointer), iAtKey).Run(oLine, oColumn);
}

std::string ZEQJsonPosition::NearMiss(const std::string& iWord,
                                      const std::vector<std::string>& iKnown) {
  std::string best;
  // One more than the largest distance accepted. A word at distance 3 can set tie while best is
  // still empty, which does no harm: the result is empty either way, and a nearer word clears the
  // tie.
  std::size_t bestDistance = 3;
  bool tie = false;
  for (const std::string& known : iKnown) {
    std::size_t distance = EditDistance(iWord, known);
    // Skips the word itself and words too short for their distance. "visibel" against "visible"
    // passes with 2 * 2 < 7, but "nmae" against "name" does not, as 2 * 2 equals 4.
    if (distance == 0 || distance * 2 >= std::max(known.size(), iWord.size())) continue;
    if (distance < bestDistance) {
      best = known;
      bestDistance = distance;
      tie = false;
    } else if (distance == bestDistance) {
      tie = true;
    }
  }
  return tie ? "" : best;
}
