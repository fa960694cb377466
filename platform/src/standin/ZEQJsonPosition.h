// ZEQJsonPosition finds where, in the text of a JSON document (comments
// allowed, as the model loader reads it), a JSON pointer lands: the offset
// of a member's key or of a value, and the line and column of an offset.
// The model loader uses it only on its error path, so that a load error
// names the place in the file without the reading itself keeping positions;
// the text is read forwards from its source, never held whole. Also the
// "did you mean" of a key that is a near miss. No state of its own.
#ifndef ZEQ_JSON_POSITION_H
#define ZEQ_JSON_POSITION_H

#include <string>
#include <string_view>
#include <vector>

#include "standin/ZEQModelSource.h"

class ZEQJsonPosition {
 public:
  // Line and column (1-based, the column in bytes, as the parser's syntax
  // errors count it) of what iPointer (RFC 6901, "" for the whole document)
  // designates: the member's key when iAtKey, else its value. False when the
  // text does not hold it (or nests too deep to look). A leading byte-order
  // mark is not counted.
  static bool Find(ZEQModelSource& ioSource, const std::string& iPointer, bool iAtKey,
                   std::size_t& oLine, std::size_t& oColumn);
  static bool Find(std::string_view iText, const std::string& iPointer, bool iAtKey,
                   std::size_t& oLine, std::size_t& oColumn);

  // Line and column (1-based, in bytes) of the byte at iOffset; an offset at
  // or past the end is the place just after the last byte. A newline byte
  // belongs to the line it ends.
  static void LineAndColumn(ZEQModelSource& ioSource, std::size_t iOffset, std::size_t& oLine,
                            std::size_t& oColumn);

  // The offset of the opening quote of the string that ends (closing quote
  // included) just before iEnd.
  static std::size_t StringStart(ZEQModelSource& ioSource, std::size_t iEnd);

  // The one word of iKnown nearest to iWord when it is a near miss (at most
  // two edits, and fewer than half its length); "" when none is, or when two
  // are equally near.
  static std::string NearMiss(const std::string& iWord, const std::vector<std::string>& iKnown);
};

#endif
