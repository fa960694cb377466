// ScriptCommandTable is the command language's vocabulary: every command's
// name, usage, one-line summary and the function that carries it out. The
// command groups fill it (ScriptCommands.h); run, shell and help read it.
#ifndef ZEQIMM_TOOL_SCRIPT_COMMAND_TABLE_H
#define ZEQIMM_TOOL_SCRIPT_COMMAND_TABLE_H

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zeqimm {

class ScriptCall;

struct ScriptCommandEntry {
  std::string name;
  std::string usage;    // "SetType name NAME | nls TEXT | index N"
  std::string summary;  // what it calls, in one line
  std::string group;    // heading in help
  // False when the command could not be carried out (the call holds why).
  std::function<bool(ScriptCall&)> run;
};

class ScriptCommandTable {
 public:
  void Add(ScriptCommandEntry iEntry);
  const ScriptCommandEntry* Find(const std::string& iName) const;
  const std::vector<ScriptCommandEntry>& All() const { return _Entries; }
  // Names in table order, for completion.
  std::vector<std::string> Names() const;
  // The nearest name (letter case or a small typo), "" when none is close.
  std::string Suggest(const std::string& iName) const;

 private:
  std::vector<ScriptCommandEntry> _Entries;
  std::map<std::string, std::size_t> _Index;
};

}  // namespace zeqimm

#endif
