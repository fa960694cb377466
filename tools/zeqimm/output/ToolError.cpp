#include "output/ToolError.h"

#include <iostream>

#include "output/Text.h"

namespace zeqimm {

int ReportError(const std::string& iMessage) {
  std::cout.flush();
  // Whatever input the message quotes, it stays one line of text.
  std::cerr << "zeqimm: " << ShownLine(iMessage, kLongestLine) << '\n';
  std::cerr.flush();
  return kExitError;
}

}  // namespace zeqimm
