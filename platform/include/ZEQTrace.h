// ZEQTrace is a named trace that a library writes with printf-style formats.
// Its mode is fixed at construction: 0 writes nothing, any other mode writes
// to the output named at construction: "STDERR", "STDOUT", or a file path
// (appended to). The size argument is the initial capacity of the line
// buffer; longer lines are written whole.
//
// The format is always a literal of the caller: values travel as arguments.
#ifndef ZEQ_TRACE_H
#define ZEQ_TRACE_H

#include <cstdio>
#include <string>

#include "ZEQTypes.h"

using ZEQTraMode = int;

class ZEQPLATFORM_API ZEQTrace {
 public:
  ZEQTrace(const char* iName, const char* iDescription, ZEQTraMode iMode, const char* iOutput,
           int iSize);
  ~ZEQTrace();
  ZEQTrace(const ZEQTrace&) = delete;
  ZEQTrace& operator=(const ZEQTrace&) = delete;

  void TraPrint(const char* iFormat, ...) const __attribute__((format(printf, 2, 3)));

  const char* GetName() const;
  const char* GetDescription() const;
  ZEQTraMode GetMode() const;
  const char* GetOutput() const;
  int GetSize() const;

  // Number of ZEQTrace objects alive in the process (tests use it to see
  // that a module's trace is destroyed at unload).
  static int LiveTraceCount();

 private:
  std::string _Name;
  std::string _Description;
  ZEQTraMode _Mode;
  std::string _Output;
  int _Size;
  std::FILE* _pFile;  // owned when the output is a file path
};

#endif
