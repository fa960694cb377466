// Commands for the public services of ZEQImmMetadataEnvServices. Platform
// objects are named by identifier (PLM types) or by name (dictionary types);
// the environment object is the session's, or null when none is constructed.
#include <memory>

#include "ZEQIAdpType.h"
#include "ZEQImmMetadataEnv.h"
#include "ZEQImmMetadataEnvServices.h"
#include "ZEQPLMType.h"
#include "ZEQPLMTypeH.h"
#include "ZEQPLMTypeId.h"
#include "output/Text.h"
#include "reading/PlatformLookup.h"
#include "script/ScriptCall.h"
#include "script/ScriptCommandTable.h"
#include "script/ScriptCommands.h"
#include "script/ScriptObjects.h"
#include "script/ScriptSession.h"

namespace zeqimm {

namespace {

constexpr const char* kGroup = "ZEQImmMetadataEnvServices";

// Releases a PLM type the script named, on every way out.
struct TypeHolder {
  ZEQPLMType* type = nullptr;
  TypeHolder() = default;
  // Copying is off because two holders of one pointer would each call Release for a single
  // reference.
  TypeHolder(const TypeHolder&) = delete;
  TypeHolder& operator=(const TypeHolder&) = delete;
  ~TypeHolder() {
    if (type) type->Release();
  }
};

// Word iIndex: null, or the identifier of a PLM type of the model.
bool TypeArgument(ScriptCall& ioCall, std::size_t iIndex, TypeHolder& oType) {
  // Null is accepted here, so a caller that needs a real type must test oType.type itself, as
  // QueriableLikeTheRoot does. The holder passed in must be empty: the assignment below replaces
  // its pointer without releasing an old one.
  if (ioCall.IsNull(iIndex)) return true;
  oType.type = PlatformLookup::FindPLMType(ioCall.Session().Model().Model(), ioCall.Text(iIndex));
  if (oType.type == nullptr) return ioCall.Fail("no type '" + ioCall.Text(iIndex) + "'");
  return true;
}

// A type handle from "type ID", "dct NAME" or "null" at iIndex; gives the
// number of words used, 0 on a problem.
std::size_t HandleArgument(ScriptCall& ioCall, std::size_t iIndex,
                           std::unique_ptr<ZEQPLMTypeH>& oHandle) {
  // form is the position of the matched word in the list, so the order null, type, dct fixes the
  // meaning of 0, 1 and 2 below.
  std::size_t form = 0;
  if (!ioCall.Form(iIndex, {"null", "type", "dct"}, form)) return 0;
  // The bare word null uses one word and leaves oHandle empty, so callers pass on a null handle
  // pointer. The other two forms use two words, which leaves 0 free to mean a problem.
  if (form == 0) return 1;
  if (iIndex + 1 >= ioCall.Count()) {
    ioCall.Usage("'" + ioCall.Text(iIndex) + "' needs a name");
    return 0;
  }
  if (form == 1) {
    TypeHolder type;
    if (!TypeArgument(ioCall, iIndex + 1, type)) return 0;
    oHandle = std::make_unique<ZEQPLMTypeH>(type.type);
    return 2;
  }
  ZEQIType_var dictionaryType = PlatformLookup::FindDctType(ioCall.Text(iIndex + 1));
  if (!dictionaryType) {
    ioCall.Fail("no dictionary type named '" + ioCall.Text(iIndex + 1) + "'");
    return 0;
  }
  oHandle = std::make_unique<ZEQPLMTypeH>(dictionaryType.Get());
  return 2;
}

// Optional trailing "provider P|null" from iIndex; oProvider null when
// absent or null.
bool ProviderArgument(ScriptCall& ioCall, std::size_t iIndex,
                      std::unique_ptr<ZEQString>& oProvider) {
  if (iIndex == ioCall.Count()) return true;
  // The provider pair must be the last two words. With iIndex 6 the count has to be 6 (no
  // provider) or 8; a word left over after the name is refused.
  if (!ioCall.Is(iIndex, "provider") || iIndex + 2 != ioCall.Count()) {
    return ioCall.Usage("unexpected '" + ioCall.Text(iIndex) + "'");
  }
  if (!ioCall.IsNull(iIndex + 1))
    oProvider = std::make_unique<ZEQString>(ioCall.String(iIndex + 1));
  return true;
}

std::string Verdict(HRESULT iHr, unsigned char iFlag) {
  return HResultName(iHr) + " " + FlagText(iFlag);
}

bool QueriableByNames(ScriptCall& ioCall) {
  // names CUSTO MODELER CORE PRESET USE [handle ...] [provider P]
  if (!ioCall.Arguments(6, 10)) return false;
  // Word 0 is the form word "names", so the arguments start at 1 and the array holds them in
  // script order: custo, modeler, core.
  ZEQString names[3] = {ioCall.String(1), ioCall.String(2), ioCall.String(3)};
  std::optional<unsigned char> flag = ioCall.Flag(4);
  std::optional<unsigned char> use = ioCall.Use(5);
  if (!flag || !use) return false;
  std::size_t next = 6;
  std::unique_ptr<ZEQPLMTypeH> handle;
  if (ioCall.Is(next, "handle")) {
    std::size_t used = HandleArgument(ioCall, next + 1, handle);
    if (used == 0) return false;
    // Skips the word handle plus the words its value used: "handle null" at 6 gives used 1 and
    // next 8, where a provider may follow; "handle dct X" gives next 9.
    next += 1 + used;
  }
  std::unique_ptr<ZEQString> provider;
  if (!ProviderArgument(ioCall, next, provider)) return false;
  // The service works on a copy of PRESET and the result prints that copy afterwards, so a flag
  // the call leaves alone shows up as the preset value.
  unsigned char value = *flag;
  HRESULT hr = ZEQImmMetadataEnvServices::IsTypeQueriableInRsc(names, value, *use, handle.get(),
                                                               provider.get());
  ioCall.Result(Verdict(hr, value));
  return true;
}

bool QueriableLikeTheRoot(ScriptCall& ioCall) {
  // type ID PRESET USE [provider P]: the names and handle of a PLM type.
  if (!ioCall.Arguments(4, 6)) return false;
  TypeHolder type;
  if (!TypeArgument(ioCall, 1, type)) return false;
  // The word null passes TypeArgument, but this form reads the names from the object, so it is
  // refused before the dereference below.
  if (type.type == nullptr) return ioCall.Usage("a type is needed here");
  std::optional<unsigned char> flag = ioCall.Flag(2);
  std::optional<unsigned char> use = ioCall.Use(3);
  if (!flag || !use) return false;
  std::unique_ptr<ZEQString> provider;
  if (!ProviderArgument(ioCall, 4, provider)) return false;
  ZEQPLMTypeId typeId;
  ZEQString names[3];
  {
    // The inner block ends the pause before the visibility call, so it spans just the reading of
    // the names.
    JournalPause pause;
    type.type->GetTypeId(&typeId);
    typeId.GetNames(names[0], names[1], names[2]);
  }
  ZEQPLMTypeH handle(type.type);
  unsigned char value = *flag;
  HRESULT hr =
      ZEQImmMetadataEnvServices::IsTypeQueriableInRsc(names, value, *use, &handle, provider.get());
  ioCall.Result(Verdict(hr, value));
  return true;
}

// The entries follow one pattern: check the word count, parse the words, call the service, then
// store the outcome with Result. Returning false marks the line as failed; a service that returns
// an error code still counts as a line carried out, with that code in its result.
void AddVisibility(ScriptCommandTable& ioTable) {
  ioTable.Add({"IsTypeQueriableInRsc",
               "IsTypeQueriableInRsc names CUSTO MODELER CORE PRESET query|filter "
               "[handle null|type ID|dct NAME] [provider P|null] | IsTypeQueriableInRsc type ID "
               "PRESET query|filter [provider P|null]",
               "the classic visibility check, from three names or like the root does for a type",
               kGroup, [](ScriptCall& ioCall) {
                 std::size_t form = 0;
                 if (!ioCall.Arguments(1, 10) || !ioCall.Form(0, {"names", "type"}, form)) {
                   return false;
                 }
                 return form == 0 ? QueriableByNames(ioCall) : QueriableLikeTheRoot(ioCall);
               }});
  ioTable.Add({"IsTypeQueriableInRsc2",
               "IsTypeQueriableInRsc2 null|type ID|dct NAME PRESET query|filter "
               "[provider P|null]",
               "the inherited visibility check of a type handle", kGroup, [](ScriptCall& ioCall) {
                 if (!ioCall.Arguments(3, 6)) return false;
                 std::unique_ptr<ZEQPLMTypeH> handle;
                 std::size_t used = HandleArgument(ioCall, 0, handle);
                 if (used == 0) return false;
                 // The positions shift with the handle: after "null" used is 1 and PRESET is word
                 // 1; after "type X" used is 2, so PRESET is word 2, USE is word 3 and an optional
                 // provider starts at 4.
                 std::optional<unsigned char> flag = ioCall.Flag(used);
                 std::optional<unsigned char> use = ioCall.Use(used + 1);
                 if (!flag || !use) return false;
                 std::unique_ptr<ZEQString> provider;
                 if (!ProviderArgument(ioCall, used + 2, provider)) return false;
                 unsigned char value = *flag;
                 HRESULT hr = ZEQImmMetadataEnvServices::IsTypeQueriableInRsc2(
                     handle.get(), value, *use, provider.get());
                 ioCall.Result(Verdict(hr, value));
                 return true;
               }});
  ioTable.Add({"GetPreferenceTypesFromRsc", "GetPreferenceTypesFromRsc CATALOG",
               "the type names of a numbered-key catalog", kGroup, [](ScriptCall& ioCall) {
                 if (!ioCall.Arguments(1)) return false;
                 ZEQListValZEQString types;
                 ZEQString catalog = ioCall.String(0);
                 HRESULT hr = ZEQImmMetadataEnvServices::GetPreferenceTypesFromRsc(types, catalog);
                 ioCall.Result(hr, ScriptObjects::List(types));
                 return true;
               }});
}

void AddBuilders(ScriptCommandTable& ioTable) {
  ioTable.Add({"BuildFromAdpType", "BuildFromAdpType TYPE|null EMPTYDEFAULTS SELECT",
               "a new environment object for the adapter view of a type; it becomes the "
               "session's when one is built",
               kGroup, [](ScriptCall& ioCall) {
                 if (!ioCall.Arguments(3)) return false;
                 TypeHolder type;
                 if (!TypeArgument(ioCall, 0, type)) return false;
                 std::optional<int> empty = ioCall.Int(1);
                 std::optional<int> select = ioCall.Int(2);
                 if (!empty || !select) return false;
                 ZEQIAdpType* adapter = nullptr;
                 if (type.type) {
                   JournalPause pause;
                   ZEQPLMType::GetAdpTypeFromPLMType(type.type, adapter);
                 }
                 ZEQImmMetadataEnv* built = nullptr;
                 HRESULT hr = ZEQImmMetadataEnvServices::BuildFromAdpType(
                     adapter, built, static_cast<unsigned char>(*empty),
                     static_cast<unsigned char>(*select));
                 // The adapter reference is given up once the service has returned; the holder
                 // gives up the type when the lambda ends.
                 if (adapter) adapter->Release();
                 ioCall.Result(hr, built ? "environment object" : "null");
                 // SetEnv takes over the reference to built and releases the environment object
                 // held before, so built must not be released here. When nothing was built, the
                 // session keeps its current one.
                 if (built) ioCall.Session().SetEnv(built);
                 return true;
               }});
  ioTable.Add({"SynchronizeFromPLMTypes", "SynchronizeFromPLMTypes TYPE|null [EXTENSION|null]",
               "select a type (and an extension) in the session's environment object", kGroup,
               [](ScriptCall& ioCall) {
                 if (!ioCall.Arguments(1, 2)) return false;
                 // Both holders live until the lambda returns, so the types stay referenced during
                 // the call, and a type already found is released even if the extension lookup
                 // fails. An absent extension and the word null both pass a null pointer.
                 TypeHolder type, extension;
                 if (!TypeArgument(ioCall, 0, type)) return false;
                 if (ioCall.Count() == 2 && !TypeArgument(ioCall, 1, extension)) return false;
                 ioCall.Result(ZEQImmMetadataEnvServices::SynchronizeFromPLMTypes(
                     ioCall.Session().Env(), type.type, extension.type));
                 return true;
               }});
  ioTable.Add({"GetPLMType", "GetPLMType CUSTO MODELER CORE [secondary MODELER CORE]",
               "the type identifier of a type given by names (and of a secondary type)", kGroup,
               [](ScriptCall& ioCall) {
                 if (!ioCall.Arguments(3, 6)) return false;
                 bool secondary = ioCall.Count() > 3;
                 // Three words or six: with 4 or 5 words, or with six but no keyword, the
                 // secondary part is refused.
                 if (secondary && (ioCall.Count() != 6 || !ioCall.Is(3, "secondary"))) {
                   return ioCall.Usage("expected 'secondary MODELER CORE' after the names");
                 }
                 ZEQPLMTypeId typeId, secondaryId;
                 // Named variables, because the service takes their addresses. The secondary flag
                 // decides the three optional pointers together, so they are either all set or all
                 // null.
                 ZEQString secondaryModeler = secondary ? ioCall.String(4) : ZEQString();
                 ZEQString secondaryCore = secondary ? ioCall.String(5) : ZEQString();
                 HRESULT hr = ZEQImmMetadataEnvServices::GetPLMType(
                     ioCall.Session().Env(), ioCall.String(0), ioCall.String(1), ioCall.String(2),
                     typeId, secondary ? &secondaryModeler : nullptr,
                     secondary ? &secondaryCore : nullptr, secondary ? &secondaryId : nullptr);
                 std::string outputs = ScriptObjects::Describe(typeId);
                 if (secondary) outputs += " secondary " + ScriptObjects::Describe(secondaryId);
                 ioCall.Result(hr, outputs);
                 return true;
               }});
  ioTable.Add({"GetTypeNames2", "GetTypeNames2",
               "the identifiers of the current type and extension", kGroup, [](ScriptCall& ioCall) {
                 if (!ioCall.Arguments(0)) return false;
                 ZEQListValZEQString names;
                 HRESULT hr =
                     ZEQImmMetadataEnvServices::GetTypeNames2(ioCall.Session().Env(), names);
                 ioCall.Result(hr, ScriptObjects::List(names));
                 return true;
               }});
  ioTable.Add({"GetDepTypeExtNamess", "GetDepTypeExtNamess [TYPE|null ...]",
               "the identifiers of a list of platform objects", kGroup, [](ScriptCall& ioCall) {
                 // TypeHolder can be neither copied nor moved, so the vector keeps pointers to
                 // holders. Declared before objects, it is destroyed after it, and the types stay
                 // referenced as long as the list exists.
                 std::vector<std::unique_ptr<TypeHolder>> holders;
                 ZEQListPtrZEQBaseUnknown objects;
                 // Any number of words is accepted; none calls the service with an empty list. The
                 // first unknown name ends the line, and the holders release the types found so
                 // far. A null word adds a null entry, so list positions match the words.
                 for (std::size_t i = 0; i < ioCall.Count(); ++i) {
                   holders.push_back(std::make_unique<TypeHolder>());
                   if (!TypeArgument(ioCall, i, *holders.back())) return false;
                   objects.Append(holders.back()->type);
                 }
                 ZEQListValZEQString names;
                 HRESULT hr = ZEQImmMetadataEnvServices::GetDepTypeExtNamess(objects, names);
                 ioCall.Result(hr, ScriptObjects::List(names));
                 return true;
               }});
}

}  // namespace

// Called by the ScriptSession constructor. The commands keep no state of their own: they reach the
// model and the environment object through the ScriptCall they are given.
void AddServiceCommands(ScriptCommandTable& ioTable) {
  AddVisibility(ioTable);
  AddBuilders(ioTable);
}

}  // namespace zeqimm
