/*
 * Loads a ZEQModel from JSON in one parse, or two when the model has a problem. ModelSax takes the
 * parser's events, builds one small value at a time and delivers it to Reader, which checks it and
 * stores it in the model. The first parse keeps no places and only says whether the model is
 * sound; after a model failure, Load parses the same source again with places kept, to name the
 * first problem. A problem of the text outranks one of the model. Failures travel as false up the
 * calls, with the text kept in Reader or in a TextProblem.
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
#include "standin/ZEQModelFeed.h"
#include "standin/ZEQModelSource.h"

// The file's keys keep their order so that the first problem reported is the
// first one in the file.
using Json = nlohmann::ordered_json;

namespace {

// Each kind has names of its own, so a type and a dictionary type may share one. The number of the
// kind is the outer key of _Defined.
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
  return "entry";
}

// A use of a name, kept with its place until everything is read, since a file may refer to an
// entry that it defines further down.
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
    // Unsigned, so that the bytes of a UTF-8 character, 0x80 and up, are not negative and taken
    // for control characters. They pass unchanged.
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

// Puts the text in as it is. Control characters are dealt with later, when Fail passes the whole
// problem through Printable.
std::string Quoted(const std::string& iText) { return "\"" + iText + "\""; }

// RFC 6901 escaping of one reference token.
std::string Token(const std::string& iKey) {
  // Undone by the position finder when it splits the pointer. Without it a key "a/b" would be read
  // there as two tokens; here it becomes "a~1b".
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

// Pointers grow by one token for each level on the way down: At("", "types") is "/types", and At
// of that with index 3 is "/types/3".
std::string At(const std::string& iPointer, const std::string& iKey) {
  return iPointer + "/" + Token(iKey);
}

std::string At(const std::string& iPointer, std::size_t iIndex) {
  return iPointer + "/" + std::to_string(iIndex);
}

// Walks the document into a ZEQModel. The first problem met is kept; later
// ones are not looked for.
class Reader {
 public:
  Reader(const std::string& iFile, const std::string& iBaseDirectory)
      : _File(iFile), _BaseDirectory(iBaseDirectory) {}

  // A first read only needs to know whether the model is sound: any problem
  // sends the loader to a second read, which keeps places and finds the
  // first problem. So it keeps no place of each definition and reference
  // while it reads (on a large model, more than the model itself), and
  // checks the finished model instead.
  void ForStream() { _Streamed = true; }

  bool ReadModel(const Json& iRoot, ZEQModel& oModel);
  // The same reading, one top-level member at a time, for a text read as a
  // stream: ReadMember for each member in the file's order, except the large
  // lists (IsListOfEntries), which are read by StartEntries and then ReadEntry
  // for each of their elements in order; Finish once at the end.
  bool ReadMember(const std::string& iKey, const Json& iValue, ZEQModel& oModel);
  static bool IsListOfEntries(const std::string& iKey);
  void StartEntries(const std::string& iKey, ZEQModel& oModel);
  bool ReadEntry(const std::string& iKey, const Json& iValue, std::size_t iIndex, ZEQModel& oModel);
  // The loop check comes second because it needs unique names, which the first check establishes.
  // Both need the whole model, so this must not run before the last member is read.
  bool Finish(const ZEQModel& iModel) {
    return (_Streamed ? CheckDefinitions(iModel) : CheckReferences(iModel)) &&
           CheckParentLoops(iModel);
  }
  // The first problem: where it is (a JSON pointer; at a member's key or
  // its value) and what, without the file's name.
  const std::string& Error() const { return _Error; }
  const std::string& ErrorPointer() const { return _ErrorPointer; }
  bool ErrorAtKey() const { return _ErrorAtKey; }
  const std::string& UnknownKey() const { return _UnknownKey; }

 private:
  // Returns false in every case, so that a caller can report and give up in one expression.
  // _ErrorPointer stays unescaped, unlike the pointer shown in the text, because the position
  // finder compares it with the keys of the file.
  bool Fail(const std::string& iPointer, const std::string& iProblem) {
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
    if (!iValue.is_string()) return Fail(iPointer, "expected a string");
    oText = iValue.get<std::string>();
    return true;
  }
  // For names that define something. An empty one could never be referred to, since "" in a
  // reference means that there is none.
  bool ReadName(const Json& iValue, const std::string& iPointer, std::string& oText) {
    if (!ReadString(iValue, iPointer, oText)) return false;
    return !oText.empty() || Fail(iPointer, "expected a non-empty identifier");
  }
  bool ReadBool(const Json& iValue, const std::string& iPointer, bool& oFlag) {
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
  // The emplace comes before the reading, so that an empty array gives a list that is present and
  // empty. Only a missing key leaves the optional unset.
  bool ReadOptionalReferences(const Json& iValue, const std::string& iPointer, Kind iKind,
                              std::optional<std::vector<std::string>>& oNames) {
    return ReadReferences(iValue, iPointer, iKind, oNames.emplace());
  }
  bool ReadSortNames(const Json& iValue, const std::string& iPointer,
                     std::vector<std::string>& oNames);
  // Records and does not judge: the name may be defined later. CheckReferences goes through the
  // records once reading is over.
  void Refer(const std::string& iPointer, Kind iKind, const std::string& iName) {
    if (!_Streamed && !iName.empty()) _References.push_back({iPointer, iKind, iName});
  }
  bool ReadDirectories(const Json& iValue, const std::string& iPointer,
                       std::vector<std::string>& oDirectories);
  // The test of _Error comes first so that _ErrorAtKey and _UnknownKey belong to the problem that
  // was kept, not to a later one. The key is the place to show here, since its value may be
  // perfectly good.
  bool Unknown(const std::string& iPointer, const std::string& iKey) {
    if (!_Error.empty()) return false;
    Fail(At(iPointer, iKey), "unknown key");
    _ErrorAtKey = true;
    _UnknownKey = iKey;
    return false;
  }
  // Called before the members are read, so a missing key is reported ahead of any problem inside
  // the entry. The place is the object, as there is no member to point at.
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
  std::vector<Reference> _References;
  // Filled by Define and read by CheckReferences. The pointer is that of the first definition,
  // which the message about a duplicate quotes.
  std::unordered_map<int, std::unordered_map<std::string, std::string>>
      _Defined;                                                   // kind -> name -> pointer
  std::unordered_map<std::string, std::string> _EnvironmentKeys;  // id+provider -> pointer
  // From the name of a dictionary type to the pointer of its "parent" member, so that a loop is
  // reported at a member that takes part in it. Stays unfilled in a streamed read.
  std::unordered_map<std::string, std::string> _DictTypePointers;
  bool _Streamed = false;
};

// The JSON library keeps non-negative integers from a text as unsigned, so a very large one must
// be compared as unsigned: read as signed it could wrap to a small or negative number and pass. A
// number with a fraction or an exponent, such as 1.0, is not an integer here.
bool Reader::ReadInt(const Json& iValue, const std::string& iPointer, int& oNumber) {
  if (!iValue.is_number_integer()) return Fail(iPointer, "expected an integer");
  if (iValue.is_number_unsigned()) {
    auto number = iValue.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(INT32_MAX))
      return Fail(iPointer, "integer out of range");
    oNumber = static_cast<int>(number);
    return true;
  }
  auto number = iValue.get<std::int64_t>();
  if (number < INT32_MIN || number > INT32_MAX) return Fail(iPointer, "integer out of range");
  oNumber = static_cast<int>(number);
  return true;
}

// Replaces what oTexts held. A null in the array is refused like a number; an empty string is
// accepted, and each caller decides what that means.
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

bool Reader::ReadReferences(const Json& iValue, const std::string& iPointer, Kind iKind,
                            std::vector<std::string>& oNames) {
  if (!ReadStrings(iValue, iPointer, oNames)) return false;
  // Runs after every element proved to be a string, so a list with a bad element records no
  // references.
  for (std::size_t i = 0; i < oNames.size(); ++i) Refer(At(iPointer, i), iKind, oNames[i]);
  return true;
}

// Free names, not references: a sort may be a name no entry defines.
bool Reader::ReadSortNames(const Json& iValue, const std::string& iPointer,
                           std::vector<std::string>& oNames) {
  if (!ReadStrings(iValue, iPointer, oNames)) return false;
  for (std::size_t i = 0; i < oNames.size(); ++i) {
    if (oNames[i].empty()) return Fail(At(iPointer, i), "expected a non-empty name");
  }
  return true;
}

bool Reader::ReadDirectories(const Json& iValue, const std::string& iPointer,
                             std::vector<std::string>& oDirectories) {
  if (!ReadStrings(iValue, iPointer, oDirectories)) return false;
  for (std::size_t i = 0; i < oDirectories.size(); ++i) {
    if (oDirectories[i].empty()) return Fail(At(iPointer, i), "expected a non-empty path");
    std::filesystem::path path(oDirectories[i]);
    // A relative path counts from the base directory, not from the current one. With base
    // "/data/m", "../lib" becomes "/data/lib". The normal form is worked out from the text alone,
    // so the directory need not exist and symbolic links are not followed. An empty path was
    // refused above because it would silently stand for the base directory.
    if (path.is_relative()) path = std::filesystem::path(_BaseDirectory) / path;
    oDirectories[i] = std::filesystem::absolute(path).lexically_normal().string();
  }
  return true;
}

// iPointer is the whole entry, not its name member, so a duplicate is reported where the entry
// begins. In a streamed read nothing is recorded, and CheckDefinitions finds duplicates in the
// finished model.
bool Reader::Define(Kind iKind, const std::string& iName, const std::string& iPointer) {
  if (_Streamed) return true;
  // try_emplace leaves an existing record alone, so on a duplicate the slot still holds the place
  // of the first definition.
  auto [slot, added] = _Defined[static_cast<int>(iKind)].try_emplace(iName, iPointer);
  if (added) return true;
  return Fail(iPointer, std::string("duplicate ") + KindText(iKind) + " " + Quoted(iName) +
                            " (first defined at " + slot->second + ")");
}

// iReadEntry is a pointer to a member function of Reader, such as &Reader::ReadType. Every entry
// starts from a default Entry, so keys missing in the file keep the defaults of the struct and
// nothing carries over from the entry before.
template <class Entry, class F>
bool Reader::ReadEntries(const Json& iValue, const std::string& iPointer,
                         std::vector<Entry>& oEntries, F&& iReadEntry) {
  if (!ExpectArray(iValue, iPointer)) return false;
  oEntries.clear();
  oEntries.reserve(iValue.size());
  for (std::size_t i = 0; i < iValue.size(); ++i) {
    Entry entry;
    if (!(this->*iReadEntry)(iValue[i], At(iPointer, i), entry)) return false;
    oEntries.push_back(std::move(entry));
  }
  return true;
}

// The counterpart of ReadEntries for a single element. It does not clear the list, so StartEntries
// must have run once before the first element. A refused entry is not appended.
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
  for (const auto& [key, value] : iRoot.items()) {
    if (!ReadMember(key, value, oModel)) return false;
  }
  return Finish(oModel);
}

// These names must agree with StartEntries and ReadEntry: one added only here would have each of
// its elements reported as an unknown key. ReadMember needs them as well, because a value that is
// not an array does not come by way of entries and gets its "expected an array" there.
bool Reader::IsListOfEntries(const std::string& iKey) {
  return iKey == "types" || iKey == "dictTypes" || iKey == "environments" || iKey == "modelers";
}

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
  // The index is not in the value, so the caller counts: the fourth element of "types" has the
  // pointer "/types/3".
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

bool Reader::ReadMember(const std::string& iKey, const Json& iValue, ZEQModel& oModel) {
  std::string pointer = At("", iKey);
  if (iKey == "connectedProvider") {
    // The result is kept in ok because the reference is recorded before returning. After a failed
    // read the record does no harm: the first error is already kept.
    bool ok = ReadString(iValue, pointer, oModel.connectedProvider);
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
    return ReadOptionalReferences(iValue, pointer, Kind::DictType, oModel.searchableTypes);
  }
  return Unknown("", iKey);
}

bool Reader::ReadProvider(const Json& iValue, const std::string& iPointer,
                          ZEQModelProvider& oProvider) {
  if (!ExpectObject(iValue, iPointer) || !Require(iValue, iPointer, "name")) return false;
  for (const auto& [key, value] : iValue.items()) {
    std::string pointer = At(iPointer, key);
    bool ok = true;
    if (key == "name") {
      // The name goes into the struct first, as Define takes it from there. The && keeps an
      // unreadable name from being defined.
      ok = ReadName(value, pointer, oProvider.name) &&
           Define(Kind::Provider, oProvider.name, iPointer);
    } else if (key == "connected") {
      ok = ReadBool(value, pointer, oProvider.connected);
    } else if (key == "visibilityDirectories") {
      ok = ReadDirectories(value, pointer, oProvider.visibilityDirectories);
    } else {
      ok = Unknown(iPointer, key);
    }
    if (!ok) return false;
  }
  return true;
}

// Environments do not go through Define, since an id may occur again under another provider. What
// must be unique is the pair, and it is checked in both ways of reading.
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
    // Collected in locals because the map key needs both modeler and core, which may come after
    // the types. A missing "types" gives an empty list.
    std::string modeler, core;
    std::vector<std::string> types;
    for (const auto& [key, value] : entry.items()) {
      std::string pointer = At(entryPointer, key);
      bool ok = true;
      if (key == "modeler") {
        ok = ReadString(value, pointer, modeler);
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
    // The pair of modeler and core is the key. A second entry with the same pair is refused, so
    // that its types neither replace nor silently join those of the first.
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
    // The member's key is itself a reference: it names the type whose extensions are listed, and
    // both it and the list must be defined types.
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
      ok = ReadReferences(value, pointer, Kind::Type, oModeler.types);
    } else {
      ok = Unknown(iPointer, key);
    }
    if (!ok) return false;
  }
  return true;
}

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
      // Plain text here: unlike the modeler of an environment's usable types, this name is not
      // checked against the modelers.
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
        ok = ReadInt(value, pointer, oType.visible);
      }
    } else if (key == "attributes") {
      ok = ReadEntries(value, pointer, oType.attributes, &Reader::ReadAttribute);
    } else if (key == "zorbelAttributes") {
      // Present even for an empty array, so that the model can tell "no attributes" from a file
      // that does not say.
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

// Accepts a name or its number. The position in kNames is the number, so the order of the names
// must not change: "PLMCoreReference" is 0 and "PLMPort" is 5. As a number -1 is accepted too,
// though no name gives it.
bool Reader::ReadCoreType(const Json& iValue, const std::string& iPointer, int& oCoreType) {
  static const char* const kNames[] = {"PLMCoreReference",    "PLMCoreInstance",
                                       "PLMCoreRepReference", "PLMCoreRepInstance",
                                       "PLMConnection",       "PLMPort"};
  if (iValue.is_string()) {
    // A reference into the JSON value, so the name is not copied; it holds as long as iValue does.
    const std::string& name = iValue.get_ref<const std::string&>();
    for (int i = 0; i < 6; ++i) {
      if (name == kNames[i]) {
        oCoreType = i;
        return true;
      }
    }
    return Fail(iPointer, "unknown core type " + Quoted(name));
  }
  if (!iValue.is_number_integer()) return Fail(iPointer, "expected a core type name or number");
  if (!ReadInt(iValue, iPointer, oCoreType)) return false;
  return (oCoreType >= -1 && oCoreType <= 5) || Fail(iPointer, "core type out of range -1..5");
}

// No key is required and nothing is defined, so an empty object gives a default attribute, and two
// attributes with the same id are both kept.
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
      ok = ReadSortNames(value, pointer, oType.sortOf);
    } else {
      ok = Unknown(iPointer, key);
    }
    if (!ok) return false;
  }
  // After the loop, since "name" may follow "parent" in the file. Only a type with a parent can be
  // part of a loop, so the others need no pointer.
  if (!_Streamed && !oType.parent.empty()) {
    _DictTypePointers.try_emplace(oType.name, At(iPointer, "parent"));
  }
  return true;
}

// Goes through the references in the order they were read, so the first undefined one in the file
// is reported. A kind without definitions gets an empty map here, and every reference to it is
// undefined.
bool Reader::CheckReferences(const ZEQModel&) {
  for (const Reference& reference : _References) {
    const auto& defined = _Defined[static_cast<int>(reference.kind)];
    if (defined.count(reference.name) == 0) {
      return Fail(reference.pointer, std::string("undefined ") + KindText(reference.kind) + " " +
                                         Quoted(reference.name));
    }
  }
  return true;
}

// Works from the finished model instead of recorded places. It must cover the same names as the
// calls of Define and Refer: the second read, which does use those, runs only after a failure here
// or earlier, so a reference left out of this function would go unchecked in a model that is
// otherwise sound.
bool Reader::CheckDefinitions(const ZEQModel& iModel) {
  using Names = std::unordered_set<std::string_view>;
  // The sets hold views into the names of iModel, which must not change while they are in use. All
  // four are filled before any reference is tested, since entries may refer to later ones and to
  // other kinds.
  Names types, dictTypes, providers, modelers;
  auto define = [](Names& ioNames, const std::string& iName) {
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
  if (!known(providers, iModel.connectedProvider)) return false;
  if (iModel.searchableTypes && !allKnown(dictTypes, *iModel.searchableTypes)) return false;
  for (const ZEQModelEnvironment& environment : iModel.environments) {
    if (!known(providers, environment.provider) ||
        !allKnown(modelers, environment.usableModelers)) {
      return false;
    }
    for (const auto& [key, list] : environment.usableTypes) {
      // Only the modeler of the pair is a reference. The core name beside it is free text.
      if (!known(modelers, key.first) || !allKnown(types, list)) return false;
    }
    for (const auto& [type, list] : environment.usableExtensions) {
      if (!known(types, type) || !allKnown(types, list)) return false;
    }
  }
  for (const ZEQModelModeler& modeler : iModel.modelers) {
    if (!allKnown(types, modeler.types)) return false;
  }
  for (const ZEQModelType& type : iModel.types) {
    // An optional list is looked into only when the file gave one.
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
  // Stands for "no further parent". It is the largest size_t, so it cannot be a position in the
  // vector, and it must be tested before state is indexed.
  constexpr std::size_t kTop = static_cast<std::size_t>(-1);
  std::unordered_map<std::string_view, std::size_t> byName;
  byName.reserve(types.size());
  for (std::size_t i = 0; i < types.size(); ++i) byName.emplace(types[i].name, i);
  // 0: not seen, 1: on the current walk, 2: known to reach the top.
  std::vector<unsigned char> state(types.size(), 0);
  std::vector<std::size_t> walk;
  // Every type is put on a walk at most once, because a walk stops at one already seen, so the
  // work grows with the number of types and not with the length of the chains.
  for (std::size_t start = 0; start < types.size(); ++start) {
    walk.clear();
    std::size_t at = start;
    while (at != kTop && state[at] == 0) {
      state[at] = 1;
      walk.push_back(at);
      auto parent = byName.find(types[at].parent);
      // A type without a parent has "" there. No entry has an empty name, so the lookup fails and
      // the walk ends at the top.
      at = parent == byName.end() ? kTop : parent->second;
    }
    // The walk came back to itself. With A -> B -> C -> B, starting at A marks all three with 1
    // and returns to B, which is reported; A only leads into the loop. A type that is its own
    // parent is caught at its first step. Meeting a 2 instead means joining a chain already known
    // to end.
    if (at != kTop && state[at] == 1) {
      // In a streamed read the map has no entry and the pointer comes out empty. That does no
      // harm: only the failure counts then, and the second read finds the place.
      return Fail(_DictTypePointers[types[at].name],
                  "parent chain of " + Quoted(types[at].name) + " loops back to it");
    }
    for (std::size_t i : walk) state[i] = 2;
  }
  return true;
}

// Far above what a model needs (six levels), far below what the JSON
// library's recursive copies and the position scanner take on the stack.
constexpr std::size_t kMaxNesting = 512;

// Quoted input in a message is cut to this many bytes: a message stays a
// line, whatever the file holds.
constexpr std::size_t kMaxQuoted = 200;

// A problem of the text itself (syntax, nesting, a repeated key): these come
// before any problem of the model, as a parse of the whole text finds them
// first.
struct TextProblem {
  bool found = false;
  std::size_t offset = 0;  // of the byte at fault
  std::string message;
  // A repeated key: the pointer to its second place and where the first
  // one ends.
  std::string pointer;
  // Offsets just past the closing quotes. The parser names a key only after reading it, so the end
  // is what is known; TextError finds the opening quotes with StringStart.
  std::size_t firstEnd = 0, secondEnd = 0;
};

// The parser's message without its tag and place, the input it quotes cut
// short.
std::string ParserProblem(const std::string& iMessage) {
  std::string problem = iMessage;
  std::size_t at = iMessage.find(" at line ");
  std::size_t colon = at == std::string::npos ? std::string::npos : iMessage.find(": ", at);
  if (colon != std::string::npos) {
    problem = iMessage.substr(colon + 2);
  } else if (std::size_t tag = iMessage.find("] "); tag != std::string::npos) {
    problem = iMessage.substr(tag + 2);
  }
  const std::string lastRead = "; last read: '";
  std::size_t quoted = problem.find(lastRead);
  // The length counted runs to the end of the message, with the closing quote and whatever follows
  // it. The cut keeps the first kMaxQuoted bytes of the input and then goes on from the last
  // quote, so that the ending of the message survives.
  if (quoted != std::string::npos && problem.size() - quoted - lastRead.size() > kMaxQuoted) {
    std::size_t from = quoted + lastRead.size();
    std::size_t close = problem.rfind('\'');
    std::string rest = close > from ? problem.substr(close) : std::string("'");
    problem = problem.substr(0, from + kMaxQuoted) + "..." + rest;
  }
  return problem;
}

// Reads the model while the parser goes through the text, so that no
// document of the whole text is ever built: each top-level member is read
// as soon as it is complete, and each element of the large lists as soon as
// that element is complete, then dropped. Problems of the text itself stop
// the parse; after a problem of the model the parse goes on without reading,
// since a later problem of the text comes first.
class ModelSax {
 public:
  // Keeps references to all three, which must outlive the parse. The feed has to be the one the
  // parser reads from, since the offsets of problems come from it.
  ModelSax(Reader& ioReader, ZEQModel& oModel, ZEQModelFeed& iFeed)
      : _Reader(ioReader), _Model(oModel), _Feed(iFeed) {}

  const TextProblem& Problem() const { return _Problem; }
  bool ModelFailed() const { return _ModelFailed; }

  // The parser's SAX interface.
  bool null() { return Scalar(Json(nullptr)); }
  bool boolean(bool iValue) { return Scalar(Json(iValue)); }
  bool number_integer(Json::number_integer_t iValue) { return Scalar(Json(iValue)); }
  bool number_unsigned(Json::number_unsigned_t iValue) { return Scalar(Json(iValue)); }
  bool number_float(Json::number_float_t iValue, const std::string&) {
    return Scalar(Json(iValue));
  }
  // The library hands over its string for the handler to use up, so it is moved and not copied.
  bool string(std::string& ioValue) { return Scalar(Json(std::move(ioValue))); }
  bool binary(Json::binary_t& ioValue) { return Scalar(Json::binary(std::move(ioValue))); }
  bool start_object(std::size_t) { return Open(true); }
  bool start_array(std::size_t) { return Open(false); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(std::string& ioKey);
  bool parse_error(std::size_t iPosition, const std::string&, const Json::exception& iError) {
    // The parser counts the byte at fault (and each read of the end) as
    // read.
    _Problem.found = true;
    // The library counts from 1: position 7 is the byte handed with index 6. Position 0, before
    // anything was read, must not wrap around.
    _Problem.offset = _Feed.SourceOffset(iPosition == 0 ? 0 : iPosition - 1);
    _Problem.message = ParserProblem(iError.what());
    return false;
  }

 private:
  // An open array or object. Frames are kept for reuse: a model opens and
  // closes millions of them.
  struct Frame {
    bool object = false;
    // The element being read is already counted, so its index is count - 1.
    std::size_t count = 0;  // elements so far (arrays)
    std::string key;        // the latest key (objects)
    // Keys so far and where each ends: a few, looked up in order; many, by
    // hash.
    std::vector<std::pair<std::string, std::size_t>> keys;
    // Empty as long as the short list is in use; that is how key tells which of the two to search.
    std::unordered_map<std::string, std::size_t> index;
  };

  bool Open(bool iObject);
  bool Close();
  bool Scalar(Json&& iValue);
  // Called for each value before its own frame opens, while _Depth still points at the container
  // around it. Later, the count would go to the wrong frame.
  void Counted() {
    if (_Depth != 0 && !_Frames[_Depth - 1].object) ++_Frames[_Depth - 1].count;
  }
  // Where a value built inside another goes.
  Json* Place(Json&& iValue) {
    // The innermost open container. Adding to an array may move its elements, but _Building never
    // points at one by then: a child is taken off the stack before its parent receives the next
    // value.
    Json* parent = _Building.back();
    if (parent->is_array()) {
      parent->push_back(std::move(iValue));
      return &parent->back();
    }
    *_Slot = std::move(iValue);
    return _Slot;
  }
  // A complete member value (at depth 1) or entry (at depth 2).
  void Deliver(std::size_t iDepth, const Json& iValue) {
    // The index grows only for entries, as a member value does not use it. Depth 1 is a value
    // directly in the root object, depth 2 an element of one of the large lists.
    bool ok = iDepth == 1 ? _Reader.ReadMember(_Key, iValue, _Model)
                          : _Reader.ReadEntry(_Key, iValue, _Index++, _Model);
    if (!ok) StopReading();
  }
  // _Building points into _Value, so it is emptied before the value is dropped. From here on the
  // events only keep the frames up to date, which is enough to go on finding deep nesting and
  // repeated keys.
  void StopReading() {
    _ModelFailed = true;
    _Reading = false;
    _Building.clear();
    _Value = Json();
  }
  bool Repeated(const std::string& iKey, std::size_t iFirstEnd);
  // Where the token the parser has just read ends (its last byte).
  std::size_t LastOffset() const { return _Feed.SourceOffset(_Feed.Handed() - 1); }

  Reader& _Reader;
  ZEQModel& _Model;
  ZEQModelFeed& _Feed;
  TextProblem _Problem;
  bool _ModelFailed = false;
  bool _Reading = true;
  std::vector<Frame> _Frames;
  // How many frames are open. _Frames never shrinks, so its size says only how deep the text has
  // been.
  std::size_t _Depth = 0;
  std::string _Key;  // the current top-level key
  bool _InList = false;
  std::size_t _Index = 0;
  Json _Value;                   // the member value or entry being built
  // Empty when no value is under construction: between members, between the entries of a large
  // list, or after reading has stopped.
  std::vector<Json*> _Building;  // its open containers, outermost first
  Json* _Slot = nullptr;         // where the value of the latest key goes
};

bool ModelSax::Open(bool iObject) {
  // Tested before anything changes: 512 containers may be open at once, and the 513th stops the
  // parse.
  if (_Depth >= kMaxNesting) {
    _Problem.found = true;
    _Problem.offset = LastOffset();
    _Problem.message = "nested deeper than " + std::to_string(kMaxNesting) + " levels";
    return false;
  }
  Counted();
  std::size_t depth = _Depth++;
  // The frame is taken by reference only after this, since growing the vector may move the frames.
  // A reused frame still holds the keys of an earlier container and is cleared below.
  if (_Frames.size() < _Depth) _Frames.emplace_back();
  Frame& frame = _Frames[depth];
  frame.object = iObject;
  frame.count = 0;
  frame.keys.clear();
  frame.index.clear();
  // The frame above is set up even when reading has stopped, because key and Close rely on it.
  if (!_Reading) return true;
  // A container inside a value under construction: it is placed empty in its parent, and what
  // follows is built in place there.
  if (!_Building.empty()) {
    _Building.push_back(Place(iObject ? Json::object() : Json::array()));
    return true;
  }
  if (depth == 0) {
    if (!iObject && !_Reader.ReadModel(Json::array(), _Model)) StopReading();
    return true;
  }
  // The array is not built either, so each element becomes a value of its own. For
  // {"types":[{"id":"A"}]} the inner object opens at depth 2 with nothing under construction,
  // starts a new _Value, and on closing goes to ReadEntry with index 0.
  if (depth == 1 && !iObject && Reader::IsListOfEntries(_Key)) {
    _InList = true;
    _Index = 0;
    _Reader.StartEntries(_Key, _Model);
    return true;
  }
  // A member's value, or an entry of a list.
  _Value = iObject ? Json::object() : Json::array();
  _Building.push_back(&_Value);
  return true;
}

bool ModelSax::Close() {
  // After the decrement this is the depth at which the container was opened, the same number that
  // Open worked with.
  std::size_t depth = --_Depth;
  if (!_Reading) return true;
  if (!_Building.empty()) {
    _Building.pop_back();
    // The outermost container of the value has closed, so the value is complete. Inner ones
    // already stand in their parents and need nothing more.
    if (_Building.empty()) {
      // Moved into a local, so that the memory is given back at the end of this block and _Value
      // is free for the next member or entry.
      Json value = std::move(_Value);
      _Value = Json();
      Deliver(depth, value);
    }
    return true;
  }
  if (depth == 1) {
    _InList = false;
    return true;
  }
  // The root object has closed, so every member has been read and names may be checked across the
  // whole model.
  if (depth == 0 && !_Reader.Finish(_Model)) StopReading();
  return true;
}

bool ModelSax::Scalar(Json&& iValue) {
  Counted();
  if (!_Reading) return true;
  if (!_Building.empty()) {
    Place(std::move(iValue));
    return true;
  }
  if (_Depth == 0) {
    // A text that is just a number or a string: ReadModel refuses it for not being an object.
    if (!_Reader.ReadModel(iValue, _Model)) StopReading();
    return true;
  }
  // At depth 1 this is a simple member such as a flag; at depth 2 it is a scalar in one of the
  // large lists, which the reader of that entry refuses with "expected an object".
  Deliver(_Depth, iValue);
  return true;
}

// Repeated keys are looked for here because building the value would hide them: the second would
// overwrite the first. The search goes on after a model problem, as a repeated key is a problem of
// the text.
bool ModelSax::key(std::string& ioKey) {
  Frame& frame = _Frames[_Depth - 1];
  std::size_t end = LastOffset() + 1;
  constexpr std::size_t kFew = 16;
  if (frame.index.empty()) {
    for (const auto& [known, knownEnd] : frame.keys) {
      if (known == ioKey) return Repeated(ioKey, knownEnd);
    }
    frame.keys.emplace_back(ioKey, end);
    // Up to 16 keys are compared one by one, which suits small objects. The 17th moves them all
    // into the hash, and from then on only the hash is used.
    if (frame.keys.size() > kFew) {
      for (auto& [known, knownEnd] : frame.keys) frame.index.emplace(std::move(known), knownEnd);
      frame.keys.clear();
    }
  } else {
    auto [slot, added] = frame.index.try_emplace(ioKey, end);
    if (!added) return Repeated(ioKey, slot->second);
  }
  frame.key = ioKey;
  if (!_Reading) return true;
  if (!_Building.empty()) {
    // Adds the member with a null value and keeps its address for Place. The address holds until
    // the next key is added to this object, and by then the value has been filled in.
    _Slot = &(*_Building.back())[ioKey];
    return true;
  }
  if (_Depth == 1) {
    _Key = ioKey;
    _InList = false;
  }
  return true;
}

bool ModelSax::Repeated(const std::string& iKey, std::size_t iFirstEnd) {
  std::string pointer;
  // The frames outside the current object give the path, and iKey is added as its last token. For
  // "id" twice in the third entry of "types", the root frame gives "types", the array's count of 3
  // gives index 2, and the pointer is "/types/2/id".
  for (std::size_t i = 0; i + 1 < _Depth; ++i) {
    const Frame& frame = _Frames[i];
    pointer = frame.object ? At(pointer, frame.key) : At(pointer, frame.count - 1);
  }
  _Problem.found = true;
  _Problem.pointer = At(pointer, iKey);
  _Problem.firstEnd = iFirstEnd;
  _Problem.secondEnd = LastOffset() + 1;
  return false;
}

// Quoted input in a message, cut short.
std::string Shortened(const std::string& iText) {
  if (iText.size() <= kMaxQuoted) return iText;
  return iText.substr(0, kMaxQuoted) + "...";
}

std::string Place(ZEQModelSource& ioSource, std::size_t iOffset) {
  std::size_t line = 0, column = 0;
  ZEQJsonPosition::LineAndColumn(ioSource, iOffset, line, column);
  return std::to_string(line) + ":" + std::to_string(column);
}

// "FILE:LINE:COLUMN: problem" for a problem of the text.
std::string TextError(const std::string& iFile, ZEQModelSource& ioSource,
                      const TextProblem& iProblem) {
  // Only a repeated key sets the pointer, and it always has at least one token, so an empty
  // pointer marks the other problems, which have an offset and a message.
  if (iProblem.pointer.empty()) {
    return iFile + ":" + Place(ioSource, iProblem.offset) + ": " + Printable(iProblem.message);
  }
  // From the ends of both keys back to their opening quotes. The message leads with the second
  // place, where the text went wrong, and mentions the first.
  std::size_t first = ZEQJsonPosition::StringStart(ioSource, iProblem.firstEnd);
  std::size_t second = ZEQJsonPosition::StringStart(ioSource, iProblem.secondEnd);
  std::size_t line = 0, column = 0;
  ZEQJsonPosition::LineAndColumn(ioSource, first, line, column);
  return iFile + ":" + Place(ioSource, second) + ": " + Printable(Shortened(iProblem.pointer)) +
         ": repeated key (first at line " + std::to_string(line) + ", column " +
         std::to_string(column) + ")";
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
std::string PlacedError(const std::string& iFile, ZEQModelSource& ioSource, const Reader& iReader) {
  std::string place = iFile;
  std::size_t line = 0, column = 0;
  // When the place is not found, the message goes without line and column; the pointer at the head
  // of Error still says where to look.
  if (ZEQJsonPosition::Find(ioSource, iReader.ErrorPointer(), iReader.ErrorAtKey(), line, column)) {
    place += ":" + std::to_string(line) + ":" + std::to_string(column);
  }
  std::string error = place + ": " + iReader.Error();
  // Set only for an unknown key. NearMiss gives "" when no known key is near or two are equally
  // near, and then nothing is suggested.
  if (!iReader.UnknownKey().empty()) {
    std::string nearest = ZEQJsonPosition::NearMiss(iReader.UnknownKey(), KnownKeys());
    if (!nearest.empty()) error += "; did you mean " + Quoted(nearest) + "?";
  }
  return error;
}

enum class Outcome { Loaded, TextFailed, ModelFailed };

// One parse of the source into oModel, reading as Reader does.
Outcome Parse(ZEQModelSource& ioSource, Reader& ioReader, ZEQModel& oModel, TextProblem& oProblem) {
  ZEQModelFeed feed(ioSource);
  ModelSax sax(ioReader, oModel, feed);
  // A default iterator marks the end. The two flags ask the library to refuse anything after the
  // document and to ignore comments. The returned bool is not needed: sax holds the outcome.
  Json::sax_parse(ZEQModelFeed::Iterator(feed), ZEQModelFeed::Iterator(), &sax,
                  nlohmann::json::input_format_t::json, true, true);
  // Looked at before ModelFailed, since both can be set: the parse goes on after a model problem,
  // and a text problem found later still wins.
  if (sax.Problem().found) {
    oProblem = sax.Problem();
    return Outcome::TextFailed;
  }
  return sax.ModelFailed() ? Outcome::ModelFailed : Outcome::Loaded;
}

// Loads from the source; the first problem in oError otherwise.
bool Load(ZEQModelSource& ioSource, const std::string& iBaseDirectory, const std::string& iFile,
          ZEQModel& oModel, std::string& oError) {
  ZEQModel model;
  TextProblem problem;
  Outcome outcome;
  {
    // A streamed read only needs to know whether the model is sound.
    Reader reader(iFile, iBaseDirectory);
    // Must come before the parse, because Define and Refer look at the flag from the first entry
    // on.
    reader.ForStream();
    outcome = Parse(ioSource, reader, model, problem);
  }
  if (outcome == Outcome::ModelFailed) {
    model = ZEQModel();
    // Read again keeping the place of each definition and reference, which
    // finds the first problem and where it is.
    Reader reader(iFile, iBaseDirectory);
    ZEQModel ignored;
    outcome = Parse(ioSource, reader, ignored, problem);
    if (outcome == Outcome::ModelFailed && !reader.Error().empty()) {
      oError = ioSource.ReadFailed() ? iFile + ": cannot read file"
                                     : PlacedError(iFile, ioSource, reader);
      return false;
    }
  }
  // Comes before the text problem, so that a failed read is named as such and not by whatever the
  // parser made of the part it got.
  if (ioSource.ReadFailed()) {
    oError = iFile + ": cannot read file";
    return false;
  }
  if (outcome == Outcome::TextFailed) {
    oError = TextError(iFile, ioSource, problem);
    return false;
  }
  if (outcome != Outcome::Loaded) {
    // The file changed between the two reads.
    oError = iFile + ": changed while it was read";
    return false;
  }
  oModel = std::move(model);
  oError.clear();
  return true;
}

}  // namespace

bool ZEQModelLoader::LoadText(const std::string& iText, const std::string& iBaseDirectory,
                              const std::string& iNameForErrors, ZEQModel& oModel,
                              std::string& oError) {
  // The JSON library, std::filesystem and memory allocation report by exception. Here these become
  // false and a text in oError, so callers have one way to handle failure.
  try {
    ZEQModelSource source{std::string_view(iText)};
    return Load(source, iBaseDirectory, iNameForErrors, oModel, oError);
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
    // A path that does not exist passes this test and fails when it is opened, where the message
    // gives the system's reason. The error_code overloads keep these queries from throwing.
    if (std::filesystem::exists(iPath, kind) && !std::filesystem::is_regular_file(iPath, kind)) {
      oError = iPath + ": not a regular file";
      return false;
    }
    ZEQModelSource source(ZEQModelSource::File{}, iPath);
    if (!source.IsOpen()) {
      oError = iPath + ": cannot open file: " + std::strerror(errno);
      return false;
    }
    // Made absolute first: a bare "model.json" has an empty parent path, while its absolute form
    // gives the current directory for the relative paths in the file to count from.
    std::filesystem::path base = std::filesystem::absolute(iPath).parent_path();
    return Load(source, base.string(), iPath, oModel, oError);
  } catch (const std::exception& error) {
    oError = iPath + ": " + Printable(error.what());
    return false;
  }
}
