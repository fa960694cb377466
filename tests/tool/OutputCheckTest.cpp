// Output that never reaches standard output: the status the command ends
// with, in a child process whose standard output is /dev/full.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "output/OutputCheck.h"
#include "output/ToolError.h"

namespace {

// Writes iText through an OutputCheck onto /dev/full (or nowhere for an
// empty text) and exits with what Finish gives.
[[noreturn]] void RunOnFullDisk(const std::string& iText, int iStatus, int iLostStatus) {
  __fpurge(stdout);  // what the test runner left buffered is not this output
  int full = ::open("/dev/full", O_WRONLY);
  if (full < 0 || ::dup2(full, STDOUT_FILENO) < 0) std::_Exit(99);
  int status = 0;
  {
    zeqimm::OutputCheck output;
    std::cout << iText;
    status = output.Finish(iStatus, iLostStatus);
  }
  std::_Exit(status);
}

TEST(OutputCheckTest, LostOutputGivesTheCommandsLostStatusUnlessItsOwnIsWorse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  using zeqimm::kExitError;
  using zeqimm::kExitOk;
  using zeqimm::kExitProblems;
  struct Case {
    const char* text;
    int status;
    int lostStatus;
    int exit;
  };
  const Case cases[] = {
      {"listing\n", kExitOk, kExitProblems, kExitProblems},
      {"listing\n", kExitError, kExitProblems, kExitError},      // a failure keeps its 2
      {"differences\n", kExitProblems, kExitError, kExitError},  // never reads as a finding
      {"same\n", kExitOk, kExitError, kExitError},
      {"trouble\n", kExitError, kExitError, kExitError},
      {"", kExitProblems, kExitError, kExitProblems},  // nothing written: nothing lost
      {"", kExitOk, kExitError, kExitOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text '") + c.text + "', status " + std::to_string(c.status) +
                 ", lost " + std::to_string(c.lostStatus));
    const char* message = c.text[0] != '\0' ? "zeqimm: cannot write output: No space left" : "";
    EXPECT_EXIT(RunOnFullDisk(c.text, c.status, c.lostStatus), ::testing::ExitedWithCode(c.exit),
                message);
  }
}

}  // namespace
