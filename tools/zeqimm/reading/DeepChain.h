// DeepChain finds the deepest parent chain of a model's dictionary types and
// says, before a command lists types, when it is deep enough to make that
// slow: the check of a type walks its chain up to the top, so listing every
// type of a chain D steps deep checks about D*D/2 ancestors, and those calls
// are the library's to make. Reads the model only; owns nothing.
#ifndef ZEQIMM_TOOL_DEEP_CHAIN_H
#define ZEQIMM_TOOL_DEEP_CHAIN_H

#include <string>

#include "ZEQModel.h"

namespace zeqimm {

struct DeepestChain {
  std::string bottom;  // the dictionary type at its foot
  std::string top;     // the one without a parent where it ends
  long steps = 0;      // parent steps from bottom to top
  // Ancestors checked when every dictionary type is checked once: the sum
  // of the steps of each one's chain.
  long long work = 0;
};

class DeepChain {
 public:
  // A chain this many steps deep makes a listing take a second or more.
  static constexpr long kSlowSteps = 1500;
  // Measured: about a million ancestors checked a second.
  static constexpr long long kChecksPerSecond = 1000000;

  static DeepestChain Find(const ZEQModel& iModel);
  // The warning for iChain (without the "zeqimm: warning: " prefix); "" when
  // it is not deep enough to matter.
  static std::string Warning(const DeepestChain& iChain);
  // Writes the warning on standard error now (unless --quiet), and then has
  // every progress line drawn at once, since a single library call may run
  // for minutes.
  static void WarnIfSlow(const ZEQModel& iModel);
};

}  // namespace zeqimm

#endif
