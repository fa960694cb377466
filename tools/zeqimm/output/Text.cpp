/*
 * Turns text into forms that can be printed on one line, and words from the command line into
 * lists, numbers and core types. ShownInput and ShownLine share one escaping loop, Escaped, which
 * relies on Utf8Length to tell whole characters from stray bytes. ParseCoreType tries ParseInteger
 * before it looks names up in the kCoreTypes table, and DidYouMean words the suggestion that
 * NearMiss finds by edit distance. The functions keep nothing between calls.
 */
#include "output/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "ZEQLRXNavUtilitiesTrace.h"
#include "ZEQPLMCoreType.h"

namespace zeqimm {

namespace {

// One row per enumerator: its value, the library's identifier and the bare name a user may type.
struct CoreTypeName {
  int value;
  const char* identifier;
  const char* shortName;
};

// In enumerator order (ZEQPLMCoreType).
constexpr CoreTypeName kCoreTypes[] = {
    {ZEQPLMCoreType_Reference, ZEQPLMTypeId_PLMCoreReference, "Reference"},
    {ZEQPLMCoreType_Instance, ZEQPLMTypeId_PLMCoreInstance, "Instance"},
    {ZEQPLMCoreType_RepReference, ZEQPLMTypeId_PLMCoreRepReference, "RepReference"},
    {ZEQPLMCoreType_RepInstance, ZEQPLMTypeId_PLMCoreRepInstance, "RepInstance"},
    {ZEQPLMCoreType_Connection, ZEQPLMTypeId_PLMConnection, "Connection"},
    {ZEQPLMCoreType_Port, ZEQPLMTypeId_PLMPort, "Port"},
};

// The result is a view into the caller's text, so it must not outlive that text. The casts to
// unsigned char matter because std::isspace is undefined for the negative values a plain char may
// hold. Text of blanks alone gives an empty view.
std::string_view Trim(std::string_view iText) {
  while (!iText.empty() && std::isspace(static_cast<unsigned char>(iText.front()))) {
    iText.remove_prefix(1);
  }
  while (!iText.empty() && std::isspace(static_cast<unsigned char>(iText.back()))) {
    iText.remove_suffix(1);
  }
  return iText;
}

}  // namespace

// The platform's own names, copied at once: unnamed codes share its buffer.
std::string HResultName(HRESULT iHr) { return ZEQLRXNavUtilitiesTrace::ConvertHRESULTToChar(iHr); }

// Bytes from 0x80 up pass through unchanged, so UTF-8 text stays readable and is not checked here.
// A control byte without a short form becomes four characters: byte 0x01 is written as \x01.
std::string Quote(std::string_view iText) {
  std::string out = "\"";
  for (char c : iText) {
    unsigned char byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char hex[8];
          std::snprintf(hex, sizeof(hex), "\\x%02X", byte);
          out += hex;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

namespace {

// The length of the UTF-8 sequence at iText[iAt], 0 when none starts there
// (a stray, overlong or surrogate sequence, or one cut short).
std::size_t Utf8Length(std::string_view iText, std::size_t iAt) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(iText[i]); };
  unsigned char lead = byte(iAt);
  if (lead < 0x80) return 1;
  // 0x80 to 0xC1 cannot lead a sequence: they are continuation bytes or would only begin overlong
  // forms. Leads above 0xF4 would pass U+10FFFF.
  std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  // This bound must come before the loop, which reads the bytes after the lead without checking
  // the size again.
  if (length == 0 || iAt + length > iText.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(iAt + i) & 0xC0) != 0x80) return 0;
  }
  // Four leads narrow the range of the second byte: 0xE0 and 0xF0 to refuse overlong forms, 0xED
  // to refuse surrogates, 0xF4 to stay within U+10FFFF. For example, ED A0 80 would be the
  // surrogate U+D800 and gives 0.
  unsigned char second = byte(iAt + 1);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
    return 0;
  }
  return length;
}

bool IsControl(unsigned char iByte) { return iByte < 0x20 || iByte == 0x7F; }

void AppendHex(unsigned char iByte, std::string& ioText) {
  char hex[8];
  std::snprintf(hex, sizeof(hex), "\\x%02X", iByte);
  ioText += hex;
}

// Escapes as ShownInput and ShownLine do; iBackslash: "\\" for a backslash.
// Cut after iMax characters (iCountBytes: bytes) with "...".
std::string Escaped(std::string_view iText, bool iBackslash, std::size_t iMax, bool iCountBytes) {
  std::string out;
  std::size_t count = 0;
  for (std::size_t i = 0; i < iText.size();) {
    // Tested only while input remains, so text that exactly fills the limit gets no dots: with
    // iMax 4, "abcd" stays whole and "abcde" becomes "abcd...". An escape or a character begun
    // below the limit is written whole, so the count may pass iMax slightly.
    if (count >= iMax) return out + "...";
    unsigned char byte = static_cast<unsigned char>(iText[i]);
    std::size_t length = Utf8Length(iText, i);
    if (length == 0 || IsControl(byte)) {
      AppendHex(byte, out);
      // Only one byte is consumed, so a valid character right after a stray byte is still
      // recognised.
      ++i;
      // An escape such as \x1B takes four bytes of output but stands for one input character.
      count += iCountBytes ? 4 : 1;
      continue;
    }
    if (iBackslash && byte == '\\') {
      out += "\\\\";
    } else {
      out.append(iText.substr(i, length));
    }
    i += length;
    count += iCountBytes ? length : 1;
  }
  return out;
}

}  // namespace

std::string ShownInput(std::string_view iText) {
  // The size test counts bytes while Escaped counts characters: 150 two-byte characters (300
  // bytes) take the escaping path, yet are not cut.
  bool plain = iText.size() <= kShownInputMax;
  for (std::size_t i = 0; plain && i < iText.size();) {
    std::size_t length = Utf8Length(iText, i);
    plain = length != 0 && !IsControl(static_cast<unsigned char>(iText[i]));
    // A length of 0 does not advance, but plain is then false and ends the loop.
    i += length;
  }
  return plain ? std::string(iText) : Escaped(iText, true, kShownInputMax, false);
}

std::string ShownLine(std::string_view iLine, std::size_t iMax) {
  return Escaped(iLine, false, iMax, true);
}

std::string Utf8(const ZEQUnicodeString& iText) { return iText.ConvertToChar().Std(); }

const char* FlagText(unsigned char iFlag) { return iFlag ? "TRUE" : "FALSE"; }

// An empty text, or one of commas and blanks alone, gives an empty list. The items are copies and
// do not depend on iText.
std::vector<std::string> SplitList(std::string_view iText) {
  std::vector<std::string> items;
  while (true) {
    std::size_t comma = iText.find(',');
    std::string_view item = Trim(iText.substr(0, comma));
    if (!item.empty()) items.emplace_back(item);
    // The test comes after the item is stored, because the text behind the last comma is an item
    // too.
    if (comma == std::string_view::npos) break;
    iText.remove_prefix(comma + 1);
  }
  return items;
}

std::string Join(const std::vector<std::string>& iItems, std::string_view iSeparator) {
  std::string out;
  for (std::size_t i = 0; i < iItems.size(); ++i) {
    if (i > 0) out += iSeparator;
    out += iItems[i];
  }
  return out;
}

// std::from_chars takes a leading '-' but no '+', so the plus is removed first. Blanks are
// refused, as are a lone "+" and a number too large for long.
std::optional<long> ParseInteger(std::string_view iText) {
  if (iText.empty()) return std::nullopt;
  if (iText.front() == '+') {
    iText.remove_prefix(1);
    if (!iText.empty() && iText.front() == '-') return std::nullopt;  // "+-1" has two signs
  }
  long value = 0;
  auto [end, error] = std::from_chars(iText.data(), iText.data() + iText.size(), value);
  // The end test refuses trailing text: "12a" parses as 12 but stops before the 'a'.
  if (error != std::errc() || end != iText.data() + iText.size()) return std::nullopt;
  return value;
}

bool EqualsIgnoringCase(std::string_view iA, std::string_view iB) {
  if (iA.size() != iB.size()) return false;
  for (std::size_t i = 0; i < iA.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(iA[i])) !=
        std::tolower(static_cast<unsigned char>(iB[i]))) {
      return false;
    }
  }
  return true;
}

// A number is settled before any name is tried, so "7" fails at once. It is returned without
// consulting the table, which holds only while the enumerators run from 0 to 5.
std::optional<int> ParseCoreType(std::string_view iText) {
  iText = Trim(iText);
  if (auto number = ParseInteger(iText)) {
    if (*number < 0 || *number > 5) return std::nullopt;
    return static_cast<int>(*number);
  }
  constexpr std::string_view kEnumPrefix = "ZEQPLMCoreType_";
  for (const CoreTypeName& core : kCoreTypes) {
    if (EqualsIgnoringCase(iText, core.identifier) || EqualsIgnoringCase(iText, core.shortName)) {
      return core.value;
    }
    // Requiring more than the prefix leaves at least one character to compare with the short name,
    // so "zeqplmcoretype_port" matches Port and the bare prefix matches nothing.
    if (iText.size() > kEnumPrefix.size() &&
        EqualsIgnoringCase(iText.substr(0, kEnumPrefix.size()), kEnumPrefix) &&
        EqualsIgnoringCase(iText.substr(kEnumPrefix.size()), core.shortName)) {
      return core.value;
    }
  }
  return std::nullopt;
}

std::string CoreTypeIdentifier(int iValue) {
  for (const CoreTypeName& core : kCoreTypes) {
    if (core.value == iValue) return core.identifier;
  }
  return "";
}

namespace {

// Counts the insertions, deletions and substitutions that turn iA into iB, keeping two rows of the
// table instead of all. Swapped neighbours cost two edits: "Prot" and "Port" are 2 apart.
std::size_t FoldedDistance(std::string_view iA, std::string_view iB) {
  auto fold = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  std::vector<std::size_t> previous(iB.size() + 1), current(iB.size() + 1);
  // Row 0: reaching the first j characters from an empty word takes j insertions.
  for (std::size_t j = 0; j <= iB.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= iA.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= iB.size(); ++j) {
      std::size_t substitute = previous[j - 1] + (fold(iA[i - 1]) == fold(iB[j - 1]) ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitute});
    }
    // After the swap the finished row is in previous, which is also where the result is read; an
    // empty iA leaves row 0 there.
    std::swap(previous, current);
  }
  return previous[iB.size()];
}

}  // namespace

std::string NearMiss(std::string_view iWord, const std::vector<std::string>& iKnown) {
  constexpr std::size_t kMostEdits = 2;
  // This pass runs over the whole list first, so a name that differs in letter case alone wins
  // even when other names are close.
  for (const std::string& known : iKnown) {
    if (EqualsIgnoringCase(iWord, known)) return known;
  }
  std::string best;
  std::size_t bestDistance = kMostEdits + 1;
  bool tie = false;
  for (const std::string& known : iKnown) {
    // The distance is at least the difference of lengths: a long word (a
    // pasted file, say) is not compared at all.
    std::size_t longer = std::max(known.size(), iWord.size());
    if (longer - std::min(known.size(), iWord.size()) > kMostEdits) continue;
    std::size_t distance = FoldedDistance(iWord, known);
    // Keeps short words from matching almost anything: "Prot" for "Port" is refused (2 * 2 >= 4),
    // while "Instnce" for "Instance" is accepted (1 * 2 < 8).
    if (distance * 2 >= longer) continue;
    if (distance < bestDistance) {
      best = known;
      bestDistance = distance;
      tie = false;
    } else if (distance == bestDistance && known != best) {
      tie = true;
    }
  }
  return tie ? "" : best;
}

std::string DidYouMean(std::string_view iWord, const std::vector<std::string>& iKnown) {
  std::string nearest = NearMiss(iWord, iKnown);
  if (nearest.empty()) return "";
  return "; did you mean '" + nearest + "'?";
}

}  // namespace zeqimm
