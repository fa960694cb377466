// The command line every command shares, over two small commands of its
// own: where shared options may go, which command runs with what, and the
// one-line message and status of each kind of mistake.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

// A command with a value option, a number option, a flag and a required
// positional, recording what it was given.
class CountCommand {
 public:
  // CLI11 keeps references to the members bound here and writes to them while parsing, so the
  // command must stay at its address for as long as the tool is used.
  explicit CountCommand(CLI::App& ioTool) {
    _pCommand = ioTool.add_subcommand("count", "Counts");
    _pCommand->add_option("--model", model)->type_name("FILE");
    _pCommand->add_option("--times", times)->type_name("N");
    _pCommand->add_flag("--loud", loud);
    _pCommand->add_option("WHAT", what)->required();
  }
  bool Selected() const { return _pCommand->parsed(); }
  int Run() {
    ran = true;
    return 0;
  }

  std::string model, what;
  long times = 0;
  bool loud = false, ran = false;

 private:
  CLI::App* _pCommand;
};

// Shares --model with the other command and returns 3, a status that differs both from success (0)
// and from a mistake on the command line (2), so a test can tell that it was passed through.
class IdleCommand {
 public:
  explicit IdleCommand(CLI::App& ioTool) {
    _pCommand = ioTool.add_subcommand("idle", "Does nothing");
    _pCommand->add_option("--model", model)->type_name("FILE");
  }
  bool Selected() const { return _pCommand->parsed(); }
  int Run() {
    ran = true;
    return 3;
  }

  std::string model;
  bool ran = false;

 private:
  // Owned by the tool's CLI::App, so it is not deleted here.
  CLI::App* _pCommand;
};

struct Outcome {
  int status;
  std::string out, err;
};

// The order of the members matters: line has to be constructed first, because both commands
// register with line.Tool() in their constructors. Parsed values and the ran flags stay in the
// object, so the tests use a new Tool for each command line.
struct Tool {
  zeqimm::CommandLine line{"test tool"};
  CountCommand count{line.Tool()};
  IdleCommand idle{line.Tool()};
  Tool() {
    line.Add(count);
    line.Add(idle);
  }
  Outcome Run(const std::vector<std::string>& iArguments) {
    // googletest allows one capture per stream at a time, so both are read back before Run
    // returns; otherwise the next Run could not start its own.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = line.Run(iArguments);
    std::string out = testing::internal::GetCapturedStdout();
    return {status, out, testing::internal::GetCapturedStderr()};
  }
};

TEST(CommandLineTest, SharedOptionsGoBeforeOrAfterTheCommand) {
  // The option is declared on the subcommand, yet the first two lines give it ahead of the
  // command's name. Its value must still reach count.model, in the separate form as well as with
  // an equals sign.
  const std::vector<std::vector<std::string>> lines = {
      {"--model", "m.json", "count", "x"},
      {"--model=m.json", "count", "x"},
      {"count", "--model", "m.json", "x"},
      {"count", "x", "--model=m.json"},
  };
  for (const std::vector<std::string>& arguments : lines) {
    Tool tool;
    Outcome outcome = tool.Run(arguments);
    EXPECT_EQ(outcome.status, 0) << arguments.front() << outcome.err;
    EXPECT_TRUE(tool.count.ran);
    EXPECT_FALSE(tool.idle.ran);
    EXPECT_EQ(tool.count.model, "m.json") << arguments.front();
    EXPECT_EQ(tool.count.what, "x");
  }
}

TEST(CommandLineTest, TheChosenCommandRunsWithItsValuesAndGivesTheStatus) {
  Tool tool;
  // "-3" must be read as the value of --times although it starts with a dash, and "--" ends the
  // options so that "-x" becomes WHAT.
  Outcome outcome = tool.Run({"--color", "never", "count", "--times", "-3", "--loud", "--", "-x"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(tool.count.times, -3);
  EXPECT_TRUE(tool.count.loud);
  EXPECT_EQ(tool.count.what, "-x");

  Tool other;
  EXPECT_EQ(other.Run({"idle"}).status, 3);
  EXPECT_TRUE(other.idle.ran);
  EXPECT_FALSE(other.count.ran);
}

TEST(CommandLineTest, VersionAndHelpSucceedWithoutRunningACommand) {
  // The second line lacks the required WHAT and still succeeds, so a request for the version takes
  // precedence over the missing argument. The help request below does the same.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--version"}, {"count", "--version"}}) {
    Tool tool;
    Outcome outcome = tool.Run(arguments);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, std::string("zeqimm ") + ZEQIMM_VERSION + "\n");
    EXPECT_FALSE(tool.count.ran);
  }
  Tool tool;
  Outcome help = tool.Run({"count", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--times"), std::string::npos);
  // Help that was asked for goes to standard output, with nothing on the error stream.
  EXPECT_EQ(help.err, "");
  EXPECT_FALSE(tool.count.ran);
}

TEST(CommandLineTest, EachMistakeIsOneLineAndStatusTwo) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // The hint depends on where the mistake is met: before a command is chosen it names the general
  // help, afterwards that of the command. An unknown option is reported without its value, so
  // "--frob=1" gives '--frob'. An option that follows one still lacking its value is not taken as
  // that value: in "--times --loud x" the message is about --times, unlike the number -3, which is
  // accepted.
  const Case cases[] = {
      {{}, "no command given (see zeqimm --help)"},
      {{"--model", "m.json"}, "no command given (see zeqimm --help)"},
      {{"frobnicate"}, "unknown command 'frobnicate' (see zeqimm --help)"},
      {{"--frob", "count", "x"}, "unknown option '--frob' (see zeqimm --help)"},
      {{"--model"}, "option '--model' needs a value (see zeqimm --help)"},
      {{"--model", "--color", "never", "count"},
       "option '--model' needs a value (see zeqimm --help)"},
      {{"count", "x", "--frob"}, "unknown option '--frob' (see zeqimm count --help)"},
      {{"count", "x", "--frob=1"}, "unknown option '--frob' (see zeqimm count --help)"},
      {{"count", "x", "--times"}, "option '--times' needs a value (see zeqimm count --help)"},
      {{"count", "--times", "--loud", "x"},
       "option '--times' needs a value (see zeqimm count --help)"},
      {{"count", "x", "--times", "lots"},
       "option '--times': 'lots' is not a number (see zeqimm count --help)"},
      {{"count", "x", "--times=3x"},
       "option '--times': '3x' is not a number (see zeqimm count --help)"},
      {{"count"}, "missing WHAT (see zeqimm count --help)"},
      {{"idle", "extra"}, "unexpected argument 'extra' (see zeqimm idle --help)"},
      {{"count", "x", "--color", "pink"},
       "option '--color': 'pink' is not one of auto, always, never (see zeqimm count --help)"},
      {{"count", "x", "--loud=maybe"},
       "option '--loud': 'maybe' is not a valid value (see zeqimm count --help)"},
  };
  for (const Case& c : cases) {
    Tool tool;
    Outcome outcome = tool.Run(c.arguments);
    // front() on an empty vector is undefined, and the first case has no arguments.
    std::string shown = c.arguments.empty() ? "(nothing)" : c.arguments.front();
    EXPECT_EQ(outcome.status, 2) << shown;
    EXPECT_EQ(outcome.out, "") << shown;
    EXPECT_FALSE(tool.count.ran || tool.idle.ran) << shown;
    // Comparing the whole error text, with its single line end, also rules out any extra output
    // such as a usage text.
    EXPECT_EQ(outcome.err, "zeqimm: " + c.message + "\n") << shown;
  }
}

}  // namespace
