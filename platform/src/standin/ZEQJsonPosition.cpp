/*
 * Finds places in JSON text by reading it again from the start. Find splits a pointer into
 * unescaped tokens, a Scanner walks the text through a cursor until those tokens are used up, and
 * LineAndColumn walks it once more to turn the offset into a line and column. The scanner keeps no
 * values and checks little, so its answer means something only for text a parser has accepted.
 * StringStart works backwards from the end of a string, and NearMiss compares words by edit
 * distance.
 */
#include "standin/ZEQJsonPosition.h"

#include <algorithm>
#include <cstddef>

namespace {

// Value, Object and Array call each other, so this bounds the stack. The root is at depth 0 and a
// value at depth 512 is still read, so text with 512 open containers, the loader's own limit, fits
// exactly. A lower number here would cost deep errors their line and column.
constexpr int kMaxDepth = 512;

// The reference tokens of a pointer, unescaped ("~1" is "/", "~0" is "~").
std::vector<std::string> Tokens(const std::string& iPointer) {
  std::vector<std::string> tokens;
  // The empty pointer means the whole document and gives no token. "/" differs: it gives one empty
  // token, the member whose key is "".
  if (iPointer.empty()) return tokens;
  std::size_t start = 1;
  while (true) {
    std::size_t slash = iPointer.find('/', start);
    std::string raw =
        iPointer.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    std::string token;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      // One pass from left to right, stepping over both characters of an escape, so that "~01"
      // becomes "~1" and is not unescaped again to "/". A "~" before anything else stays as it is.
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
  Scanner(ZEQModelSource::Cursor& ioCursor, std::vector<std::string> iTokens, bool iAtKey)
      : _Cursor(ioCursor), _Tokens(std::move(iTokens)), _AtKey(iAtKey) {}

  // The offset of the place, or false.
  bool Run(std::size_t& oOffset) {
    SkipBlanks();
    // True from Value only means that the scan could go on; _Found tells whether the place was
    // met. Neither the cursor nor _Found is reset, so a Scanner serves one Run.
    if (!Value(0, 0)) return false;
    if (!_Found) return false;
    oOffset = _FoundAt;
    return true;
  }

 private:
  // The largest size_t, which no token count equals. A value read with it cannot be the target,
  // and everything inside it gets kNoMatch too.
  static constexpr std::size_t kNoMatch = static_cast<std::size_t>(-1);

  bool AtEnd() { return _Cursor.AtEnd(); }
  // Gives '\0' at the end, so that comparisons with a bracket, comma or quote simply fail there.
  // Get has no such guard: its callers test AtEnd first.
  char Peek() { return AtEnd() ? '\0' : _Cursor.Peek(); }
  char Get() {
    char c = _Cursor.Peek();
    _Cursor.Skip();
    return c;
  }

  void SkipBlanks() {
    while (!AtEnd()) {
      char c = _Cursor.Peek();
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        _Cursor.Skip();
        continue;
      }
      if (c != '/') return;
      // Text that parses has a comment wherever a slash stands here.
      _Cursor.Skip();
      if (AtEnd()) return;
      if (Get() == '/') {
        // As the parser ends it.
        while (!AtEnd() &&
               std::string_view("\n\r\0", 3).find(_Cursor.Peek()) == std::string_view::npos) {
          _Cursor.Skip();
        }
      } else {
        char previous = '\0';
        while (!AtEnd()) {
          char next = Get();
          if (previous == '*' && next == '/') break;
          previous = next;
        }
      }
    }
  }

  bool String(std::string& oText) {
    if (Peek() != '"') return false;
    _Cursor.Skip();
    oText.clear();
    while (!AtEnd()) {
      char c = Get();
      if (c == '"') return true;
      if (c != '\\') {
        oText += c;
        continue;
      }
      if (AtEnd()) return false;
      char escaped = Get();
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
          unsigned code = 0;
          for (int k = 0; k < 4; ++k) {
            if (AtEnd()) return false;
            char h = Get();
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
        default:
          oText += escaped;
      }
    }
    return false;
  }

  // Reads one value at the cursor. iMatched tokens of the pointer lead here
  // (kNoMatch: off the pointer's path).
  bool Value(std::size_t iMatched, int iDepth) {
    if (iDepth > kMaxDepth) return false;
    // The callers skip blanks first, so the cursor is on the value's first byte. With an empty
    // pointer this holds at once, at the root.
    if (iMatched == _Tokens.size()) {
      _Found = true;
      _FoundAt = _Cursor.Offset();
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
           std::string_view(",]} \t\r\n/").find(_Cursor.Peek()) == std::string_view::npos) {
      _Cursor.Skip();
    }
    return true;
  }

  bool Object(std::size_t iMatched, int iDepth) {
    _Cursor.Skip();
    SkipBlanks();
    if (Peek() == '}') {
      _Cursor.Skip();
      return true;
    }
    while (true) {
      SkipBlanks();
      std::size_t keyAt = _Cursor.Offset();
      std::string key;
      if (!String(key)) return false;
      SkipBlanks();
      if (Peek() != ':') return false;
      _Cursor.Skip();
      SkipBlanks();
      std::size_t next = kNoMatch;
      if (iMatched != kNoMatch && iMatched < _Tokens.size() && key == _Tokens[iMatched]) {
        // Only the last token can stop at a key. An array element has no key, so Array ignores
        // _AtKey and the element's value is the place.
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
        _Cursor.Skip();
        continue;
      }
      if (Peek() == '}') {
        _Cursor.Skip();
        return true;
      }
      return false;
    }
  }

  bool Array(std::size_t iMatched, int iDepth) {
    _Cursor.Skip();
    SkipBlanks();
    if (Peek() == ']') {
      _Cursor.Skip();
      return true;
    }
    for (std::size_t index = 0;; ++index) {
      SkipBlanks();
      std::size_t next = kNoMatch;
      if (iMatched != kNoMatch && iMatched < _Tokens.size() &&
          _Tokens[iMatched] == std::to_string(index)) {
        next = iMatched + 1;
      }
      if (!Value(next, iDepth + 1)) return false;
      if (_Found) return true;
      SkipBlanks();
      if (Peek() == ',') {
        _Cursor.Skip();
        continue;
      }
      if (Peek() == ']') {
        _Cursor.Skip();
        return true;
      }
      return false;
    }
  }

  ZEQModelSource::Cursor& _Cursor;
  std::vector<std::string> _Tokens;
  bool _AtKey;
  bool _Found = false;
  std::size_t _FoundAt = 0;
};

// Keeps two rows of the edit distance table: previous[j] is the distance from the first i - 1
// bytes of iA to the first j of iB. Two swapped letters cost two edits, so "tpyes" is 2 away from
// "types".
std::size_t EditDistance(const std::string& iA, const std::string& iB) {
  std::vector<std::size_t> previous(iB.size() + 1), current(iB.size() + 1);
  for (std::size_t j = 0; j <= iB.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= iA.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= iB.size(); ++j) {
      std::size_t substitute = previous[j - 1] + (iA[i - 1] == iB[j - 1] ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitute});
    }
    // The row just filled becomes previous, which is why the result is read from there. For an
    // empty iA that is the first row, giving iB's length.
    std::swap(previous, current);
  }
  return previous[iB.size()];
}

}  // namespace

bool ZEQJsonPosition::Find(ZEQModelSource& ioSource, const std::string& iPointer, bool iAtKey,
                           std::size_t& oLine, std::size_t& oColumn) {
  // A byte-order mark is not a column of the first line here.
  char head[3] = {};
  std::size_t start = 0;
  if (ioSource.Read(0, head, 3) == 3 && std::string_view(head, 3) == "\xEF\xBB\xBF") start = 3;
  ZEQModelSource::Cursor cursor(ioSource, start);
  std::size_t offset = 0;
  if (!Scanner(cursor, Tokens(iPointer), iAtKey).Run(offset)) return false;
  LineAndColumn(ioSource, offset, oLine, oColumn);
  // Offsets still count the mark: the first byte after it is at offset 3, which LineAndColumn
  // calls column 4, and 4 - 3 gives 1.
  if (oLine == 1) oColumn -= start;
  return true;
}

bool ZEQJsonPosition::Find(std::string_view iText, const std::string& iPointer, bool iAtKey,
                           std::size_t& oLine, std::size_t& oColumn) {
  ZEQModelSource source(iText);
  return Find(source, iPointer, iAtKey, oLine, oColumn);
}

void ZEQJsonPosition::LineAndColumn(ZEQModelSource& ioSource, std::size_t iOffset,
                                    std::size_t& oLine, std::size_t& oColumn) {
  oLine = 1;
  std::size_t lineStart = 0;
  ZEQModelSource::Cursor cursor(ioSource);
  while (cursor.Offset() < iOffset && !cursor.AtEnd()) {
    if (cursor.Peek() == '\n') {
      ++oLine;
      lineStart = cursor.Offset() + 1;
    }
    cursor.Skip();
  }
  oColumn = cursor.Offset() - lineStart + 1;
}

std::size_t ZEQJsonPosition::StringStart(ZEQModelSource& ioSource, std::size_t iEnd) {
  // Inside a string every quote is escaped: the opening one is the first
  // quote before the closing one that an even run of backslashes precedes.
  // Read backwards a block at a time: a key may be long.
  constexpr std::size_t kBlock = 1 << 16;
  std::vector<char> block(kBlock);
  std::size_t blockStart = 0, blockSize = 0;
  auto byteAt = [&](std::size_t iOffset) {
    if (iOffset < blockStart || iOffset >= blockStart + blockSize) {
      // The block is placed to end at the byte asked for, so that the steps backwards that follow
      // stay inside it. Offset 70000 loads from 4465.
      blockStart = iOffset + 1 >= kBlock ? iOffset + 1 - kBlock : 0;
      blockSize = ioSource.Read(blockStart, block.data(), kBlock);
      if (iOffset >= blockStart + blockSize) return '\0';
    }
    return block[iOffset - blockStart];
  };
  if (iEnd < 2) return 0;
  // The test comes before the decrement, so the first byte looked at is iEnd - 2, just before the
  // closing quote, and the loop ends after offset 0 without wrapping.
  for (std::size_t at = iEnd - 1; at-- > 0;) {
    if (byteAt(at) != '"') continue;
    std::size_t slashes = 0;
    while (slashes < at && byteAt(at - slashes - 1) == '\\') ++slashes;
    if (slashes % 2 == 0) return at;
  }
  return 0;
}

std::string ZEQJsonPosition::NearMiss(const std::string& iWord,
                                      const std::vector<std::string>& iKnown) {
  std::string best;
  // One more than the largest distance accepted. The length test below also refuses short words:
  // "nme" for "name" passes (1 * 2 < 4), "ix" for "id" does not (1 * 2 >= 2). Distance 0 is a
  // known word in the wrong place, which needs no suggestion.
  std::size_t bestDistance = 3;
  bool tie = false;
  for (const std::string& known : iKnown) {
    std::size_t distance = EditDistance(iWord, known);
    if (distance == 0 || distance * 2 >= std::max(known.size(), iWord.size())) continue;
    if (distance < bestDistance) {
      best = known;
      bestDistance = distance;
      tie = false;
    } else if (distance == bestDistance) {
      // A word listed twice in iKnown would tie with itself and never be suggested.
      tie = true;
    }
  }
  return tie ? "" : best;
}
