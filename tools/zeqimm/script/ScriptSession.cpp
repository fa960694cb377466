/*
 * Takes one line of the command language through splitting, lookup in the command table and the
 * call of the entry's function, then prints or records the result. A ScriptCall carries the
 * arguments in and the result text, output lines or problem back out. The recorder is restarted
 * just before each command and emptied just after it, which ties the platform events to that
 * command. Whether a success is printed or recorded depends on _pRecord alone.
 */
#include "script/ScriptSession.h"

#include <iostream>

#include "ZEQImmMetadataEnv.h"
#include "output/Text.h"
#include "script/ScriptCall.h"
#include "script/ScriptCommands.h"
#include "script/ScriptTokenizer.h"

namespace zeqimm {

namespace {

std::string TrimRight(const std::string& iText) {
  std::size_t end = iText.find_last_not_of(" \t\r");
  return end == std::string::npos ? "" : iText.substr(0, end + 1);
}

}  // namespace

ScriptSession::ScriptSession(ModelSource& ioModel, std::string iBaseDirectory, bool iEcho)
    : _Model(ioModel), _BaseDirectory(std::move(iBaseDirectory)), _Echo(iEcho) {
  AddEnvironmentCommands(_Commands);
  AddServiceCommands(_Commands);
  AddControlCommands(_Commands);
}

ScriptSession::~ScriptSession() { SetEnv(nullptr); }

// No reference is added for iEnv, and the former one is released first, so the caller must bring a
// reference of its own even when passing the object already held.
void ScriptSession::SetEnv(ZEQImmMetadataEnv* iEnv) {
  if (_pEnv) _pEnv->Release();
  _pEnv = iEnv;
}

bool ScriptSession::RunLine(const std::string& iLine, std::string& oProblem) {
  // Such a line succeeds without touching the recorder; it is echoed in printing mode and leaves
  // no entry in a recorded list.
  if (ScriptTokenizer::IsBlankOrComment(iLine)) {
    if (_Echo && _pRecord == nullptr) std::cout << TrimRight(iLine) << '\n' << std::flush;
    return true;
  }
  std::vector<ScriptWord> words;
  if (!ScriptTokenizer::Split(iLine, words, oProblem)) return false;
  // The text alone would match a command, so the quoted flag has to be checked before the lookup.
  if (words.front().quoted) {
    oProblem = "a command name is never quoted";
    return false;
  }
  const ScriptCommandEntry* entry = _Commands.Find(words.front().text);
  if (entry == nullptr) {
    oProblem = "unknown command '" + ShownInput(words.front().text) + "'";
    std::string suggestion = _Commands.Suggest(words.front().text);
    if (!suggestion.empty()) oProblem += " (did you mean " + suggestion + "?)";
    return false;
  }
  // The call gets the arguments without the command name; the messages above still needed that
  // first word.
  words.erase(words.begin());
  ScriptCall call(*this, entry->name, entry->usage, std::move(words));
  _Recorder.Restart();
  bool done = entry->run(call);
  // Taken before the result is checked, so a failed command's events are dropped with it and not
  // printed.
  std::vector<RecordedEvent> events = _Recorder.Take();
  // A command may fail without giving a reason; the caller then still gets text such as "new:
  // failed".
  if (!done) {
    oProblem = call.Problem().empty() ? entry->name + ": failed" : call.Problem();
    return false;
  }
  if (_pRecord != nullptr) {
    Record(TrimRight(iLine), call, events);
  } else {
    Print(TrimRight(iLine), call, events);
  }
  return true;
}

void ScriptSession::Record(const std::string& iLine, const ScriptCall& iCall,
                           const std::vector<RecordedEvent>& iEvents) const {
  nlohmann::ordered_json calls = nlohmann::ordered_json::array();
  nlohmann::ordered_json traces = nlohmann::ordered_json::array();
  // Calls and traces go to separate arrays, each in order of occurrence; how they interleaved is
  // visible only in the printed form.
  for (const RecordedEvent& event : iEvents) {
    std::string text = _Model.DisplayMessage(event.text);
    if (event.kind == RecordedEvent::Kind::Call) {
      calls.push_back(text);
    } else {
      traces.push_back({{"trace", event.trace}, {"text", text}});
    }
  }
  nlohmann::ordered_json entry;
  entry["line"] = _LineNumber;
  entry["text"] = iLine;
  // An empty result text becomes null, so a reader cannot tell a command without result from one
  // whose result is empty.
  entry["result"] = iCall.ResultText().empty() ? nlohmann::ordered_json()
                                               : nlohmann::ordered_json(iCall.ResultText());
  entry["output"] = iCall.Lines();
  entry["calls"] = calls;
  entry["traces"] = traces;
  entry["error"] = nullptr;
  _pRecord->push_back(std::move(entry));
}

void ScriptSession::Print(const std::string& iLine, const ScriptCall& iCall,
                          const std::vector<RecordedEvent>& iEvents) const {
  // For a line L with result R, run prints "L => R" and shell prints "R"; without a result, run
  // still prints L and shell prints nothing here.
  if (_Echo) {
    std::cout << iLine;
    if (!iCall.ResultText().empty()) std::cout << " => " << iCall.ResultText();
    std::cout << '\n';
  } else if (!iCall.ResultText().empty()) {
    std::cout << iCall.ResultText() << '\n';
  }
  for (const std::string& line : iCall.Lines()) std::cout << "  " << line << '\n';
  // Paths inside the model's folder are shown relative to it.
  for (const RecordedEvent& event : iEvents) {
    std::string text = _Model.DisplayMessage(event.text);
    if (event.kind == RecordedEvent::Kind::Call) {
      std::cout << "  call: " << text << '\n';
    } else if (event.trace == "LRXNav") {
      std::cout << "  trace: " << text << '\n';
    } else {
      std::cout << "  trace " << event.trace << ": " << text << '\n';
    }
  }
  std::cout.flush();
}

}  // namespace zeqimm
