// The shared library's export table: every member of the two exported classes
// with its exact signature, the marker function unmangled, the collection
// manager operators, and nothing else of the library (no node class in
// particular, since the library is built with hidden visibility).
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct Symbol {
  char kind;         // nm's symbol type letter
  std::string name;  // as nm prints it
};

// One line of nm: "ADDRESS KIND NAME" (the address may be blank); the name
// may hold spaces once demangled.
bool ParseLine(const std::string& iLine, Symbol& oSymbol) {
  std::string line = iLine;
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  std::size_t kind = line.find_first_not_of(' ', line.find_first_not_of("0123456789abcdefABCDEF"));
  if (kind == std::string::npos || kind + 2 >= line.size() || line[kind + 1] != ' ') return false;
  oSymbol.kind = line[kind];
  oSymbol.name = line.substr(line.find_first_not_of(' ', kind + 1));
  return true;
}

// The library's defined dynamic symbols; iDemangle adds -C.
std::vector<Symbol> ReadExports(bool iDemangle) {
  std::string command = std::string("nm -D --defined-only ") + (iDemangle ? "-C " : "") + "'" +
                        ZEQIMM_SHARED_LIB_PATH + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::vector<Symbol> symbols;
  if (!pipe) return symbols;
  std::array<char, 4096> buffer{};
  while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get())) {
    Symbol symbol;
    if (ParseLine(buffer.data(), symbol)) symbols.push_back(symbol);
  }
  return symbols;
}

// Demanglers differ on "> >" against ">>": compare without spaces.
std::string Squeeze(const std::string& iText) {
  std::string squeezed;
  for (char c : iText) {
    if (c != ' ') squeezed += c;
  }
  return squeezed;
}

std::set<std::string> SqueezedNames(const std::vector<Symbol>& iSymbols) {
  std::set<std::string> names;
  for (const Symbol& symbol : iSymbols) names.insert(Squeeze(symbol.name));
  return names;
}

const char* const kEnv = "ZEQImmMetadataEnv::";
const char* const kServices = "ZEQImmMetadataEnvServices::";

std::vector<std::string> ExpectedEnvMembers() {
  return {
      // Construction and class description.
      "ZEQImmMetadataEnv(ZEQString const&, ZEQString const&)",
      "ZEQImmMetadataEnv(ZEQString const&)",
      "ZEQImmMetadataEnv(ZEQString const&, unsigned char)",
      "~ZEQImmMetadataEnv()",
      "ClassName()",
      "IsA() const",
      "MetaObject()",
      "GetMetaObject() const",
      "IsAKindOf(char const*) const",
      "ClassId()",
      "CreateItself()",
      // Environments.
      "SetEnvironment(ZEQString const&)",
      "SetEnvironment(ZEQUnicodeString const&)",
      "SetEnvironment(int)",
      "GetEnvironment()",
      "GetEnvironment(ZEQString*&)",
      "GetEnvironment(ZEQUnicodeString*&)",
      "GetEnvironments(ZEQListValZEQString*&)",
      "GetEnvironments(ZEQListValZEQUnicodeString*&)",
      "GetEnvironmentsCount()",
      "RemoveEnvironment(ZEQString const&)",
      // Types.
      "SetType(ZEQString const&)",
      "SetType(ZEQUnicodeString const&)",
      "SetType(int)",
      "GetType()",
      "GetType(ZEQString*&)",
      "GetType(ZEQUnicodeString*&)",
      "GetType(ZEQBaseUnknown*&)",
      "GetTypes(ZEQListValZEQString*&)",
      "GetTypes(ZEQListValZEQUnicodeString*&)",
      "GetTypesCount()",
      "RemoveType(ZEQString const&)",
      // Attributes.
      "SetAttribute(ZEQString const&)",
      "SetAttribute(ZEQUnicodeString const&)",
      "SetAttribute(int)",
      "GetAttribute()",
      "GetAttribute(ZEQString*&)",
      "GetAttribute(ZEQUnicodeString*&)",
      "GetAttribute(ZEQBaseUnknown*&)",
      "GetAttributes(ZEQListValZEQString*&)",
      "GetAttributes(ZEQListValZEQUnicodeString*&)",
      "GetAttributes(ZEQListPtrZEQBaseUnknown*&)",
      "GetAttributesCount()",
      "RemoveAttribute(ZEQString const&)",
      // Extensions.
      "SetExtension(ZEQString const&)",
      "SetExtension(ZEQUnicodeString const&)",
      "SetExtension(int)",
      "GetExtension()",
      "GetExtension(ZEQString*&)",
      "GetExtension(ZEQUnicodeString*&)",
      "GetExtension(ZEQBaseUnknown*&)",
      "GetExtensions(ZEQListValZEQString*&)",
      "GetExtensions(ZEQListValZEQUnicodeString*&)",
      "GetExtensionsCount()",
      "RemoveExtension(ZEQString const&)",
      "RemoveExtensions()",
      // Extension attributes.
      "SetExtensionAttribute(ZEQString const&)",
      "SetExtensionAttribute(ZEQUnicodeString const&)",
      "SetExtensionAttribute(int)",
      "GetExtensionAttribute()",
      "GetExtensionAttribute(ZEQString*&)",
      "GetExtensionAttribute(ZEQUnicodeString*&)",
      "GetExtensionAttribute(ZEQBaseUnknown*&)",
      "GetExtensionAttributes(ZEQListValZEQString*&)",
      "GetExtensionAttributes(ZEQListValZEQUnicodeString*&)",
      "GetExtensionAttributes(ZEQListPtrZEQBaseUnknown*&)",
      "GetExtensionAttributesCount()",
      "RemoveExtensionAttribute(ZEQString const&)",
      // Type sets, settings, dynamic and deployment extensions, adapter views.
      "SetDctType(ZEQVar<ZEQIType>&)",
      "SetDctType(ZEQString&)",
      "SetTypes(ZEQListValZEQIType_var&)",
      "GetDctType(ZEQString&)",
      "GetDctType(ZEQVar<ZEQIType>&)",
      "GetTypes(ZEQListValZEQIType_var&)",
      "SetCoreTypes(ZEQListValZEQString&)",
      "GetCoreTypes(ZEQListValZEQString&)",
      "SetModelers(ZEQListValZEQString&)",
      "GetModelers(ZEQListValZEQString&)",
      "SetDefaultCoreTypesForCusto(ZEQRawCollint const*)",
      "SetTypeMask(short)",
      "GetTypeMask(short&)",
      "AddDynamicExtension(ZEQVar<ZEQIType>&, int&, ZEQUnicodeString&)",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one name on two lines
      "GetDeploymentAttributes(ZEQListValZEQString&, ZEQListValZEQUnicodeString&, "
      "ZEQListPtrZEQBaseUnknown&, ZEQListPtrZEQBaseUnknown&)",
      "GetAdpType(ZEQIAdpType*&)",
      "GetAdpExtType(ZEQIAdpExtType*&)",
      "IsDeploymentExtSupported()",
      "GetZorbelStage()",
      "GetProviderInContextName()",
      "Dump(int&)",
  };
}

std::vector<std::string> ExpectedServicesMembers() {
  return {
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one name on two lines
      "IsTypeQueriableInRsc(ZEQString const*, unsigned char&, unsigned char, ZEQPLMTypeH*, "
      "ZEQString const*)",
      "IsTypeQueriableInRsc2(ZEQPLMTypeH*, unsigned char&, unsigned char, ZEQString const*)",
      "IsCoreType(ZEQString const&)",
      "_GetCoreType(ZEQPLMCoreType)",
      "_plTypeKey",
      "_plTypeInfo",
      "GetPreferenceTypesFromRsc(ZEQListValZEQString&, ZEQString&)",
      "BuildFromAdpType(ZEQIAdpType*, ZEQImmMetadataEnv*&, unsigned char, unsigned char)",
      "SynchronizeFromPLMTypes(ZEQImmMetadataEnv*, ZEQPLMType*, ZEQPLMType*)",
      "GetPLMType(ZEQImmMetadataEnv*, ZEQString const&, ZEQString const&, ZEQString const&, "
      "ZEQPLMTypeId&, ZEQString const*, ZEQString const*, ZEQPLMTypeId*)",
      "GetTypeNames2(ZEQImmMetadataEnv const*, ZEQListValZEQString&)",
      "GetDepTypeExtNamess(ZEQListPtrZEQBaseUnknown&, ZEQListValZEQString&)",
      "operator=(ZEQImmMetadataEnvServices const&)",
      "operator=(ZEQImmMetadataEnvServices&&)",
  };
}

const std::vector<std::string> kPylElements = {"ZEQIPLMRecordRead", "ZEQPLMAttribute",
                                               "ZEQPLMStreamDescriptor", "ZEQPLMType"};

std::vector<std::string> ExpectedCollecManagerOperators() {
  std::vector<std::string> operators;
  for (const std::string& element : kPylElements) {
    std::string manager = "ZEQPylDefaultCollecManager<ZEQPylList<" + element + "> >";
    operators.push_back(manager + "::operator=(" + manager + " const&)");
    operators.push_back(manager + "::operator=(" + manager + "&&)");
  }
  return operators;
}

bool StartsWith(const std::string& iText, const std::string& iPrefix) {
  return iText.compare(0, iPrefix.size(), iPrefix) == 0;
}

// Clang writes a function template's deduced return type before its name
// ("decltype (...) std::construct_at<...>(...)"): the name after it.
std::string WithoutDecltypeReturn(const std::string& iName) {
  const std::string prefix = "decltype (";
  if (!StartsWith(iName, prefix)) return iName;
  int depth = 1;
  for (std::size_t i = prefix.size(); i < iName.size(); ++i) {
    if (iName[i] == '(') ++depth;
    if (iName[i] == ')' && --depth == 0) {
      return i + 2 <= iName.size() ? iName.substr(i + 2) : std::string();
    }
  }
  return iName;
}

// The class a symbol belongs to, once the demangler's prefixes are removed:
// "vtable for X", "non-virtual thunk to X::f()" and the like give X's name
// followed by what comes after it.
std::string OwnerPart(const std::string& iName) {
  static const std::vector<std::string> kPrefixes = {"typeinfo name for ",
                                                     "typeinfo for ",
                                                     "vtable for ",
                                                     "VTT for ",
                                                     "construction vtable for ",
                                                     "non-virtual thunk to ",
                                                     "virtual thunk to ",
                                                     "guard variable for "};
  for (const std::string& prefix : kPrefixes) {
    if (StartsWith(iName, prefix)) return iName.substr(prefix.size());
  }
  return WithoutDecltypeReturn(iName);
}

// The identifier at the start of iText.
std::string LeadingIdentifier(const std::string& iText) {
  std::size_t end = 0;
  while (end < iText.size() &&
         (std::isalnum(static_cast<unsigned char>(iText[end])) || iText[end] == '_')) {
    ++end;
  }
  return iText.substr(0, end);
}

// The type information of a function type ("int (ZEQPLMType*, bool)"), which
// clang's function sanitizer emits for the calls it checks: it names types,
// and of the library's only the exported ZEQImmMetadataEnv.
bool IsFunctionTypeInfo(const std::string& iType) {
  if (iType.empty() || iType.back() != ')' || iType.find(" (") == std::string::npos) return false;
  const std::string env = "ZEQImmMetadataEnv";
  for (std::size_t at = iType.find("ZEQImm"); at != std::string::npos;
       at = iType.find("ZEQImm", at + 1)) {
    std::size_t end = at + env.size();
    bool whole = iType.compare(at, env.size(), env) == 0 &&
                 (end == iType.size() || LeadingIdentifier(iType.substr(end)).empty());
    if (!whole) return false;
  }
  return true;
}

// Whether a symbol belongs to one of the node classes (a member, its type
// information, its vtable, a thunk or guard of it).
bool IsNodeClassSymbol(const std::string& iName) {
  std::string owner = OwnerPart(iName);
  std::string cls = LeadingIdentifier(owner);
  if (cls.size() < owner.size() && owner[cls.size()] != ':' && owner[cls.size()] != '<') {
    return false;
  }
  static const std::set<std::string> kNodeClasses = {"ZEQImmBaseNode", "ZEQImmEnvNode",
                                                     "ZEQImmDomainNode", "ZEQImmTypeNode",
                                                     "ZEQImmAttributeNode"};
  if (kNodeClasses.count(cls)) return true;
  const std::string extension = "ExtensionNode";
  return StartsWith(cls, "ZEQImm") && cls.size() >= extension.size() &&
         cls.compare(cls.size() - extension.size(), extension.size(), extension) == 0;
}

// Whether the symbol's own name (past a function template's return type)
// lies in the standard library's namespaces.
bool IsStandardLibraryName(const std::string& iName) {
  int depth = 0;
  for (std::size_t i = 0; i < iName.size(); ++i) {
    char c = iName[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (c == '(' && depth == 0) return false;
    if (depth != 0 || (i > 0 && iName[i - 1] != ' ')) continue;
    if (iName.compare(i, 5, "std::") == 0 || iName.compare(i, 11, "__gnu_cxx::") == 0) return true;
  }
  return false;
}

// Whether a symbol is one that the library is meant to export, or one that
// is not the library's own (the standard library declares its namespace with
// default visibility; the linker and the sanitizers add a few markers).
bool IsAllowed(const Symbol& iSymbol) {
  const std::string& name = iSymbol.name;
  if (StartsWith(name, kEnv) || StartsWith(name, kServices)) return true;
  for (const char* cls : {"ZEQImmMetadataEnv", "ZEQImmMetadataEnvServices"}) {
    for (const char* prefix : {"typeinfo for ", "typeinfo name for ", "vtable for "}) {
      if (name == std::string(prefix) + cls) return true;
    }
  }
  if (name == "ORVANE_QEN2_INTERNAL_ZEQImmMetadataEnv") return true;
  for (const std::string& element : kPylElements) {
    std::string manager = "ZEQPylDefaultCollecManager<ZEQPylList<" + element + ">>::operator=(";
    if (StartsWith(Squeeze(name), manager)) return true;
  }
  // The platform's interfaces have no key function: a cast to one emits its
  // type information here too, with the platform's default visibility.
  for (const char* prefix : {"typeinfo for ", "typeinfo name for "}) {
    if (!StartsWith(name, prefix)) continue;
    std::string cls = name.substr(std::string(prefix).size());
    if (StartsWith(cls, "ZEQ") && !StartsWith(cls, "ZEQImm") && LeadingIdentifier(cls) == cls) {
      return true;
    }
    if (IsFunctionTypeInfo(cls)) return true;
  }
  if (IsStandardLibraryName(OwnerPart(name))) {
    // An instantiation over one of the library's own classes would be its.
    return name.find("ZEQImm") == std::string::npos;
  }
  // AddressSanitizer's indicator of an exported global, as in "__odr_asan.X".
  if (StartsWith(name, "__odr_asan")) return true;
  static const std::set<std::string> kLinkerMarkers = {"_init", "_fini", "_edata", "_end",
                                                       "__bss_start"};
  return kLinkerMarkers.count(name) > 0;
}

TEST(ExportsTest, EveryMemberOfTheExportedClassesIsExportedWithItsSignature) {
  std::vector<Symbol> symbols = ReadExports(true);
  ASSERT_FALSE(symbols.empty()) << "nm gave no symbol for " << ZEQIMM_SHARED_LIB_PATH;
  std::set<std::string> exported = SqueezedNames(symbols);

  std::vector<std::string> expected;
  for (const std::string& member : ExpectedEnvMembers()) expected.push_back(kEnv + member);
  for (const std::string& member : ExpectedServicesMembers()) {
    expected.push_back(kServices + member);
  }
  for (const std::string& op : ExpectedCollecManagerOperators()) expected.push_back(op);
  expected.push_back("typeinfo for ZEQImmMetadataEnv");
  expected.push_back("vtable for ZEQImmMetadataEnv");

  for (const std::string& signature : expected) {
    EXPECT_TRUE(exported.count(Squeeze(signature)) > 0) << "not exported: " << signature;
  }
}

TEST(ExportsTest, MarkerFunctionIsExportedUnmangled) {
  bool found = false;
  for (const Symbol& symbol : ReadExports(false)) {
    if (symbol.name != "ORVANE_QEN2_INTERNAL_ZEQImmMetadataEnv") continue;
    found = true;
    EXPECT_EQ(symbol.kind, 'T');
  }
  EXPECT_TRUE(found);
}

TEST(ExportsTest, NoNodeClassSymbolIsExported) {
  std::vector<Symbol> symbols = ReadExports(true);
  ASSERT_FALSE(symbols.empty());
  for (const Symbol& symbol : symbols) {
    EXPECT_FALSE(IsNodeClassSymbol(symbol.name)) << "node class symbol exported: " << symbol.name;
  }
}

TEST(ExportsTest, NothingElseOfTheLibraryIsExported) {
  std::vector<Symbol> symbols = ReadExports(true);
  ASSERT_FALSE(symbols.empty());
  for (const Symbol& symbol : symbols) {
    EXPECT_TRUE(IsAllowed(symbol)) << "unexpected export: " << symbol.name;
  }
}

}  // namespace
