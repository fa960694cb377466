// One row per call site of every platform operation: the call is journaled
// once with its documented arguments, and a fault rule on its name makes it
// fail or answer empty, each with the answer pinned. The rows cover
// ZEQStandIn::OperationNames exactly, so a new operation needs a row.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "ZEQGetEnv.h"
#include "ZEQGlobalFunctions.h"
#include "ZEQIAdpExtType.h"
#include "ZEQIAdpType.h"
#include "ZEQIPLMCompMetaDataService.h"
#include "ZEQITypeDictionaryInternal.h"
#include "ZEQLRXNavConnectionServices.h"
#include "ZEQLRXNavDeploymentServices.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQPLMComponentServices.h"
#include "ZEQPLMEnvironment.h"
#include "ZEQPLMRepositoryName.h"
#include "ZEQPLMSearchDirectoryServices.h"
#include "ZEQPLMTypeH.h"
#include "ZEQPLMTypeId.h"
#include "ZEQRscCatalog.h"
#include "ZEQStandIn.h"
#include "ZEQTykPLMNavCustoAccessPublicServices.h"
#include "ZEQTykTypeProtectedServices.h"
#include "ZEQZorbelLevel.h"
#include "platform/StandInTestSupport.h"

namespace {

using zeqtest::IdOf;
using zeqtest::Text;
using zeqtest::TextOfValues;

// A failure code of its own, distinct from E_FAIL. A row that prints INJ therefore shows that the
// code put in the fault rule came back unchanged, not that the call failed for some other reason.
constexpr HRESULT kInjected = static_cast<HRESULT>(0x80040123);

// Codes without a name here are printed as decimal numbers, so an unexpected result still shows
// its value in the failed comparison.
std::string Hr(HRESULT iHr) {
  switch (iHr) {
    case S_OK:
      return "S_OK";
    case S_FALSE:
      return "S_FALSE";
    case E_FAIL:
      return "E_FAIL";
    case kInjected:
      return "INJ";
    default:
      return std::to_string(iHr);
  }
}

// Ends what a row's call may journal or have injected, so that describing
// its outputs (which makes platform calls of its own) leaves no trace.
void Quiet() {
  // Turning the journal off must not erase it: the test reads Journal() after the row's call has
  // already come through here.
  ZEQStandIn::SetJournal(false);
  ZEQStandIn::ClearFaults();
}

// Tests the pointer against null and never reads the object, which is why some rows call it after
// they have released their reference.
std::string Given(const void* iObject) { return iObject ? "given" : "null"; }

// Builds the small repository from which the expected texts in Rows() follow; changing a name or a
// list here changes those texts. iCatalogs becomes the one visibility directory of P1, hence the
// count of 1 in the row for GetListOfTypesVisibilityDirectories.
ZEQModel Repository(const std::string& iCatalogs) {
  ZEQModel model;
  model.connectedProvider = "P1";
  model.AddProvider({.name = "P1", .visibilityDirectories = {iCatalogs}});
  model.zorbel = true;
  model.newTyping = true;
  model.packages = {"Pk"};
  // The modeler holds T and X but not D, so GetTypesFromModeler is expected to answer [T, X].
  model.AddModeler({.id = "M", .nls = "Modeler M", .types = {"T", "X"}});
  ZEQModelEnvironment& env =
      model.AddEnvironment({.id = "E", .nls = "Env E", .provider = "P1", .usableModelers = {"M"}});
  // The key pairs a modeler with a core type name, the same two arguments the GetUsableTypes row
  // passes to get [T].
  env.usableTypes[{"M", "PLMCoreReference"}] = {"T"};
  // T carries one plain extension, X, and one automatic deployment extension, D. The two kinds let
  // the rows tell GetExtensions, which answers [X, D], from GetExtensions_excludeAutoDepExt, which
  // answers [X].
  model.AddType({.id = "T",
                 .modeler = "M",
                 .core = "PLMCoreReference",
                 .coreType = 0,
                 .nls = "Tee",
                 .attributes = {{.id = "A", .nls = "Ay"}},
                 .extensions = {"X"},
                 .autoDeploymentExtensions = {"D"},
                 .dictType = "T"});
  model.AddType({.id = "X", .dictType = "X"});
  model.AddType({.id = "D"});
  model.AddDictType({.name = "PLMCoreReference"});
  // The dictionary side of T. Its relation lists each name X, so the rows that read them answer
  // [X]. T is the one dictionary type marked searchable, and its late name differs from its name
  // so that GenerateNameFromLateType has a visible result.
  model.AddDictType({.name = "T",
                     .parent = "PLMCoreReference",
                     .plmType = "T",
                     .package = "Pk",
                     .lateName = "T_Late",
                     .searchable = true,
                     .related = {"X"},
                     .collected = {"X"},
                     .custoSubTypes = {"X"},
                     .secondaryTypes = {"X"},
                     .autoDeploymentTypes = {"X"}});
  // X shares package Pk with T, while PLMCoreReference has no package. ListTypesInPackages for Pk
  // is therefore expected to give [T, X] without the parent.
  model.AddDictType({.name = "X", .plmType = "X", .package = "Pk"});
  return model;
}

// One call site with its expected results. Several rows may share an operation, for example GetId
// on a type, an attribute and an environment; the entry then tells them apart.
struct Row {
  std::string operation;
  std::string entry;                  // the journal entry of the call
  std::function<std::string()> call;  // makes the call, then Quiet(), then describes
  // The text that call must return with no fault armed, under a Fail rule and under an Empty rule,
  // in that order.
  std::string normal, failed, empty;
};

// Holds the objects the rows work on. SetUp fetches them before a test turns on the journal or
// arms a fault, so fetching them neither adds entries to a row nor fails through a rule. TearDown
// gives them back and undoes the environment variable, the catalog and the directory.
class StandInOperationTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory.
    _Dir = (std::filesystem::temp_directory_path() / ("zeqtable-" + std::to_string(::getpid())))
               .string();
    std::filesystem::create_directories(_Dir);
    // The stream is a temporary, so it is closed at the end of this statement and the file is
    // complete before LoadRscCatalog reads it. The single key K with value V is what the catalog
    // rows look up.
    std::ofstream(_Dir + "/TableCat.catalog") << "K = \"V\";\n";
    ::setenv("ZEQ_TABLE_VARIABLE", "set", 1);
    // The lookups below are answered from this model, so it has to be in place before the service
    // and the types are fetched.
    ZEQStandIn::Install(Repository(_Dir));
    // A fatal failure here leaves SetUp early, yet GoogleTest still runs TearDown, which then
    // meets object pointers that are still null.
    ASSERT_EQ(_Catalog.LoadRscCatalog("TableCat", _Dir.c_str()), 1);
    ZEQPLMComponentServices::GetMetaDataService(_pService);
    ZEQLRXNavMetadataServices::GetDctTypeFromType("T", _DictT);
    ZEQLRXNavMetadataServices::GetDctTypeFromType("PLMCoreReference", _DictTop);
    ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(_DictT, _pT, 0);
    ZEQIType_var dictX;
    ZEQLRXNavMetadataServices::GetDctTypeFromType("X", dictX);
    ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(dictX, _pX, 0);
    _pService->FindEnvironment("E", _pEnv, ZEQPLMRepositoryName(nullptr));
    ZEQPLMType::GetAdpTypeFromPLMType(_pT, _pAdp);
    void* view = nullptr;
    // QueryInterface hands back an untyped pointer, so the cast must name the same interface as
    // the id asked for. TearDown releases the reference.
    _pX->QueryInterface(IID_ZEQIAdpExtType, &view);
    _pAdpExt = static_cast<ZEQIAdpExtType*>(view);
    ZEQListPtrZEQPLMAttribute* attributes = nullptr;
    _pT->ListAttributes(64, &attributes);
    // The list holds just A, and index 1 reaches it: these lists count from 1. Deleting the list
    // afterwards does not end the attribute, which is kept for the GetId row and released in
    // TearDown.
    _pAttribute = (*attributes)[1];
    delete attributes;
    _Dictionary = ZEQGlobalFunctions::GetTypeDictionary();
    // Stops the test here if an object is missing, because the rows call through these pointers
    // without checking them.
    ASSERT_TRUE(_pService && _pT && _pX && _pEnv && _pAdp && _pAdpExt && _pAttribute &&
                _Dictionary);
  }
  void TearDown() override {
    // The explicit element type turns the different pointer types into their common base, so one
    // loop can release them. The null check covers a SetUp that stopped halfway.
    for (ZEQBaseUnknown* object : std::initializer_list<ZEQBaseUnknown*>{
             _pService, _pT, _pX, _pEnv, _pAdp, _pAdpExt, _pAttribute}) {
      if (object) object->Release();
    }
    // Members are destroyed only after TearDown has returned, which would be after Reset. Emptying
    // the handles by hand lets them drop their objects while the model is still installed.
    _DictT = nullptr;
    _DictTop = nullptr;
    _Dictionary = nullptr;
    ZEQStandIn::Reset();
    ::unsetenv("ZEQ_TABLE_VARIABLE");
    // Catalogs are unloaded by name through a static call, so the loaded state is not tied to
    // _Catalog and has to be ended explicitly before the next test.
    ZEQRscCatalog::UnloadRscCatalog("TableCat");
    std::filesystem::remove_all(_Dir);
  }

  // The lambdas in the rows capture this and use the fixture's objects, so the rows must not
  // outlive the fixture that built them.
  std::vector<Row> Rows();

  std::string _Dir;
  ZEQRscCatalog _Catalog;
  // The raw object pointers from here down are references the fixture owns. They start as null so
  // that TearDown can skip those SetUp did not reach.
  ZEQIPLMCompMetaDataService* _pService = nullptr;
  // The dictionary types of T and of its parent PLMCoreReference; the second serves the row that
  // asks a top type for its parent.
  ZEQIType_var _DictT, _DictTop;
  ZEQPLMType* _pT = nullptr;
  ZEQPLMType* _pX = nullptr;
  ZEQPLMEnvironment* _pEnv = nullptr;
  ZEQIAdpType* _pAdp = nullptr;
  ZEQIAdpExtType* _pAdpExt = nullptr;
  ZEQPLMAttribute* _pAttribute = nullptr;
  ZEQITypeDictionary_var _Dictionary;
};

// Builds the table. A call makes its one platform call first, then passes the result and the
// output to one of the helpers below or calls Quiet() itself, and only then turns them into text.
// A platform call placed before Quiet() would add a second journal entry or meet the armed fault.
std::vector<Row> StandInOperationTableTest::Rows() {
  // Static: the rows' calls run after Rows() has returned.
  static const ZEQPLMRepositoryName null(nullptr);
  // The id is read before Release, since the object may end with that reference. IdOf comes after
  // Quiet() because reading an id is a journaled operation itself. A null type prints as "null".
  auto typeOut = [](HRESULT iHr, ZEQPLMType* iType) {
    Quiet();
    std::string text = Hr(iHr) + " " + IdOf(iType);
    if (iType) iType->Release();
    return text;
  };
  auto envOut = [](HRESULT iHr, ZEQPLMEnvironment* iEnv) {
    Quiet();
    std::string text = Hr(iHr) + " " + IdOf(iEnv);
    if (iEnv) iEnv->Release();
    return text;
  };
  // The elements are printed in list order, so a row such as [T, X] pins the order as well as the
  // content. An empty list prints as [].
  auto typesOut = [](HRESULT iHr, ZEQListPtrZEQPLMType& ioTypes) {
    Quiet();
    return Hr(iHr) + " " + Text(ioTypes);
  };
  auto dictTypesOut = [](HRESULT iHr, const ZEQListValZEQIType_var& iTypes) {
    Quiet();
    return Hr(iHr) + " " + Text(iTypes);
  };
  // A list pointer that stayed null prints as "null" and an existing list without elements as [].
  // The attribute rows need this difference: failing gives the first, answering empty the second.
  auto attributesOut = [](HRESULT iHr, ZEQListPtrZEQPLMAttribute* iList) {
    Quiet();
    return Hr(iHr) + " " + Text(iList);
  };
  auto unicodeOut = [](HRESULT iHr, const ZEQUnicodeString& iText) {
    Quiet();
    return Hr(iHr) + " " + iText.ConvertToChar().Std();
  };
  // The space is written even when the text is empty, which is why expected values such as "INJ "
  // end in a blank.
  auto textOut = [](HRESULT iHr, const ZEQString& iText) {
    Quiet();
    return Hr(iHr) + " " + iText.Std();
  };
  // Prints both lists side by side, so a call that clears one output but forgets the other does
  // not match "INJ [] []".
  auto namesOut = [](HRESULT iHr, const ZEQListValZEQString& iNames,
                     const ZEQListValZEQUnicodeString& iNLSNames) {
    Quiet();
    return Hr(iHr) + " " + TextOfValues(iNames) + " " + TextOfValues(iNLSNames);
  };
  // Interface pointers have no stable text, so only their presence is reported. The reference the
  // call handed out is given back first.
  auto viewOut = [](HRESULT iHr, void* iView) {
    Quiet();
    if (iView) static_cast<ZEQIAdpType*>(iView)->Release();
    return Hr(iHr) + " " + Given(iView);
  };
  // The directory name changes with the process, so the LoadRscCatalog row has to build its
  // expected journal entry from it.
  const std::string dir = _Dir;

  return {
      {"ZEQGetEnv", "ZEQGetEnv(ZEQ_TABLE_VARIABLE)",
       [] {
         const char* value = ZEQGetEnv("ZEQ_TABLE_VARIABLE");
         Quiet();
         // A null result must become a literal here, because building a std::string from a null
         // pointer is undefined.
         return std::string(value ? value : "null");
       },
       "set", "null", "null"},
      {"ZEQGlobalFunctions::GetTypeDictionary", "ZEQGlobalFunctions::GetTypeDictionary()",
       [] {
         ZEQITypeDictionary_var dictionary = ZEQGlobalFunctions::GetTypeDictionary();
         Quiet();
         return Given(dictionary.Get());
       },
       "given", "null", "null"},
      {"ZEQIAdpType::GetTypeName", "ZEQIAdpType::GetTypeName(T)",
       [this, textOut] {
         // Starts with "old" so that an output left untouched would print "INJ old". The expected
         // "INJ " pins that a failing call clears the text. The other outputs seeded with "old"
         // work the same way.
         ZEQString name("old");
         HRESULT hr = _pAdp->GetTypeName(name);
         return textOut(hr, name);
       },
       "S_OK T", "INJ ", "S_OK "},
      {"ZEQIAdpType::GetTypeName", "ZEQIAdpType::GetTypeName(X)",
       [this, textOut] {
         ZEQString name("old");
         // Called through the extension interface, but journaled under the ZEQIAdpType name, so a
         // rule on that name reaches this call too.
         HRESULT hr = _pAdpExt->GetTypeName(name);
         return textOut(hr, name);
       },
       "S_OK X", "INJ ", "S_OK "},
      {"ZEQIPLMCompMetaDataService::FindEnvironment",
       "ZEQIPLMCompMetaDataService::FindEnvironment(E, null)",
       [this, envOut] {
         ZEQPLMEnvironment* env = nullptr;
         HRESULT hr = _pService->FindEnvironment("E", env, null);
         return envOut(hr, env);
       },
       "S_OK E", "INJ null", "S_OK null"},
      {"ZEQIPLMCompMetaDataService::GetEnvironment",
       "ZEQIPLMCompMetaDataService::GetEnvironment(E, P1)",
       [this, envOut] {
         ZEQPLMEnvironment* env = nullptr;
         // The repository is named here, where FindEnvironment above gets the null one; the
         // entries pin both forms, "P1" and "null".
         HRESULT hr = _pService->GetEnvironment("E", env, ZEQPLMRepositoryName("P1"));
         return envOut(hr, env);
       },
       "S_OK E", "INJ null", "S_OK null"},
      {"ZEQIPLMCompMetaDataService::GetPLMTypeFromId",
       "ZEQIPLMCompMetaDataService::GetPLMTypeFromId(PLMCoreReference/M/, null, 0)",
       [this, typeOut] {
         ZEQPLMType* type = nullptr;
         // No type is named. The core type and modeler in the id lead to T, the one type of the
         // model registered with PLMCoreReference and M.
         HRESULT hr =
             _pService->GetPLMTypeFromId(ZEQPLMTypeId("PLMCoreReference", "M", ""), type, null, 0);
         return typeOut(hr, type);
       },
       "S_OK T", "INJ null", "S_OK null"},
      {"ZEQIPLMCompMetaDataService::ListEnvironments",
       "ZEQIPLMCompMetaDataService::ListEnvironments(null)",
       [this, namesOut] {
         ZEQListValZEQString names;
         ZEQListValZEQUnicodeString nlsNames;
         HRESULT hr = _pService->ListEnvironments(names, nlsNames, null);
         return namesOut(hr, names, nlsNames);
       },
       "S_OK [E] [Env E]", "INJ [] []", "S_OK [] []"},
      {"ZEQIPLMCompMetaDataService::ListModelers", "ZEQIPLMCompMetaDataService::ListModelers(null)",
       [this, namesOut] {
         ZEQListValZEQString names;
         ZEQListValZEQUnicodeString nlsNames;
         HRESULT hr = _pService->ListModelers(names, nlsNames, null);
         return namesOut(hr, names, nlsNames);
       },
       "S_OK [M] [Modeler M]", "INJ [] []", "S_OK [] []"},
      {"ZEQIType::GetParentType", "ZEQIType::GetParentType(T)",
       [this] {
         ZEQIType_var parent;
         HRESULT hr = _DictT->GetParentType(parent);
         Quiet();
         return Hr(hr) + " " + Text(parent);
       },
       "S_OK PLMCoreReference", "INJ null", "S_OK null"},
      // A type at the top is journaled and failed like any other.
      {"ZEQIType::GetParentType", "ZEQIType::GetParentType(PLMCoreReference)",
       [this] {
         ZEQIType_var parent;
         // The normal answer is already S_OK with no parent, the same as the empty one. For this
         // type the journal entry and the failed phase are what show that the operation was
         // reached.
         HRESULT hr = _DictTop->GetParentType(parent);
         Quiet();
         return Hr(hr) + " " + Text(parent);
       },
       "S_OK null", "INJ null", "S_OK null"},
      {"ZEQIType::GetTypeName", "ZEQIType::GetTypeName(T)",
       [this, unicodeOut] { return unicodeOut(S_OK, _DictT->GetTypeName()); }, "S_OK T", "S_OK ",
       "S_OK "},
      {"ZEQIType::ListRelatedTypes", "ZEQIType::ListRelatedTypes(T)",
       [this, dictTypesOut] {
         ZEQListValZEQIType_var types;
         HRESULT hr = _DictT->ListRelatedTypes(types);
         return dictTypesOut(hr, types);
       },
       "S_OK [X]", "INJ []", "S_OK []"},
      {"ZEQITypeDictionary::ListTypesInPackages",
       "ZEQITypeDictionary::ListTypesInPackages([Pk], 0)",
       [this, dictTypesOut] {
         ZEQListValZEQUnicodeString packages;
         packages.Append(ZEQUnicodeString(ZEQString("Pk")));
         ZEQListValZEQIType_var types;
         HRESULT hr = _Dictionary->ListTypesInPackages(packages, types, 0);
         return dictTypesOut(hr, types);
       },
       "S_OK [T, X]", "INJ []", "S_OK []"},
      {"ZEQITypeDictionaryInternal::CollectRelatedTypes",
       "ZEQITypeDictionaryInternal::CollectRelatedTypes(T, 1)",
       [this, dictTypesOut] {
         // The internal interface is obtained from the dictionary handle while the journal is
         // running. As the row allows one entry, this conversion must not be journaled.
         ZEQITypeDictionaryInternal_var internal(_Dictionary);
         ZEQListValZEQIType_var types;
         HRESULT hr = internal->CollectRelatedTypes(_DictT, types, 1);
         return dictTypesOut(hr, types);
       },
       "S_OK [X]", "INJ []", "S_OK []"},
      {"ZEQLRXNavConnectionServices::GetConnectedProvider",
       "ZEQLRXNavConnectionServices::GetConnectedProvider()",
       [unicodeOut] {
         ZEQUnicodeString provider(ZEQString("old"));
         HRESULT hr = ZEQLRXNavConnectionServices::GetConnectedProvider(provider);
         return unicodeOut(hr, provider);
       },
       "S_OK P1", "INJ ", "S_OK "},
      {"ZEQLRXNavConnectionServices::IsConnected", "ZEQLRXNavConnectionServices::IsConnected(P1)",
       [] {
         // Seeded with 7, neither of the two expected answers, so an output that was not written
         // would show. std::to_string prints the unsigned char as a number, not as a character.
         unsigned char connected = 7;
         HRESULT hr = ZEQLRXNavConnectionServices::IsConnected("P1", connected);
         Quiet();
         return Hr(hr) + " " + std::to_string(connected);
       },
       "S_OK 1", "INJ 0", "S_OK 0"},
      {"ZEQLRXNavDeploymentServices::GetExtensions_excludeAutoDepExt",
       "ZEQLRXNavDeploymentServices::GetExtensions_excludeAutoDepExt(T, null)",
       [this, typesOut] {
         ZEQListPtrZEQPLMType types;
         HRESULT hr =
             ZEQLRXNavDeploymentServices::GetExtensions_excludeAutoDepExt(_pT, types, nullptr);
         return typesOut(hr, types);
       },
       "S_OK [X]", "INJ []", "S_OK []"},
      {"ZEQLRXNavDeploymentServices::ListAutomaticDeploymentTypes",
       "ZEQLRXNavDeploymentServices::ListAutomaticDeploymentTypes(T)",
       [this, dictTypesOut] {
         ZEQListValZEQIType_var types;
         // Reads the dictionary side of T, whose automatic deployment type is X. The extension D
         // belongs to the PLM type and does not appear here.
         HRESULT hr = ZEQLRXNavDeploymentServices::ListAutomaticDeploymentTypes(_DictT, types);
         return dictTypesOut(hr, types);
       },
       "S_OK [X]", "INJ []", "S_OK []"},
      {"ZEQLRXNavMetadataServices::GetDctTypeFromPLMType",
       "ZEQLRXNavMetadataServices::GetDctTypeFromPLMType(T)",
       [this] {
         ZEQIType* type = nullptr;
         HRESULT hr = ZEQLRXNavMetadataServices::GetDctTypeFromPLMType(_pT, type);
         Quiet();
         ZEQIType_var handle;
         // The call returns a raw pointer. Attach passes it to a handle, which Text takes as its
         // argument and which looks after the reference, so there is no Release here.
         handle.Attach(type);
         return Hr(hr) + " " + Text(handle);
       },
       "S_OK T", "INJ null", "S_OK null"},
      {"ZEQLRXNavMetadataServices::GetDctTypeFromType",
       "ZEQLRXNavMetadataServices::GetDctTypeFromType(X)",
       [] {
         ZEQIType_var type;
         HRESULT hr = ZEQLRXNavMetadataServices::GetDctTypeFromType("X", type);
         Quiet();
         return Hr(hr) + " " + Text(type);
       },
       "S_OK X", "INJ null", "S_OK null"},
      {"ZEQLRXNavMetadataServices::GetExtensions", "ZEQLRXNavMetadataServices::GetExtensions(T)",
       [this, typesOut] {
         ZEQListPtrZEQPLMType types;
         HRESULT hr = ZEQLRXNavMetadataServices::GetExtensions(_pT, types);
         return typesOut(hr, types);
       },
       "S_OK [X, D]", "INJ []", "S_OK []"},
      {"ZEQLRXNavMetadataServices::GetNLSAttName", "ZEQLRXNavMetadataServices::GetNLSAttName(T, A)",
       [this, unicodeOut] {
         ZEQUnicodeString name(ZEQString("old"));
         HRESULT hr = ZEQLRXNavMetadataServices::GetNLSAttName(_pT, "A", name);
         return unicodeOut(hr, name);
       },
       "S_OK Ay", "INJ ", "S_OK "},
      {"ZEQLRXNavMetadataServices::GetNLSTypeName", "ZEQLRXNavMetadataServices::GetNLSTypeName(T)",
       [this, unicodeOut] {
         ZEQUnicodeString name(ZEQString("old"));
         HRESULT hr = ZEQLRXNavMetadataServices::GetNLSTypeName(_pT, name);
         return unicodeOut(hr, name);
       },
       "S_OK Tee", "INJ ", "S_OK "},
      {"ZEQLRXNavMetadataServices::GetPLMTypeFromDctType",
       "ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(T, 1)",
       [this, typeOut] {
         ZEQPLMType* type = nullptr;
         // Passes 1 where SetUp passes 0, and the entry shows the flag as it was given.
         HRESULT hr = ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(_DictT, type, 1);
         return typeOut(hr, type);
       },
       "S_OK T", "INJ null", "S_OK null"},
      {"ZEQLRXNavMetadataServices::GetTypesFromModeler",
       "ZEQLRXNavMetadataServices::GetTypesFromModeler(M, null)",
       [typesOut] {
         ZEQListPtrZEQPLMType types;
         HRESULT hr = ZEQLRXNavMetadataServices::GetTypesFromModeler("M", types, nullptr);
         return typesOut(hr, types);
       },
       "S_OK [T, X]", "INJ []", "S_OK []"},
      {"ZEQLRXNavMetadataServices::IsZorbelActivated",
       "ZEQLRXNavMetadataServices::IsZorbelActivated()",
       [] {
         // There is no HRESULT to carry the injected code, so a failed call and an empty one both
         // answer 0. NewTyping and IsVisible behave alike.
         int on = ZEQLRXNavMetadataServices::IsZorbelActivated();
         Quiet();
         return std::to_string(on);
       },
       "1", "0", "0"},
      {"ZEQLRXNavMetadataServices::ListAllPackages", "ZEQLRXNavMetadataServices::ListAllPackages()",
       [] {
         ZEQListValZEQUnicodeString packages;
         HRESULT hr = ZEQLRXNavMetadataServices::ListAllPackages(packages);
         Quiet();
         return Hr(hr) + " " + TextOfValues(packages);
       },
       "S_OK [Pk]", "INJ []", "S_OK []"},
      {"ZEQLRXNavMetadataServices::ListAllSearchableTypes",
       "ZEQLRXNavMetadataServices::ListAllSearchableTypes([])",
       [dictTypesOut] {
         ZEQListValZEQIType_var types;
         // The empty braces pass a list without elements, which the journal entry shows as [].
         HRESULT hr = ZEQLRXNavMetadataServices::ListAllSearchableTypes({}, types);
         return dictTypesOut(hr, types);
       },
       "S_OK [T]", "INJ []", "S_OK []"},
      {"ZEQLRXNavMetadataServices::ListAttributesForZorbel",
       "ZEQLRXNavMetadataServices::ListAttributesForZorbel(T, 64)",
       [this, attributesOut] {
         ZEQListPtrZEQPLMAttribute* list = nullptr;
         HRESULT hr = ZEQLRXNavMetadataServices::ListAttributesForZorbel(_pT, 64, &list);
         return attributesOut(hr, list);
       },
       "S_OK [A]", "INJ null", "S_OK []"},
      {"ZEQLRXNavMetadataServices::ListCustoSubTypes",
       "ZEQLRXNavMetadataServices::ListCustoSubTypes(T)",
       [this, dictTypesOut] {
         ZEQListValZEQIType_var types;
         HRESULT hr = ZEQLRXNavMetadataServices::ListCustoSubTypes(_DictT, types);
         return dictTypesOut(hr, types);
       },
       "S_OK [X]", "INJ []", "S_OK []"},
      {"ZEQLRXNavMetadataServices::ListSecondaryTypes",
       "ZEQLRXNavMetadataServices::ListSecondaryTypes(T, null)",
       [this, dictTypesOut] {
         ZEQListValZEQIType_var types;
         HRESULT hr = ZEQLRXNavMetadataServices::ListSecondaryTypes(_DictT, types, nullptr);
         return dictTypesOut(hr, types);
       },
       "S_OK [X]", "INJ []", "S_OK []"},
      {"ZEQPLMBaseObject::GetId", "ZEQPLMBaseObject::GetId(T)",
       [this, textOut] {
         ZEQString id("old");
         // GetId is journaled under the base class name whatever the object's class, so this row
         // and the next two share one operation and one fault rule name.
         HRESULT hr = _pT->GetId(id);
         return textOut(hr, id);
       },
       "S_OK T", "INJ ", "S_OK "},
      {"ZEQPLMBaseObject::GetId", "ZEQPLMBaseObject::GetId(A)",
       [this] {
         ZEQString* id = nullptr;
         // This form of GetId allocates the string and leaves it to the caller to delete. Both a
         // failed and an empty answer give a null pointer, not a string without characters.
         HRESULT hr = _pAttribute->GetId(&id);
         Quiet();
         std::string text = Hr(hr) + " " + (id ? id->Std() : "null");
         delete id;
         return text;
       },
       "S_OK A", "INJ null", "S_OK null"},
      {"ZEQPLMBaseObject::GetId", "ZEQPLMBaseObject::GetId(E)",
       [this, textOut] {
         ZEQString id("old");
         HRESULT hr = _pEnv->GetId(id);
         return textOut(hr, id);
       },
       "S_OK E", "INJ ", "S_OK "},
      {"ZEQPLMComponentServices::GetMetaDataService",
       "ZEQPLMComponentServices::GetMetaDataService()",
       [] {
         ZEQIPLMCompMetaDataService* service = nullptr;
         HRESULT hr = ZEQPLMComponentServices::GetMetaDataService(service);
         Quiet();
         if (service) service->Release();
         return Hr(hr) + " " + Given(service);
       },
       "S_OK given", "INJ null", "S_OK null"},
      {"ZEQPLMEnvironment::GetUsableExtensions", "ZEQPLMEnvironment::GetUsableExtensions(E, T)",
       [this, typesOut] {
         ZEQListPtrZEQPLMType types;
         HRESULT hr = _pEnv->GetUsableExtensions(_pT, types);
         return typesOut(hr, types);
       },
       "S_OK [X]", "INJ []", "S_OK []"},
      {"ZEQPLMEnvironment::GetUsableTypes",
       "ZEQPLMEnvironment::GetUsableTypes(E, M, PLMCoreReference)",
       [this, typesOut] {
         ZEQListPtrZEQPLMType types;
         HRESULT hr = _pEnv->GetUsableTypes("M", "PLMCoreReference", types);
         return typesOut(hr, types);
       },
       "S_OK [T]", "INJ []", "S_OK []"},
      {"ZEQPLMEnvironment::ListUsableModelers", "ZEQPLMEnvironment::ListUsableModelers(E)",
       [this] {
         ZEQListValZEQString modelers;
         HRESULT hr = _pEnv->ListUsableModelers(modelers);
         Quiet();
         return Hr(hr) + " " + TextOfValues(modelers);
       },
       "S_OK [M]", "INJ []", "S_OK []"},
      {"ZEQPLMSearchDirectoryServices::GetListOfTypesVisibilityDirectories",
       "ZEQPLMSearchDirectoryServices::GetListOfTypesVisibilityDirectories(P1)",
       [] {
         ZEQListValZEQUnicodeString directories;
         ZEQString provider("P1");
         // Reports the number of directories and not their names, since the one directory is the
         // temporary path that changes between processes.
         HRESULT hr = ZEQPLMSearchDirectoryServices::GetListOfTypesVisibilityDirectories(
             directories, &provider);
         Quiet();
         return Hr(hr) + " " + std::to_string(directories.Size());
       },
       "S_OK 1", "INJ 0", "S_OK 0"},
      {"ZEQPLMType::GetAdpTypeFromPLMType", "ZEQPLMType::GetAdpTypeFromPLMType(T)",
       [this, viewOut] {
         ZEQIAdpType* view = nullptr;
         HRESULT hr = ZEQPLMType::GetAdpTypeFromPLMType(_pT, view);
         return viewOut(hr, view);
       },
       "S_OK given", "INJ null", "S_OK null"},
      {"ZEQPLMType::GetPLMTypeFromAdpType", "ZEQPLMType::GetPLMTypeFromAdpType(T)",
       [this, typeOut] {
         ZEQPLMType* type = nullptr;
         HRESULT hr = ZEQPLMType::GetPLMTypeFromAdpType(_pAdp, type);
         return typeOut(hr, type);
       },
       "S_OK T", "INJ null", "S_OK null"},
      // No empty value for a core type: the output is left as it was.
      {"ZEQPLMType::GetCoreType", "ZEQPLMType::GetCoreType(T)",
       [this] {
         // The start value prints as 5 and T's own core type as 0, so a 5 in the failed and empty
         // phases proves the output was not written.
         ZEQPLMCoreType core = ZEQPLMCoreType_Port;
         HRESULT hr = _pT->GetCoreType(&core);
         Quiet();
         return Hr(hr) + " " + std::to_string(static_cast<int>(core));
       },
       "S_OK 0", "INJ 5", "S_OK 5"},
      {"ZEQPLMType::GetTypeId", "ZEQPLMType::GetTypeId(T)",
       [this] {
         // Three different start values, so a part that was not overwritten can be recognised.
         // Both faults are expected to clear all three, which prints as "//".
         ZEQPLMTypeId id("a", "b", "c");
         HRESULT hr = _pT->GetTypeId(&id);
         Quiet();
         return Hr(hr) + " " + id.GetCoreTypeName().Std() + "/" + id.GetModelerName().Std() + "/" +
                id.GetCustoName().Std();
       },
       "S_OK PLMCoreReference/M/", "INJ //", "S_OK //"},
      {"ZEQPLMType::IsVisible", "ZEQPLMType::IsVisible(T, 0)",
       [this] {
         int visible = _pT->IsVisible(0);
         Quiet();
         return std::to_string(visible);
       },
       "1", "0", "0"},
      {"ZEQPLMType::ListAttributes", "ZEQPLMType::ListAttributes(T, 64)",
       [this, attributesOut] {
         ZEQListPtrZEQPLMAttribute* list = nullptr;
         HRESULT hr = _pT->ListAttributes(64, &list);
         return attributesOut(hr, list);
       },
       "S_OK [A]", "INJ null", "S_OK []"},
      {"ZEQPLMType::QueryInterface", "ZEQPLMType::QueryInterface(T, IID_ZEQIAdpType)",
       [this, viewOut] {
         void* view = nullptr;
         HRESULT hr = _pT->QueryInterface(IID_ZEQIAdpType, &view);
         return viewOut(hr, view);
       },
       "S_OK given", "INJ null", "S_OK null"},
      {"ZEQPLMType::QueryInterface", "ZEQPLMType::QueryInterface(X, IID_ZEQIAdpExtType)",
       [this, viewOut] {
         void* view = nullptr;
         HRESULT hr = _pX->QueryInterface(IID_ZEQIAdpExtType, &view);
         return viewOut(hr, view);
       },
       "S_OK given", "INJ null", "S_OK null"},
      {"ZEQPLMTypeH::GetIType", "ZEQPLMTypeH::GetIType(T)",
       [this] {
         // The handle is built from the PLM type and asked for the dictionary type; the next row
         // goes the other way. Building it runs while the journal is on and must leave no entry.
         ZEQPLMTypeH handle(_pT);
         ZEQIType* type = nullptr;
         HRESULT hr = handle.GetIType(type);
         Quiet();
         ZEQIType_var adopted;
         adopted.Attach(type);
         return Hr(hr) + " " + Text(adopted);
       },
       "S_OK T", "INJ null", "S_OK null"},
      {"ZEQPLMTypeH::GetPLMType", "ZEQPLMTypeH::GetPLMType(T)",
       [this, typeOut] {
         ZEQPLMTypeH handle(_DictT.Get());
         ZEQPLMType* type = nullptr;
         HRESULT hr = handle.GetPLMType(type);
         return typeOut(hr, type);
       },
       "S_OK T", "INJ null", "S_OK null"},
      {"ZEQPLMTypeId::GetNames", "ZEQPLMTypeId::GetNames(PLMCoreReference/M/)",
       [] {
         ZEQPLMTypeId id("PLMCoreReference", "M", "");
         // The three outputs come in the opposite order to the constructor's arguments. They start
         // as "k" because the two faults differ here: a failure leaves them alone, giving k/k/k,
         // and an empty answer clears them, giving "//".
         ZEQString custo("k"), modeler("k"), core("k");
         HRESULT hr = id.GetNames(custo, modeler, core);
         Quiet();
         return Hr(hr) + " " + custo.Std() + "/" + modeler.Std() + "/" + core.Std();
       },
       "S_OK /M/PLMCoreReference", "INJ k/k/k", "S_OK //"},
      {"ZEQRscCatalog::BuildResource", "ZEQRscCatalog::BuildResource(TableCat, K)",
       [] {
         ZEQString value;
         // The result is a number and not an HRESULT: 1 when found, 0 for the empty answer and -1
         // for a failure. The injected code itself therefore does not show in the catalog rows.
         int found = ZEQRscCatalog::BuildResource("TableCat", "K", value, nullptr, 0, nullptr);
         Quiet();
         return std::to_string(found) + " " + value.Std();
       },
       "1 V", "-1 ", "0 "},
      {"ZEQRscCatalog::GetCatalogRsc", "ZEQRscCatalog::GetCatalogRsc(K)",
       [this] {
         ZEQString value;
         int found = _Catalog.GetCatalogRsc("K", value, nullptr, 0);
         Quiet();
         return std::to_string(found) + " " + value.Std();
       },
       "1 V", "-1 ", "0 "},
      {"ZEQRscCatalog::LoadRscCatalog", "ZEQRscCatalog::LoadRscCatalog(TableCat, " + dir + ")",
       [dir] {
         ZEQRscCatalog catalog;
         // TableCat is already loaded by SetUp, so this also pins that loading it again through
         // another object is journaled and answers 1.
         int loaded = catalog.LoadRscCatalog("TableCat", dir.c_str());
         Quiet();
         return std::to_string(loaded);
       },
       "1", "-1", "0"},
      {"ZEQRscCatalog::UnloadRscCatalog", "ZEQRscCatalog::UnloadRscCatalog(TableCat)",
       [this, dir] {
         // The call returns nothing, so its effect has to be observed. After Quiet() a lookup of K
         // tells whether the catalog is still there, and that lookup is neither journaled nor
         // faulted. Under either fault the unload must have done nothing, hence "kept".
         ZEQRscCatalog::UnloadRscCatalog("TableCat");
         Quiet();
         ZEQString value;
         bool kept = ZEQRscCatalog::BuildResource("TableCat", "K", value, nullptr, 0, nullptr) > 0;
         // Loads the catalog again after the normal phase has really unloaded it. Without this,
         // the failed and empty phases would find no K and report "unloaded".
         _Catalog.LoadRscCatalog("TableCat", dir.c_str());
         return std::string(kept ? "kept" : "unloaded");
       },
       "unloaded", "kept", "kept"},
      // A yes-or-no answer: "empty" is success, S_OK.
      {"ZEQTykPLMNavCustoAccessPublicServices::IsACustoType",
       "ZEQTykPLMNavCustoAccessPublicServices::IsACustoType(T)",
       [this] {
         // T is not such a type, so the normal answer is S_FALSE. That is still a success code,
         // and it keeps the normal phase apart from the empty one.
         HRESULT hr = ZEQTykPLMNavCustoAccessPublicServices::IsACustoType(_DictT);
         Quiet();
         return Hr(hr);
       },
       "S_FALSE", "INJ", "S_OK"},
      {"ZEQTykTypeProtectedServices::IsaSortOf",
       "ZEQTykTypeProtectedServices::IsaSortOf(T, PLMCoreReference)",
       [this] {
         unsigned char sortOf = 7;
         HRESULT hr = ZEQTykTypeProtectedServices::IsaSortOf(_DictT, "PLMCoreReference", sortOf);
         Quiet();
         return Hr(hr) + " " + std::to_string(sortOf);
       },
       "S_OK 1", "INJ 0", "S_OK 0"},
      {"ZEQTykTypeProtectedServices::GenerateNameFromLateType",
       "ZEQTykTypeProtectedServices::GenerateNameFromLateType(T, 0)",
       [unicodeOut] {
         ZEQUnicodeString name(ZEQString("old"));
         // Takes the name T and not a handle; the answer is the late name T_Late set on the
         // dictionary type.
         HRESULT hr = ZEQTykTypeProtectedServices::GenerateNameFromLateType(
             ZEQUnicodeString(ZEQString("T")), name, 0);
         return unicodeOut(hr, name);
       },
       "S_OK T_Late", "INJ ", "S_OK "},
      {"ZEQZorbelLevel::NewTyping", "ZEQZorbelLevel::NewTyping()",
       [] {
         int on = ZEQZorbelLevel::NewTyping();
         Quiet();
         return std::to_string(on);
       },
       "1", "0", "0"},
  };
}

// Runs each row three times: without a fault, with a Fail rule and with an Empty rule. For
// ZEQGetEnv the texts must be "set", "null" and "null", with the same single journal entry each
// time, so a faulted call is still recorded.
TEST_F(StandInOperationTableTest, EveryCallIsJournaledAndCanBeFailedAndEmptied) {
  std::set<std::string> covered;
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.entry);
    covered.insert(row.operation);
    struct Phase {
      const char* name;
      // A reference into the row, which outlives the phases built from it.
      const std::string& expected;
      ZEQFault::Action action;
      // When false no rule is armed and the action is not looked at; the Fail in the normal phase
      // merely fills the field.
      bool faulted;
    };
    for (const Phase& phase : {Phase{"normal", row.normal, ZEQFault::Action::Fail, false},
                               Phase{"failed", row.failed, ZEQFault::Action::Fail, true},
                               Phase{"empty", row.empty, ZEQFault::Action::Empty, true}}) {
      SCOPED_TRACE(phase.name);
      if (phase.faulted) {
        // Fatal on purpose: without the rule the call would answer normally and the comparisons
        // below would mean nothing. The code is passed for Empty as well, yet the rows expect none
        // of it there.
        ASSERT_TRUE(ZEQStandIn::AddFault(
            {.operation = row.operation, .action = phase.action, .hr = kInjected}));
      }
      // Removes the entry of the previous phase, so the comparison below sees this call alone.
      ZEQStandIn::ClearJournal();
      ZEQStandIn::SetJournal(true);
      EXPECT_EQ(row.call(), phase.expected);
      // Compares the whole journal with a list of one. A missing entry, a repeated one, or a
      // nested platform call that journals itself fails here as much as wrong arguments do.
      EXPECT_EQ(ZEQStandIn::Journal(), std::vector<std::string>{row.entry});
      // The rows have already done this. Repeating it keeps a fault out of the next phase should a
      // new row leave out its own call.
      Quiet();
    }
  }
  const std::vector<std::string>& names = ZEQStandIn::OperationNames();
  // Works in both directions: an operation without a row fails, and so does a row whose operation
  // is not in the list.
  EXPECT_EQ(covered, std::set<std::string>(names.begin(), names.end()));
  // The sets above have lost the order of the names, so the sorting of the list needs its own
  // check.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST_F(StandInOperationTableTest, UnknownOperationNamesAreRefused) {
  for (const char* name : {"ZEQPLMType::ListAttribute", "ListAttributes", "", "zeqgetenv"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(ZEQStandIn::AddFault({.operation = name}, &error));
    EXPECT_EQ(error, std::string("AddFault: unknown platform operation \"") + name +
                         "\" (ZEQStandIn::OperationNames lists them)");
    // Each refusal also prints its line, for a caller that reads no error.
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ZEQStandIn::AddFault({.operation = name, .action = ZEQFault::Action::Empty}));
    EXPECT_EQ(ZEQStandIn::CallCount(name), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ZEQStandIn::" + error + "\nZEQStandIn::CallCount: unknown platform operation \"" +
                  name + "\" (ZEQStandIn::OperationNames lists them)\n");
  }
  // Nothing was armed: the call answers.
  EXPECT_EQ(ZEQLRXNavMetadataServices::IsZorbelActivated(), 1);
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQLRXNavMetadataServices::IsZorbelActivated"), 0);
}

}  // namespace
