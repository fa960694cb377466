// ZEQJsonPosition finds where, in the text of a JSON document (comments
// allowed, as the model loader reads it), a JSON pointer lands: the line and
// column of a member's key or of a value. The model loader uses it only on
// its error path, so that a load error names the place in the file without
// the reading itself keeping positions. Also the "did you mean" of a key
// that is a near miss. Pure functions.
#ifndef ZEQ_JSON_POSITION_H
#define ZEQ_JSON_POSITION_H

#include <string>
#include <string_view>
#include <vector>

class ZEQJsonPosition {
 public:
  // Line and column (1-based, the column in bytes, as the parser's syntax
  // errors count it) of what iPointer (RFC 6901, "" for the whole document)
  // designates: the member's key when iAtKey, else its value. False when the
  // text does not hold it (or nests too deep to look).
  static bool Find(std::string_view iText, const std::string& iPointer, bool iAtKey, int& oLine,
                   int& oColumn);

  // The one word of iKnown nearest to iWord when it is a near miss (at most
  // two edits, and fewer than half its length); "" when none is, or when two
  // are equally near.
  static std::string NearMiss(const std::string& iWord, const std::vector<std::string>& iKnown);
};

#endif
