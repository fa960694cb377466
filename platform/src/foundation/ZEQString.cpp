#include "ZEQString.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "ZEQUnicodeString.h"

namespace {

// True when iFormat holds exactly one integer conversion ("%d", "%05x",
// "%-3i", ...) besides "%%" escapes, so that snprintf reads one int and no
// more. Anything else (%s, %n, '*' widths, length modifiers) is refused.
bool IsSingleIntFormat(const char* iFormat) {
  int conversions = 0;
  for (const char* p = iFormat; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    if (*p == '\0' || std::strchr("diouxXc", *p) == nullptr) return false;
    ++conversions;
  }
  return conversions == 1;
}

}  // namespace

ZEQString::ZEQString(const char* iText) : _Text(iText ? iText : "") {}

// A negative length means "up to the NUL"; a given length never reads past a
// NUL either, so a short buffer with a generous length stays safe.
ZEQString::ZEQString(const char* iText, int iLength) {
  if (iText == nullptr) return;
  if (iLength < 0) {
    _Text = iText;
    return;
  }
  _Text.assign(iText, strnlen(iText, static_cast<std::size_t>(iLength)));
}

ZEQString::ZEQString(std::string_view iText) : _Text(iText) {}

ZEQString::ZEQString(const std::string& iText) : _Text(iText) {}

ZEQString::ZEQString(std::string&& iText) noexcept : _Text(std::move(iText)) {}

ZEQString& ZEQString::operator=(const char* iText) {
  _Text = iText ? iText : "";
  return *this;
}

ZEQString& ZEQString::Assign(std::string_view iText) {
  _Text.assign(iText);
  return *this;
}

int ZEQString::GetLengthInChar() const { return static_cast<int>(_Text.size()); }

bool ZEQString::IsEmpty() const { return _Text.empty(); }

const char* ZEQString::CastToCharPtr() const { return _Text.empty() ? nullptr : _Text.c_str(); }

const char* ZEQString::ConvertToChar() const { return _Text.c_str(); }

ZEQString::operator const char*() const { return _Text.c_str(); }

const std::string& ZEQString::Std() const { return _Text; }

std::string_view ZEQString::View() const { return _Text; }

ZEQString& ZEQString::Append(const ZEQString& iText) {
  _Text += iText._Text;
  return *this;
}

ZEQString& ZEQString::operator+=(const ZEQString& iText) { return Append(iText); }

ZEQString& ZEQString::operator+=(const char* iText) {
  if (iText != nullptr) _Text += iText;
  return *this;
}

ZEQString operator+(const ZEQString& iA, const ZEQString& iB) {
  ZEQString sum(iA);
  sum.Append(iB);
  return sum;
}

ZEQString operator+(const ZEQString& iA, const char* iB) {
  ZEQString sum(iA);
  sum += iB;
  return sum;
}

// An empty iText is never found: "while found, replace" loops over it would
// otherwise never end, since ReplaceSubString does nothing with an empty text.
int ZEQString::FindPosition(const ZEQString& iText, int iStart) const {
  if (iText._Text.empty() || iStart < 0 || iStart > GetLengthInChar()) return -1;
  std::size_t found = _Text.find(iText._Text, static_cast<std::size_t>(iStart));
  return found == std::string::npos ? -1 : static_cast<int>(found);
}

int ZEQString::ReplaceSubString(const ZEQString& iOld, const ZEQString& iNew) {
  if (iOld._Text.empty()) return 0;
  std::size_t found = _Text.find(iOld._Text);
  if (found == std::string::npos) return 0;
  _Text.replace(found, iOld._Text.size(), iNew._Text);
  return 1;
}

// iFormat is a literal of the calling code ("%d" and the like), never data;
// it is still checked to hold one integer conversion, and anything else
// leaves the string empty rather than letting snprintf read missing values.
ZEQString& ZEQString::BuildFromNum(int iNumber, const char* iFormat) {
  _Text.clear();
  const char* format = iFormat ? iFormat : "%d";
  if (!IsSingleIntFormat(format)) return *this;
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
  char buffer[64];
  int length = std::snprintf(buffer, sizeof(buffer), format, iNumber);
  if (length < 0) return *this;
  if (static_cast<std::size_t>(length) < sizeof(buffer)) {
    _Text.assign(buffer, static_cast<std::size_t>(length));
    return *this;
  }
  _Text.resize(static_cast<std::size_t>(length) + 1);
  std::snprintf(_Text.data(), _Text.size(), format, iNumber);
  _Text.resize(static_cast<std::size_t>(length));
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  return *this;
}

ZEQUnicodeString ZEQString::ToUnicode() const { return ZEQUnicodeString(*this); }

bool operator==(const ZEQString& iA, const ZEQString& iB) { return iA._Text == iB._Text; }

bool operator!=(const ZEQString& iA, const ZEQString& iB) { return iA._Text != iB._Text; }

bool operator<(const ZEQString& iA, const ZEQString& iB) { return iA._Text < iB._Text; }

// A null text compares as the empty string.
bool operator==(const ZEQString& iA, const char* iB) { return iA._Text == (iB ? iB : ""); }

bool operator!=(const ZEQString& iA, const char* iB) { return !(iA == iB); }
