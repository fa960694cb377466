#include "ZEQModelWriter.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

using Json = nlohmann::ordered_json;

namespace {

namespace fs = std::filesystem;

// Indexed by coreType, so the order matters: 4 is written as "PLMConnection". The range check in
// Type must follow the length of this table.
constexpr const char* kCoreNames[] = {"PLMCoreReference",    "PLMCoreInstance",
                                      "PLMCoreRepReference", "PLMCoreRepInstance",
                                      "PLMConnection",       "PLMPort"};

class Writer {
 public:
  explicit Writer(const std::string& iBaseDirectory) : _Base(iBaseDirectory) {}

  Json Model(const ZEQModel& iModel) const;
  // The same text as Model's, dumped with an indent of one, written to
  // ioOut as it is made: the long lists (environments, types, dictionary
  // types) an entry at a time, so that no document of the whole model is
  // held.
  void Stream(const ZEQModel& iModel, std::ostream& ioOut) const;

 private:
  // An empty text leaves no key at all, so an empty value and an absent one look the same in the
  // output. Fields where the two differ are written without Put.
  static void Put(Json& ioObject, const char* iKey, const std::string& iText) {
    if (!iText.empty()) ioObject[iKey] = iText;
  }
  static void Put(Json& ioObject, const char* iKey, const std::vector<std::string>& iTexts) {
    if (!iTexts.empty()) ioObject[iKey] = iTexts;
  }
  // The default is given by each caller, since some flags are normally true and others false. A
  // flag equal to it is left out.
  static void Put(Json& ioObject, const char* iKey, bool iFlag, bool iDefault) {
    if (iFlag != iDefault) ioObject[iKey] = iFlag;
  }
  std::string Directory(const std::string& iPath) const;
  Json Directories(const std::vector<std::string>& iPaths) const;
  static Json Attributes(const std::vector<ZEQModelAttribute>& iAttributes);
  static Json Environment(const ZEQModelEnvironment& iEnvironment);
  static Json Type(const ZEQModelType& iType);
  static Json DictType(const ZEQModelDictType& iType);

  std::string _Base;
};

// Relative to the file's directory when under it, so that the two move
// together; the loader makes it absolute again.
std::string Writer::Directory(const std::string& iPath) const {
  // Without a base, as when the text is not meant for a particular file, paths stay as they are.
  if (_Base.empty()) return iPath;
  // Both paths are made absolute and normal first, so that they compare part by part. This works
  // on the text of the paths and does not resolve symbolic links.
  fs::path base = fs::absolute(_Base).lexically_normal();
  fs::path path = fs::absolute(iPath).lexically_normal();
  fs::path relative = path.lexically_relative(base);
  // With base /data/m, the path /data/m/vis/a becomes vis/a, while /data/other would become
  // ../other and is returned as given. The result is empty when no relative path exists, for
  // instance between two Windows drives.
  if (relative.empty() || *relative.begin() == "..") return iPath;
  return relative.string();
}

Json Writer::Directories(const std::vector<std::string>& iPaths) const {
  Json list = Json::array();
  for (const std::string& path : iPaths) list.push_back(Directory(path));
  return list;
}

Json Writer::Attributes(const std::vector<ZEQModelAttribute>& iAttributes) {
  Json list = Json::array();
  for (const ZEQModelAttribute& attribute : iAttributes) {
    Json entry = Json::object();
    Put(entry, "id", attribute.id);
    Put(entry, "nls", attribute.nls);
    // Zero is written like any other mask; only 64 is left out.
    if (attribute.mask != 64) entry["mask"] = attribute.mask;
    list.push_back(std::move(entry));
  }
  return list;
}

Json Writer::Environment(const ZEQModelEnvironment& iEnvironment) {
  // The identifier is written even when empty, unlike the fields that go through Put.
  Json entry = {{"id", iEnvironment.id}};
  Put(entry, "nls", iEnvironment.nls);
  Put(entry, "provider", iEnvironment.provider);
  Put(entry, "usableModelers", iEnvironment.usableModelers);
  if (!iEnvironment.usableTypes.empty()) {
    // The key is a pair of names, which a JSON object cannot have as a key, so each entry becomes
    // an object of its own in an array.
    Json usable = Json::array();
    for (const auto& [key, types] : iEnvironment.usableTypes) {
      usable.push_back({{"modeler", key.first}, {"core", key.second}, {"types", types}});
    }
    entry["usableTypes"] = std::move(usable);
  }
  if (!iEnvironment.usableExtensions.empty()) {
    Json extensions = Json::object();
    // A type with an empty list still gets its key, which keeps it distinct from a type that has
    // no entry.
    for (const auto& [type, list] : iEnvironment.usableExtensions) extensions[type] = list;
    entry["usableExtensions"] = std::move(extensions);
  }
  Put(entry, "findable", iEnvironment.findable, true);
  Put(entry, "gettable", iEnvironment.gettable, true);
  return entry;
}

Json Writer::Type(const ZEQModelType& iType) {
  Json entry = {{"id", iType.id}};
  Put(entry, "custo", iType.custo);
  Put(entry, "modeler", iType.modeler);
  Put(entry, "core", iType.core);
  // Three cases: 0 to 5 give a name, -1 gives no key, and any other number is written as it
  // stands.
  if (iType.coreType >= 0 && iType.coreType <= 5) {
    entry["coreType"] = kCoreNames[iType.coreType];
  } else if (iType.coreType != -1) {
    entry["coreType"] = iType.coreType;  // the loader refuses it, as it should
  }
  Put(entry, "nls", iType.nls);
  if (iType.visible != 1) entry["visible"] = iType.visible;
  if (!iType.attributes.empty()) entry["attributes"] = Attributes(iType.attributes);
  // Optional, so presence is what counts: a list that is present but empty is written as [],
  // whereas empty plain attributes vanish.
  if (iType.zorbelAttributes) entry["zorbelAttributes"] = Attributes(*iType.zorbelAttributes);
  Put(entry, "extensions", iType.extensions);
  Put(entry, "autoDeploymentExtensions", iType.autoDeploymentExtensions);
  // An empty list must not be dropped here. ZEQModelSnapshot takes a present list as the complete
  // answer, and builds one from extensions and autoDeploymentExtensions only when it is absent.
  if (iType.allExtensions) entry["allExtensions"] = *iType.allExtensions;
  Put(entry, "dictType", iType.dictType);
  Put(entry, "adapter", iType.adapter, true);
  // Written even when false, because an absent value makes ZEQModelSnapshot derive the answer from
  // adapter and from whether the type is listed as an extension.
  if (iType.extensionAdapter) entry["extensionAdapter"] = *iType.extensionAdapter;
  Put(entry, "typeIdNamesFail", iType.typeIdNamesFail, false);
  return entry;
}

Json Writer::DictType(const ZEQModelDictType& iType) {
  Json entry = {{"name", iType.name}};
  Put(entry, "parent", iType.parent);
  Put(entry, "plmType", iType.plmType);
  Put(entry, "secondaryPlmType", iType.secondaryPlmType);
  Put(entry, "package", iType.package);
  Put(entry, "lateName", iType.lateName);
  Put(entry, "custo", iType.custo, false);
  Put(entry, "searchable", iType.searchable, false);
  Put(entry, "related", iType.related);
  Put(entry, "collected", iType.collected);
  Put(entry, "custoSubTypes", iType.custoSubTypes);
  Put(entry, "secondaryTypes", iType.secondaryTypes);
  Put(entry, "autoDeploymentTypes", iType.autoDeploymentTypes);
  Put(entry, "sortOf", iType.sortOf);
  return entry;
}

Json Writer::Model(const ZEQModel& iModel) const {
  Json root = Json::object();
  Put(root, "connectedProvider", iModel.connectedProvider);
  if (!iModel.providers.empty()) {
    Json providers = Json::array();
    for (const ZEQModelProvider& provider : iModel.providers) {
      Json entry = {{"name", provider.name}};
      Put(entry, "connected", provider.connected, true);
      if (!provider.visibilityDirectories.empty()) {
        entry["visibilityDirectories"] = Directories(provider.visibilityDirectories);
      }
      providers.push_back(std::move(entry));
    }
    root["providers"] = std::move(providers);
  }
  if (!iModel.visibilityDirectories.empty()) {
    root["visibilityDirectories"] = Directories(iModel.visibilityDirectories);
  }
  Put(root, "zorbel", iModel.zorbel, false);
  Put(root, "newTyping", iModel.newTyping, false);
  Put(root, "hasMetaDataService", iModel.hasMetaDataService, true);
  Put(root, "hasDictionary", iModel.hasDictionary, true);
  Put(root, "packages", iModel.packages);
  if (iModel.searchableTypes) root["searchableTypes"] = *iModel.searchableTypes;
  if (!iModel.modelers.empty()) {
    Json modelers = Json::array();
    for (const ZEQModelModeler& modeler : iModel.modelers) {
      Json entry = {{"id", modeler.id}};
      Put(entry, "nls", modeler.nls);
      Put(entry, "types", modeler.types);
      modelers.push_back(std::move(entry));
    }
    root["modelers"] = std::move(modelers);
  }
  return root;
}

namespace {

std::string Dumped(const Json& iValue) {
  // Invalid UTF-8 in a name is replaced rather than refused.
  return iValue.dump(1, ' ', false, Json::error_handler_t::replace);
}

// One list of the root, as dump(1) writes it: "[", each entry on lines of
// its own two deeper, "]" one deep.
template <class Entries, class Write>
void StreamList(std::ostream& ioOut, bool& ioFirst, const char* iKey, const Entries& iEntries,
                Write iWrite) {
  if (iEntries.empty()) return;
  ioOut << (ioFirst ? "\n" : ",\n") << ' ' << Dumped(Json(iKey)) << ": [";
  ioFirst = false;
  bool firstEntry = true;
  for (const auto& entry : iEntries) {
    std::string text = Dumped(iWrite(entry));
    ioOut << (firstEntry ? "\n  " : ",\n  ");
    firstEntry = false;
    // A dumped string never holds a newline: each one starts a line.
    std::size_t start = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
      ioOut.write(text.data() + start, static_cast<std::streamsize>(at + 1 - start));
      ioOut << "  ";
      start = at + 1;
    }
    ioOut.write(text.data() + start, static_cast<std::streamsize>(text.size() - start));
  }
  ioOut << "\n ]";
}

}  // namespace

void Writer::Stream(const ZEQModel& iModel, std::ostream& ioOut) const {
  std::string head = Dumped(Model(iModel));
  bool lists = !iModel.environments.empty() || !iModel.types.empty() || !iModel.dictTypes.empty();
  if (!lists) {
    ioOut << head << '\n';
    return;
  }
  // The head without its closing "}" (and the newline before it).
  bool first = head == "{}";
  head.resize(first ? 1 : head.size() - 2);
  ioOut << head;
  StreamList(ioOut, first, "environments", iModel.environments, &Writer::Environment);
  StreamList(ioOut, first, "types", iModel.types, &Writer::Type);
  StreamList(ioOut, first, "dictTypes", iModel.dictTypes, &Writer::DictType);
  ioOut << "\n}\n";
}

}  // namespace

bool ZEQModelWriter::ToText(const ZEQModel& iModel, const std::string& iBaseDirectory,
                            std::string& oText, std::string& oError) {
  try {
    std::ostringstream text;
    Writer(iBaseDirectory).Stream(iModel, text);
    oText = std::move(text).str();
    oError.clear();
    return true;
  } catch (const std::exception& error) {
    oError = std::string("cannot write the model: ") + error.what();
    return false;
  }
}

bool ZEQModelWriter::WriteFile(const ZEQModel& iModel, const std::string& iPath,
                               std::string& oError) {
  try {
    std::string base = fs::absolute(iPath).parent_path().string();
    std::ofstream file(iPath, std::ios::binary | std::ios::trunc);
    if (!file) {
      oError = iPath + ": cannot open for writing: " + std::strerror(errno);
      return false;
    }
    // Written as it is made: the text of a large model is never held whole.
    Writer(base).Stream(iModel, file);
    file.close();
    if (!file) {
      oError = iPath + ": cannot write";
      return false;
    }
    oError.clear();
    return true;
  } catch (const std::exception& error) {
    oError = iPath + ": " + error.what();
    return false;
  }
}
