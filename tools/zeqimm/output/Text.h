// Text helpers shared by the tool's commands: return codes by name, quoting,
// list splitting and the core type enumerators. Pure functions, no state.
#ifndef ZEQIMM_TOOL_TEXT_H
#define ZEQIMM_TOOL_TEXT_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZEQTypes.h"
#include "ZEQUnicodeString.h"

namespace zeqimm {

// "S_OK", "S_FALSE", "E_FAIL", ... or "0x%08X" for any other code.
std::string HResultName(HRESULT iHr);

// The text between double quotes, with \" \\ \n \t and other control bytes
// escaped, so that every output stays on one line.
std::string Quote(std::string_view iText);

// Text from input (a name, an argument, a file name) as the tool's lines show
// it: unchanged when it is printable UTF-8 of at most kShownInputMax bytes;
// else with each control byte, byte that is not UTF-8 and backslash escaped
// (\xHH, \\) and cut after kShownInputMax characters ("...").
inline constexpr std::size_t kShownInputMax = 200;
std::string ShownInput(std::string_view iText);

// A whole line for a terminal: each control byte and byte that is not UTF-8
// escaped as \xHH, the line cut after iMax bytes ("...").
std::string ShownLine(std::string_view iLine, std::size_t iMax);

// The longest error or warning line the tool prints, in bytes: each quoted
// input is cut well before, this bounds what else a message may hold.
inline constexpr std::size_t kLongestLine = 4096;

std::string Utf8(const ZEQUnicodeString& iText);

// "TRUE" or "FALSE", as the library's traces write a flag.
const char* FlagText(unsigned char iFlag);

// Splits "a, b,c" at commas; blanks around items are dropped, empty items
// too.
std::vector<std::string> SplitList(std::string_view iText);

std::string Join(const std::vector<std::string>& iItems, std::string_view iSeparator);

// Whole-text decimal integer (optional sign).
std::optional<long> ParseInteger(std::string_view iText);

// A core type enumerator from its number (0 to 5), its identifier
// ("PLMCoreReference"), its short name ("Reference") or its enumerator name
// ("ZEQPLMCoreType_Reference"); names ignore letter case.
std::optional<int> ParseCoreType(std::string_view iText);

// The identifier of core type enumerator iValue, "" outside 0 to 5.
std::string CoreTypeIdentifier(int iValue);

bool EqualsIgnoringCase(std::string_view iA, std::string_view iB);

// The one name of iKnown that iWord most likely misspells: the same name in
// other letter case, else the nearest within two edits (letter case aside)
// and fewer than half its length; "" when none is, or two are equally near.
std::string NearMiss(std::string_view iWord, const std::vector<std::string>& iKnown);

// "; did you mean 'NAME'?" for NearMiss, "" without one.
std::string DidYouMean(std::string_view iWord, const std::vector<std::string>& iKnown);

}  // namespace zeqimm

#endif
