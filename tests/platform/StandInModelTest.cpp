// The stand-in answers from its model: the same repository built in C++ and
// loaded from a file gives the same answers, the answers are those the model
// says, and every object handed out carries one reference for the receiver.
#include <gtest/gtest.h>

#include <filesystem>

#include "ZEQGlobalFunctions.h"
#include "ZEQIAdpExtType.h"
#include "ZEQIPLMCompMetaDataService.h"
#include "ZEQITypeDictionaryInternal.h"
#include "ZEQLRXNavConnectionServices.h"
#include "ZEQLRXNavDeploymentServices.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQMetaClass.h"
#include "ZEQPLMComponentServices.h"
#include "ZEQPLMEnvironment.h"
#include "ZEQPLMRepositoryName.h"
#include "ZEQPLMSearchDirectoryServices.h"
#include "ZEQPLMTypeH.h"
#include "ZEQPLMTypeId.h"
#include "ZEQStandIn.h"
#include "ZEQTykPLMNavCustoAccessPublicServices.h"
#include "ZEQTykTypeProtectedServices.h"
#include "ZEQZorbelLevel.h"
#include "platform/StandInTestSupport.h"

namespace {

using zeqtest::IdOf;
using zeqtest::Text;
using zeqtest::TextOfValues;

// The path is normalised as text only, so the directory need not exist. The result must match,
// character for character, the directories the loader gives, because the two surveys are compared
// as strings.
std::string ModelDir(const std::string& iSub) {
  return (std::filesystem::path(zeqtest::ModelPath("")) / iSub).lexically_normal().string();
}

// tests/data/models/small.json, written in C++.
ZEQModel SmallModel() {
  ZEQModel model;
  model.connectedProvider = "PLM1";
  // The fields are given by position here: name, connected, directories. Reordering the struct's
  // fields would change what these lines mean.
  model.AddProvider({"PLM1", true, {ModelDir("catalogs/plm1")}});
  model.AddProvider({"PLM2", false, {ModelDir("catalogs/plm2"), "/opt/zeq/shared"}});
  model.visibilityDirectories = {ModelDir("catalogs/common")};
  model.newTyping = true;
  model.packages = {"PkgA", "PkgB"};
  model.AddModeler({"ModA", "Modeler A", {"A_Ref", "A_Inst", "CustoRef"}});
  model.AddModeler({"ModB", "Modeler B", {"B_Ref"}});

  // The reference is used for the three entries below and no longer after the next environment is
  // added.
  ZEQModelEnvironment& env1 = model.AddEnvironment({.id = "Env1",
                                                    .nls = "Environment 1",
                                                    .provider = "PLM1",
                                                    .usableModelers = {"ModA", "ModB"}});
  env1.usableTypes[{"ModA", "PLMCoreReference"}] = {"A_Ref", "CustoRef"};
  env1.usableTypes[{"ModA", "PLMCoreInstance"}] = {"A_Inst"};
  // Narrower than the type's own extensions: A_Ref has ExtX, ExtY and ExtDep in the model, but
  // Env1 offers ExtX alone.
  env1.usableExtensions["A_Ref"] = {"ExtX"};
  ZEQModelEnvironment& env2 = model.AddEnvironment(
      {.id = "Env2", .nls = "Environment 2", .provider = "PLM2", .usableModelers = {"ModB"}});
  env2.usableTypes[{"ModB", "PLMCoreReference"}] = {"B_Ref"};
  // With no provider this environment belongs to every repository: it is listed next to Env1 for
  // the connected provider and next to Env2 for PLM2.
  model.AddEnvironment({.id = "EnvAll", .nls = "Everywhere"});

  // The masks are bit sets: 66 is 64 + 2, so V_Both appears in both listings. Mask 64 gives V_Name
  // and V_Both, mask 2 gives V_Secret and V_Both. V_Secret has an empty display name, so asking
  // for its name fails.
  model.AddType(
      {.id = "A_Ref",
       .modeler = "ModA",
       .core = "PLMCoreReference",
       .coreType = 0,
       .nls = "A reference",
       .attributes = {{"V_Name", "Name", 64}, {"V_Secret", "", 2}, {"V_Both", "Both", 66}},
       .extensions = {"ExtX", "ExtY"},
       .autoDeploymentExtensions = {"ExtDep"},
       .dictType = "A_Ref"});
  // Has no display name, no dictionary type and visible set to 0, which brings out the failing and
  // zero answers that A_Ref does not give.
  model.AddType(
      {.id = "A_Inst", .modeler = "ModA", .core = "PLMCoreInstance", .coreType = 1, .visible = 0});
  model.AddType({.id = "B_Ref",
                 .modeler = "ModB",
                 .core = "PLMCoreReference",
                 .coreType = 0,
                 .nls = "B reference"});
  // Shares modeler and core with A_Ref, so only the custo part of the type identifier separates
  // the two. With adapter set to false, asking for its adapter fails.
  model.AddType({.id = "CustoRef",
                 .custo = "MyCusto",
                 .modeler = "ModA",
                 .core = "PLMCoreReference",
                 .coreType = 0,
                 .dictType = "CustoRef",
                 .adapter = false});
  // Has neither modeler nor core type. It is reached only as an extension of another type, and its
  // core type cannot be read.
  model.AddType({.id = "ExtX",
                 .nls = "Extension X",
                 .attributes = {{"X_1", "X one", 64}},
                 .dictType = "ExtX"});
  // Has no dictionary type of its own. A dictionary type leads to it only as the secondary
  // platform type of ExtX.
  model.AddType({.id = "ExtY", .attributes = {{"Y_1", "", 4}}});
  model.AddType({.id = "ExtDep",
                 .nls = "Deployment",
                 .attributes = {{"D_1", "D one", 64}},
                 .dictType = "ExtDep"});

  // The root of the parent chain: it has no parent, which is a success with null, and no platform
  // type, which is a failure.
  model.AddDictType({.name = "PLMCoreReference"});
  // The lists differ on purpose where they can: related holds ExtX alone while collected holds
  // ExtX and ExtDep, so an answer shows which of the two was read.
  model.AddDictType({.name = "A_Ref",
                     .parent = "PLMCoreReference",
                     .plmType = "A_Ref",
                     .package = "PkgA",
                     .lateName = "A_Ref_Late",
                     .searchable = true,
                     .related = {"ExtX"},
                     .collected = {"ExtX", "ExtDep"},
                     .custoSubTypes = {"CustoRef"},
                     .secondaryTypes = {"ExtX", "ExtDep"},
                     .autoDeploymentTypes = {"ExtDep"}});
  // Has no late name, so its own name is given as the late name.
  model.AddDictType({.name = "CustoRef",
                     .parent = "A_Ref",
                     .plmType = "CustoRef",
                     .package = "PkgA",
                     .custo = true});
  // Names a secondary platform type, so the flag passed with the request decides between ExtX and
  // ExtY.
  model.AddDictType({.name = "ExtX",
                     .plmType = "ExtX",
                     .secondaryPlmType = "ExtY",
                     .package = "PkgB",
                     .searchable = true});
  model.AddDictType({.name = "ExtDep", .plmType = "ExtDep", .package = "PkgB"});
  return model;
}

// Names the codes that the survey lines are compared by; another code appears as its decimal
// number, so two different codes never read the same.
std::string Hr(HRESULT iHr) {
  if (iHr == S_OK) return "S_OK";
  if (iHr == S_FALSE) return "S_FALSE";
  if (iHr == E_FAIL) return "E_FAIL";
  if (iHr == E_INVALIDARG) return "E_INVALIDARG";
  if (iHr == E_NOINTERFACE) return "E_NOINTERFACE";
  return std::to_string(iHr);
}

// Asks every service about the repository and writes down each answer.
class Survey {
 public:
  // The order of the steps is part of the result, because two surveys and their journals are
  // compared entry by entry. Lines add up in the object, so a fresh Survey is used for each run.
  // The name None takes the path of a failed lookup.
  std::vector<std::string> Run() {
    Connection();
    Service();
    for (const char* type : {"A_Ref", "A_Inst", "B_Ref", "CustoRef", "ExtX", "ExtY", "ExtDep"}) {
      PLMType(type);
    }
    for (const char* type : {"PLMCoreReference", "A_Ref", "CustoRef", "ExtX", "ExtDep", "None"}) {
      DictType(type);
    }
    Dictionary();
    return _Lines;
  }

 private:
  void Note(const std::string& iLine) { _Lines.push_back(iLine); }

  void Connection() {
    ZEQUnicodeString provider;
    HRESULT hr = ZEQLRXNavConnectionServices::GetConnectedProvider(provider);
    Note("connected provider " + Hr(hr) + " " + provider.ConvertToChar().Std());
    for (const char* name : {"PLM1", "PLM2", "Other"}) {
      // Neither 0 nor 1, so an output the call leaves unwritten shows as 9 in the survey.
      unsigned char connected = 9;
      hr = ZEQLRXNavConnectionServices::IsConnected(name, connected);
      Note(std::string("is connected ") + name + " " + Hr(hr) + " " + std::to_string(connected));
    }
    ZEQString plm2("PLM2"), other("Other");
    const ZEQString* none = nullptr;
    // The casts give the braced list a single element type, which the range loop needs; &plm2 on
    // its own is a pointer to a non-const string.
    for (const ZEQString* name :
         {none, static_cast<const ZEQString*>(&plm2), static_cast<const ZEQString*>(&other)}) {
      ZEQListValZEQUnicodeString directories;
      hr = ZEQPLMSearchDirectoryServices::GetListOfTypesVisibilityDirectories(directories, name);
      Note("directories " + Hr(hr) + " " + TextOfValues(directories));
    }
    Note("zorbel " + std::to_string(ZEQLRXNavMetadataServices::IsZorbelActivated()));
    Note("new typing " + std::to_string(ZEQZorbelLevel::NewTyping()));
  }

  void Service() {
    ZEQIPLMCompMetaDataService* service = nullptr;
    HRESULT hr = ZEQPLMComponentServices::GetMetaDataService(service);
    // The line is noted before the null check, so that an absent service leaves its mark in the
    // survey too.
    Note("service " + Hr(hr) + (service ? " given" : " none"));
    if (!service) return;
    for (const char* provider : {static_cast<const char*>(nullptr), "PLM2", ""}) {
      ZEQListValZEQString names;
      ZEQListValZEQUnicodeString nlsNames;
      hr = service->ListEnvironments(names, nlsNames, ZEQPLMRepositoryName(provider));
      Note("environments " + Hr(hr) + " " + TextOfValues(names) + " " + TextOfValues(nlsNames));
    }
    for (const char* name : {"Env1", "Env2", "EnvAll", "None"}) {
      for (const char* provider : {static_cast<const char*>(nullptr), "PLM2"}) {
        ZEQPLMEnvironment* environment = nullptr;
        hr = service->FindEnvironment(name, environment, ZEQPLMRepositoryName(provider));
        Note(std::string("find ") + name + " " + Hr(hr) + " " + IdOf(environment));
        if (environment) environment->Release();
        hr = service->GetEnvironment(name, environment, ZEQPLMRepositoryName(provider));
        Note(std::string("get ") + name + " " + Hr(hr) + " " + IdOf(environment));
        // Only the environment from GetEnvironment is examined further, since it also answers
        // where FindEnvironment fails, as for Env2 without a repository. This has to happen before
        // the Release on the next line.
        if (environment) Environment(*environment);
        if (environment) environment->Release();
      }
    }
    ZEQListValZEQString modelers;
    ZEQListValZEQUnicodeString modelerNames;
    hr = service->ListModelers(modelers, modelerNames, ZEQPLMRepositoryName(nullptr));
    Note("modelers " + Hr(hr) + " " + TextOfValues(modelers) + " " + TextOfValues(modelerNames));
    // The core and modeler stay the same and only the custo part changes: an empty one gives
    // A_Ref, MyCusto gives CustoRef, and Nope matches no type and fails.
    for (const char* custo : {"", "MyCusto", "Nope"}) {
      ZEQPLMType* type = nullptr;
      hr = service->GetPLMTypeFromId(ZEQPLMTypeId("PLMCoreReference", "ModA", custo), type,
                                     ZEQPLMRepositoryName(nullptr), 1);
      Note(std::string("type from id ") + custo + " " + Hr(hr) + " " + IdOf(type));
      if (type) type->Release();
    }
    service->Release();
  }

  // Borrows the environment: the caller keeps its reference and releases it afterwards.
  void Environment(const ZEQPLMEnvironment& iEnvironment) {
    ZEQListValZEQString modelers;
    HRESULT hr = iEnvironment.ListUsableModelers(modelers);
    Note("  usable modelers " + Hr(hr) + " " + TextOfValues(modelers));
    // The four combinations include ones without an entry in the model, such as ModB with
    // PLMCoreInstance in Env1. These succeed with an empty list instead of failing.
    for (const char* modeler : {"ModA", "ModB"}) {
      for (const char* core : {"PLMCoreReference", "PLMCoreInstance"}) {
        ZEQListPtrZEQPLMType types;
        hr = iEnvironment.GetUsableTypes(modeler, core, types);
        Note(std::string("  usable types ") + modeler + " " + core + " " + Hr(hr) + " " +
             Text(types));
      }
    }
    // Env1 has an entry for A_Ref but none for A_Inst, which covers both a narrowed list and an
    // absent one.
    for (const char* name : {"A_Ref", "A_Inst"}) {
      ZEQPLMType* type = TypeNamed(name);
      ZEQListPtrZEQPLMType extensions;
      hr = iEnvironment.GetUsableExtensions(type, extensions);
      Note(std::string("  usable extensions ") + name + " " + Hr(hr) + " " + Text(extensions));
      if (type) type->Release();
    }
  }

  // A type by identifier, through its dictionary type or its modeler.
  static ZEQPLMType* TypeNamed(const std::string& iId) {
    ZEQListPtrZEQPLMType types;
    // Both calls add to the same list, so the search below runs once over the types of both
    // modelers.
    for (const char* modeler : {"ModA", "ModB"}) {
      ZEQLRXNavMetadataServices::GetTypesFromModeler(modeler, types, nullptr);
    }
    ZEQPLMType* found = nullptr;
    // The platform's lists count from 1. The first match keeps the reference it came with, which
    // passes to the caller, and the other entries are released, null ones skipped. Once a match is
    // found IdOf is no longer called, so the journal depends on where the match stands.
    for (int i = 1; i <= types.Size(); ++i) {
      if (found == nullptr && IdOf(types[i]) == iId) {
        found = types[i];
        continue;
      }
      if (types[i]) types[i]->Release();
    }
    // The entries have been released or handed on, so they are dropped from the list. The loop
    // further down must see only the extensions added next.
    types.RemoveAll();
    if (found) return found;
    // Extensions are reached through a type that has them.
    ZEQPLMType* owner = TypeNamed("A_Ref");
    ZEQLRXNavMetadataServices::GetExtensions(owner, types);
    owner->Release();
    // Runs from the end, so with a repeated identifier the last entry would be taken. References
    // are handled as in the loop above, and found stays null when nothing matches.
    for (int i = types.Size(); i >= 1; --i) {
      if (found == nullptr && IdOf(types[i]) == iId) {
        found = types[i];
        continue;
      }
      if (types[i]) types[i]->Release();
    }
    return found;
  }

  // A type that is not found leaves one line and ends there. Otherwise the reference from
  // TypeNamed is held through all the questions and released at the end.
  void PLMType(const std::string& iId) {
    ZEQPLMType* type = TypeNamed(iId);
    Note("type " + iId + " " + IdOf(type));
    if (!type) return;
    ZEQPLMTypeId typeId;
    HRESULT hr = type->GetTypeId(&typeId);
    ZEQString custo, modeler, core;
    // GetNames gives custo, modeler and core, the reverse of the order the ZEQPLMTypeId
    // constructor takes. CustoRef reads MyCusto|ModA|PLMCoreReference here.
    typeId.GetNames(custo, modeler, core);
    Note("  type id " + Hr(hr) + " " + custo.Std() + "|" + modeler.Std() + "|" + core.Std());
    // The starting value shows up when the call fails: a type without a core type gives the line
    // core type E_FAIL 5, where 5 is this enumerator left untouched.
    ZEQPLMCoreType coreType = ZEQPLMCoreType_Port;
    hr = type->GetCoreType(&coreType);
    Note("  core type " + Hr(hr) + " " + std::to_string(coreType));
    // Covers the three masks that single attributes of the model carry, and runs both listings for
    // each, so the two can be compared line by line.
    for (short mask : {64, 2, 4}) {
      ZEQListPtrZEQPLMAttribute* attributes = nullptr;
      hr = type->ListAttributes(mask, &attributes);
      Note("  attributes " + std::to_string(mask) + " " + Hr(hr) + " " + Text(attributes));
      hr = ZEQLRXNavMetadataServices::ListAttributesForZorbel(type, mask, &attributes);
      Note("  zorbel attributes " + std::to_string(mask) + " " + Hr(hr) + " " + Text(attributes));
    }
    Note("  visible " + std::to_string(type->IsVisible(0)));
    ZEQUnicodeString nls;
    hr = ZEQLRXNavMetadataServices::GetNLSTypeName(type, nls);
    Note("  nls " + Hr(hr) + " " + nls.ConvertToChar().Std());
    // These cover a name that exists, an attribute with an empty display name, one that belongs to
    // ExtX only, and one that no type has. A failure leaves the text empty, so its line ends in a
    // space.
    for (const char* attribute : {"V_Name", "V_Secret", "X_1", "None"}) {
      ZEQUnicodeString attributeNls;
      hr = ZEQLRXNavMetadataServices::GetNLSAttName(type, attribute, attributeNls);
      Note(std::string("  nls of ") + attribute + " " + Hr(hr) + " " +
           attributeNls.ConvertToChar().Std());
    }
    ZEQListPtrZEQPLMType extensions;
    hr = ZEQLRXNavMetadataServices::GetExtensions(type, extensions);
    Note("  extensions " + Hr(hr) + " " + Text(extensions));
    // The list used just before is passed again. The expected answer is [ExtX, ExtY] alone, so
    // nothing of the first result may still be in it.
    hr = ZEQLRXNavDeploymentServices::GetExtensions_excludeAutoDepExt(type, extensions, nullptr);
    Note("  extensions without deployment " + Hr(hr) + " " + Text(extensions));
    Adapters(type);
    ZEQIType* dictType = nullptr;
    hr = ZEQLRXNavMetadataServices::GetDctTypeFromPLMType(type, dictType);
    // The handle is a temporary made for Text only. The reference that came with the raw pointer
    // is still held and is given back by the Release below.
    Note("  dictionary type " + Hr(hr) + " " + Text(ZEQIType_var(dictType)));
    if (dictType) dictType->Release();
    ZEQPLMTypeH handle(type);
    // Reaches the dictionary type by a second route. For A_Ref both routes are expected to give
    // A_Ref.
    hr = handle.GetIType(dictType);
    Note("  handle " + Hr(hr) + " " + Text(ZEQIType_var(dictType)));
    if (dictType) dictType->Release();
    type->Release();
  }

  // Tries the extension view and the plain adapter separately, since a type may give one without
  // the other. The type is borrowed and not released here.
  void Adapters(ZEQPLMType* iType) {
    void* view = nullptr;
    HRESULT hr = iType->QueryInterface(IID_ZEQIAdpExtType, &view);
    Note("  adapter extension view " + Hr(hr) + (view ? " given" : " none"));
    // The cast has to name the interface that was asked for by its IID, because QueryInterface
    // hands it back as a void pointer. The view comes with a reference of its own.
    if (view) static_cast<ZEQIAdpExtType*>(view)->Release();
    ZEQIAdpType* adapter = nullptr;
    hr = ZEQPLMType::GetAdpTypeFromPLMType(iType, adapter);
    ZEQString name;
    // Without an adapter the name stays empty, and the line reads adapter E_FAIL followed by a
    // space. The expected answers contain that trailing space.
    if (adapter) adapter->GetTypeName(name);
    Note("  adapter " + Hr(hr) + " " + name.Std());
    if (!adapter) return;
    // The way back gives the platform type again, A_Ref for A_Ref, with a reference separate from
    // the adapter's.
    ZEQPLMType* back = nullptr;
    hr = ZEQPLMType::GetPLMTypeFromAdpType(adapter, back);
    Note("  back from adapter " + Hr(hr) + " " + IdOf(back));
    if (back) back->Release();
    adapter->Release();
  }

  void DictType(const std::string& iName) {
    ZEQIType_var type;
    HRESULT hr = ZEQLRXNavMetadataServices::GetDctTypeFromType(iName.c_str(), type);
    Note("dictionary type " + iName + " " + Hr(hr) + " " + Text(type));
    // The name None ends here, after its one line; the calls below need a real dictionary type.
    if (!type) return;
    ZEQIType_var parent;
    hr = type->GetParentType(parent);
    Note("  parent " + Hr(hr) + " " + Text(parent));
    ZEQListValZEQIType_var related;
    hr = type->ListRelatedTypes(related);
    Note("  related " + Hr(hr) + " " + Text(related));
    // Flag 1 prefers the secondary platform type and falls back to the main one: it gives ExtY for
    // ExtX, and A_Ref for A_Ref, which has no secondary type.
    for (unsigned char flag : {0, 1}) {
      ZEQPLMType* plmType = nullptr;
      hr = ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(type, plmType, flag);
      Note("  platform type " + std::to_string(flag) + " " + Hr(hr) + " " + IdOf(plmType));
      if (plmType) plmType->Release();
    }
    ZEQListValZEQIType_var subTypes;
    hr = ZEQLRXNavMetadataServices::ListCustoSubTypes(type, subTypes);
    Note("  custo sub-types " + Hr(hr) + " " + Text(subTypes));
    // ExtDep is in the filter by its own name and PLMCoreReference as a core type. Of A_Ref's
    // secondary types ExtX and ExtDep only the latter passes, while a null filter keeps both.
    ZEQListValZEQString filter;
    filter.Append("PLMCoreReference");
    filter.Append("ExtDep");
    for (const ZEQListValZEQString* list : {static_cast<ZEQListValZEQString*>(nullptr), &filter}) {
      ZEQListValZEQIType_var secondary;
      hr = ZEQLRXNavMetadataServices::ListSecondaryTypes(type, secondary, list);
      Note("  secondary types " + Hr(hr) + " " + Text(secondary));
    }
    ZEQListValZEQIType_var deployment;
    hr = ZEQLRXNavDeploymentServices::ListAutomaticDeploymentTypes(type, deployment);
    Note("  deployment types " + Hr(hr) + " " + Text(deployment));
    for (const char* ancestor : {"PLMCoreReference", "A_Ref", "ExtX"}) {
      // Starts outside 0 and 1 for the same reason as the connected flag: an output that is not
      // written would show as 9.
      unsigned char sortOf = 9;
      hr = ZEQTykTypeProtectedServices::IsaSortOf(type, ancestor, sortOf);
      Note(std::string("  sort of ") + ancestor + " " + Hr(hr) + " " + std::to_string(sortOf));
    }
    ZEQUnicodeString lateName;
    // Only the name is passed, not the type, so the late name has to be looked up by name. For
    // CustoRef, which has none, the answer is CustoRef itself.
    hr = ZEQTykTypeProtectedServices::GenerateNameFromLateType(type->GetTypeName(), lateName, 1);
    Note("  late name " + Hr(hr) + " " + lateName.ConvertToChar().Std());
    // The answer is the HRESULT itself: S_OK means yes and S_FALSE means no. Both count as
    // success, so SUCCEEDED could not tell them apart.
    Note("  custo " + Hr(ZEQTykPLMNavCustoAccessPublicServices::IsACustoType(type)));
  }

  void Dictionary() {
    ZEQITypeDictionary_var dictionary = ZEQGlobalFunctions::GetTypeDictionary();
    Note(std::string("dictionary ") + (dictionary ? "given" : "none"));
    if (!dictionary) return;
    ZEQListValZEQUnicodeString packages;
    HRESULT hr = ZEQLRXNavMetadataServices::ListAllPackages(packages);
    Note("packages " + Hr(hr) + " " + TextOfValues(packages));
    ZEQListValZEQUnicodeString pkgB;
    pkgB.Append(ZEQUnicodeString(u"PkgB"));
    // The first list holds both packages and gives four types; PkgB alone gives ExtX and ExtDep.
    // PLMCoreReference has no package and appears in neither.
    for (const ZEQListValZEQUnicodeString* list : {&packages, &pkgB}) {
      ZEQListValZEQIType_var types;
      hr = dictionary->ListTypesInPackages(*list, types, 0);
      Note("types in packages " + Hr(hr) + " " + Text(types));
    }
    // An empty list of packages does not restrict the search: it gives A_Ref and ExtX, while PkgB
    // gives ExtX alone.
    for (const ZEQListValZEQUnicodeString& list : {ZEQListValZEQUnicodeString(), pkgB}) {
      ZEQListValZEQIType_var types;
      hr = ZEQLRXNavMetadataServices::ListAllSearchableTypes(list, types);
      Note("searchable " + Hr(hr) + " " + Text(types));
    }
    // Making this handle from the dictionary asks the same object for its internal interface. The
    // handle tests false when the object does not offer it.
    ZEQITypeDictionaryInternal_var internal(dictionary);
    Note(std::string("internal dictionary ") + (internal ? "given" : "none"));
    if (!internal) return;
    ZEQIType_var aRef;
    ZEQLRXNavMetadataServices::GetDctTypeFromType("A_Ref", aRef);
    ZEQListValZEQIType_var collected;
    // The answer follows the model's collected list, ExtX and ExtDep, and not its related list,
    // which holds ExtX alone.
    hr = internal->CollectRelatedTypes(aRef, collected, 1);
    Note("collected " + Hr(hr) + " " + Text(collected));
  }

  // The lines stand in the order of the calls. The indented ones belong to the last line without
  // indent above them.
  std::vector<std::string> _Lines;
};

// Nothing is installed beforehand: the tests choose their own models, and some install a second
// one or none.
class StandInModelTest : public ::testing::Test {
 protected:
  void TearDown() override { ZEQStandIn::Reset(); }
};

TEST_F(StandInModelTest, BuilderAndFileGiveTheSameAnswersAndCalls) {
  // Recording is switched on before the first Install and stays on through both, so the two
  // journals cover their whole surveys.
  ZEQStandIn::SetJournal(true);
  ZEQStandIn::Install(SmallModel());
  std::vector<std::string> built = Survey().Run();
  std::vector<std::string> builtJournal = ZEQStandIn::Journal();

  // The second journal must start empty, or it would still hold the calls of the first survey and
  // could not equal the copy taken above.
  ZEQStandIn::ClearJournal();
  std::string error;
  ASSERT_TRUE(ZEQStandIn::InstallFile(zeqtest::ModelPath("small.json"), error)) << error;
  std::vector<std::string> loaded = Survey().Run();

  EXPECT_EQ(built, loaded);
  EXPECT_EQ(builtJournal, ZEQStandIn::Journal());
  // Two surveys that stopped early could be equal as well. This lower bound shows that the
  // questions were really asked.
  EXPECT_GT(built.size(), 150u);
}

// The answers themselves, for the parts of the survey where the model's
// meaning is not obvious.
TEST_F(StandInModelTest, AnswersFollowTheModel) {
  ZEQStandIn::Install(SmallModel());
  std::vector<std::string> lines = Survey().Run();
  // Looks for the line anywhere, without regard to order or to the heading it stands under. A line
  // such as parent S_OK null says that some type answered so, not which one.
  auto has = [&](const std::string& iLine) {
    return std::find(lines.begin(), lines.end(), iLine) != lines.end();
  };
  const std::string common = "[" + ModelDir("catalogs/common") + "]";
  // Leading and trailing spaces count, since lines are compared whole. Equal lines, such as the
  // two for Env1 and EnvAll, are satisfied by a single match.
  const std::vector<std::string> expected = {
      "is connected PLM1 S_OK 1",
      "is connected PLM2 S_OK 0",
      "is connected Other S_OK 0",
      "directories S_OK " + common,
      "directories S_OK [" + ModelDir("catalogs/plm2") + ", /opt/zeq/shared]",
      "zorbel 0",
      "new typing 1",
      // The connected provider's environments plus those of every repository.
      "environments S_OK [Env1, EnvAll] [Environment 1, Everywhere]",
      "environments S_OK [Env2, EnvAll] [Environment 2, Everywhere]",
      "environments S_OK [Env1, EnvAll] [Environment 1, Everywhere]",
      // Find looks in the repository only, Get anywhere.
      "find Env2 E_FAIL null",
      "get Env2 S_OK Env2",
      "find Env2 S_OK Env2",
      "find None E_FAIL null",
      "get None E_FAIL null",
      "  usable types ModA PLMCoreReference S_OK [A_Ref, CustoRef]",
      "  usable types ModB PLMCoreInstance S_OK []",
      // Env1 narrows A_Ref's extensions; A_Inst has none of its own.
      "  usable extensions A_Ref S_OK [ExtX]",
      "  usable extensions A_Inst S_OK []",
      "type from id  S_OK A_Ref",
      "type from id MyCusto S_OK CustoRef",
      "type from id Nope E_FAIL null",
      "  type id S_OK MyCusto|ModA|PLMCoreReference",
      "  attributes 64 S_OK [V_Name, V_Both]",
      "  attributes 2 S_OK [V_Secret, V_Both]",
      "  core type E_FAIL 5",
      "  visible 0",
      "  nls E_FAIL ",
      "  nls of V_Secret E_FAIL ",
      "  nls of V_Name S_OK Name",
      "  extensions S_OK [ExtX, ExtY, ExtDep]",
      "  extensions without deployment S_OK [ExtX, ExtY]",
      "  adapter extension view S_OK given",
      "  adapter extension view E_NOINTERFACE none",
      "  adapter E_FAIL ",
      "  back from adapter S_OK A_Ref",
      "  handle S_OK A_Ref",
      "  dictionary type E_FAIL null",
      "dictionary type None E_FAIL null",
      "  parent S_OK null",
      "  parent S_OK A_Ref",
      "  platform type 1 S_OK ExtY",
      "  platform type 1 S_OK A_Ref",
      "  platform type 0 E_FAIL null",
      // By name (ExtDep) or by the core type of the platform type (none here).
      "  secondary types S_OK [ExtX, ExtDep]",
      "  secondary types S_OK [ExtDep]",
      "  sort of PLMCoreReference S_OK 1",
      "  sort of ExtX S_OK 0",
      "  late name S_OK A_Ref_Late",
      "  late name S_OK CustoRef",
      "  custo S_OK",
      "  custo S_FALSE",
      "types in packages S_OK [A_Ref, CustoRef, ExtX, ExtDep]",
      "types in packages S_OK [ExtX, ExtDep]",
      "searchable S_OK [A_Ref, ExtX]",
      "searchable S_OK [ExtX]",
      "internal dictionary given",
      "collected S_OK [ExtX, ExtDep]",
  };
  for (const std::string& line : expected) EXPECT_TRUE(has(line)) << line;
}

TEST_F(StandInModelTest, EveryObjectHandedOutCarriesOneReference) {
  ZEQStandIn::Install(SmallModel());
  // Counted after the model is installed, so that objects which installing might create do not
  // disturb the comparison at the end.
  const long start = ZEQBaseUnknown::LiveObjectCount();
  // AddRef gives the new count: 2 means the receiver held exactly one.
  auto single = [](ZEQBaseUnknown* iObject) {
    if (iObject == nullptr) return false;
    // The check uses up the object: the counts go 2, 1, 0, and the last Release ends it. The
    // pointer must not be used afterwards, so the checks come after the calls that still need
    // their objects.
    bool one = iObject->AddRef() == 2 && iObject->Release() == 1;
    return one && iObject->Release() == 0;
  };

  ZEQIPLMCompMetaDataService* service = nullptr;
  ZEQPLMComponentServices::GetMetaDataService(service);
  ASSERT_NE(service, nullptr);
  ZEQPLMEnvironment* environment = nullptr;
  service->FindEnvironment("Env1", environment, ZEQPLMRepositoryName(nullptr));
  ZEQPLMType* type = nullptr;
  service->GetPLMTypeFromId(ZEQPLMTypeId("PLMCoreReference", "ModA", ""), type,
                            ZEQPLMRepositoryName(nullptr), 1);
  ASSERT_NE(type, nullptr);

  // Four calls add to this list, and A_Ref comes up more than once, besides being held in type.
  // Each entry must still have a count of one, so the same type handed out twice has to be two
  // objects and not one shared object.
  ZEQListPtrZEQPLMType types;
  environment->GetUsableTypes("ModA", "PLMCoreReference", types);
  environment->GetUsableExtensions(type, types);
  ZEQLRXNavMetadataServices::GetExtensions(type, types);
  ZEQLRXNavMetadataServices::GetTypesFromModeler("ModA", types, nullptr);
  ZEQListPtrZEQPLMAttribute* attributes = nullptr;
  type->ListAttributes(64, &attributes);
  ZEQListPtrZEQPLMAttribute* zorbelAttributes = nullptr;
  ZEQLRXNavMetadataServices::ListAttributesForZorbel(type, 64, &zorbelAttributes);
  ZEQIType* dictType = nullptr;
  ZEQLRXNavMetadataServices::GetDctTypeFromPLMType(type, dictType);
  ZEQIType* handleType = nullptr;
  // The handle is a temporary that ends with this statement, so the type it gives must carry a
  // reference that does not depend on it.
  ZEQPLMTypeH(type).GetIType(handleType);
  ZEQIAdpType* adapter = nullptr;
  ZEQPLMType::GetAdpTypeFromPLMType(type, adapter);
  ZEQPLMType* back = nullptr;
  ZEQPLMType::GetPLMTypeFromAdpType(adapter, back);
  ZEQPLMType* fromDict = nullptr;
  ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(dictType, fromDict, 0);
  // Asking an object for an interface it has gives the same pointer with one more reference, which
  // is why the dictionary type is checked apart from the others below.
  ZEQBaseUnknown* asIType = qfn::internal::QueryMacQI(dictType, ZEQIType::ClassId());
  ZEQString* id = nullptr;
  type->GetId(&id);
  EXPECT_EQ(id ? id->Std() : "", "A_Ref");
  delete id;

  for (int i = 1; i <= types.Size(); ++i) EXPECT_TRUE(single(types[i])) << i;
  // The attributes are released first and the list object is deleted afterwards; the caller owns
  // both.
  for (ZEQPLMAttribute* attribute : *attributes) EXPECT_TRUE(single(attribute));
  for (ZEQPLMAttribute* attribute : *zorbelAttributes) EXPECT_TRUE(single(attribute));
  delete attributes;
  delete zorbelAttributes;
  EXPECT_TRUE(single(adapter));
  EXPECT_TRUE(single(back));
  EXPECT_TRUE(single(fromDict));
  EXPECT_TRUE(single(handleType));
  EXPECT_TRUE(single(environment));
  EXPECT_TRUE(single(service));
  // QueryMacQI added one to the dictionary type's own.
  ASSERT_EQ(asIType, dictType);
  // Gives back the reference that QueryMacQI added. The 1 that remains is the platform's own,
  // which single then checks and releases.
  EXPECT_EQ(dictType->Release(), 1u);
  EXPECT_TRUE(single(dictType));
  {
    // Handles hold the one reference the platform gave them.
    ZEQIType_var byName;
    // The block matters: its handles and lists give up their references at the closing brace,
    // before the live objects are counted.
    ZEQLRXNavMetadataServices::GetDctTypeFromType("A_Ref", byName);
    ZEQListValZEQIType_var related;
    byName->ListRelatedTypes(related);
    ZEQITypeDictionary_var dictionary = ZEQGlobalFunctions::GetTypeDictionary();
    ZEQListValZEQIType_var inPackages;
    ZEQListValZEQUnicodeString pkgA;
    pkgA.Append(ZEQUnicodeString(u"PkgA"));
    dictionary->ListTypesInPackages(pkgA, inPackages, 0);
    // Raises the count to look at it, then lowers it again at once. Unlike single, this leaves the
    // last reference to the handle, which would otherwise release an object already gone.
    EXPECT_EQ(byName->AddRef(), 2u);
    byName->Release();
    EXPECT_EQ(related[1]->AddRef(), 2u);
    related[1]->Release();
    EXPECT_EQ(dictionary->AddRef(), 2u);
    dictionary->Release();
    EXPECT_EQ(inPackages[1]->AddRef(), 2u);
    inPackages[1]->Release();
  }
  EXPECT_TRUE(single(type));
  // Back at the starting count, so no object created on the way has outlived its last reference,
  // including any made only for internal use.
  EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), start);
}

TEST_F(StandInModelTest, ObjectsKeepAnsweringFromTheirModelAfterAnotherIsInstalled) {
  ZEQStandIn::Install(SmallModel());
  // The service and the dictionary type are taken under the first model and questioned after the
  // second has replaced it, so they must keep what they need from the first.
  ZEQIPLMCompMetaDataService* service = nullptr;
  ZEQPLMComponentServices::GetMetaDataService(service);
  ASSERT_NE(service, nullptr);
  ZEQIType_var dictType;
  ZEQLRXNavMetadataServices::GetDctTypeFromType("A_Ref", dictType);

  ZEQModel other;
  // Without a provider this environment would be listed for every repository. Its absence from the
  // service's answer below shows that the old model was asked.
  other.AddEnvironment({.id = "Other"});
  ZEQStandIn::Install(std::move(other));

  ZEQListValZEQString names;
  ZEQListValZEQUnicodeString nlsNames;
  service->ListEnvironments(names, nlsNames, ZEQPLMRepositoryName(nullptr));
  EXPECT_EQ(TextOfValues(names), "[Env1, EnvAll]");
  ZEQPLMType* type = nullptr;
  // This is a static call, yet it follows the model of the dictionary type it is given: the
  // installed model has no A_Ref at all.
  ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(dictType, type, 0);
  EXPECT_EQ(IdOf(type), "A_Ref");
  if (type) type->Release();
  service->Release();

  // New requests see the new model.
  ZEQLRXNavMetadataServices::GetDctTypeFromType("A_Ref", dictType);
  EXPECT_FALSE(dictType);
}

// The late name of the name just read is answered as any other: from the
// first dictionary type of that name, in the model in force.
TEST_F(StandInModelTest, LateNameOfANameJustReadFollowsTheFirstEntryAndTheModelInForce) {
  auto lateNameOf = [](const ZEQUnicodeString& iName) {
    ZEQUnicodeString lateName;
    ZEQTykTypeProtectedServices::GenerateNameFromLateType(iName, lateName, 1);
    return lateName.ConvertToChar().Std();
  };
  ZEQModel model;
  // Two entries share a name but have different late names. All three are searchable, so the
  // listing gives them in the order they are added: Dup, Dup, Plain.
  model.AddDictType({.name = "Dup", .lateName = "FirstLate", .searchable = true});
  model.AddDictType({.name = "Dup", .lateName = "SecondLate", .searchable = true});
  model.AddDictType({.name = "Plain", .searchable = true});
  ZEQStandIn::Install(std::move(model));
  ZEQListValZEQIType_var types;
  ZEQLRXNavMetadataServices::ListAllSearchableTypes(ZEQListValZEQUnicodeString(), types);
  ASSERT_EQ(types.Size(), 3);
  // Item 2 is the second Dup, whose own late name is SecondLate. The lookup goes by name and stops
  // at the first entry, so FirstLate is the answer.
  EXPECT_EQ(lateNameOf(types[2]->GetTypeName()), "FirstLate");
  // An entry without a late name gives its own name back.
  EXPECT_EQ(lateNameOf(types[3]->GetTypeName()), "Plain");

  ZEQModel other;
  other.AddDictType({.name = "Dup", .lateName = "NewLate"});
  ZEQStandIn::Install(std::move(other));
  // A name read from an object of the former model.
  EXPECT_EQ(lateNameOf(types[2]->GetTypeName()), "NewLate");
  // The new model has no entry called Plain, and an unknown name too comes back as it is.
  EXPECT_EQ(lateNameOf(types[3]->GetTypeName()), "Plain");
}

TEST_F(StandInModelTest, UndefinedReferencesOfABuiltModelAreNullEntries) {
  ZEQModel model;
  // Names that lead nowhere are installed without complaint. In a list such a name becomes a null
  // entry, while a call that asks for a single object fails with E_FAIL.
  model.AddModeler({.id = "M", .types = {"T", "Missing"}});
  model.AddType({.id = "T", .core = "PLMPort", .extensions = {"Gone"}, .dictType = "Nowhere"});
  model.AddDictType({.name = "D", .plmType = "Lost", .related = {"Ghost", "D"}});
  ZEQStandIn::Install(std::move(model));

  ZEQListPtrZEQPLMType types;
  // Without a filter the undefined type keeps its place as a null second entry, so code that walks
  // such a list must check its entries for null.
  ZEQLRXNavMetadataServices::GetTypesFromModeler("M", types, nullptr);
  ASSERT_EQ(types.Size(), 2);
  EXPECT_EQ(types[2], nullptr);
  ZEQListValZEQString ports;
  ports.Append("PLMPort");
  ZEQListPtrZEQPLMType filtered;
  // With a filter the null entry is left out, since there is no type whose core could match; only
  // T remains.
  ZEQLRXNavMetadataServices::GetTypesFromModeler("M", filtered, &ports);
  EXPECT_EQ(Text(filtered), "[T]");
  ZEQListPtrZEQPLMType extensions;
  ZEQLRXNavMetadataServices::GetExtensions(types[1], extensions);
  EXPECT_EQ(Text(extensions), "[null]");
  ZEQIType* dictType = nullptr;
  EXPECT_EQ(ZEQLRXNavMetadataServices::GetDctTypeFromPLMType(types[1], dictType), E_FAIL);
  EXPECT_EQ(dictType, nullptr);
  Text(types);

  ZEQIType_var d;
  ZEQLRXNavMetadataServices::GetDctTypeFromType("D", d);
  ZEQListValZEQIType_var related;
  d->ListRelatedTypes(related);
  // The null stands where Ghost was named, ahead of D, so positions still match the model's list.
  EXPECT_EQ(Text(related), "[null, D]");
  ZEQPLMType* plmType = nullptr;
  // D exists but its platform type Lost does not, so the lookup ends in a failure and not in a
  // success with null.
  EXPECT_EQ(ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(d, plmType, 0), E_FAIL);
}

TEST_F(StandInModelTest, AnEnvironmentListedByTwoRepositoriesIsFoundPerRepository) {
  ZEQModel model;
  model.connectedProvider = "PLM1";
  // The two entries share the identifier and differ in their usable modelers, which serve to show
  // which one was found.
  model.AddEnvironment({.id = "E", .provider = "PLM1", .usableModelers = {"One"}});
  model.AddEnvironment({.id = "E", .provider = "PLM2", .usableModelers = {"Two"}});
  ZEQStandIn::Install(std::move(model));
  ZEQIPLMCompMetaDataService* service = nullptr;
  ZEQPLMComponentServices::GetMetaDataService(service);
  ASSERT_NE(service, nullptr);
  // True asks through FindEnvironment and false through GetEnvironment. The environment is
  // released before returning, so only text leaves the lambda.
  auto modelersOf = [&](bool iFind, const char* iProvider) {
    ZEQPLMEnvironment* environment = nullptr;
    ZEQPLMRepositoryName repository(iProvider);
    if (iFind) {
      service->FindEnvironment("E", environment, repository);
    } else {
      service->GetEnvironment("E", environment, repository);
    }
    if (!environment) return std::string("null");
    ZEQListValZEQString modelers;
    environment->ListUsableModelers(modelers);
    environment->Release();
    return TextOfValues(modelers);
  };
  // Without a repository the connected provider PLM1 is taken, which selects the first entry.
  EXPECT_EQ(modelersOf(true, nullptr), "[One]");
  EXPECT_EQ(modelersOf(true, "PLM2"), "[Two]");
  EXPECT_EQ(modelersOf(true, "PLM3"), "null");
  // GetEnvironment prefers the entry of the repository asked for; a plain search by identifier
  // would have given the first entry, One.
  EXPECT_EQ(modelersOf(false, "PLM2"), "[Two]");
  // No entry belongs to PLM3. FindEnvironment gives null for it, while GetEnvironment falls back
  // to the first entry with that identifier.
  EXPECT_EQ(modelersOf(false, "PLM3"), "[One]");
  service->Release();
}

TEST_F(StandInModelTest, AbsentServicesAndDictionary) {
  ZEQModel model;
  model.hasMetaDataService = false;
  model.hasDictionary = false;
  ZEQStandIn::Install(std::move(model));
  ZEQIPLMCompMetaDataService* service = nullptr;
  // An absent service is a success with a null pointer. Callers must test the pointer, because the
  // HRESULT does not tell.
  EXPECT_EQ(ZEQPLMComponentServices::GetMetaDataService(service), S_OK);
  EXPECT_EQ(service, nullptr);
  EXPECT_FALSE(ZEQGlobalFunctions::GetTypeDictionary());
}

TEST_F(StandInModelTest, TypingSwitchesStartFromTheModelAndMoveAlone) {
  ZEQModel model;
  model.zorbel = true;
  // The model is passed as a copy and not moved, because it is installed a second time below.
  ZEQStandIn::Install(model);
  EXPECT_EQ(ZEQLRXNavMetadataServices::IsZorbelActivated(), 1);
  EXPECT_EQ(ZEQZorbelLevel::NewTyping(), 0);
  // Each switch is turned away from its model value, one on and one off, so a setter that touched
  // the other switch would show in the two checks that follow.
  ZEQStandIn::SetNewTyping(true);
  ZEQStandIn::SetZorbelActivated(false);
  EXPECT_EQ(ZEQLRXNavMetadataServices::IsZorbelActivated(), 0);
  EXPECT_EQ(ZEQZorbelLevel::NewTyping(), 1);
  // Installing again brings both switches back to the model's values, 1 and 0, so settings made by
  // hand do not outlast an Install.
  ZEQStandIn::Install(model);
  EXPECT_EQ(ZEQLRXNavMetadataServices::IsZorbelActivated(), 1);
  EXPECT_EQ(ZEQZorbelLevel::NewTyping(), 0);
}

// An attribute's display name is its nls in the listing of the typing mode
// in force, else in the other listing: an attribute that only the new typing
// mode lists still has its display name.
TEST_F(StandInModelTest, AttributeDisplayNamesComeFromEitherListing) {
  ZEQModel model;
  // The order fixes the numbers used in the table below: T is item 1 and Plain is item 2.
  model.AddModeler({.id = "M", .types = {"T", "Plain"}});
  model.AddType({.id = "T",
                 .core = "PLMCoreReference",
                 .attributes = {{.id = "V_Name", .nls = "Name"},
                                {.id = "V_Classic", .nls = "Classic only"},
                                {.id = "V_Bare"}},
                 .zorbelAttributes = std::vector<ZEQModelAttribute>{
                     {.id = "V_Name", .nls = "New name"}, {.id = "V_New", .nls = "New only"}}});
  // Has no listing for the new typing mode, which makes the second listing absent instead of
  // merely lacking the attribute.
  model.AddType({.id = "Plain", .attributes = {{.id = "V_Name", .nls = "Plain name"}}});
  ZEQStandIn::Install(std::move(model));
  ZEQListPtrZEQPLMType types;
  ZEQLRXNavMetadataServices::GetTypesFromModeler("M", types, nullptr);
  ASSERT_EQ(types.Size(), 2);
  ASSERT_EQ(IdOf(types[1]), "T");
  struct Case {
    bool zorbel;
    // The position in the platform's list, counted from 1.
    int type;
    const char* attribute;
    HRESULT hr;
    const char* nls;
  };
  // V_New with the mode off is not in the first listing, so the second gives New only. V_Name is
  // in both, so the mode decides between Name and New name. V_Bare is listed but has no display
  // name, which fails just as the unknown V_None does.
  const Case cases[] = {
      {false, 1, "V_Name", S_OK, "Name"},      {false, 1, "V_Classic", S_OK, "Classic only"},
      {false, 1, "V_New", S_OK, "New only"},   {false, 1, "V_Bare", E_FAIL, ""},
      {false, 1, "V_None", E_FAIL, ""},        {true, 1, "V_Name", S_OK, "New name"},
      {true, 1, "V_New", S_OK, "New only"},    {true, 1, "V_Classic", S_OK, "Classic only"},
      {true, 2, "V_Name", S_OK, "Plain name"}, {true, 2, "V_New", E_FAIL, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.attribute + (c.zorbel ? ", new typing" : ""));
    // The types were fetched before the switch is set, so the mode must be read when the name is
    // asked for and not when the object was made.
    ZEQStandIn::SetZorbelActivated(c.zorbel);
    // A new text for each case, so a failed call shows an empty one and not the name left from the
    // case before.
    ZEQUnicodeString nls;
    EXPECT_EQ(ZEQLRXNavMetadataServices::GetNLSAttName(types[c.type], c.attribute, nls), c.hr);
    EXPECT_EQ(nls.ConvertToChar().Std(), c.nls);
  }
  for (int i = 1; i <= types.Size(); ++i) types[i]->Release();
}

TEST_F(StandInModelTest, NullHandleYieldsTheInertObjectWithoutALeak) {
  // No model is installed: an empty handle has to work without one, and the count below shows that
  // using it leaves no object behind.
  const long start = ZEQBaseUnknown::LiveObjectCount();
  ZEQIType_var none;
  // The arrow on an empty handle reaches an object that answers with empty values and E_FAIL, so
  // the call does not go through a null pointer.
  EXPECT_TRUE(none->GetTypeName().IsEmpty());
  ZEQIType_var parent;
  EXPECT_EQ(none->GetParentType(parent), E_FAIL);
  ZEQITypeDictionary_var noDictionary;
  ZEQListValZEQIType_var types;
  EXPECT_EQ(noDictionary->ListTypesInPackages(ZEQListValZEQUnicodeString(), types, 0), E_FAIL);
  EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), start);
}

TEST_F(StandInModelTest, ObjectsAnswerIsAKindOfTheirInterfaces) {
  ZEQStandIn::Install(SmallModel());
  ZEQIType_var dictType;
  ZEQLRXNavMetadataServices::GetDctTypeFromType("ExtX", dictType);
  ZEQPLMType* type = nullptr;
  // ExtX has a secondary platform type, but flag 0 asks for the main one.
  ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(dictType, type, 0);
  ASSERT_NE(type, nullptr);
  // The object answers to its own class name and to that of its base. A platform type is not a
  // dictionary type, although the two are reached from one another.
  EXPECT_TRUE(type->IsAKindOf("ZEQPLMType"));
  EXPECT_TRUE(type->IsAKindOf("ZEQPLMBaseObject"));
  EXPECT_FALSE(type->IsAKindOf("ZEQIType"));
  // The cast gives the same pointer when the object has the named interface, and null when it does
  // not, as the line after shows for the platform type.
  EXPECT_EQ(ZEQSysDynamicCast(nullptr, dictType.Get(), "ZEQIType"), dictType.Get());
  EXPECT_EQ(ZEQSysDynamicCast(nullptr, type, "ZEQIType"), nullptr);
  type->Release();
}

// A core type is one of the six enumerators: any other number in a model
// fails the call, as -1 does, and leaves the caller's value alone.
TEST(StandInCoreTypeTest, OnlyTheSixEnumeratorsAreCoreTypes) {
  ZEQModel model;
  // Each row pairs a number with whether it is accepted: 0 and 5 are the ends of the range, 6 and
  // -1 lie just outside it, and 99 lies far beyond.
  const std::vector<std::pair<int, bool>> rows = {
      {0, true}, {5, true}, {6, false}, {-1, false}, {99, false}};
  // The reference stays in use during the loop, which adds types but no further modeler.
  ZEQModelModeler& modeler = model.AddModeler({.id = "M"});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string id = "T" + std::to_string(i);
    model.AddType({.id = id, .modeler = "M", .coreType = rows[i].first});
    // Pushed in the order of the rows, so that row i is found at position i + 1 of the list read
    // back.
    modeler.types.push_back(id);
  }
  ZEQStandIn::Install(std::move(model));
  ZEQListPtrZEQPLMType types;
  ZEQLRXNavMetadataServices::GetTypesFromModeler("M", types, nullptr);
  ASSERT_EQ(types.Size(), static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].first);
    // Starts at the value 1, which no row uses. A 1 after the call therefore means that the output
    // was left alone, and the accepted rows must replace it with their own number.
    ZEQPLMCoreType coreType = ZEQPLMCoreType_Instance;
    HRESULT hr = types[static_cast<int>(i) + 1]->GetCoreType(&coreType);
    EXPECT_EQ(SUCCEEDED(hr), rows[i].second);
    EXPECT_EQ(static_cast<int>(coreType), rows[i].second ? rows[i].first : 1);
    types[static_cast<int>(i) + 1]->Release();
  }
  ZEQStandIn::Reset();
}

}  // namespace
