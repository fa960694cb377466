// ScriptCall is one command of a script being carried out: its words, typed
// access to them with the errors a script author sees, the session it runs
// in, and the result line it produces.
#ifndef ZEQIMM_TOOL_SCRIPT_CALL_H
#define ZEQIMM_TOOL_SCRIPT_CALL_H

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "ZEQString.h"
#include "ZEQTypes.h"
#include "ZEQUnicodeString.h"
#include "script/ScriptTokenizer.h"

class ZEQImmMetadataEnv;

namespace zeqimm {

class ScriptSession;

class ScriptCall {
 public:
  ScriptCall(ScriptSession& ioSession, std::string iCommand, std::string iUsage,
             std::vector<ScriptWord> iArguments);

  ScriptSession& Session() { return _Session; }
  const std::string& Command() const { return _Command; }

  std::size_t Count() const { return _Arguments.size(); }
  const ScriptWord& Word(std::size_t iIndex) const { return _Arguments[iIndex]; }
  const std::string& Text(std::size_t iIndex) const { return _Arguments[iIndex].text; }
  // True for the bare (unquoted) word null.
  bool IsNull(std::size_t iIndex) const;
  // True when word iIndex is the bare keyword iKeyword.
  bool Is(std::size_t iIndex, const char* iKeyword) const;

  // Argument checks; each records the problem and gives false.
  bool Arguments(std::size_t iMin, std::size_t iMax);
  bool Arguments(std::size_t iExactly) { return Arguments(iExactly, iExactly); }
  // Word iIndex must be one of iForms; oForm gets its position.
  bool Form(std::size_t iIndex, std::initializer_list<const char*> iForms, std::size_t& oForm);
  std::optional<int> Int(std::size_t iIndex);
  std::optional<long> Long(std::size_t iIndex);
  // TRUE/FALSE/1/0 (any case).
  std::optional<unsigned char> Flag(std::size_t iIndex);
  // query (1) or filter (0), or 1/0.
  std::optional<unsigned char> Use(std::size_t iIndex);
  // A return code by name (S_OK, E_FAIL, ...) or number.
  std::optional<HRESULT> Code(std::size_t iIndex);

  ZEQString String(std::size_t iIndex) const { return ZEQString(Text(iIndex)); }
  ZEQUnicodeString Unicode(std::size_t iIndex) const { return ZEQString(Text(iIndex)).ToUnicode(); }

  // The session's environment object, or null with the problem recorded.
  ZEQImmMetadataEnv* Env();

  bool Fail(const std::string& iProblem);
  // A problem with the arguments: the problem and the command's usage.
  bool Usage(const std::string& iProblem);
  const std::string& Problem() const { return _Problem; }

  void Result(std::string iText) { _Result = std::move(iText); }
  void Result(HRESULT iHr, const std::string& iOutputs = "");
  void Number(int iValue, const std::string& iOutputs = "");
  const std::string& ResultText() const { return _Result; }
  // Lines printed after the result (help texts).
  void AddLine(std::string iLine) { _Lines.push_back(std::move(iLine)); }
  const std::vector<std::string>& Lines() const { return _Lines; }

 private:
  ScriptSession& _Session;
  std::string _Command;
  std::string _Usage;
  std::vector<ScriptWord> _Arguments;
  std::string _Problem;
  std::string _Result;
  std::vector<std::string> _Lines;
};

}  // namespace zeqimm

#endif
