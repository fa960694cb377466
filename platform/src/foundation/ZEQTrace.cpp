/*
 * Formats printf-style lines and offers each one to ZEQTraceSink first, using the trace's own
 * output only when no sink is installed. That output is stderr, stdout, or a file opened in append
 * mode at construction and held until destruction. A trace whose mode is 0 opens no file and
 * prints nothing.
 */
#include "ZEQTrace.h"

#include <cstdarg>
#include <string_view>
#include <vector>

#include "ZEQTraceSink.h"

namespace {

int g_LiveTraces = 0;

constexpr int kMinBuffer = 256;

const char* OrEmpty(const char* iText) { return iText ? iText : ""; }

bool IsStandardStream(const std::string& iOutput) {
  return iOutput == "STDERR" || iOutput == "STDOUT";
}

}  // namespace

ZEQTrace::ZEQTrace(const char* iName, const char* iDescription, ZEQTraMode iMode,
                   const char* iOutput, int iSize)
    : _Name(OrEmpty(iName)),
      _Description(OrEmpty(iDescription)),
      _Mode(iMode),
      _Output(iOutput && *iOutput ? iOutput : "STDERR"),
      _Size(iSize),
      _pFile(nullptr) {
  ++g_LiveTraces;
  // A trace that is off never creates its file. A file that cannot be opened
  // leaves the trace silent rather than failing its owner.
  if (_Mode != 0 && !IsStandardStream(_Output)) _pFile = std::fopen(_Output.c_str(), "a");
}

ZEQTrace::~ZEQTrace() {
  if (_pFile != nullptr) std::fclose(_pFile);
  --g_LiveTraces;
}

void ZEQTrace::TraPrint(const char* iFormat, ...) const {
  if (_Mode == 0 || iFormat == nullptr) return;

  // The configured size can only raise the starting capacity: 100 or a negative value gives 256,
  // 1000 gives 1000.
  std::vector<char> buffer(static_cast<std::size_t>(_Size > kMinBuffer ? _Size : kMinBuffer));
  va_list args;
  va_start(args, iFormat);
  // The first vsnprintf uses up args, so a second pass needs a copy taken beforehand. A line of
  // 300 characters in a 256-byte buffer returns 300; the buffer grows to 301, for the NUL, and is
  // filled again from retry.
  va_list retry;
  va_copy(retry, args);
  int length = std::vsnprintf(buffer.data(), buffer.size(), iFormat, args);
  va_end(args);
  if (length >= 0 && static_cast<std::size_t>(length) >= buffer.size()) {
    buffer.resize(static_cast<std::size_t>(length) + 1);
    length = std::vsnprintf(buffer.data(), buffer.size(), iFormat, retry);
  }
  va_end(retry);
  if (length < 0) return;

  std::string_view text(buffer.data(), static_cast<std::size_t>(length));
  if (ZEQTraceSink::Deliver(_Name, text)) return;

  std::FILE* out = _pFile;
  if (_Output == "STDERR") out = stderr;
  if (_Output == "STDOUT") out = stdout;
  // Still null here when the output names a file that could not be opened.
  if (out == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
}

const char* ZEQTrace::GetName() const { return _Name.c_str(); }
const char* ZEQTrace::GetDescription() const { return _Description.c_str(); }
ZEQTraMode ZEQTrace::GetMode() const { return _Mode; }
const char* ZEQTrace::GetOutput() const { return _Output.c_str(); }
int ZEQTrace::GetSize() const { return _Size; }

int ZEQTrace::LiveTraceCount() { return g_LiveTraces; }
