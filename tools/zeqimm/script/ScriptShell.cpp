/*
 * Reads commands from a terminal through the line editor, or from a pipe as plain lines, and hands
 * both to the same ScriptSession. Completion works through C callbacks that take no context, so
 * the command names reach them by a file-level pointer that is set and cleared in Run. A failed
 * command is reported and the loop goes on, without effect on the exit status.
 */
#include "script/ScriptShell.h"

#include <editline/readline.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

#include "output/Text.h"
#include "output/ToolError.h"
#include "reading/InputFile.h"
#include "reading/ModelSource.h"
#include "script/ScriptSession.h"

namespace zeqimm {

namespace {

// The command names offered by completion; set while the shell runs.
const std::vector<std::string>* g_pNames = nullptr;

// The editor calls this repeatedly for one completion, with iState 0 the first time, until it
// returns null. The static position carries the search from call to call, and each match is a
// malloc copy because the editor frees it.
char* NextName(const char* iText, int iState) {
  static std::size_t s_Next = 0;
  if (iState == 0) s_Next = 0;
  if (g_pNames == nullptr) return nullptr;
  std::size_t length = std::strlen(iText);
  while (s_Next < g_pNames->size()) {
    const std::string& name = (*g_pNames)[s_Next++];
    // A prefix test that minds letter case; an empty word matches each name in turn.
    if (name.compare(0, length, iText) == 0) return ::strdup(name.c_str());
  }
  return nullptr;
}

// Completes the command name only: the first word of the line.
char** Complete(const char* iText, int iStart, int /*iEnd*/) {
  // Stops the editor from falling back to file names when no command matches or the cursor is past
  // the first word.
  rl_attempted_completion_over = 1;
  if (iStart != 0) return nullptr;
  return rl_completion_matches(iText, NextName);
}

// Without HOME the path is empty, and Run then neither reads nor writes a history.
std::string HistoryPath() {
  const char* home = std::getenv("HOME");
  return home && *home ? std::string(home) + "/.zeqimm_history" : "";
}

// quit or exit alone on the line, blanks around it allowed (a line read
// from a file may end in a carriage return).
bool IsLeaveCommand(const std::string& iLine) {
  std::size_t first = iLine.find_first_not_of(" \t\r");
  if (first == std::string::npos) return false;
  // Cannot fail here, since a non-blank character was found above. "  quit\r" is reduced to
  // "quit", while "quit now" stays whole and does not match.
  std::size_t last = iLine.find_last_not_of(" \t\r");
  std::string word = iLine.substr(first, last - first + 1);
  return word == "quit" || word == "exit";
}

}  // namespace

ScriptShell::ScriptShell(CLI::App& ioTool) {
  _pCommand = ioTool.add_subcommand(
      "shell",
      "Type library calls interactively (the language of `run`), with history and "
      "completion");
  _pCommand
      ->add_option("--model", _ModelPath,
                   "Model installed at start (default: the file that ZEQ_MODEL_FILE names, else "
                   "the bundled sample)")
      ->type_name("FILE");
  _pCommand->footer(
      "Examples:\n"
      "  zeqimm shell\n"
      "  zeqimm shell --model repository/model.json");
}

bool ScriptShell::Selected() const { return _pCommand->parsed(); }

int ScriptShell::Run() {
  ModelSource model;
  std::string error;
  if (!_ModelPath.empty() || !ModelSource::SamplePath().empty()) {
    if (!model.Load(_ModelPath, error)) return ReportError(error);
  } else {
    model.LoadEmpty();
  }
  std::error_code failure;
  // Echo is off because a typed line is already on the screen.
  ScriptSession session(model, std::filesystem::current_path(failure).string(), false);
  std::vector<std::string> names = session.Commands().Names();
  // The loop below handles quit before the session sees the line, so its name is added for
  // completion here.
  names.push_back("quit");
  // Points at a local vector, hence the reset before Run returns.
  g_pNames = &names;

  bool interactive = ::isatty(STDIN_FILENO) == 1;
  std::string history = HistoryPath();
  if (interactive) {
    rl_readline_name = "zeqimm";
    rl_attempted_completion_function = Complete;
    using_history();
    stifle_history(1000);
    if (!history.empty()) read_history(history.c_str());
    std::cout << "zeqimm shell: type help for the commands, quit (or end of input) to leave\n";
  }

  int number = 0;
  long long read = 0;  // piped input is held to the bound of a script file
  int status = kExitOk;
  while (true) {
    std::string line;
    if (interactive) {
      // readline returns a malloc buffer, or null at end of input; the text is copied so that the
      // buffer can be freed at once.
      char* text = readline("zeqimm> ");
      if (text == nullptr) break;
      line = text;
      std::free(text);
      if (line.find_first_not_of(" \t") != std::string::npos) add_history(line.c_str());
    } else {
      InputFile::LineRead got = InputFile::ReadLine(std::cin, line, read);
      if (got == InputFile::LineRead::End) break;
      // Together with a model that fails to load, this is what makes the shell end with an error
      // status.
      if (got == InputFile::LineRead::TooLarge) {
        status = ReportError(InputFile::TooLargeInput("<stdin>"));
        break;
      }
    }
    ++number;
    if (IsLeaveCommand(line)) break;
    std::string problem;
    if (session.RunLine(line, problem)) continue;
    std::cout.flush();
    std::cerr << "zeqimm: line " << number << ": " << ShownLine(problem, kLongestLine) << '\n'
              << std::flush;
  }
  if (interactive && !history.empty()) write_history(history.c_str());
  g_pNames = nullptr;
  return status;
}

}  // namespace zeqimm
