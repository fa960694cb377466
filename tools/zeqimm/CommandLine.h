// CommandLine is the tool's argument handling: the table of commands, the
// options every command shares (--model, --color, --version), the checks
// that turn a bad command line into one line in the tool's own words, and
// the run of the chosen command followed by the check of standard output.
// Commands are owned by main; the table keeps references to them.
#ifndef ZEQIMM_TOOL_COMMAND_LINE_H
#define ZEQIMM_TOOL_COMMAND_LINE_H

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "output/ToolError.h"

namespace zeqimm {

class CommandLine {
 public:
  explicit CommandLine(const std::string& iDescription);

  // The parser that each command adds its subcommand to.
  CLI::App& Tool() { return _Tool; }

  // Registers a command added to Tool(): iCommand.Selected() and
  // iCommand.Run() are called after parsing. iLostStatus is its status when
  // its output cannot be written.
  template <class Command>
  void Add(Command& ioCommand, int iLostStatus = kExitProblems) {
    _Commands.push_back({[&ioCommand] { return ioCommand.Selected(); },
                         [&ioCommand] { return ioCommand.Run(); }, iLostStatus});
  }

  // Parses iArguments (without the program name), runs the chosen command
  // and gives the exit status.
  int Run(const std::vector<std::string>& iArguments);

  // What a command line means before any command runs: an exit status when
  // it is already decided (help, version, a parse error), nothing when the
  // selected command is to run.
  std::optional<int> Parse(const std::vector<std::string>& iArguments);

 private:
  struct Entry {
    std::function<bool()> selected;
    std::function<int()> run;
    int lostStatus;
  };

  void AddSharedOptions();
  CLI::App* FindCommand(const std::string& iName) const;
  std::vector<std::string> CommandNames() const;
  std::string UnknownCommand(const std::string& iName) const;
  std::vector<std::string> ArrangeHelp(const std::vector<std::string>& iKept,
                                       const std::vector<std::string>& iArguments,
                                       std::size_t iFirst, std::string& oError) const;
  std::optional<std::string> CheckTokens(const CLI::App& iCommand,
                                         const std::vector<std::string>& iTokens,
                                         std::size_t iFirst) const;
  std::vector<std::string> Arrange(const std::vector<std::string>& iArguments,
                                   std::string& oError) const;
  int Usage(const CLI::App* iCommand, const std::string& iMessage) const;
  int Translate(const CLI::ParseError& iError, const CLI::App* iCommand);

  CLI::App _Tool;
  std::vector<Entry> _Commands;
  std::string _ColorText = "auto";
  std::string _HelpTopic;
  std::string _OutputPath;
  bool _Quiet = false;
  bool _SharedOptionsAdded = false;
};

}  // namespace zeqimm

#endif
