#include "script/ScriptRunner.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "output/ToolError.h"
#include "reading/InputFile.h"
#include "reading/ModelSource.h"
#include "script/ScriptSession.h"

namespace zeqimm {

ScriptRunner::ScriptRunner(CLI::App& ioTool) {
  _pCommand = ioTool.add_subcommand(
      "run",
      "Run a script of library calls (docs/script-language.md), printing each line with its "
      "result");
  _pCommand->add_option("SCRIPT", _Script, "Script file, or - for standard input")->required();
  _pCommand
      ->add_option("--model", _ModelPath,
                   "Model installed before the script (default: the bundled sample)")
      ->type_name("FILE");
}

bool ScriptRunner::Selected() const { return _pCommand->parsed(); }

int ScriptRunner::Run() {
  std::istringstream file;
  std::istream* input = &std::cin;
  std::string name = "<stdin>";
  std::string directory = std::filesystem::current_path().string();
  if (_Script != "-") {
    std::string text, error;
    if (!InputFile::Read(_Script, text, error)) {
      // A script that does not exist keeps its own message.
      if (!std::filesystem::exists(_Script)) {
        return ReportError("cannot open script '" + _Script + "'");
      }
      return ReportError(error);
    }
    file.str(std::move(text));
    input = &file;
    name = _Script;
    directory = std::filesystem::absolute(_Script).parent_path().lexically_normal().string();
  }

  ModelSource model;
  std::string error;
  if (!_ModelPath.empty() || !ModelSource::SamplePath().empty()) {
    if (!model.Load(_ModelPath, error)) return ReportError(error);
  } else {
    model.LoadEmpty();
  }

  ScriptSession session(model, directory, true);
  int failures = 0;
  int number = 0;
  std::string line;
  while (std::getline(*input, line)) {
    ++number;
    std::string problem;
    if (session.RunLine(line, problem)) continue;
    ++failures;
    std::cout.flush();
    std::cerr << "zeqimm: " << name << ":" << number << ": " << problem << '\n' << std::flush;
  }
  return failures == 0 ? kExitOk : kExitProblems;
}

}  // namespace zeqimm
