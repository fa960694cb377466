/*
 * Runs the catalog check on a model's visibility directories and prints the problems as text or
 * JSON. Run() loads the model, swaps in the directories of --catalogs when they are given, and
 * passes the result to PrintText() or to the JSON report. The swap has to come before the check,
 * which reads the directories from the model. The exit status depends on the problems found and
 * not on the output format.
 */
#include "commands/CheckCatalogsCommand.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "documents/JsonReports.h"
#include "output/Console.h"
#include "output/JsonDocument.h"
#include "output/Text.h"
#include "output/ToolError.h"
#include "reading/ModelSource.h"
#include "reasons/CatalogCheck.h"

namespace zeqimm {

// CLI11 writes the parsed values straight into the members, so the object must not move between
// this and the parse.
CheckCatalogsCommand::CheckCatalogsCommand(CLI::App& ioTool) {
  _pCommand = ioTool.add_subcommand(
      "check-catalogs",
      "Check the visibility and preference catalogs of the model's visibility directories for "
      "entries that would silently do nothing (exit status 1 when it finds any)");
  _pCommand->add_option("--model", _ModelPath, ModelSource::kOptionHelp)->type_name("FILE");
  _pCommand
      ->add_option("--catalogs", _CatalogsText,
                   "Directories that replace the model's visibility directories, one for each "
                   "in the order they first appear in the model (as diff --catalogs)")
      ->type_name("DIR[,DIR...]");
  _pCommand->add_flag("--json", _Json, "Print JSON instead of text");
  _pCommand->footer(
      "Exit status: 0 no problem, 1 problems found, 2 the model cannot be read.\n\n"
      "Examples:\n"
      "  zeqimm check-catalogs\n"
      "  zeqimm check-catalogs --model repository/model.json --json");
}

bool CheckCatalogsCommand::Selected() const { return _pCommand->parsed(); }

void CheckCatalogsCommand::PrintText(const CatalogCheckResult& iResult) {
  using Style = Console::Style;
  Console console;
  for (const CatalogProblem& problem : iResult.problems) {
    // File names come from the directories as they are: shown escaped.
    std::string place = problem.file;
    if (problem.line > 0) place += ":" + std::to_string(problem.line);
    std::cout << console.Paint(Style::Name, ShownLine(place, std::string::npos)) << ": "
              << ShownLine(problem.text, std::string::npos) << '\n';
  }
  // The summary is printed even when nothing was found. One problem in three catalogs of one
  // directory reads "1 problem in 3 catalogs of 1 directory".
  std::size_t count = iResult.problems.size();
  std::cout << (count == 0 ? console.Paint(Style::Offered, "no problem")
                           : console.Paint(Style::Problem, std::to_string(count) + " problem" +
                                                               (count == 1 ? "" : "s")))
            << " in " << iResult.catalogs << " catalog" << (iResult.catalogs == 1 ? "" : "s")
            << " of " << iResult.directories << " director"
            << (iResult.directories == 1 ? "y" : "ies") << '\n';
  std::cout.flush();
}

int CheckCatalogsCommand::Run() {
  ModelSource model;
  std::string error;
  if (!model.Load(_ModelPath, error)) return ReportError(error);
  // An empty option keeps the model's own directories, as the replacement is then not called. When
  // it is called and fails, the check is not run, so no result is reported for directories the
  // user did not ask about.
  if (!_CatalogsText.empty() &&
      !model.ReplaceVisibilityDirectories(SplitList(_CatalogsText), error)) {
    return ReportError(error);
  }
  CatalogCheckResult result = CatalogCheck(model).Run();
  // A failed write is reported once, by the command line, when the tool ends.
  if (_Json) {
    JsonDocument::Write(std::cout, JsonReports::CheckCatalogs(_ModelPath, result));
  } else {
    PrintText(result);
  }
  // Problems give their own status after the report is out, so that a script can test the status
  // without reading the text or JSON.
  return result.problems.empty() ? kExitOk : kExitProblems;
}

}  // namespace zeqimm
