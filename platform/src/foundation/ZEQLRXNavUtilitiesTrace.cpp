#include "ZEQLRXNavUtilitiesTrace.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ZEQTraceSink.h"

namespace {

enum class State { Unknown, On, Off };

State g_State = State::Unknown;

ZEQLRXNavUtilitiesTrace g_Instance;

// The variable is read directly, not through ZEQGetEnv, so that asking
// whether the trace is on never shows up among the platform calls a test
// counts or faults.
bool IsOn() {
  if (g_State == State::Unknown) {
    g_State = std::getenv("ZEQ_LRXNAV_TRACE") != nullptr ? State::On : State::Off;
  }
  return g_State == State::On;
}

const char* OrNull(const char* iText) { return iText ? iText : "(null)"; }

// Texts are appended, never used as a format, so '%' in a value is harmless.
void WriteLine(std::string iLine) {
  iLine += '\n';
  if (ZEQTraceSink::Deliver("LRXNav", iLine)) return;
  std::fwrite(iLine.data(), 1, iLine.size(), stderr);
}

}  // namespace

ZEQLRXNavUtilitiesTrace* ZEQLRXNavUtilitiesTrace::GetLRXNavTrace() {
  return IsOn() ? &g_Instance : nullptr;
}

void ZEQLRXNavUtilitiesTrace::SetEnabled(bool iEnabled) {
  g_State = iEnabled ? State::On : State::Off;
}

void ZEQLRXNavUtilitiesTrace::TrqTrace(const char* iText) {
  if (!IsOn()) return;
  WriteLine(std::string("TRACE ") + OrNull(iText));
}

void ZEQLRXNavUtilitiesTrace::TrqTraceVal(const char* iLabel, const char* iValue) {
  if (!IsOn()) return;
  WriteLine(std::string("VAL ") + OrNull(iLabel) + OrNull(iValue));
}

void ZEQLRXNavUtilitiesTrace::TrqTraceINVal(const char* iFunction, const char* iText) {
  if (!IsOn()) return;
  WriteLine(std::string("IN ") + OrNull(iFunction) + " " + OrNull(iText));
}

void ZEQLRXNavUtilitiesTrace::TrqTraceOUTVal(const char* iFunction, const char* iText) {
  if (!IsOn()) return;
  WriteLine(std::string("OUT ") + OrNull(iFunction) + " " + OrNull(iText));
}

const char* ZEQLRXNavUtilitiesTrace::ConvertHRESULTToChar(HRESULT iHr) {
  switch (iHr) {
    case S_OK:
      return "S_OK";
    case S_FALSE:
      return "S_FALSE";
    case E_FAIL:
      return "E_FAIL";
    case E_INVALIDARG:
      return "E_INVALIDARG";
    case E_NOTIMPL:
      return "E_NOTIMPL";
    case E_NOINTERFACE:
      return "E_NOINTERFACE";
    case E_OUTOFMEMORY:
      return "E_OUTOFMEMORY";
    default:
      break;
  }
  // Overwritten by the next unnamed code, as the header says.
  static char s_Buffer[16];
  std::snprintf(s_Buffer, sizeof(s_Buffer), "0x%08X", static_cast<unsigned>(iHr));
  return s_Buffer;
}
