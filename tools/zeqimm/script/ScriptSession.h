// ScriptSession carries out the command language line by line, for `run` and
// `shell` alike. It owns the environment object the commands work on (one
// reference, released when replaced or at the end), the model in force, and
// the recorder of platform calls and trace lines that it prints after each
// command's result. Results go to standard output; a line that cannot be
// carried out gives its problem back to the caller, which reports it.
#ifndef ZEQIMM_TOOL_SCRIPT_SESSION_H
#define ZEQIMM_TOOL_SCRIPT_SESSION_H

#include <nlohmann/json.hpp>
#include <string>

#include "reading/CallRecorder.h"
#include "reading/ModelSource.h"
#include "script/ScriptCommandTable.h"

class ZEQImmMetadataEnv;

namespace zeqimm {

class ScriptSession {
 public:
  // iBaseDirectory: where relative paths of the script resolve. iEcho: print
  // each line before its result (run), or the result alone (shell).
  ScriptSession(ModelSource& ioModel, std::string iBaseDirectory, bool iEcho);
  ~ScriptSession();
  ScriptSession(const ScriptSession&) = delete;
  ScriptSession& operator=(const ScriptSession&) = delete;

  // Carries out one line. False, with oProblem, when the line is not a valid
  // command or cannot be carried out; nothing is printed for it then.
  bool RunLine(const std::string& iLine, std::string& oProblem);

  // With a list: each line carried out is appended to it as an object
  // (docs/schemas/run.schema.json) instead of being printed; iNumber is the
  // line number the next RunLine records. Null: printed.
  void RecordInto(nlohmann::ordered_json* ioLines) { _pRecord = ioLines; }
  void SetLineNumber(int iNumber) { _LineNumber = iNumber; }

  ZEQImmMetadataEnv* Env() const { return _pEnv; }
  // Takes over iEnv's reference (may be null) and releases the former one.
  void SetEnv(ZEQImmMetadataEnv* iEnv);

  ModelSource& Model() { return _Model; }
  const std::string& BaseDirectory() const { return _BaseDirectory; }
  const ScriptCommandTable& Commands() const { return _Commands; }

 private:
  void Print(const std::string& iLine, const ScriptCall& iCall,
             const std::vector<RecordedEvent>& iEvents) const;
  void Record(const std::string& iLine, const ScriptCall& iCall,
              const std::vector<RecordedEvent>& iEvents) const;

  ModelSource& _Model;
  std::string _BaseDirectory;
  bool _Echo;
  ZEQImmMetadataEnv* _pEnv = nullptr;
  ScriptCommandTable _Commands;
  CallRecorder _Recorder;
  nlohmann::ordered_json* _pRecord = nullptr;
  int _LineNumber = 0;
};

}  // namespace zeqimm

#endif
