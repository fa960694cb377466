// The tool's exit statuses and its one-line error report on standard error.
#ifndef ZEQIMM_TOOL_TOOL_ERROR_H
#define ZEQIMM_TOOL_TOOL_ERROR_H

#include <string>

namespace zeqimm {

inline constexpr int kExitOk = 0;
inline constexpr int kExitProblems = 1;  // check-catalogs found problems, a script had errors
inline constexpr int kExitError = 2;     // the command could not do its work

// Writes "zeqimm: <iMessage>" on standard error (after flushing standard
// output, so that the two stay in order) and gives kExitError.
int ReportError(const std::string& iMessage);

}  // namespace zeqimm

#endif
