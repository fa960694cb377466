/*
 * Converts an entry's UTF-16 display name to UTF-8 in one pass: ASCII units are copied straight
 * through, surrogate pairs are joined, and the helper encodes each remaining code point.
 */
#include "modern/Entry.h"

namespace zeqimm {
namespace {

// Writes one code point as one to four bytes, the lead byte first and six bits in each byte after
// it; U+00E9 gives C3 A9.
void Append(std::string& ioText, char32_t iCode) {
  if (iCode < 0x80) {
    ioText.push_back(static_cast<char>(iCode));
  } else if (iCode < 0x800) {
    ioText.push_back(static_cast<char>(0xC0 | (iCode >> 6)));
    ioText.push_back(static_cast<char>(0x80 | (iCode & 0x3F)));
  } else if (iCode < 0x10000) {
    ioText.push_back(static_cast<char>(0xE0 | (iCode >> 12)));
    ioText.push_back(static_cast<char>(0x80 | ((iCode >> 6) & 0x3F)));
    ioText.push_back(static_cast<char>(0x80 | (iCode & 0x3F)));
  } else {
    ioText.push_back(static_cast<char>(0xF0 | (iCode >> 18)));
    ioText.push_back(static_cast<char>(0x80 | ((iCode >> 12) & 0x3F)));
    ioText.push_back(static_cast<char>(0x80 | ((iCode >> 6) & 0x3F)));
    ioText.push_back(static_cast<char>(0x80 | (iCode & 0x3F)));
  }
}

}  // namespace

// As the platform's conversion (a surrogate without its partner becomes
// U+FFFD), without copying the text into a platform string first: a picker
// converts every label it shows.
std::string Entry::Label() const {
  std::string text;
  text.reserve(displayName.size());
  const std::size_t size = displayName.size();
  for (std::size_t i = 0; i < size; ++i) {
    char32_t unit = displayName[i];
    if (unit < 0x80) {
      text.push_back(static_cast<char>(unit));
      continue;
    }
    // The bound is tested before the next unit is read, so a high surrogate at the very end falls
    // through to U+FFFD.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < size && displayName[i + 1] >= 0xDC00 &&
        displayName[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      Append(text, 0x10000 + ((unit - 0xD800) << 10) + (displayName[i + 1] - 0xDC00));
      ++i;
      continue;
    }
    Append(text, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
  }
  return text;
}

}  // namespace zeqimm
