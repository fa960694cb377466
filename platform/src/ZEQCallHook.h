// Every platform operation of the stand-in starts with ZEQEnterCall: it counts
// the call, writes it to the journal when the journal is on, and tells the
// operation whether an injected fault replaces its work. While the journal is
// off and no fault is set this is one increment and one branch.
#ifndef ZEQ_CALL_HOOK_H
#define ZEQ_CALL_HOOK_H

#include <initializer_list>
#include <string>
#include <string_view>

#include "ZEQString.h"
#include "ZEQTypes.h"
#include "ZEQUnicodeString.h"

namespace zeq_internal {

struct ZEQCallOutcome {
  enum class Kind { Proceed, Fail, Empty };
  Kind kind = Kind::Proceed;
  HRESULT hr = S_OK;

  bool Proceed() const { return kind == Kind::Proceed; }
  bool Fail() const { return kind == Kind::Fail; }
  bool Empty() const { return kind == Kind::Empty; }
};

// True while the journal is on or a fault rule is set.
ZEQPLATFORM_API extern bool g_HookActive;
ZEQPLATFORM_API extern long g_TotalCalls;

ZEQPLATFORM_API ZEQCallOutcome EnterSlow(const char* iOperation,
                                         std::initializer_list<std::string> iArguments);

inline std::string ToText(const char* iText) { return iText ? iText : "null"; }
inline std::string ToText(const std::string& iText) { return iText; }
inline std::string ToText(std::string_view iText) { return std::string(iText); }
inline std::string ToText(const ZEQString& iText) { return iText.Std(); }
inline std::string ToText(const ZEQString* iText) { return iText ? iText->Std() : "null"; }
inline std::string ToText(const ZEQUnicodeString& iText) { return iText.ConvertToChar().Std(); }
inline std::string ToText(int iValue) { return std::to_string(iValue); }
inline std::string ToText(long iValue) { return std::to_string(iValue); }
inline std::string ToText(short iValue) { return std::to_string(iValue); }
inline std::string ToText(unsigned char iValue) { return std::to_string(iValue); }

// An argument whose text is worked out only when the journal or a fault rule
// needs it, so that a call with the hook off builds no string.
template <class F>
struct ZEQLazyText {
  F make;
};
template <class F>
ZEQLazyText<F> Lazy(F iMake) {
  return {iMake};
}
template <class F>
std::string ToText(const ZEQLazyText<F>& iText) {
  return iText.make();
}

template <class... A>
ZEQCallOutcome ZEQEnterCall(const char* iOperation, const A&... iArguments) {
  ++g_TotalCalls;
  if (!g_HookActive) return {};
  return EnterSlow(iOperation, {ToText(iArguments)...});
}

}  // namespace zeq_internal

#endif
