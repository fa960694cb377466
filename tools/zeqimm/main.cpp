// zeqimm: what the metadata library gives a search screen for a repository,
// and why. Each command lives in its own class; main lists them and hands
// the command line over.
#include <string>
#include <vector>

#include "CommandLine.h"
#include "commands/BrowseCommand.h"
#include "commands/CheckCatalogsCommand.h"
#include "commands/DiffCommand.h"
#include "commands/ExplainCommand.h"
#include "commands/GenerateCommand.h"
#include "commands/NamesCommand.h"
#include "commands/ServeCommand.h"
#include "output/ToolError.h"
#include "script/ScriptRunner.h"
#include "script/ScriptShell.h"

int main(int argc, char** argv) {
  zeqimm::CommandLine line(
      "zeqimm shows what the metadata library gives a search screen for a repository, and why. "
      "Without --model, commands use the model that ZEQ_MODEL_FILE names, else the bundled "
      "sample repository.");
  line.Tool().footer(
      "Examples:\n"
      "  zeqimm browse --environment BWP_Engineering\n"
      "  zeqimm explain BWPImpeller\n"
      "  zeqimm diff --catalogs review/common,review/supplier --fail-on vanish\n\n"
      "'zeqimm help COMMAND' shows a command's options and examples. The manual: "
      "man zeqimm. The guides are installed in share/doc/zeqimm under the installation prefix "
      "(tool.md tells every command).");
  // A new command: its class, one object here and one Add.
  zeqimm::BrowseCommand browse(line.Tool());
  zeqimm::ExplainCommand explain(line.Tool());
  zeqimm::CheckCatalogsCommand checkCatalogs(line.Tool());
  zeqimm::DiffCommand diff(line.Tool());
  zeqimm::ServeCommand serve(line.Tool());
  zeqimm::GenerateCommand generate(line.Tool());
  zeqimm::ScriptRunner run(line.Tool());
  zeqimm::ScriptShell shell(line.Tool());
  zeqimm::NamesCommand names(line.Tool());
  line.Add(browse);
  line.Add(explain);
  // Status 1 is their finding: output that is lost must not read as one.
  line.Add(checkCatalogs, zeqimm::kExitError);
  line.Add(diff, zeqimm::kExitError);
  line.Add(serve);
  line.Add(generate);
  line.Add(run);
  line.Add(shell);
  line.Add(names);
  return line.Run(std::vector<std::string>(argv + 1, argv + argc));
}
