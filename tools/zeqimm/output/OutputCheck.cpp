/*
 * Stands in as std::cout's buffer and passes everything to C's stdout, holding no text itself:
 * single characters arrive in overflow, runs in xsputn and flushes in sync. Each of them notes a
 * failure through Failed, and Finish turns the noted error into a message and an exit status.
 */
#include "output/OutputCheck.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "output/ToolError.h"

namespace zeqimm {

OutputCheck::OutputCheck() : _pPrevious(std::cout.rdbuf(this)) {}

OutputCheck::~OutputCheck() { std::cout.rdbuf(_pPrevious); }

void OutputCheck::Failed() {
  // Only the first failure is kept, as later ones may merely follow from it.
  if (_Error == 0) _Error = errno != 0 ? errno : -1;
}

OutputCheck::int_type OutputCheck::overflow(int_type iChar) {
  // An end-of-file argument carries no character; not_eof reports success without writing.
  if (traits_type::eq_int_type(iChar, traits_type::eof())) return traits_type::not_eof(iChar);
  // Cleared so that an old error is not taken for this write's reason.
  errno = 0;
  if (std::fputc(traits_type::to_char_type(iChar), stdout) == EOF) {
    Failed();
    return traits_type::eof();
  }
  return iChar;
}

std::streamsize OutputCheck::xsputn(const char* iText, std::streamsize iCount) {
  errno = 0;
  std::size_t written = std::fwrite(iText, 1, static_cast<std::size_t>(iCount), stdout);
  if (written != static_cast<std::size_t>(iCount)) Failed();
  return static_cast<std::streamsize>(written);
}

int OutputCheck::sync() {
  errno = 0;
  if (std::fflush(stdout) == 0) return 0;
  Failed();
  return -1;
}

int OutputCheck::Finish(int iStatus, int iLostStatus) {
  std::cout.flush();
  // Called directly too, since std::cout may skip its flush once it has failed.
  sync();
  // Writes of the traces to stdout go around this buffer.
  if (_Error == 0 && std::ferror(stdout)) _Error = -1;
  if (_Error == 0) return iStatus;
  std::string reason = _Error > 0 ? std::strerror(_Error) : "write error";
  std::cerr << "zeqimm: cannot write output: " << reason << '\n' << std::flush;
  // The higher status wins: with iLostStatus 1, a status of 0 becomes 1 and a 2 stays 2.
  return iStatus > iLostStatus ? iStatus : iLostStatus;
}

}  // namespace zeqimm
