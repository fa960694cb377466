/*
 * Writes the error line, then returns the status a command can exit with.
 */
#include "output/ToolError.h"

#include <iostream>

namespace zeqimm {

int ReportError(const std::string& iMessage) {
  std::cout.flush();
  std::cerr << "zeqimm: " << iMessage << '\n';
  std::cerr.flush();
  return kExitError;
}

}  // namespace zeqimm
