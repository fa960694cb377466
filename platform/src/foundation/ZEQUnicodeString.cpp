#include "ZEQUnicodeString.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// OR of all units, so that the loop has no branch and vectorizes.
template <class C>
bool IsAscii(std::basic_string_view<C> iText) {
  unsigned bits = 0;
  for (C unit : iText) bits |= static_cast<unsigned>(unit);
  return bits < 0x80;
}

void AppendCodePoint(std::u16string& ioText, char32_t iCode) {
  if (iCode < 0x10000) {
    ioText.push_back(static_cast<char16_t>(iCode));
    return;
  }
  iCode -= 0x10000;
  ioText.push_back(static_cast<char16_t>(0xD800 + (iCode >> 10)));
  ioText.push_back(static_cast<char16_t>(0xDC00 + (iCode & 0x3FF)));
}

// Decodes UTF-8; every maximal ill-formed subsequence (a stray byte, a
// truncated sequence, an overlong form, an encoded surrogate, a value above
// U+10FFFF) becomes one U+FFFD, so no input byte is silently dropped.
std::u16string FromUtf8(std::string_view iText) {
  // Names are mostly ASCII: one allocation and a widening copy.
  if (IsAscii(iText)) return std::u16string(iText.begin(), iText.end());
  std::u16string out;
  out.reserve(iText.size());
  std::size_t i = 0;
  const std::size_t size = iText.size();
  while (i < size) {
    unsigned char lead = static_cast<unsigned char>(iText[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    int trailing = 0;
    char32_t code = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      trailing = 1;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      trailing = 2;
      code = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;   // overlong
      if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      trailing = 3;
      code = lead & 0x07;
      if (lead == 0xF0) low = 0x90;   // overlong
      if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    std::size_t next = i + 1;
    bool valid = true;
    for (int k = 0; k < trailing; ++k, ++next) {
      if (next >= size) {
        valid = false;
        break;
      }
      unsigned char byte = static_cast<unsigned char>(iText[next]);
      unsigned char min = k == 0 ? low : 0x80;
      unsigned char max = k == 0 ? high : 0xBF;
      if (byte < min || byte > max) {
        valid = false;
        break;
      }
      code = (code << 6) | (byte & 0x3F);
    }
    if (!valid) {
      out.push_back(kReplacement);
      i = next;
      continue;
    }
    AppendCodePoint(out, code);
    i = next;
  }
  return out;
}

void AppendUtf8(std::string& ioText, char32_t iCode) {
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

// Encodes UTF-16 as UTF-8 into ioOut, replacing its contents but keeping its
// storage; a surrogate without its partner becomes U+FFFD.
void ToUtf8(std::u16string_view iText, std::string& ioOut) {
  {
    // ASCII, the usual case, in one pass: narrowed unit by unit into the
    // string's own storage (assign() from 16-bit iterators would first build
    // a temporary string) while the units are ORed to see that it was ASCII.
    const std::size_t size = iText.size();
    ioOut.resize(size);
    char* narrow = ioOut.data();
    const char16_t* wide = iText.data();
    unsigned bits = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Eight units per step: their low bytes packed, their bits gathered.
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    __m128i gathered = _mm_setzero_si128();
    for (; i + 8 <= size; i += 8) {
      __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wide + i));
      gathered = _mm_or_si128(gathered, units);
      __m128i packed = _mm_packus_epi16(_mm_and_si128(units, lowBytes), _mm_setzero_si128());
      _mm_storel_epi64(reinterpret_cast<__m128i*>(narrow + i), packed);
    }
    alignas(16) std::uint16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), gathered);
    for (std::uint16_t lane : lanes) bits |= lane;
#endif
    for (; i < size; ++i) {
      bits |= wide[i];
      narrow[i] = static_cast<char>(wide[i]);
    }
    if (bits < 0x80) return;
  }
  std::string& out = ioOut;
  out.clear();
  out.reserve(iText.size());
  for (std::size_t i = 0; i < iText.size(); ++i) {
    char32_t unit = iText[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < iText.size() && iText[i + 1] >= 0xDC00 &&
        iText[i + 1] <= 0xDFFF) {
      char32_t code = 0x10000 + ((unit - 0xD800) << 10) + (iText[i + 1] - 0xDC00);
      AppendUtf8(out, code);
      ++i;
      continue;
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) unit = kReplacement;
    AppendUtf8(out, unit);
  }
}

std::string ToUtf8(std::u16string_view iText) {
  std::string out;
  ToUtf8(iText, out);
  return out;
}

}  // namespace

ZEQUnicodeString::ZEQUnicodeString(const char16_t* iText) {
  if (iText != nullptr) _Text = iText;
}

ZEQUnicodeString::ZEQUnicodeString(std::u16string_view iText) : _Text(iText) {}

ZEQUnicodeString::ZEQUnicodeString(const std::u16string& iText) : _Text(iText) {}

ZEQUnicodeString::ZEQUnicodeString(const ZEQString& iText) : _Text(FromUtf8(iText.View())) {}

ZEQUnicodeString& ZEQUnicodeString::BuildFromChar(const char* iText) {
  _Text = iText ? FromUtf8(iText) : std::u16string();
  return *this;
}

int ZEQUnicodeString::GetLengthInChar() const { return static_cast<int>(_Text.size()); }

bool ZEQUnicodeString::IsEmpty() const { return _Text.empty(); }

const char16_t* ZEQUnicodeString::CastToCharPtr() const {
  return _Text.empty() ? nullptr : _Text.c_str();
}

const std::u16string& ZEQUnicodeString::Std() const { return _Text; }

ZEQString ZEQUnicodeString::ConvertToChar() const { return ZEQString(ToUtf8(_Text)); }

// Into oText's own storage, so that a string reused from call to call
// converts without allocating.
void ZEQUnicodeString::ConvertToChar(ZEQString& oText) const { ToUtf8(_Text, oText._Text); }

ZEQUnicodeString& ZEQUnicodeString::Append(const ZEQUnicodeString& iText) {
  _Text += iText._Text;
  return *this;
}

ZEQUnicodeString& ZEQUnicodeString::operator+=(const ZEQUnicodeString& iText) {
  return Append(iText);
}

ZEQUnicodeString operator+(const ZEQUnicodeString& iA, const ZEQUnicodeString& iB) {
  ZEQUnicodeString sum(iA);
  sum.Append(iB);
  return sum;
}

// Same rules as ZEQString: an empty text is never found, and a start outside
// the string gives -1.
int ZEQUnicodeString::FindPosition(const ZEQUnicodeString& iText, int iStart) const {
  if (iText._Text.empty() || iStart < 0 || iStart > GetLengthInChar()) return -1;
  std::size_t found = _Text.find(iText._Text, static_cast<std::size_t>(iStart));
  return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

int ZEQUnicodeString::ReplaceSubString(const ZEQUnicodeString& iOld, const ZEQUnicodeString& iNew) {
  if (iOld._Text.empty()) return 0;
  std::size_t found = _Text.find(iOld._Text);
  if (found == std::u16string::npos) return 0;
  _Text.replace(found, iOld._Text.size(), iNew._Text);
  return 1;
}

// Equal texts are equal bytes: memcmp compares them many units at a time,
// where the character traits compare one unit after the other.
bool operator==(const ZEQUnicodeString& iA, const ZEQUnicodeString& iB) {
  const std::size_t size = iA._Text.size();
  return size == iB._Text.size() &&
         (size == 0 || std::memcmp(iA._Text.data(), iB._Text.data(), size * sizeof(char16_t)) == 0);
}

bool operator!=(const ZEQUnicodeString& iA, const ZEQUnicodeString& iB) { return !(iA == iB); }

bool operator<(const ZEQUnicodeString& iA, const ZEQUnicodeString& iB) {
  return iA._Text < iB._Text;
}
