/*
 * Registers the run subcommand and carries it out. Run settles where the script and the model come
 * from, loads the model, then feeds the script line by line to one ScriptSession. A failing line
 * is counted and reported while the loop goes on, whereas unreadable or oversized input ends the
 * run at once. In JSON mode the session and this loop append to the same array, and the document
 * is written after the last line, so a run cut short prints no document.
 */
#include "script/ScriptRunner.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "output/JsonDocument.h"
#include "output/Text.h"
#include "output/ToolError.h"
#include "reading/InputFile.h"
#include "reading/ModelSource.h"
#include "script/ScriptSession.h"

namespace zeqimm {

// The options are bound to _Script, _ModelPath and _Json and filled when the command line is
// parsed, so this object must stay alive and in place until then.
ScriptRunner::ScriptRunner(CLI::App& ioTool) {
  _pCommand = ioTool.add_subcommand(
      "run",
      "Run a script of library calls, printing each line with its result (the language: "
      "script-language.md among the installed guides); exit status 1 when a line fails");
  _pCommand->add_option("SCRIPT", _Script, "Script file, or - for standard input")->required();
  _pCommand
      ->add_option("--model", _ModelPath,
                   "Model installed before the script, or - for standard input (default: the "
                   "file that ZEQ_MODEL_FILE names, else the bundled sample)")
      ->type_name("FILE");
  _pCommand->add_flag("--json", _Json,
                      "Print the lines carried out, their results, calls and traces as JSON");
  _pCommand->footer(
      "Examples:\n"
      "  zeqimm run session.zqs\n"
      "  echo 'new BROWSE' | zeqimm run -\n"
      "  zeqimm run --model repository/model.json --json session.zqs");
}

bool ScriptRunner::Selected() const { return _pCommand->parsed(); }

int ScriptRunner::Run() {
  std::istringstream file;
  std::istream* input = &std::cin;
  std::string name = "<stdin>";
  // A file-system failure is a message, never an exception.
  std::error_code failure;
  // Standard input has no folder of its own, so relative paths start from the current one; if that
  // cannot be read, the directory is empty.
  std::string directory = std::filesystem::current_path(failure).string();
  // The second case matters when --model is absent: the default path may itself be -, and the
  // model would then use up the script's input.
  if (_Script == "-" &&
      (_ModelPath == "-" || (_ModelPath.empty() && ModelSource::DefaultPath() == "-"))) {
    return ReportError("the script and the model cannot both be - (standard input is read once)");
  }
  if (_Script != "-") {
    std::string text, error;
    if (!InputFile::Read(_Script, text, error)) {
      // A script that does not exist keeps its own message.
      std::error_code missing;
      // exists() also answers false when the check itself fails; with an error in missing, the
      // reader's own message is kept instead.
      if (!std::filesystem::exists(_Script, missing) && !missing) {
        return ReportError("cannot open script '" + ShownInput(_Script) + "'");
      }
      return ReportError(error);
    }
    file.str(std::move(text));
    input = &file;
    name = _Script;
    // Relative paths in a script file resolve against the script's folder: a/../b/s.zqs started in
    // /w gives /w/b.
    directory =
        std::filesystem::absolute(_Script, failure).parent_path().lexically_normal().string();
  }

  ModelSource model;
  std::string error;
  if (!_ModelPath.empty() || !ModelSource::SamplePath().empty()) {
    if (!model.Load(_ModelPath, error)) return ReportError(error);
  } else {
    model.LoadEmpty();
  }

  ScriptSession session(model, directory, true);
  // The session keeps a pointer to this array, so it is moved into the document only after the
  // last RunLine.
  nlohmann::ordered_json lines = nlohmann::ordered_json::array();
  if (_Json) session.RecordInto(&lines);
  int failures = 0;
  int number = 0;
  std::string line;
  // Declared outside the loop because the bound applies to the whole input, not to one line.
  long long read = 0;
  while (true) {
    // Standard input has no size to check first: it is held to the bound of
    // a script file as it is read.
    InputFile::LineRead got = InputFile::ReadLine(*input, line, read);
    if (got == InputFile::LineRead::End) break;
    if (got == InputFile::LineRead::TooLarge) return ReportError(InputFile::TooLargeInput(name));
    // Blank and comment lines count too, so the number matches the script as an editor shows it.
    ++number;
    session.SetLineNumber(number);
    std::string problem;
    if (session.RunLine(line, problem)) continue;
    ++failures;
    // The session records only lines that succeed, so the failed one is added here with the same
    // keys; the shared array keeps script order.
    if (_Json) {
      lines.push_back({{"line", number},
                       {"text", line},
                       {"result", nullptr},
                       {"output", nlohmann::ordered_json::array()},
                       {"calls", nlohmann::ordered_json::array()},
                       {"traces", nlohmann::ordered_json::array()},
                       {"error", problem}});
    }
    // Flushed first so that earlier results come before this message when both streams go to one
    // terminal.
    std::cout.flush();
    std::cerr << "zeqimm: "
              << ShownLine(name + ":" + std::to_string(number) + ": " + problem, kLongestLine)
              << '\n'
              << std::flush;
  }
  if (_Json) {
    nlohmann::ordered_json settings{
        {"model",
         _ModelPath.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(_ModelPath)},
        {"script", _Script}};
    nlohmann::ordered_json document = JsonDocument::Begin("run", std::move(settings));
    document["lines"] = std::move(lines);
    document["failures"] = failures;
    // A failed write is reported once, by the command line, when the tool ends.
    JsonDocument::Write(std::cout, document);
  }
  return failures == 0 ? kExitOk : kExitProblems;
}

}  // namespace zeqimm
