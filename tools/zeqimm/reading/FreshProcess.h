// FreshProcess runs a piece of work in a child process forked from this one,
// so that the library's process-wide state (the visibility cache above all)
// is the caller's as it is now and is left untouched by the work: the
// comparison reads each state's tree and reasons this way, and the order
// check asks a type's first and later answers. Holds nothing.
#ifndef ZEQIMM_TOOL_FRESH_PROCESS_H
#define ZEQIMM_TOOL_FRESH_PROCESS_H

#include <functional>
#include <string>

namespace zeqimm {

class FreshProcess {
 public:
  // Runs iWork in a fresh child and gives what it returned in oResult;
  // false when the child could not start or failed.
  static bool InFreshProcess(const std::function<std::string()>& iWork, std::string& oResult);

  // Writes all of iText to iFd; false on a failed write.
  static bool WriteAll(int iFd, const std::string& iText);
  // Reads iFd until end of file.
  static std::string ReadAll(int iFd);
};

}  // namespace zeqimm

#endif  // ZEQIMM_TOOL_FRESH_PROCESS_H
