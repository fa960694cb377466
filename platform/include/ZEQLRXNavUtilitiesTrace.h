// The platform's navigation trace. It is on when the variable
// "ZEQ_LRXNAV_TRACE" is defined when first asked (any value), or when a
// program switches it on with SetEnabled. Lines go to standard error, or to
// the sink of ZEQTraceSink under the trace name "LRXNav".
//
// Line forms (one line each):
//   "TRACE <text>"                  TrqTrace
//   "VAL <label><value>"            TrqTraceVal
//   "IN <function> <text>"          TrqTraceINVal
//   "OUT <function> <text>"         TrqTraceOUTVal
#ifndef ZEQ_LRXNAV_UTILITIES_TRACE_H
#define ZEQ_LRXNAV_UTILITIES_TRACE_H

#include "ZEQTypes.h"

class ZEQPLATFORM_API ZEQLRXNavUtilitiesTrace {
 public:
  // Non-null while the trace is on.
  static ZEQLRXNavUtilitiesTrace* GetLRXNavTrace();
  static void SetEnabled(bool iEnabled);

  static void TrqTrace(const char* iText);
  static void TrqTraceVal(const char* iLabel, const char* iValue);
  static void TrqTraceINVal(const char* iFunction, const char* iText);
  static void TrqTraceOUTVal(const char* iFunction, const char* iText);

  // "S_OK", "S_FALSE", "E_FAIL", "E_INVALIDARG", "E_NOTIMPL", ... and
  // "0x%08X" for any other code. The text is static.
  static const char* ConvertHRESULTToChar(HRESULT iHr);
};

#endif
