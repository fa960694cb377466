/*
 * Gives a script command typed access to its argument words and collects its outcome. The readers
 * check one word each and return an empty optional or false when it does not fit, after recording
 * a problem through Usage and Fail. Only the first problem is kept, so a command may read several
 * arguments before it gives up. A command that succeeds sets its result line with Result or
 * Number. The session is held by reference and must outlive the call.
 */
#include "script/ScriptCall.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "output/Text.h"
#include "script/ScriptSession.h"

namespace zeqimm {

ScriptCall::ScriptCall(ScriptSession& ioSession, std::string iCommand, std::string iUsage,
                       std::vector<ScriptWord> iArguments)
    : _Session(ioSession),
      _Command(std::move(iCommand)),
      _Usage(std::move(iUsage)),
      _Arguments(std::move(iArguments)) {}

bool ScriptCall::IsNull(std::size_t iIndex) const { return Is(iIndex, "null"); }

// A quoted word never matches a keyword, so a script can pass the text "null" in quotes as an
// ordinary value. An index past the end gives false.
bool ScriptCall::Is(std::size_t iIndex, const char* iKeyword) const {
  return iIndex < _Arguments.size() && !_Arguments[iIndex].quoted &&
         _Arguments[iIndex].text == iKeyword;
}

bool ScriptCall::Arguments(std::size_t iMin, std::size_t iMax) {
  if (_Arguments.size() >= iMin && _Arguments.size() <= iMax) return true;
  std::string expected = iMin == iMax ? std::to_string(iMin)
                         : iMax == static_cast<std::size_t>(-1)
                             ? "at least " + std::to_string(iMin)
                             : std::to_string(iMin) + " to " + std::to_string(iMax);
  return Usage("expected " + expected + " argument" + (iMax == 1 && iMin == 1 ? "" : "s") +
               ", got " + std::to_string(_Arguments.size()));
}

// On a match oForm is the position in iForms, counted from 0: with the forms a, b and c, the word
// b gives 1. Without a match oForm is left untouched, so it may be read only after true.
bool ScriptCall::Form(std::size_t iIndex, std::initializer_list<const char*> iForms,
                      std::size_t& oForm) {
  std::vector<std::string> names;
  std::size_t position = 0;
  for (const char* form : iForms) {
    if (Is(iIndex, form)) {
      oForm = position;
      return true;
    }
    names.push_back(form);
    ++position;
  }
  std::string got = iIndex < _Arguments.size() ? "'" + Text(iIndex) + "'" : "nothing";
  return Usage("expected " + (names.size() > 1 ? "one of " : std::string()) + Join(names, ", ") +
               " as argument " + std::to_string(iIndex + 1) + ", got " + got);
}

std::optional<long> ScriptCall::Long(std::size_t iIndex) {
  std::optional<long> value =
      iIndex < _Arguments.size() ? ParseInteger(Text(iIndex)) : std::nullopt;
  if (!value) {
    Usage("argument " + std::to_string(iIndex + 1) + " must be a number" +
          (iIndex < _Arguments.size() ? ", got '" + Text(iIndex) + "'" : ""));
  }
  return value;
}

std::optional<int> ScriptCall::Int(std::size_t iIndex) {
  std::optional<long> value = Long(iIndex);
  if (!value) return std::nullopt;
  // A long can be wider than an int, so the range is tested before the cast, which would otherwise
  // change the value.
  if (*value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
    Usage("argument " + std::to_string(iIndex + 1) + " is out of range");
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

std::optional<unsigned char> ScriptCall::Flag(std::size_t iIndex) {
  if (iIndex < _Arguments.size()) {
    const std::string& text = Text(iIndex);
    if (EqualsIgnoringCase(text, "TRUE") || text == "1") return 1;
    if (EqualsIgnoringCase(text, "FALSE") || text == "0") return 0;
  }
  Usage("argument " + std::to_string(iIndex + 1) + " must be TRUE or FALSE");
  return std::nullopt;
}

// Unlike in Flag, the words must match in case: "Query" is rejected.
std::optional<unsigned char> ScriptCall::Use(std::size_t iIndex) {
  if (iIndex < _Arguments.size()) {
    const std::string& text = Text(iIndex);
    if (text == "query" || text == "1") return 1;
    if (text == "filter" || text == "0") return 0;
  }
  Usage("argument " + std::to_string(iIndex + 1) + " must be query or filter");
  return std::nullopt;
}

std::optional<HRESULT> ScriptCall::Code(std::size_t iIndex) {
  if (iIndex < _Arguments.size()) {
    const std::string& text = Text(iIndex);
    for (HRESULT code :
         {S_OK, S_FALSE, E_FAIL, E_INVALIDARG, E_NOTIMPL, E_NOINTERFACE, E_OUTOFMEMORY}) {
      if (text == HResultName(code)) return code;
    }
    if (std::optional<long> number = ParseInteger(text)) return static_cast<HRESULT>(*number);
    // from_chars does not accept a 0x prefix, so parsing starts after it. The whole rest must be
    // hexadecimal and fit 32 bits: 0x80004005 passes, while 0x12g stops early and 0x100000000 is
    // too large.
    if (text.size() > 2 && text.compare(0, 2, "0x") == 0) {
      unsigned long value = 0;
      const char* end = text.data() + text.size();
      auto [stop, error] = std::from_chars(text.data() + 2, end, value, 16);
      if (error == std::errc() && stop == end && value <= 0xFFFFFFFFul) {
        // Going through 32 unsigned bits keeps the bit pattern, so codes with the top bit set come
        // out negative in a signed 32-bit HRESULT.
        return static_cast<HRESULT>(static_cast<std::uint32_t>(value));
      }
    }
  }
  Usage("argument " + std::to_string(iIndex + 1) + " must be a return code (S_OK, E_FAIL, ...)");
  return std::nullopt;
}

// Returns null after recording the problem, so the caller must test the pointer before using it.
ZEQImmMetadataEnv* ScriptCall::Env() {
  ZEQImmMetadataEnv* env = _Session.Env();
  if (env == nullptr) Fail("no environment object: construct one with new");
  return env;
}

// Later problems are dropped in favour of the first. The result is false in every case, so that a
// check can record its problem and return in one statement.
bool ScriptCall::Fail(const std::string& iProblem) {
  if (_Problem.empty()) _Problem = _Command + ": " + iProblem;
  return false;
}

bool ScriptCall::Usage(const std::string& iProblem) {
  return Fail(iProblem + " (usage: " + _Usage + ")");
}

// The code's name comes first and the outputs follow after a blank; without outputs no trailing
// blank is left.
void ScriptCall::Result(HRESULT iHr, const std::string& iOutputs) {
  _Result = HResultName(iHr);
  if (!iOutputs.empty()) _Result += " " + iOutputs;
}

void ScriptCall::Number(int iValue, const std::string& iOutputs) {
  _Result = std::to_string(iValue);
  if (!iOutputs.empty()) _Result += " " + iOutputs;
}

}  // namespace zeqimm
