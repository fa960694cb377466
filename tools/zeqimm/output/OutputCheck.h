// OutputCheck notices output that never reached its destination (a full
// disk, a closed pipe). While one exists, std::cout writes through it into
// C's stdout, in order with what the platform's traces write there, and the
// first failed write keeps its reason. Made once, by the command line, on
// the stack; it puts std::cout's own buffer back when it goes.
#ifndef ZEQIMM_TOOL_OUTPUT_CHECK_H
#define ZEQIMM_TOOL_OUTPUT_CHECK_H

#include <streambuf>

#include "output/ToolError.h"

namespace zeqimm {

class OutputCheck : public std::streambuf {
 public:
  OutputCheck();
  ~OutputCheck() override;
  OutputCheck(const OutputCheck&) = delete;
  OutputCheck& operator=(const OutputCheck&) = delete;

  // Flushes standard output; when anything was lost, reports "cannot write
  // output: <reason>" and gives iLostStatus unless iStatus already says
  // worse. Otherwise gives iStatus. A command whose status 1 means a result
  // (differences, problems) passes kExitError, so that lost output never
  // reads as one.
  int Finish(int iStatus, int iLostStatus = kExitProblems);
  // Whether a write failed (known once Finish ran).
  bool Lost() const { return _Error != 0; }

 protected:
  int_type overflow(int_type iChar) override;
  std::streamsize xsputn(const char* iText, std::streamsize iCount) override;
  int sync() override;

 private:
  void Failed();

  std::streambuf* _pPrevious;
  int _Error = 0;  // errno of the first failed write, -1 when it left none
};

}  // namespace zeqimm

#endif
