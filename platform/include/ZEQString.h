// ZEQString is the platform's 8-bit string, holding UTF-8 text by value.
// Positions are 0-based character (byte) offsets; -1 means "absent".
#ifndef ZEQ_STRING_H
#define ZEQ_STRING_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "ZEQTypes.h"

class ZEQUnicodeString;

class ZEQPLATFORM_API ZEQString {
 public:
  ZEQString() = default;
  ZEQString(const char* iText);  // null gives an empty string
  ZEQString(const char* iText, int iLength);
  ZEQString(std::string_view iText);
  ZEQString(const std::string& iText);
  ZEQString(std::string&& iText) noexcept;  // takes the text over without a copy
  ZEQString(const ZEQString&) = default;
  ZEQString(ZEQString&&) noexcept = default;
  ZEQString& operator=(const ZEQString&) = default;
  ZEQString& operator=(ZEQString&&) noexcept = default;
  ZEQString& operator=(const char* iText);
  // Replaces the contents, keeping the storage when it is large enough.
  ZEQString& Assign(std::string_view iText);
  ~ZEQString() = default;

  int GetLengthInChar() const;
  bool IsEmpty() const;

  // Character data, or null when the string holds none (it is empty).
  const char* CastToCharPtr() const;
  // Always a valid NUL-terminated text, "" when empty.
  const char* ConvertToChar() const;
  operator const char*() const;
  const std::string& Std() const;
  std::string_view View() const;

  ZEQString& Append(const ZEQString& iText);
  ZEQString& operator+=(const ZEQString& iText);
  ZEQString& operator+=(const char* iText);
  friend ZEQPLATFORM_API ZEQString operator+(const ZEQString& iA, const ZEQString& iB);
  friend ZEQPLATFORM_API ZEQString operator+(const ZEQString& iA, const char* iB);

  // Position of the first occurrence of iText at or after iStart, -1 if none.
  int FindPosition(const ZEQString& iText, int iStart = 0) const;
  // Replaces the first occurrence of iOld by iNew; 1 when replaced, else 0.
  int ReplaceSubString(const ZEQString& iOld, const ZEQString& iNew);
  // Replaces the contents with iNumber formatted by the printf format iFormat
  // (a single integer conversion such as "%d").
  ZEQString& BuildFromNum(int iNumber, const char* iFormat = "%d");

  // UTF-8 of this string as 16-bit text.
  ZEQUnicodeString ToUnicode() const;

  friend ZEQPLATFORM_API bool operator==(const ZEQString& iA, const ZEQString& iB);
  friend ZEQPLATFORM_API bool operator!=(const ZEQString& iA, const ZEQString& iB);
  friend ZEQPLATFORM_API bool operator<(const ZEQString& iA, const ZEQString& iB);
  friend ZEQPLATFORM_API bool operator==(const ZEQString& iA, const char* iB);
  friend ZEQPLATFORM_API bool operator!=(const ZEQString& iA, const char* iB);

 private:
  friend class ZEQUnicodeString;  // converts into the text in place

  std::string _Text;
};

template <>
struct std::hash<ZEQString> {
  std::size_t operator()(const ZEQString& iText) const noexcept {
    return std::hash<std::string_view>{}(iText.View());
  }
};

#endif
