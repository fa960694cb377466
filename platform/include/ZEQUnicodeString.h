// ZEQUnicodeString is the platform's display-text string: UTF-16 code units
// held by value. Conversions to and from ZEQString go through UTF-8 and keep
// non-ASCII text intact; an invalid UTF-8 byte becomes U+FFFD.
#ifndef ZEQ_UNICODE_STRING_H
#define ZEQ_UNICODE_STRING_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "ZEQString.h"
#include "ZEQTypes.h"

class ZEQPLATFORM_API ZEQUnicodeString {
 public:
  ZEQUnicodeString() = default;
  ZEQUnicodeString(const char16_t* iText);  // null gives an empty string
  ZEQUnicodeString(std::u16string_view iText);
  ZEQUnicodeString(const std::u16string& iText);
  explicit ZEQUnicodeString(const ZEQString& iText);  // from UTF-8
  ZEQUnicodeString(const ZEQUnicodeString&) = default;
  ZEQUnicodeString(ZEQUnicodeString&&) noexcept = default;
  ZEQUnicodeString& operator=(const ZEQUnicodeString&) = default;
  ZEQUnicodeString& operator=(ZEQUnicodeString&&) noexcept = default;
  ~ZEQUnicodeString() = default;

  // Replaces the contents with the UTF-8 text iText (null: empty).
  ZEQUnicodeString& BuildFromChar(const char* iText);

  int GetLengthInChar() const;  // in 16-bit units
  bool IsEmpty() const;

  // Code units, or null when the string is empty.
  const char16_t* CastToCharPtr() const;
  const std::u16string& Std() const;

  // The text as UTF-8.
  ZEQString ConvertToChar() const;
  void ConvertToChar(ZEQString& oText) const;

  ZEQUnicodeString& Append(const ZEQUnicodeString& iText);
  ZEQUnicodeString& operator+=(const ZEQUnicodeString& iText);
  friend ZEQPLATFORM_API ZEQUnicodeString operator+(const ZEQUnicodeString& iA,
                                                    const ZEQUnicodeString& iB);

  int FindPosition(const ZEQUnicodeString& iText, int iStart = 0) const;
  int ReplaceSubString(const ZEQUnicodeString& iOld, const ZEQUnicodeString& iNew);

  friend ZEQPLATFORM_API bool operator==(const ZEQUnicodeString& iA, const ZEQUnicodeString& iB);
  friend ZEQPLATFORM_API bool operator!=(const ZEQUnicodeString& iA, const ZEQUnicodeString& iB);
  friend ZEQPLATFORM_API bool operator<(const ZEQUnicodeString& iA, const ZEQUnicodeString& iB);

 private:
  std::u16string _Text;
};

template <>
struct std::hash<ZEQUnicodeString> {
  std::size_t operator()(const ZEQUnicodeString& iText) const noexcept {
    return std::hash<std::u16string_view>{}(iText.Std());
  }
};

#endif
