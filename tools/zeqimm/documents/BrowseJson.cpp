#include "documents/BrowseJson.h"

#include <map>
#include <utility>
#include <vector>

#include "documents/JsonReports.h"
#include "output/JsonDocument.h"
#include "output/JsonStream.h"

namespace zeqimm {

namespace {

using Json = nlohmann::ordered_json;

void AttributesJson(JsonStream& ioOut, const std::vector<TreeAttribute>& iAttributes) {
  ioOut.BeginArray();
  for (const TreeAttribute& attribute : iAttributes) {
    ioOut.BeginObject();
    ioOut.Key("name").String(attribute.name);
    ioOut.Key("nls").String(attribute.nls);
    ioOut.EndObject();
  }
  ioOut.EndArray();
}

// The uses whose offer depends on the order of the checks; left out when
// none.
void OrderJson(JsonStream& ioOut, bool iQuery, bool iFilter) {
  if (!iQuery && !iFilter) return;
  ioOut.Key("orderDependent").BeginArray();
  if (iQuery) ioOut.String("query");
  if (iFilter) ioOut.String("filter");
  ioOut.EndArray();
}

// What a type and an extension both have: names, offer and attributes.
template <class Item>
void OfferedJson(JsonStream& ioOut, const Item& iItem) {
  ioOut.Key("name").String(iItem.name);
  ioOut.Key("nls").String(iItem.nls);
  ioOut.Key("query").Bool(iItem.query);
  ioOut.Key("filter").Bool(iItem.filter);
  OrderJson(ioOut, iItem.orderQuery, iItem.orderFilter);
  AttributesJson(ioOut.Key("attributes"), iItem.attributes);
}

void ExtensionJson(JsonStream& ioOut, const TreeExtension& iExtension) {
  ioOut.BeginObject();
  OfferedJson(ioOut, iExtension);
  ioOut.EndObject();
}

void TypeJson(JsonStream& ioOut, const TreeType& iType) {
  ioOut.BeginObject();
  OfferedJson(ioOut, iType);
  ioOut.Key("extensions").BeginArray();
  for (const TreeExtension& extension : iType.extensions) ExtensionJson(ioOut, extension);
  ioOut.EndArray();
  ioOut.EndObject();
}

// Where a SAX reader of a browse document is: the key of every open object
// or array in its parent, and the names of the environment, type and
// extension being read. Ends the parse on an error.
class DocumentPath {
 public:
  // The item being read: 1 a type, 2 an extension, 0 neither.
  int Item() const {
    bool type = _Keys.size() >= 5 && _Keys[1] == "environments" && _Keys[3] == "types";
    if (type && _Keys.size() == 5) return 1;
    if (type && _Keys.size() == 7 && _Keys[5] == "extensions") return 2;
    return 0;
  }
  // The names that identify the item being read.
  std::string Names() const {
    return _Names[0] + '\n' + _Names[1] + (Item() == 2 ? '\n' + _Names[2] : std::string());
  }

 protected:
  void Open() {
    _Keys.push_back(_Key);
    _Key.clear();
  }
  // Back in the parent: an object's next key follows, an array's items
  // have none.
  void Close() {
    if (!_Keys.empty()) _Keys.pop_back();
    _Key.clear();
  }
  void SetKey(const std::string& iKey) { _Key = iKey; }
  const std::string& KeyOfValue() const { return _Key; }
  // A string value: an environment's, type's or extension's name.
  void Text(const std::string& iText) {
    if (_Key != "name") return;
    if (_Keys.size() == 3 && _Keys[1] == "environments") _Names[0] = iText;
    if (Item() == 1) _Names[1] = iText;
    if (Item() == 2) _Names[2] = iText;
  }

 private:
  std::vector<std::string> _Keys;
  std::string _Key;
  std::string _Names[3];
};

// The uses that a type or extension depends on: query, filter.
using OrderUses = std::map<std::string, std::pair<bool, bool>>;

// Reads the orderDependent marks of a document.
class MarksReader : public DocumentPath {
 public:
  explicit MarksReader(OrderUses& oUses) : _Uses(oUses) {}
  bool null() { return Value(); }
  bool boolean(bool) { return Value(); }
  bool number_integer(Json::number_integer_t) { return Value(); }
  bool number_unsigned(Json::number_unsigned_t) { return Value(); }
  bool number_float(Json::number_float_t, const std::string&) { return Value(); }
  bool binary(Json::binary_t&) { return Value(); }
  bool string(std::string& iText) {
    if (_InMarks) {
      std::pair<bool, bool>& uses = _Uses[_MarksOf];
      uses.first = uses.first || iText == "query";
      uses.second = uses.second || iText == "filter";
    }
    Text(iText);
    return Value();
  }
  bool start_object(std::size_t) {
    Open();
    return true;
  }
  bool end_object() {
    Close();
    return true;
  }
  bool start_array(std::size_t) {
    if (Item() != 0 && KeyOfValue() == "orderDependent") {
      _InMarks = true;
      _MarksOf = Names();
    }
    Open();
    return true;
  }
  bool end_array() {
    _InMarks = false;
    Close();
    return true;
  }
  bool key(std::string& iKey) {
    SetKey(iKey);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

 private:
  static bool Value() { return true; }
  OrderUses& _Uses;
  bool _InMarks = false;
  std::string _MarksOf;
};

// Writes a compact document again as read, with the marks of iUses after
// the "filter" of each type and extension that has some.
class MarksWriter : public DocumentPath {
 public:
  explicit MarksWriter(const OrderUses& iUses) : _Uses(iUses), _Out(-1) {}
  bool null() {
    _Out.Null();
    return true;
  }
  bool boolean(bool iValue) {
    _Out.Bool(iValue);
    if (KeyOfValue() == "filter" && Item() != 0) Marks();
    return true;
  }
  bool number_integer(Json::number_integer_t iValue) {
    _Out.Int(iValue);
    return true;
  }
  bool number_unsigned(Json::number_unsigned_t iValue) {
    _Out.Value(Json(iValue));
    return true;
  }
  bool number_float(Json::number_float_t iValue, const std::string&) {
    _Out.Value(Json(iValue));
    return true;
  }
  bool binary(Json::binary_t&) { return false; }
  bool string(std::string& iText) {
    _Out.String(iText);
    Text(iText);
    return true;
  }
  bool start_object(std::size_t) {
    _Out.BeginObject();
    Open();
    return true;
  }
  bool end_object() {
    _Out.EndObject();
    Close();
    return true;
  }
  bool start_array(std::size_t) {
    _Out.BeginArray();
    Open();
    return true;
  }
  bool end_array() {
    _Out.EndArray();
    Close();
    return true;
  }
  bool key(std::string& iKey) {
    _Out.Key(iKey);
    SetKey(iKey);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }
  std::string Take() { return _Out.Take(); }

 private:
  void Marks() {
    auto found = _Uses.find(Names());
    if (found == _Uses.end()) return;
    OrderJson(_Out, found->second.first, found->second.second);
  }
  const OrderUses& _Uses;
  JsonStream _Out;
};

}  // namespace

bool BrowseJson::CopyOrderMarks(const std::string& iDocument, const std::string& iMarks,
                                std::string& oDocument) {
  OrderUses uses;
  MarksReader reader(uses);
  if (!Json::sax_parse(iMarks, &reader) || uses.empty()) return false;
  MarksWriter writer(uses);
  if (!Json::sax_parse(iDocument, &writer)) return false;
  oDocument = writer.Take();
  return true;
}

void BrowseJson::Begin(const MetadataTree& iHeader) {
  Json settings = JsonReports::Settings(_ModelPath, _Settings);
  settings["environment"] = _Environment.empty() ? Json() : Json(_Environment);
  JsonDocument::Open(_Out, "browse", settings);
  _Out.Key("listings").BeginArray();
  if (iHeader.queryListing) _Out.String("query");
  _Out.String("filter").EndArray();
  _Out.Key("environmentCount").Int(iHeader.environmentCount);
  _Out.Key("environments").BeginArray();
}

void BrowseJson::Environment(const TreeEnvironment& iEnvironment, std::size_t) {
  _Out.BeginObject();
  _Out.Key("name").String(iEnvironment.name);
  _Out.Key("nls").String(iEnvironment.nls);
  _Out.Key("selected").Bool(iEnvironment.selected);
  _Out.Key("types").BeginArray();
}

void BrowseJson::Type(TreeType& ioType) { TypeJson(_Out, ioType); }

void BrowseJson::EndEnvironment() {
  _Out.EndArray();
  _Out.EndObject();
}

void BrowseJson::Finish() {
  _Out.EndArray();
  _Out.Key("warnings").Value(JsonReports::WarningsJson());
  _Out.EndObject();
}

}  // namespace zeqimm
