/*
 * Turns a JSON model description into a ZEQModel, or into one message that names the first problem
 * and its place. LoadFile first lets StreamReader hand the parsed pieces to a Reader, so that a
 * large file is not held as one document. If that fails, the text is read again and LoadText runs
 * the same Reader over the complete document, this time recording where names are defined and
 * used. Reader::Finish has to come after the last member, because a name may be used before it is
 * defined. The caller's model is replaced only once the checks have passed.
 */
#include "ZEQModelLoader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "standin/ZEQJsonPosition.h"

// The file's keys keep their order so that the first problem reported is the
// first one in the file.
using Json = nlohmann::ordered_json;

namespace {

// Each kind has its own set of names, so a type and a dictionary type may share one. The value
// also serves as the integer key into Reader::_Defined.
enum class Kind { Type, DictType, Provider, Modeler };

const char* KindText(Kind iKind) {
  switch (iKind) {
    case Kind::Type:
      return "type";
    case Kind::DictType:
      return "dictionary type";
    case Kind::Provider:
      return "provider";
    case Kind::Modeler:
      return "modeler";
  }
  // Reached only for a value outside the enumerators; it keeps every path returning a printable
  // word.
  return "entry";
}

// One use of a name, kept until the whole document is read so that a reference may come before its
// definition.
struct Reference {
  std::string pointer;
  Kind kind;
  std::string name;
};

// Names and keys come from the file: a control character in one is shown
// escaped, so that every message stays on one line.
std::string Printable(const std::string& iText) {
  std::string text;
  for (char c : iText) {
    // Plain char may be signed: without the cast a byte of 0x80 or more could be negative, pass
    // the test for less than 0x20, and break up UTF-8 text.
    unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else if (c == '\t') {
      text += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      char escape[7];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      text += escape;
    } else {
      text += c;
    }
  }
  return text;
}

std::string Quoted(const std::string& iText) { return "\"" + iText + "\""; }

// RFC 6901 escaping of one reference token.
std::string Token(const std::string& iKey) {
  // Each character is escaped once, in a single pass, so the tilde written for a slash is not
  // escaped again: a/b~c becomes a~1b~0c.
  std::string token;
  for (char c : iKey) {
    if (c == '~') {
      token += "~0";
    } else if (c == '/') {
      token += "~1";
    } else {
      token += c;
    }
  }
  return token;
}

// The empty pointer is the document itself, so At("", "types") gives /types.
std::string At(const std::string& iPointer, const std::string& iKey) {
  return iPointer + "/" + Token(iKey);
}

// An index needs no escaping, since it is digits only: At("/types", 3) gives /types/3.
std::string At(const std::string& iPointer, std::size_t iIndex) {
  return iPointer + "/" + std::to_string(iIndex);
}

// Walks the document into a ZEQModel. The first problem met is kept; later
// ones are not looked for.
class Reader {
 public:
  Reader(const std::string& iFile, const std::string& iBaseDirectory)
      : _File(iFile), _BaseDirectory(iBaseDirectory) {}

  // A streamed read only needs to know whether the model is sound: any
  // problem sends it back to the whole text, which finds the first one and
  // its place. So it keeps no place of each definition and reference while
  // it reads (on a large model, more than the model itself), and checks the
  // finished model instead.
  void ForStream() { _Streamed = true; }

  // Returns false at the first problem and then leaves oModel partly filled, so callers pass a
  // scratch model and move it out on success.
  bool ReadModel(const Json& iRoot, ZEQModel& oModel);
  // The same reading, one top-level member at a time, for a file read as a
  // stream: ReadMember for each member in the file's order, except the large
  // lists (IsListOfEntries), which are read by StartEntries and then ReadEntry
  // for each of their elements in order; Finish once at the end.
  bool ReadMember(const std::string& iKey, const Json& iValue, ZEQModel& oModel);
  static bool IsListOfEntries(const std::string& iKey);
  void StartEntries(const std::string& iKey, ZEQModel& oModel);
  bool ReadEntry(const std::string& iKey, const Json& iValue, std::size_t iIndex, ZEQModel& oModel);
  // The order matters: CheckParentLoops relies on dictionary type names being unique and parents
  // being defined, which the check before it has established. A false from CheckDefinitions leaves
  // Error() empty.
  bool Finish(const ZEQModel& iModel) {
    return (_Streamed ? CheckDefinitions(iModel) : CheckReferences(iModel)) &&
           CheckParentLoops(iModel);
  }
  // The first problem: where it is (a JSON pointer; at a member's key or
  // its value) and what, without the file's name.
  const std::string& Error() const { return _Error; }
  // The raw pointer, as the position lookup takes it; the copy inside Error() has its control
  // characters escaped.
  const std::string& ErrorPointer() const { return _ErrorPointer; }
  bool ErrorAtKey() const { return _ErrorAtKey; }
  const std::string& UnknownKey() const { return _UnknownKey; }

 private:
  // Returns false in every case, so that callers can write "return Fail(...)" or "condition ||
  // Fail(...)". The root's empty pointer is shown as "/".
  bool Fail(const std::string& iPointer, const std::string& iProblem) {
    // A recorded message is never empty, as it contains at least the colon, so _Error doubles as
    // the flag that a problem is already known.
    if (!_Error.empty()) return false;
    _Error = Printable(iPointer.empty() ? "/" : iPointer) + ": " + Printable(iProblem);
    _ErrorPointer = iPointer;
    return false;
  }

  bool ExpectObject(const Json& iValue, const std::string& iPointer) {
    return iValue.is_object() || Fail(iPointer, "expected an object");
  }
  bool ExpectArray(const Json& iValue, const std::string& iPointer) {
    return iValue.is_array() || Fail(iPointer, "expected an array");
  }
  bool ReadString(const Json& iValue, const std::string& iPointer, std::string& oText) {
    // The kind is tested before get, which would throw on a mismatch and lose the pointer. A JSON
    // null is refused here too; an absent name is written as "".
    if (!iValue.is_string()) return Fail(iPointer, "expected a string");
    oText = iValue.get<std::string>();
    return true;
  }
  bool ReadName(const Json& iValue, const std::string& iPointer, std::string& oText) {
    if (!ReadString(iValue, iPointer, oText)) return false;
    // An empty name is refused for a definition because references use "" for "none", so nothing
    // could ever refer to such an entry.
    return !oText.empty() || Fail(iPointer, "expected a non-empty identifier");
  }
  bool ReadBool(const Json& iValue, const std::string& iPointer, bool& oFlag) {
    // Strict: the numbers 0 and 1 are not taken as flags.
    if (!iValue.is_boolean()) return Fail(iPointer, "expected true or false");
    oFlag = iValue.get<bool>();
    return true;
  }
  bool ReadInt(const Json& iValue, const std::string& iPointer, int& oNumber);
  bool ReadStrings(const Json& iValue, const std::string& iPointer,
                   std::vector<std::string>& oTexts);
  // A list of references; "" stands for a null entry.
  bool ReadReferences(const Json& iValue, const std::string& iPointer, Kind iKind,
                      std::vector<std::string>& oNames);
  bool ReadOptionalReferences(const Json& iValue, const std::string& iPointer, Kind iKind,
                              std::optional<std::vector<std::string>>& oNames) {
    // The optional is filled before the list is read, so a key with [] gives an empty list, while
    // a missing key leaves the optional unset.
    return ReadReferences(iValue, iPointer, iKind, oNames.emplace());
  }
  bool ReadSortNames(const Json& iValue, const std::string& iPointer,
                     std::vector<std::string>& oNames);
  // Notes a use of a name for CheckReferences. The empty name refers to nothing and is skipped; a
  // streamed read keeps no notes, since CheckDefinitions goes through the finished model instead.
  void Refer(const std::string& iPointer, Kind iKind, const std::string& iName) {
    if (!_Streamed && !iName.empty()) _References.push_back({iPointer, iKind, iName});
  }
  bool ReadDirectories(const Json& iValue, const std::string& iPointer,
                       std::vector<std::string>& oDirectories);
  bool Unknown(const std::string& iPointer, const std::string& iKey) {
    // Tested here as well as in Fail, so that the key details below are not attached to an
    // earlier, different problem.
    if (!_Error.empty()) return false;
    Fail(At(iPointer, iKey), "unknown key");
    // The place reported is then that of the key itself rather than of its value.
    _ErrorAtKey = true;
    _UnknownKey = iKey;
    return false;
  }
  // Called before an entry's members are read, so a missing key is reported at the entry, ahead of
  // any problem inside it. The value must already be known to be an object.
  bool Require(const Json& iObject, const std::string& iPointer, const char* iKey) {
    return iObject.contains(iKey) || Fail(iPointer, std::string("missing key ") + Quoted(iKey));
  }
  bool Define(Kind iKind, const std::string& iName, const std::string& iPointer);

  template <class Entry, class F>
  bool ReadEntries(const Json& iValue, const std::string& iPointer, std::vector<Entry>& oEntries,
                   F&& iReadEntry);
  template <class Entry, class F>
  bool AppendEntry(const Json& iValue, const std::string& iPointer, std::vector<Entry>& oEntries,
                   F&& iReadEntry);

  bool ReadProvider(const Json& iValue, const std::string& iPointer, ZEQModelProvider& oProvider);
  bool ReadEnvironment(const Json& iValue, const std::string& iPointer,
                       ZEQModelEnvironment& oEnvironment);
  bool ReadUsableTypes(const Json& iValue, const std::string& iPointer,
                       ZEQModelEnvironment& oEnvironment);
  bool ReadUsableExtensions(const Json& iValue, const std::string& iPointer,
                            ZEQModelEnvironment& oEnvironment);
  bool ReadModeler(const Json& iValue, const std::string& iPointer, ZEQModelModeler& oModeler);
  bool ReadType(const Json& iValue, const std::string& iPointer, ZEQModelType& oType);
  bool ReadCoreType(const Json& iValue, const std::string& iPointer, int& oCoreType);
  bool ReadAttribute(const Json& iValue, const std::string& iPointer,
                     ZEQModelAttribute& oAttribute);
  bool ReadDictType(const Json& iValue, const std::string& iPointer, ZEQModelDictType& oType);

  bool CheckReferences(const ZEQModel& iModel);
  // Every name defined once and every reference to a defined name, without
  // saying where (for a streamed read).
  static bool CheckDefinitions(const ZEQModel& iModel);
  bool CheckParentLoops(const ZEQModel& iModel);

  std::string _File;
  std::string _BaseDirectory;
  std::string _Error;
  std::string _ErrorPointer, _UnknownKey;
  bool _ErrorAtKey = false;
  // In reading order, so the first undefined name reported is the first one met in the file.
  std::vector<Reference> _References;
  std::unordered_map<int, std::unordered_map<std::string, std::string>>
      _Defined;                                                   // kind -> name -> pointer
  // Filled in a streamed read as well: CheckDefinitions does not compare environments, so
  // duplicates among them are found only while reading.
  std::unordered_map<std::string, std::string> _EnvironmentKeys;  // id+provider -> pointer
  // Dictionary type name -> pointer of its "parent" member, for those that have a parent.
  // CheckParentLoops uses it to place its message.
  std::unordered_map<std::string, std::string> _DictTypePointers;
  // Has to be set before the first member is read, as it decides what Define and Refer record.
  bool _Streamed = false;
};

bool Reader::ReadInt(const Json& iValue, const std::string& iPointer, int& oNumber) {
  // A number with a fraction or exponent, such as 3.0, is stored as floating point and refused
  // here, as is an integer too large for 64 bits.
  if (!iValue.is_number_integer()) return Fail(iPointer, "expected an integer");
  // The parser stores non-negative integers as unsigned. They are compared as unsigned because a
  // conversion to int64_t could wrap: 18446744073709551615 would become -1 and pass the range
  // test.
  if (iValue.is_number_unsigned()) {
    auto number = iValue.get<std::uint64_t>();
    // 2147483647 is the largest value accepted; 2147483648 is out of range.
    if (number > static_cast<std::uint64_t>(INT32_MAX))
      return Fail(iPointer, "integer out of range");
    oNumber = static_cast<int>(number);
    return true;
  }
  auto number = iValue.get<std::int64_t>();
  // Negative numbers arrive here, down to -2147483648.
  if (number < INT32_MIN || number > INT32_MAX) return Fail(iPointer, "integer out of range");
  oNumber = static_cast<int>(number);
  return true;
}

// Replaces what oTexts held, keeping the file's order and any repeated or empty strings; callers
// that mind empty strings test for them afterwards.
bool Reader::ReadStrings(const Json& iValue, const std::string& iPointer,
                         std::vector<std::string>& oTexts) {
  if (!ExpectArray(iValue, iPointer)) return false;
  oTexts.clear();
  oTexts.reserve(iValue.size());
  for (std::size_t i = 0; i < iValue.size(); ++i) {
    std::string text;
    if (!ReadString(iValue[i], At(iPointer, i), text)) return false;
    oTexts.push_back(std::move(text));
  }
  return true;
}

// The whole list is first checked to be strings, then each name is noted with its own index. For
// ["A", ""] at /types/0/extensions both strings stay in oNames, but only /types/0/extensions/0 is
// noted as a reference.
bool Reader::ReadReferences(const Json& iValue, const std::string& iPointer, Kind iKind,
                            std::vector<std::string>& oNames) {
  if (!ReadStrings(iValue, iPointer, oNames)) return false;
  for (std::size_t i = 0; i < oNames.size(); ++i) Refer(At(iPointer, i), iKind, oNames[i]);
  return true;
}

// Free names, not references: a sort may be a name no entry defines.
bool Reader::ReadSortNames(const Json& iValue, const std::string& iPointer,
                           std::vector<std::string>& oNames) {
  if (!ReadStrings(iValue, iPointer, oNames)) return false;
  // Because nothing is recorded for CheckReferences, an empty string has to be refused here; no
  // later check looks at these names.
  for (std::size_t i = 0; i < oNames.size(); ++i) {
    if (oNames[i].empty()) return Fail(At(iPointer, i), "expected a non-empty name");
  }
  return true;
}

// Makes each path absolute and tidy without requiring it to exist or resolving symbolic links.
// With the base /data/m, the entry ../lib/./a becomes /data/lib/a.
bool Reader::ReadDirectories(const Json& iValue, const std::string& iPointer,
                             std::vector<std::string>& oDirectories) {
  if (!ReadStrings(iValue, iPointer, oDirectories)) return false;
  for (std::size_t i = 0; i < oDirectories.size(); ++i) {
    if (oDirectories[i].empty()) return Fail(At(iPointer, i), "expected a non-empty path");
    std::filesystem::path path(oDirectories[i]);
    // A relative entry counts from the base directory, not from the process's current directory.
    if (path.is_relative()) path = std::filesystem::path(_BaseDirectory) / path;
    // The call to absolute matters when the base directory is itself relative; then the current
    // directory comes in. It may throw, which the callers at the outer level catch.
    oDirectories[i] = std::filesystem::absolute(path).lexically_normal().string();
  }
  return true;
}

// Registers a name under its kind, with the pointer of the whole entry rather than of its name
// member. In a streamed read duplicates are left to CheckDefinitions.
bool Reader::Define(Kind iKind, const std::string& iName, const std::string& iPointer) {
  if (_Streamed) return true;
  // try_emplace keeps the first pointer, so the message can name both places: type "A" in entries
  // 0 and 4 is reported at /types/4 as first defined at /types/0.
  auto [slot, added] = _Defined[static_cast<int>(iKind)].try_emplace(iName, iPointer);
  if (added) return true;
  return Fail(iPointer, std::string("duplicate ") + KindText(iKind) + " " + Quoted(iName) +
                            " (first defined at " + slot->second + ")");
}

// Reads an array of objects with the given member function of Reader. It stops at the first bad
// element, leaving the earlier ones in oEntries.
template <class Entry, class F>
bool Reader::ReadEntries(const Json& iValue, const std::string& iPointer,
                         std::vector<Entry>& oEntries, F&& iReadEntry) {
  if (!ExpectArray(iValue, iPointer)) return false;
  oEntries.clear();
  oEntries.reserve(iValue.size());
  for (std::size_t i = 0; i < iValue.size(); ++i) {
    // A fresh entry per element, so a key missing from one element keeps its default and cannot
    // inherit the value of the element before.
    Entry entry;
    if (!(this->*iReadEntry)(iValue[i], At(iPointer, i), entry)) return false;
    oEntries.push_back(std::move(entry));
  }
  return true;
}

// The single-element counterpart of ReadEntries for streamed lists. It does not clear the list,
// which StartEntries has done, and adds the entry only if it was read completely.
template <class Entry, class F>
bool Reader::AppendEntry(const Json& iValue, const std::string& iPointer,
                         std::vector<Entry>& oEntries, F&& iReadEntry) {
  Entry entry;
  if (!(this->*iReadEntry)(iValue, iPointer, entry)) return false;
  oEntries.push_back(std::move(entry));
  return true;
}

bool Reader::ReadModel(const Json& iRoot, ZEQModel& oModel) {
  if (!ExpectObject(iRoot, "")) return false;
  // No top-level key is required, so an empty object passes this loop and goes straight to Finish.
  for (const auto& [key, value] : iRoot.items()) {
    if (!ReadMember(key, value, oModel)) return false;
  }
  return Finish(oModel);
}

// StartEntries and ReadEntry must handle the same keys as this list. A key added only here would
// end in Unknown for each element and make the stream give up.
bool Reader::IsListOfEntries(const std::string& iKey) {
  return iKey == "types" || iKey == "dictTypes" || iKey == "environments" || iKey == "modelers";
}

// Does at the opening bracket what ReadEntries does with clear, so that both ways of reading
// replace the list.
void Reader::StartEntries(const std::string& iKey, ZEQModel& oModel) {
  if (iKey == "types") {
    oModel.types.clear();
  } else if (iKey == "dictTypes") {
    oModel.dictTypes.clear();
  } else if (iKey == "environments") {
    oModel.environments.clear();
  } else if (iKey == "modelers") {
    oModel.modelers.clear();
  }
}

bool Reader::ReadEntry(const std::string& iKey, const Json& iValue, std::size_t iIndex,
                       ZEQModel& oModel) {
  // Builds the same pointer as ReadEntries would: element 3 of "types" is /types/3.
  std::string pointer = At(At("", iKey), iIndex);
  if (iKey == "types") return AppendEntry(iValue, pointer, oModel.types, &Reader::ReadType);
  if (iKey == "dictTypes") {
    return AppendEntry(iValue, pointer, oModel.dictTypes, &Reader::ReadDictType);
  }
  if (iKey == "environments") {
    return AppendEntry(iValue, pointer, oModel.environments, &Reader::ReadEnvironment);
  }
  if (iKey == "modelers") {
    return AppendEntry(iValue, pointer, oModel.modelers, &Reader::ReadModeler);
  }
  return Unknown("", iKey);
}

// Dispatches one top-level member. The four large lists are handled here too, for the
// whole-document read, with the same entry readers that ReadEntry uses. A key added here belongs
// in KnownKeys as well.
bool Reader::ReadMember(const std::string& iKey, const Json& iValue, ZEQModel& oModel) {
  std::string pointer = At("", iKey);
  if (iKey == "connectedProvider") {
    bool ok = ReadString(iValue, pointer, oModel.connectedProvider);
    // Called even if the read failed. That does no harm, as the false result ends the reading
    // before references are checked.
    Refer(pointer, Kind::Provider, oModel.connectedProvider);
    return ok;
  }
  if (iKey == "providers")
    return ReadEntries(iValue, pointer, oModel.providers, &Reader::ReadProvider);
  if (iKey == "visibilityDirectories") {
    return ReadDirectories(iValue, pointer, oModel.visibilityDirectories);
  }
  if (iKey == "zorbel") return ReadBool(iValue, pointer, oModel.zorbel);
  if (iKey == "newTyping") return ReadBool(iValue, pointer, oModel.newTyping);
  if (iKey == "hasMetaDataService") return ReadBool(iValue, pointer, oModel.hasMetaDataService);
  if (iKey == "hasDictionary") return ReadBool(iValue, pointer, oModel.hasDictionary);
  if (iKey == "environments") {
    return ReadEntries(iValue, pointer, oModel.environments, &Reader::ReadEnvironment);
  }
  if (iKey == "modelers")
    return ReadEntries(iValue, pointer, oModel.modelers, &Reader::ReadModeler);
  if (iKey == "types") return ReadEntries(iValue, pointer, oModel.types, &Reader::ReadType);
  if (iKey == "dictTypes")
    return ReadEntries(iValue, pointer, oModel.dictTypes, &Reader::ReadDictType);
  if (iKey == "packages") return ReadStrings(iValue, pointer, oModel.packages);
  if (iKey == "searchableTypes") {
    // A DictType reference list: the names are looked up among "dictTypes", not among "types".
    return ReadOptionalReferences(iValue, pointer, Kind::DictType, oModel.searchableTypes);
  }
  return Unknown("", iKey);
}

bool Reader::ReadProvider(const Json& iValue, const std::string& iPointer,
                          ZEQModelProvider& oProvider) {
  // The object test comes first, because looking for a key makes sense only in an object.
  if (!ExpectObject(iValue, iPointer) || !Require(iValue, iPointer, "name")) return false;
  for (const auto& [key, value] : iValue.items()) {
    std::string pointer = At(iPointer, key);
    bool ok = true;
    if (key == "name") {
      // The && keeps a name that is not a non-empty string from being registered.
      ok = ReadName(value, pointer, oProvider.name) &&
           Define(Kind::Provider, oProvider.name, iPointer);
    } else if (key == "connected") {
      ok = ReadBool(value, pointer, oProvider.connected);
    } else if (key == "visibilityDirectories") {
      ok = ReadDirectories(value, pointer, oProvider.visibilityDirectories);
    } else {
      // Unknown keys are errors rather than ignored, so that a misspelt key does not silently
      // leave a default in place.
      ok = Unknown(iPointer, key);
    }
    if (!ok) return false;
  }
  return true;
}

// Unlike the other named entries, an environment is not registered through Define: its id alone
// need not be unique, only the id together with its provider.
bool Reader::ReadEnvironment(const Json& iValue, const std::string& iPointer,
                             ZEQModelEnvironment& oEnvironment) {
  if (!ExpectObject(iValue, iPointer) || !Require(iValue, iPointer, "id")) return false;
  for (const auto& [key, value] : iValue.items()) {
    std::string pointer = At(iPointer, key);
    bool ok = true;
    if (key == "id") {
      ok = ReadName(value, pointer, oEnvironment.id);
    } else if (key == "nls") {
      ok = ReadString(value, pointer, oEnvironment.nls);
    } else if (key == "provider") {
      ok = ReadString(value, pointer, oEnvironment.provider);
      Refer(pointer, Kind::Provider, oEnvironment.provider);
    } else if (key == "usableModelers") {
      ok = ReadReferences(value, pointer, Kind::Modeler, oEnvironment.usableModelers);
    } else if (key == "usableTypes") {
      ok = ReadUsableTypes(value, pointer, oEnvironment);
    } else if (key == "usableExtensions") {
      ok = ReadUsableExtensions(value, pointer, oEnvironment);
    } else if (key == "findable") {
      ok = ReadBool(value, pointer, oEnvironment.findable);
    } else if (key == "gettable") {
      ok = ReadBool(value, pointer, oEnvironment.gettable);
    } else {
      ok = Unknown(iPointer, key);
    }
    if (!ok) return false;
  }
  // The same environment may be listed by several repositories.
  std::string key = oEnvironment.id + '\x1f' + oEnvironment.provider;
  auto [slot, added] = _EnvironmentKeys.try_emplace(key, iPointer);
  if (added) return true;
  return Fail(iPointer, "duplicate environment " + Quoted(oEnvironment.id) + " for provider " +
                            Quoted(oEnvironment.provider) + " (first defined at " + slot->second +
                            ")");
}

// Turns an array of objects into a map keyed by modeler and core. "types" may be left out, which
// gives an empty list; the other two keys are required but may be "".
bool Reader::ReadUsableTypes(const Json& iValue, const std::string& iPointer,
                             ZEQModelEnvironment& oEnvironment) {
  if (!ExpectArray(iValue, iPointer)) return false;
  for (std::size_t i = 0; i < iValue.size(); ++i) {
    const Json& entry = iValue[i];
    std::string entryPointer = At(iPointer, i);
    if (!ExpectObject(entry, entryPointer) || !Require(entry, entryPointer, "modeler") ||
        !Require(entry, entryPointer, "core")) {
      return false;
    }
    // Collected in locals first, since the map key is complete only when all members have been
    // seen, whatever their order.
    std::string modeler, core;
    std::vector<std::string> types;
    for (const auto& [key, value] : entry.items()) {
      std::string pointer = At(entryPointer, key);
      bool ok = true;
      if (key == "modeler") {
        ok = ReadString(value, pointer, modeler);
        // Only the modeler half of the key is a reference; the core is kept as free text.
        Refer(pointer, Kind::Modeler, modeler);
      } else if (key == "core") {
        ok = ReadString(value, pointer, core);
      } else if (key == "types") {
        ok = ReadReferences(value, pointer, Kind::Type, types);
      } else {
        ok = Unknown(entryPointer, key);
      }
      if (!ok) return false;
    }
    // try_emplace does not overwrite, so a second entry for the same pair is noticed instead of
    // replacing the first.
    auto [slot, added] = oEnvironment.usableTypes.try_emplace({modeler, core}, std::move(types));
    if (!added) {
      return Fail(entryPointer, "duplicate usable types for modeler " + Quoted(modeler) +
                                    " and core type " + Quoted(core));
    }
  }
  return true;
}

bool Reader::ReadUsableExtensions(const Json& iValue, const std::string& iPointer,
                                  ZEQModelEnvironment& oEnvironment) {
  if (!ExpectObject(iValue, iPointer)) return false;
  for (const auto& [key, value] : iValue.items()) {
    std::string pointer = At(iPointer, key);
    // The key is itself the name of a type and is checked like the names in its list. Its pointer
    // is the one of the whole list.
    Refer(pointer, Kind::Type, key);
    std::vector<std::string> extensions;
    if (!ReadReferences(value, pointer, Kind::Type, extensions)) return false;
    oEnvironment.usableExtensions[key] = std::move(extensions);
  }
  return true;
}

bool Reader::ReadModeler(const Json& iValue, const std::string& iPointer,
                         ZEQModelModeler& oModeler) {
  if (!ExpectObject(iValue, iPointer) || !Require(iValue, iPointer, "id")) return false;
  for (const auto& [key, value] : iValue.items()) {
    std::string pointer = At(iPointer, key);
    bool ok = true;
    if (key == "id") {
      ok = ReadName(value, pointer, oModeler.id) && Define(Kind::Modeler, oModeler.id, iPointer);
    } else if (key == "nls") {
      ok = ReadString(value, pointer, oModeler.nls);
    } else if (key == "types") {
      // These names are looked up only after the last member, so "modelers" may stand before
      // "types" in the file.
      ok = ReadReferences(value, pointer, Kind::Type, oModeler.types);
    } else {
      ok = Unknown(iPointer, key);
    }
    if (!ok) return false;
  }
  return true;
}

// Reads one type. Only "id" is required; nested attribute lists go through ReadEntries, so their
// problems carry the full pointer, such as /types/2/attributes/0/mask.
bool Reader::ReadType(const Json& iValue, const std::string& iPointer, ZEQModelType& oType) {
  if (!ExpectObject(iValue, iPointer) || !Require(iValue, iPointer, "id")) return false;
  for (const auto& [key, value] : iValue.items()) {
    std::string pointer = At(iPointer, key);
    bool ok = true;
    if (key == "id") {
      ok = ReadName(value, pointer, oType.id) && Define(Kind::Type, oType.id, iPointer);
    } else if (key == "custo") {
      ok = ReadString(value, pointer, oType.custo);
    } else if (key == "modeler") {
      // Kept as plain text: unlike the modeler names in an environment, this one is not looked up
      // among the modelers. CheckDefinitions leaves it out too.
      ok = ReadString(value, pointer, oType.modeler);
    } else if (key == "core") {
      ok = ReadString(value, pointer, oType.core);
    } else if (key == "coreType") {
      ok = ReadCoreType(value, pointer, oType.coreType);
    } else if (key == "nls") {
      ok = ReadString(value, pointer, oType.nls);
    } else if (key == "visible") {
      // true and false stand for 1 and 0.
      if (value.is_boolean()) {
        oType.visible = value.get<bool>() ? 1 : 0;
      } else {
        // Any other integer within the range of int is kept as it stands, not reduced to 0 or 1.
        ok = ReadInt(value, pointer, oType.visible);
      }
    } else if (key == "attributes") {
      ok = ReadEntries(value, pointer, oType.attributes, &Reader::ReadAttribute);
    } else if (key == "zorbelAttributes") {
      // A present but empty array is told apart from a missing key, which leaves the optional
      // unset.
      ok = ReadEntries(value, pointer, oType.zorbelAttributes.emplace(), &Reader::ReadAttribute);
    } else if (key == "allExtensions") {
      ok = ReadOptionalReferences(value, pointer, Kind::Type, oType.allExtensions);
    } else if (key == "extensions") {
      ok = ReadReferences(value, pointer, Kind::Type, oType.extensions);
    } else if (key == "autoDeploymentExtensions") {
      ok = ReadReferences(value, pointer, Kind::Type, oType.autoDeploymentExtensions);
    } else if (key == "dictType") {
      ok = ReadString(value, pointer, oType.dictType);
      Refer(pointer, Kind::DictType, oType.dictType);
    } else if (key == "adapter") {
      ok = ReadBool(value, pointer, oType.adapter);
    } else if (key == "extensionAdapter") {
      // Unset when the key is missing, which is not the same as an explicit false.
      ok = ReadBool(value, pointer, oType.extensionAdapter.emplace());
    } else if (key == "typeIdNamesFail") {
      ok = ReadBool(value, pointer, oType.typeIdNamesFail);
    } else {
      ok = Unknown(iPointer, key);
    }
    if (!ok) return false;
  }
  return true;
}

// Accepts either a name or a number. A name is turned into its position in kNames:
// "PLMCoreReference" gives 0 and "PLMPort" gives 5.
bool Reader::ReadCoreType(const Json& iValue, const std::string& iPointer, int& oCoreType) {
  // The order is significant, because the index is the stored value. The loop bound and the upper
  // limit of the range test below follow the number of names.
  static const char* const kNames[] = {"PLMCoreReference",    "PLMCoreInstance",
                                       "PLMCoreRepReference", "PLMCoreRepInstance",
                                       "PLMConnection",       "PLMPort"};
  if (iValue.is_string()) {
    const std::string& name = iValue.get_ref<const std::string&>();
    for (int i = 0; i < 6; ++i) {
      if (name == kNames[i]) {
        oCoreType = i;
        return true;
      }
    }
    return Fail(iPointer, "unknown core type " + Quoted(name));
  }
  // Tested before ReadInt only for the wording: 2.5 gets a message that mentions names as well as
  // numbers.
  if (!iValue.is_number_integer()) return Fail(iPointer, "expected a core type name or number");
  if (!ReadInt(iValue, iPointer, oCoreType)) return false;
  // -1 can be written only as a number; no name stands for it.
  return (oCoreType >= -1 && oCoreType <= 5) || Fail(iPointer, "core type out of range -1..5");
}

// No key is required here, so {} is a valid attribute, and ids are not checked for repeats.
bool Reader::ReadAttribute(const Json& iValue, const std::string& iPointer,
                           ZEQModelAttribute& oAttribute) {
  if (!ExpectObject(iValue, iPointer)) return false;
  for (const auto& [key, value] : iValue.items()) {
    std::string pointer = At(iPointer, key);
    bool ok = true;
    if (key == "id") {
      ok = ReadString(value, pointer, oAttribute.id);
    } else if (key == "nls") {
      ok = ReadString(value, pointer, oAttribute.nls);
    } else if (key == "mask") {
      ok = ReadInt(value, pointer, oAttribute.mask);
    } else {
      ok = Unknown(iPointer, key);
    }
    if (!ok) return false;
  }
  return true;
}

bool Reader::ReadDictType(const Json& iValue, const std::string& iPointer,
                          ZEQModelDictType& oType) {
  if (!ExpectObject(iValue, iPointer) || !Require(iValue, iPointer, "name")) return false;
  for (const auto& [key, value] : iValue.items()) {
    std::string pointer = At(iPointer, key);
    bool ok = true;
    if (key == "name") {
      ok = ReadName(value, pointer, oType.name) && Define(Kind::DictType, oType.name, iPointer);
    } else if (key == "parent") {
      ok = ReadString(value, pointer, oType.parent);
      Refer(pointer, Kind::DictType, oType.parent);
    } else if (key == "plmType") {
      ok = ReadString(value, pointer, oType.plmType);
      // A dictionary type refers to two kinds of name: its PLM types are looked up among the
      // types, its parent and most lists among the dictionary types.
      Refer(pointer, Kind::Type, oType.plmType);
    } else if (key == "secondaryPlmType") {
      ok = ReadString(value, pointer, oType.secondaryPlmType);
      Refer(pointer, Kind::Type, oType.secondaryPlmType);
    } else if (key == "package") {
      ok = ReadString(value, pointer, oType.package);
    } else if (key == "lateName") {
      ok = ReadString(value, pointer, oType.lateName);
    } else if (key == "custo") {
      ok = ReadBool(value, pointer, oType.custo);
    } else if (key == "searchable") {
      ok = ReadBool(value, pointer, oType.searchable);
    } else if (key == "related") {
      ok = ReadReferences(value, pointer, Kind::DictType, oType.related);
    } else if (key == "collected") {
      ok = ReadReferences(value, pointer, Kind::DictType, oType.collected);
    } else if (key == "custoSubTypes") {
      ok = ReadReferences(value, pointer, Kind::DictType, oType.custoSubTypes);
    } else if (key == "secondaryTypes") {
      ok = ReadReferences(value, pointer, Kind::DictType, oType.secondaryTypes);
    } else if (key == "autoDeploymentTypes") {
      ok = ReadReferences(value, pointer, Kind::DictType, oType.autoDeploymentTypes);
    } else if (key == "sortOf") {
      // Left out of CheckDefinitions as well, since these names need no definition.
      ok = ReadSortNames(value, pointer, oType.sortOf);
    } else {
      ok = Unknown(iPointer, key);
    }
    if (!ok) return false;
  }
  // Done after the loop because "parent" may come before "name" in the file.
  if (!_Streamed && !oType.parent.empty()) {
    _DictTypePointers.try_emplace(oType.name, At(iPointer, "parent"));
  }
  return true;
}

// Works on the uses noted while reading, not on the model, and runs after all definitions are in
// _Defined.
bool Reader::CheckReferences(const ZEQModel&) {
  for (const Reference& reference : _References) {
    // A kind with no definitions gets an empty table from operator[], so a reference to a modeler
    // in a file without modelers is reported as undefined.
    const auto& defined = _Defined[static_cast<int>(reference.kind)];
    if (defined.count(reference.name) == 0) {
      return Fail(reference.pointer, std::string("undefined ") + KindText(reference.kind) + " " +
                                         Quoted(reference.name));
    }
  }
  return true;
}

// Must accept exactly the names and references that Define and Refer would let through. A field
// added to the readers with Refer needs a test here, or a streamed read would accept a file with
// an undefined name in it.
bool Reader::CheckDefinitions(const ZEQModel& iModel) {
  using Names = std::unordered_set<std::string_view>;
  // The sets hold views into iModel's own strings instead of copies, so the model must not change
  // while they are in use.
  Names types, dictTypes, providers, modelers;
  auto define = [](Names& ioNames, const std::string& iName) {
    // insert reports false for a name already present, which is how a duplicate is found.
    return ioNames.insert(iName).second;
  };
  types.reserve(iModel.types.size());
  for (const ZEQModelType& type : iModel.types) {
    if (!define(types, type.id)) return false;
  }
  dictTypes.reserve(iModel.dictTypes.size());
  for (const ZEQModelDictType& type : iModel.dictTypes) {
    if (!define(dictTypes, type.name)) return false;
  }
  for (const ZEQModelProvider& provider : iModel.providers) {
    if (!define(providers, provider.name)) return false;
  }
  for (const ZEQModelModeler& modeler : iModel.modelers) {
    if (!define(modelers, modeler.id)) return false;
  }
  // "" stands for a null entry, which refers to nothing.
  auto known = [](const Names& iNames, const std::string& iName) {
    return iName.empty() || iNames.count(iName) != 0;
  };
  auto allKnown = [&known](const Names& iNames, const std::vector<std::string>& iList) {
    return std::all_of(iList.begin(), iList.end(),
                       [&](const std::string& iName) { return known(iNames, iName); });
  };
  // All four sets are complete by now, so the order of the lists in the file does not matter.
  if (!known(providers, iModel.connectedProvider)) return false;
  if (iModel.searchableTypes && !allKnown(dictTypes, *iModel.searchableTypes)) return false;
  for (const ZEQModelEnvironment& environment : iModel.environments) {
    if (!known(providers, environment.provider) ||
        !allKnown(modelers, environment.usableModelers)) {
      return false;
    }
    for (const auto& [key, list] : environment.usableTypes) {
      // key.first is the modeler. The other half, the core, is free text and is not looked up.
      if (!known(modelers, key.first) || !allKnown(types, list)) return false;
    }
    for (const auto& [type, list] : environment.usableExtensions) {
      if (!known(types, type) || !allKnown(types, list)) return false;
    }
  }
  for (const ZEQModelModeler& modeler : iModel.modelers) {
    if (!allKnown(types, modeler.types)) return false;
  }
  // The type's own modeler and core are not tested, in line with ReadType, which notes no
  // reference for them.
  for (const ZEQModelType& type : iModel.types) {
    if ((type.allExtensions && !allKnown(types, *type.allExtensions)) ||
        !allKnown(types, type.extensions) || !allKnown(types, type.autoDeploymentExtensions) ||
        !known(dictTypes, type.dictType)) {
      return false;
    }
  }
  for (const ZEQModelDictType& type : iModel.dictTypes) {
    if (!known(dictTypes, type.parent) || !known(types, type.plmType) ||
        !known(types, type.secondaryPlmType) || !allKnown(dictTypes, type.related) ||
        !allKnown(dictTypes, type.collected) || !allKnown(dictTypes, type.custoSubTypes) ||
        !allKnown(dictTypes, type.secondaryTypes) ||
        !allKnown(dictTypes, type.autoDeploymentTypes)) {
      return false;
    }
  }
  return true;
}

// A parent chain that loops would make every walk up the hierarchy endless.
// Names are unique by now, so a position stands for a name.
bool Reader::CheckParentLoops(const ZEQModel& iModel) {
  const std::vector<ZEQModelDictType>& types = iModel.dictTypes;
  // Marks the end of a chain; no index into the vector can reach this value.
  constexpr std::size_t kTop = static_cast<std::size_t>(-1);
  std::unordered_map<std::string_view, std::size_t> byName;
  byName.reserve(types.size());
  for (std::size_t i = 0; i < types.size(); ++i) byName.emplace(types[i].name, i);
  // 0: not seen, 1: on the current walk, 2: known to reach the top.
  std::vector<unsigned char> state(types.size(), 0);
  std::vector<std::size_t> walk;
  for (std::size_t start = 0; start < types.size(); ++start) {
    walk.clear();
    std::size_t at = start;
    // For parents A -> B -> C -> B, a walk from A marks A, B and C and then stands at B again with
    // state 1: the loop is reported for B, not for A.
    while (at != kTop && state[at] == 0) {
      state[at] = 1;
      walk.push_back(at);
      auto parent = byName.find(types[at].parent);
      // A type without a parent ends up here, since no dictionary type has an empty name.
      at = parent == byName.end() ? kTop : parent->second;
    }
    // State 1 can only come from this walk, because earlier walks have been changed to 2. A type
    // that is its own parent is caught after one step.
    if (at != kTop && state[at] == 1) {
      // Each type on a loop has a parent, so its pointer was recorded, except in a streamed read,
      // where only the false result is used.
      return Fail(_DictTypePointers[types[at].name],
                  "parent chain of " + Quoted(types[at].name) + " loops back to it");
    }
    // Later walks stop as soon as they meet one of these types.
    for (std::size_t i : walk) state[i] = 2;
  }
  return true;
}

// "line 3, column 7: problem" out of the parser's message.
std::string SyntaxError(const std::string& iFile, const nlohmann::json::parse_error& iError,
                        const std::string& iText) {
  std::string message = iError.what();
  std::size_t line = 0, column = 0;
  std::string problem = message;
  std::size_t at = message.find(" at line ");
  if (at != std::string::npos &&
      std::sscanf(message.c_str() + at, " at line %zu, column %zu", &line, &column) == 2) {
    std::size_t colon = message.find(": ", at);
    // Keeps what follows the position, so that the line and column are not given twice.
    if (colon != std::string::npos) problem = message.substr(colon + 2);
  } else {
    // Count from the byte offset when the message does not say.
    std::size_t end = std::min(iError.byte, iText.size());
    line = 1;
    column = 1;
    for (std::size_t i = 0; i + 1 < end; ++i) {
      if (iText[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::size_t tag = message.find("] ");
    // Drops the library's bracketed exception name from the front.
    if (tag != std::string::npos) problem = message.substr(tag + 2);
  }
  return iFile + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
         Printable(problem);
}

// Every key the readers above know, for the "did you mean" of an unknown
// key (a near miss of any of them is worth naming). Keep in step with them.
const std::vector<std::string>& KnownKeys() {
  static const std::vector<std::string> s_Keys = {"adapter",
                                                  "allExtensions",
                                                  "attributes",
                                                  "autoDeploymentExtensions",
                                                  "autoDeploymentTypes",
                                                  "collected",
                                                  "connected",
                                                  "connectedProvider",
                                                  "core",
                                                  "coreType",
                                                  "custo",
                                                  "custoSubTypes",
                                                  "dictType",
                                                  "dictTypes",
                                                  "environments",
                                                  "extensionAdapter",
                                                  "extensions",
                                                  "findable",
                                                  "gettable",
                                                  "hasDictionary",
                                                  "hasMetaDataService",
                                                  "id",
                                                  "lateName",
                                                  "mask",
                                                  "modeler",
                                                  "modelers",
                                                  "name",
                                                  "newTyping",
                                                  "nls",
                                                  "package",
                                                  "packages",
                                                  "parent",
                                                  "plmType",
                                                  "provider",
                                                  "providers",
                                                  "related",
                                                  "searchable",
                                                  "searchableTypes",
                                                  "secondaryPlmType",
                                                  "secondaryTypes",
                                                  "sortOf",
                                                  "typeIdNamesFail",
                                                  "types",
                                                  "usableExtensions",
                                                  "usableModelers",
                                                  "usableTypes",
                                                  "visibilityDirectories",
                                                  "visible",
                                                  "zorbel",
                                                  "zorbelAttributes"};
  return s_Keys;
}

// "FILE:LINE:COLUMN: POINTER: problem", the place found again in the text
// only now that there is an error; "; did you mean ..." for a near miss.
std::string PlacedError(const std::string& iFile, const std::string& iText, const Reader& iReader) {
  std::string place = iFile;
  int line = 0, column = 0;
  // If the place is not found, the message goes without line and column but still carries the
  // pointer.
  if (ZEQJsonPosition::Find(iText, iReader.ErrorPointer(), iReader.ErrorAtKey(), line, column)) {
    place += ":" + std::to_string(line) + ":" + std::to_string(column);
  }
  std::string error = place + ": " + iReader.Error();
  // Set only when the first problem was an unknown key, so other problems get no suggestion.
  if (!iReader.UnknownKey().empty()) {
    std::string nearest = ZEQJsonPosition::NearMiss(iReader.UnknownKey(), KnownKeys());
    if (!nearest.empty()) error += "; did you mean " + Quoted(nearest) + "?";
  }
  return error;
}

// Raised out of the parser's callback to stop a streamed read at the first
// thing it does not take: the whole-document read then runs instead and
// reports the problem exactly as it always has.
struct Abandon {};

// Reads the model while the parser goes through the file, so that no
// document of the whole file is ever built: each top-level member is read
// as soon as it is complete, and each element of the large lists as soon as
// that element is complete, then dropped. Only a file that the whole-document
// read would accept is read to the end this way; anything else (a duplicate
// top-level key, which that read takes in its own way, a value of the wrong
// kind, any problem at all) abandons the stream.
class StreamReader {
 public:
  // Only references are kept: the reader and the model must outlive the parse.
  StreamReader(Reader& ioReader, ZEQModel& oModel) : _Reader(ioReader), _Model(oModel) {}

  // Depth 0 is the root, 1 a top-level key or value, 2 an element of a list. For
  // {"types":[{"id":"A"}]} the key and the opening bracket go to InMember, the element's two
  // braces to InList, and its "id" lies deeper and is simply kept. The closing brace of the
  // element then delivers it complete.
  bool operator()(int iDepth, Json::parse_event_t iEvent, Json& ioParsed) {
    if (iDepth == 0) return AtTop(iEvent);
    if (iDepth == 1) return InMember(iEvent, ioParsed);
    if (iDepth == 2 && _InList) return InList(iEvent, ioParsed);
    return true;
  }

 private:
  using Event = Json::parse_event_t;

  static bool Done() { return false; }  // the parser drops what it holds
  [[noreturn]] static void Stop() { throw Abandon{}; }

  bool AtTop(Event iEvent) {
    if (iEvent == Event::object_start) return true;
    if (iEvent == Event::object_end) return Done();
    // A root that is an array or a plain value ends here; the whole-document read then says that
    // an object was expected.
    Stop();
  }

  bool InMember(Event iEvent, Json& ioParsed) {
    switch (iEvent) {
      case Event::key:
        _Key = ioParsed.get<std::string>();
        // The first member with this key has already been read into the model and dropped, so a
        // second one can no longer be combined with it.
        if (!_Keys.insert(_Key).second) Stop();
        // Set at the key, before any event of its value, as the cases below depend on it. The
        // index starts again for each member.
        _InList = Reader::IsListOfEntries(_Key);
        _Index = 0;
        return true;
      case Event::array_start:
        // For a large list the elements are taken one by one from here on; for any other array the
        // parser goes on building it until its closing bracket.
        if (_InList) _Reader.StartEntries(_Key, _Model);
        return true;
      case Event::object_start:
        // A large list must be an array. Stopping at the opening brace avoids building an object
        // that would be refused anyway.
        if (_InList) Stop();
        return true;
      case Event::array_end:
        // The elements have already been read and dropped, so the array left over holds nothing to
        // pass on.
        if (_InList) return Done();
        break;
      case Event::object_end:
      case Event::value:
        if (_InList) Stop();
        break;
    }
    // Reached with a complete value that is not one of the large lists: an object, an array or a
    // plain value.
    if (!_Reader.ReadMember(_Key, ioParsed, _Model)) Stop();
    return Done();
  }

  bool InList(Event iEvent, Json& ioParsed) {
    // An element that has only begun is left to the parser to build; the three events named here
    // mean that it is complete.
    if (iEvent != Event::value && iEvent != Event::object_end && iEvent != Event::array_end) {
      return true;
    }
    // Plain values and arrays are passed on too: the entry reader refuses them because it expects
    // an object. The index moves on by one per element and ends up in the pointer.
    if (!_Reader.ReadEntry(_Key, ioParsed, _Index++, _Model)) Stop();
    return Done();
  }

  Reader& _Reader;
  ZEQModel& _Model;
  std::string _Key;
  std::unordered_set<std::string> _Keys;
  bool _InList = false;
  std::size_t _Index = 0;
};

// True with oModel filled when the stream holds a model that the
// whole-document read accepts; false (oModel left as it was) otherwise.
bool ReadStream(std::istream& iStream, const std::string& iFile, const std::string& iBaseDirectory,
                ZEQModel& oModel) {
  try {
    Reader reader(iFile, iBaseDirectory);
    reader.ForStream();
    ZEQModel model;
    StreamReader stream(reader, model);
    // std::ref is used because the parser holds its callback as a std::function, which would
    // otherwise copy the state. The last two arguments, exceptions on and comments skipped, must
    // match those in LoadText, or the two reads would accept different files.
    Json rest = Json::parse(iStream, std::ref(stream), true, true);  // nothing: all was dropped
    if (!reader.Finish(model)) return false;
    oModel = std::move(model);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

// Relative directories in the text count from iBaseDirectory; iNameForErrors only appears in
// messages. On failure oModel is left alone and oError is set, on success oError is emptied.
bool ZEQModelLoader::LoadText(const std::string& iText, const std::string& iBaseDirectory,
                              const std::string& iNameForErrors, ZEQModel& oModel,
                              std::string& oError) {
  try {
    Json root;
    try {
      root = Json::parse(iText, nullptr, true, true);
    } catch (const nlohmann::json::parse_error& error) {
      oError = SyntaxError(iNameForErrors, error, iText);
      return false;
    }
    Reader reader(iNameForErrors, iBaseDirectory);
    ZEQModel model;
    if (!reader.ReadModel(root, model)) {
      // Needs the same text that was parsed, since the pointer is looked up in it again.
      oError = PlacedError(iNameForErrors, iText, reader);
      return false;
    }
    oModel = std::move(model);
    oError.clear();
    return true;
  } catch (const std::exception& error) {
    oError = iNameForErrors + ": " + Printable(error.what());
    return false;
  }
}

bool ZEQModelLoader::LoadFile(const std::string& iPath, ZEQModel& oModel, std::string& oError) {
  try {
    // A directory or a FIFO is refused before it is opened: a FIFO would
    // block the reader.
    std::error_code kind;
    if (std::filesystem::exists(iPath, kind) && !std::filesystem::is_regular_file(iPath, kind)) {
      oError = iPath + ": not a regular file";
      return false;
    }
    std::ifstream in(iPath, std::ios::binary);
    if (!in) {
      oError = iPath + ": cannot open file: " + std::strerror(errno);
      return false;
    }
    std::filesystem::path base = std::filesystem::absolute(iPath).parent_path();
    // A file of any size is read as a stream. Only when that fails is the
    // whole text read again, to report the problem with its place.
    if (ReadStream(in, iPath, base.string(), oModel)) {
      oError.clear();
      return true;
    }
    // The streamed read may have left the end-of-file or failure flag set, and seekg does nothing
    // while the failure flag is on.
    in.clear();
    std::ostringstream text;
    // Copying through rdbuf does not alter the state of in. An empty file therefore gives an empty
    // text, which LoadText reports as a syntax error rather than a read failure.
    if (in.seekg(0)) text << in.rdbuf();
    if (!in || in.bad()) {
      oError = iPath + ": cannot read file";
      return false;
    }
    // This may still succeed, because the stream also gives up on files that the whole-document
    // read accepts, such as one with a repeated top-level key.
    return LoadText(text.str(), base.string(), iPath, oModel, oError);
  } catch (const std::exception& error) {
    oError = iPath + ": " + error.what();
    return false;
  }
}
