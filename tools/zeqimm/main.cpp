// zeqimm: what the metadata library gives a search screen for a repository,
// and why. Each command lives in its own class; main parses the command line
// and hands over.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

#include "commands/BrowseCommand.h"
#include "commands/CheckCatalogsCommand.h"
#include "commands/ExplainCommand.h"
#include "output/ToolError.h"
#include "script/ScriptRunner.h"
#include "script/ScriptShell.h"

int main(int argc, char** argv) {
  CLI::App tool{
      "zeqimm shows what the metadata library gives a search screen for a repository, and why. "
      "Without --model, commands use the bundled sample repository.",
      "zeqimm"};
  tool.require_subcommand(1);
  tool.fallthrough(false);
  zeqimm::BrowseCommand browse(tool);
  zeqimm::ExplainCommand explain(tool);
  zeqimm::CheckCatalogsCommand checkCatalogs(tool);
  zeqimm::ScriptRunner run(tool);
  zeqimm::ScriptShell shell(tool);

  try {
    tool.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help and version go out as CLI11 prints them; anything else is one line.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      return tool.exit(error);
    }
    return zeqimm::ReportError(std::string(error.what()) + " (see zeqimm --help)");
  }

  try {
    if (browse.Selected()) return browse.Run();
    if (explain.Selected()) return explain.Run();
    if (checkCatalogs.Selected()) return checkCatalogs.Run();
    if (run.Selected()) return run.Run();
    if (shell.Selected()) return shell.Run();
  } catch (const std::exception& error) {
    return zeqimm::ReportError(std::string("internal error: ") + error.what());
  }
  return zeqimm::ReportError("no command given (see zeqimm --help)");
}
