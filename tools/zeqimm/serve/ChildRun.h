// ChildRun runs this program again, in a process of its own, with other
// arguments, and collects what it writes. The server uses it for the
// commands whose answer depends on starting from a fresh library state
// (explain, check-catalogs), so that they run exactly as on the command
// line. No shell is involved: the arguments go to the program as they are.
#ifndef ZEQIMM_TOOL_CHILD_RUN_H
#define ZEQIMM_TOOL_CHILD_RUN_H

#include <string>
#include <vector>

namespace zeqimm {

struct ChildResult {
  bool ran = false;     // false: the process could not be started or was stopped
  int exitStatus = -1;  // its exit status when it ended normally
  std::string out, err;
  std::string problem;  // why it did not run or end normally
};

class ChildRun {
 public:
  // Runs this program with iArguments (without the program name) and waits
  // for it, at most iTimeoutSeconds; a child still running then is killed.
  static ChildResult Self(const std::vector<std::string>& iArguments, int iTimeoutSeconds);

  // The path of this program, as the kernel knows it.
  static std::string ProgramPath();
};

}  // namespace zeqimm

#endif
