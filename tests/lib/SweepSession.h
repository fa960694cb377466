// One full session of the library's public interface, for the fault and
// allocation sweeps: a repository with two environments, extensions,
// deployment extensions and catalogs in temporary directories; every
// navigation family, the type sets, the services and the builders. Each
// member's result goes through a Checker that knows the codes the member may
// give, so a faulted run proves more than "did not crash".
//
// The sweeps run the session in forked children (fork without exec), so each
// run starts from the same process state: the visibility cache, the settings
// read once and the class descriptions are as the parent left them.
#ifndef ZEQ_TESTS_SWEEP_SESSION_H
#define ZEQ_TESTS_SWEEP_SESSION_H

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ZEQBaseUnknown.h"
#include "ZEQIAdpExtType.h"
#include "ZEQIAdpType.h"
#include "ZEQIType.h"
#include "ZEQImmMetadataEnv.h"
#include "ZEQImmMetadataEnvServices.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQLRXNavUtilitiesTrace.h"
#include "ZEQLists.h"
#include "ZEQModel.h"
#include "ZEQModelLoader.h"
#include "ZEQPLMType.h"
#include "ZEQPLMTypeH.h"
#include "ZEQPLMTypeId.h"
#include "ZEQStandIn.h"
#include "ZEQString.h"
#include "ZEQTraceSink.h"
#include "ZEQUnicodeString.h"
#include "support/ZEQTestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer through the macro tested above, Clang through __has_feature.
// CheckedSession asks for a leak check where either holds.
#define ZEQ_SWEEP_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The __has_feature test stands inside its own #if because a preprocessor without that operator
// could not parse it on the same line as the defined test.
#define ZEQ_SWEEP_LSAN 1
#endif
#endif
#ifdef ZEQ_SWEEP_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace sweep {

// Codes of the navigation members (walk failures, cursor checks).
inline constexpr std::initializer_list<HRESULT> kNav = {S_OK, S_FALSE, E_FAIL, E_INVALIDARG};
// Members that hand on a platform result: what the stand-in gives besides.
inline constexpr std::initializer_list<HRESULT> kPlatform = {S_OK, S_FALSE, E_FAIL, E_INVALIDARG,
                                                             E_NOINTERFACE};
// The visibility checks.
inline constexpr std::initializer_list<HRESULT> kVisibility = {S_OK, S_FALSE, E_FAIL, E_INVALIDARG,
                                                               E_NOTIMPL};

inline std::string Hex(HRESULT iHr) {
  char text[16];
  // The cast lets a negative HRESULT print as eight hexadecimal digits; with 0x and the closing
  // zero byte that takes 11 of the 16 bytes.
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(iHr));
  return text;
}

// Collects what a session broke. In strict mode (the run without fault) it
// also checks that the session reaches what it is meant to cover.
class Checker {
 public:
  // Strictness changes Reached alone; Code, Count and That record their problems in faulted runs
  // as well.
  explicit Checker(bool iStrict) : _Strict(iStrict) {}

  // Under failed allocations E_OUTOFMEMORY is an honest answer too: the
  // stand-in gives it for an object it could not make, and the root's
  // setters for a list they could not store.
  void AllowOutOfMemory() { _OutOfMemory = true; }

  // Hands iHr back unchanged, so a caller can wrap a call in it and still branch on the result.
  // The allowed codes are the whole contract: a success code outside the list is a problem too.
  HRESULT Code(const char* iMember, HRESULT iHr, std::initializer_list<HRESULT> iAllowed) {
    if (_OutOfMemory && iHr == E_OUTOFMEMORY) return iHr;
    if (std::find(iAllowed.begin(), iAllowed.end(), iHr) == iAllowed.end()) {
      Problem(std::string(iMember) + " gave " + Hex(iHr));
    }
    return iHr;
  }

  // A count or an index: -1 for none, and for the members that address the
  // root directly E_FAIL read as an int when there is no root.
  int Count(const char* iMember, int iCount, bool iRootForm = false) {
    // A count of 0 or -1 passes and -2 is a problem. With iRootForm the int value of E_FAIL passes
    // as well.
    bool ok = iCount >= -1 || (iRootForm && iCount == static_cast<int>(E_FAIL));
    if (!ok) Problem(std::string(iMember) + " gave " + std::to_string(iCount));
    return iCount;
  }

  // For facts that must hold whatever the session was dealt, such as no names added by a failed
  // call; what a fault may rightly prevent belongs in Reached.
  void That(const char* iMember, bool iHolds, const char* iWhat) {
    if (!iHolds) Problem(std::string(iMember) + ": " + iWhat);
  }

  // Coverage: only checked in strict mode.
  void Reached(const char* iWhat, bool iHolds) {
    if (_Strict && !iHolds) Problem(std::string("session did not reach: ") + iWhat);
  }

  bool Strict() const { return _Strict; }
  const std::vector<std::string>& Problems() const { return _Problems; }

 private:
  void Problem(std::string iText) {
    // Keeps the first twenty problems and drops the rest, so one early failure that upsets many
    // later members does not flood the child's report.
    if (_Problems.size() < 20) _Problems.push_back(std::move(iText));
  }

  bool _Strict;
  bool _OutOfMemory = false;
  std::vector<std::string> _Problems;
};

// The repository: E1 lists TA, TB, TC (TA with three extensions, one hidden
// by its catalog, and a deployment extension); E2 lists TB and TD. TC has no
// catalog of its own and inherits from its parent TA.
inline constexpr const char* kModelText = R"({
  "connectedProvider": "Repo",
  "providers": [{"name": "Repo", "visibilityDirectories": ["first", "second"]}],
  "visibilityDirectories": ["first", "second"],
  "packages": ["M1"],
  "modelers": [{"id": "M1", "nls": "Modeler one", "types": ["TA", "TB", "TC", "TD", "TS"]}],
  "environments": [
    {"id": "E1", "nls": "Env one", "provider": "Repo", "usableModelers": ["M1"],
     "usableTypes": [{"modeler": "M1", "core": "PLMCoreReference", "types": ["TA", "TB", "TC"]}],
     "usableExtensions": {"TA": ["XA1", "XA2", "XH"]}},
    {"id": "E2", "nls": "Env two", "usableModelers": ["M1"],
     "usableTypes": [{"modeler": "M1", "core": "PLMCoreReference", "types": ["TB", "TD"]}]}
  ],
  "types": [
    {"id": "TA", "custo": "TA", "modeler": "M1", "core": "PLMCoreReference", "coreType": 0,
     "nls": "Type A", "dictType": "TA",
     "attributes": [{"id": "a1", "nls": "Att a1"}, {"id": "a2", "nls": "Att a2"},
                    {"id": "a3", "nls": "Att a3", "mask": 1}],
     "extensions": ["XA1", "XA2", "XH"], "autoDeploymentExtensions": ["DA"]},
    {"id": "TB", "custo": "TB", "modeler": "M1", "core": "PLMCoreReference", "coreType": 0,
     "nls": "Type B", "dictType": "TB",
     "attributes": [{"id": "b1", "nls": "Att b1"}, {"id": ""}]},
    {"id": "TC", "custo": "TC", "modeler": "M1", "core": "PLMCoreReference", "coreType": 0,
     "nls": "Type C", "dictType": "TC", "attributes": [{"id": "c1", "nls": "Att c1"}],
     "extensions": ["XA1"]},
    {"id": "TD", "modeler": "M1", "core": "PLMCoreReference", "visible": 0, "dictType": "TD",
     "attributes": [{"id": "d1"}]},
    {"id": "TS", "custo": "TS", "modeler": "M1", "core": "PLMCoreReference", "coreType": 0,
     "nls": "Type S", "dictType": "TS"},
    {"id": "XA1", "custo": "XA1", "modeler": "M1", "core": "PLMCoreReference", "coreType": 0,
     "nls": "Ext A1", "dictType": "XA1",
     "attributes": [{"id": "x1", "nls": "Att x1"}, {"id": "x2", "nls": "Att x2", "mask": 1}]},
    {"id": "XA2", "custo": "XA2", "modeler": "M1", "core": "PLMCoreReference", "coreType": 0,
     "nls": "Ext A2", "attributes": [{"id": "y1", "nls": "Att y1", "mask": 2}]},
    {"id": "XH", "custo": "XH", "modeler": "M1", "core": "PLMCoreReference", "coreType": 0,
     "nls": "Ext hidden", "attributes": [{"id": "h1", "nls": "Att h1"}]},
    {"id": "DA", "custo": "DA", "modeler": "M1", "core": "PLMCoreReference", "coreType": 0,
     "nls": "Deployment A", "dictType": "DA",
     "attributes": [{"id": "da1", "nls": "Att da1"}, {"id": "da2"}]}
  ],
  "dictTypes": [
    {"name": "PLMCoreReference"},
    {"name": "TA", "parent": "PLMCoreReference", "plmType": "TA", "package": "M1",
     "searchable": true,
     "autoDeploymentTypes": ["DA"], "related": ["TB"], "collected": ["TB"],
     "custoSubTypes": ["TC"], "secondaryTypes": ["TB"]},
    {"name": "TB", "parent": "PLMCoreReference", "plmType": "TB", "package": "M1",
     "searchable": true},
    {"name": "TC", "parent": "TA", "plmType": "TC", "package": "M1", "custo": true, "searchable": true,
     "lateName": "TC_late"},
    {"name": "TD", "parent": "PLMCoreReference", "plmType": "TD", "package": "M1",
     "searchable": true},
    {"name": "TS", "parent": "PLMCoreReference", "plmType": "TS", "searchable": true},
    {"name": "XA1", "parent": "PLMCoreReference", "plmType": "XA1"},
    {"name": "DA", "plmType": "DA"}
  ]
})";

// Writes the catalogs under iRoot (first/, second/, default/) and gives the
// model, its directories made absolute.
inline ZEQModel WriteRepository(const zeqtest::TempDir& iRoot, bool iZorbel) {
  // The names first and second must match the relative visibilityDirectories in kModelText, which
  // LoadText is given iRoot's path to resolve.
  std::string first = iRoot.Sub("first");
  std::string second = iRoot.Sub("second");
  std::string fallback = iRoot.Sub("default");
  // TA is entered under its bare name and under the full key of customized name, modeler and core
  // type, so checks that look for either form get an answer.
  zeqtest::WriteCatalog(first, "PLMVisibility_TA",
                        {{"TA", "queriable"}, {"TA.M1.PLMCoreReference", "queriable"}});
  zeqtest::WriteCatalog(first, "PLMVisibility_M1", {{"M1.PLMCoreReference", "queriable"}});
  zeqtest::WriteCatalog(second, "PLMVisibility_TB", {{"TB.M1.PLMCoreReference", "queriable only"}});
  // The value filterable only is what hides XH: a listing made for queries gets FALSE for it,
  // which is why two of TA's three extensions are expected later.
  zeqtest::WriteCatalog(second, "PLMVisibility_XH",
                        {{"XH", "filterable only"}, {"XH.M1.PLMCoreReference", "filterable only"}});
  // XA1 has its catalog at the default location alone, so the search has to run through first and
  // second before it finds one.
  zeqtest::WriteCatalog(fallback, "PLMVisibility_XA1",
                        {{"XA1", "queriable"}, {"XA1.M1.PLMCoreReference", "queriable"}});
  // Key 2 is present but empty, so the reader goes on to key 3 and gives two names, TC and TA;
  // Services checks for that number.
  zeqtest::WriteCatalog(first, "PreferredTypes", {{"1", "TC"}, {"2", ""}, {"3", "TA"}});
  zeqtest::WriteCatalog(second, "SearchableInstanceTypes", {{"1", "TS"}});
  // Set for the whole process and inherited by children forked later, so the directories under
  // iRoot must still exist when a session runs.
  setenv("ZEQ_RSC_DEFAULT_DIR", fallback.c_str(), 1);
  setenv("SEARCH_INSTANCE", "", 1);

  ZEQModel model;
  std::string error;
  // A load error is printed and the model is returned as it stands, so a faulty model text shows
  // up as things not reached in the strict run.
  if (!ZEQModelLoader::LoadText(kModelText, iRoot.Path(), "sweep.json", model, error)) {
    std::fprintf(stderr, "sweep model: %s\n", error.c_str());
  }
  // Both modes follow one switch, so a sweep runs either with the two off or with the two on.
  model.zorbel = iZorbel;
  model.newTyping = iZorbel;
  return model;
}

// The session proper. Everything it obtains it releases; whatever fails, it
// goes on with what it has.
class Session {
 public:
  // Keeps a reference to ioCheck, which must outlive the session.
  explicit Session(Checker& ioCheck) : _Check(ioCheck) {}

  // The steps build on each other through the environment's current choices: Environments leaves
  // E1 selected, Types leaves TA, Extensions leaves XA1 for ExtensionAttributes. TypeSets then
  // puts an explicit list in place, and Removals comes last because it takes away what the others
  // navigate.
  void Run() {
    Services();
    // The nothrow form gives null when the allocation sweep fails this request; the session then
    // skips the part and goes on.
    ZEQImmMetadataEnv* env = new (std::nothrow) ZEQImmMetadataEnv(ZEQString("Screen"), "Repo");
    if (env) {
      Settings(*env);
      Environments(*env);
      Types(*env);
      Attributes(*env);
      Extensions(*env);
      ExtensionAttributes(*env);
      TypeSets(*env);
      Builders(*env);
      Removals(*env);
      // Given back through Release, since the object counts its references and CheckedSession
      // compares the number of live objects afterwards.
      env->Release();
    }
    // A second root, made after the first is released, with a number instead of a provider name;
    // Settings is not run on it, so it keeps its initial values.
    ZEQImmMetadataEnv* deployment = new (std::nothrow) ZEQImmMetadataEnv(ZEQString("FILTER"), 1);
    if (deployment) {
      Deployment(*deployment);
      deployment->Release();
    }
    AdapterBuilder();
  }

 private:
  // --- Services without an environment ---------------------------------

  void Services() {
    // The order is customized name, modeler, core type. The second array leaves out the customized
    // name; the third gives just a plain type name in the last place.
    ZEQString names[3] = {"TA", "M1", "PLMCoreReference"};
    ZEQString modelerNames[3] = {"", "M1", "PLMCoreReference"};
    ZEQString plainNames[3] = {"", "", "TB"};
    ZEQString provider("Repo");
    ZEQIType_var ta;
    // The result is not looked at: if the call fails, ta stays empty, the handle is made from
    // that, and the checks below must still give an allowed code.
    ZEQLRXNavMetadataServices::GetDctTypeFromType("TA", ta);
    ZEQIType_var tc;
    ZEQLRXNavMetadataServices::GetDctTypeFromType("TC", tc);
    ZEQPLMTypeH taHandle(ta.Get());
    ZEQPLMTypeH tcHandle(tc.Get());

    unsigned char flag = 0;
    _Check.Code(
        "IsTypeQueriableInRsc(TA)",
        ZEQImmMetadataEnvServices::IsTypeQueriableInRsc(names, flag, 1, &taHandle, &provider),
        kVisibility);
    _Check.Reached("TA queriable", flag == 1);
    flag = 0;
    _Check.Code(
        "IsTypeQueriableInRsc(M1)",
        ZEQImmMetadataEnvServices::IsTypeQueriableInRsc(modelerNames, flag, 0, nullptr, nullptr),
        kVisibility);
    flag = 1;
    _Check.Code(
        "IsTypeQueriableInRsc(plain)",
        ZEQImmMetadataEnvServices::IsTypeQueriableInRsc(plainNames, flag, 1, nullptr, nullptr),
        kVisibility);
    for (int pass = 0; pass < 2; ++pass) {  // the second pass reads the cache
      flag = 0;
      _Check.Code("IsTypeQueriableInRsc2(TC)",
                  ZEQImmMetadataEnvServices::IsTypeQueriableInRsc2(&tcHandle, flag, 1, &provider),
                  kVisibility);
    }
    flag = 0;
    // A null handle has one permitted answer, so the list is narrower than kVisibility.
    _Check.Code("IsTypeQueriableInRsc2(null)",
                ZEQImmMetadataEnvServices::IsTypeQueriableInRsc2(nullptr, flag, 1, nullptr),
                {E_FAIL});

    ZEQListValZEQString preferred;
    ZEQString catalog("PreferredTypes");
    HRESULT hr = _Check.Code(
        "GetPreferenceTypesFromRsc",
        ZEQImmMetadataEnvServices::GetPreferenceTypesFromRsc(preferred, catalog), kPlatform);
    // The list was empty before the call, so any name in it after a failure was added by that
    // call.
    _Check.That("GetPreferenceTypesFromRsc", SUCCEEDED(hr) || preferred.Size() == 0,
                "appended names and failed");
    _Check.Reached("two preferred types", preferred.Size() == 2);
    ZEQString missing("NoSuchCatalog");
    _Check.Code("GetPreferenceTypesFromRsc(missing)",
                ZEQImmMetadataEnvServices::GetPreferenceTypesFromRsc(preferred, missing),
                kPlatform);
  }

  // --- Settings ---------------------------------------------------------

  void Settings(ZEQImmMetadataEnv& ioEnv) {
    // 0 is the coreType that the model text gives its customized types.
    ZEQRawCollint cores;
    cores.Append(0);
    _Check.Code("SetDefaultCoreTypesForCusto", ioEnv.SetDefaultCoreTypesForCusto(&cores), kNav);
    _Check.Code("SetDefaultCoreTypesForCusto(null)", ioEnv.SetDefaultCoreTypesForCusto(nullptr),
                {E_INVALIDARG, E_FAIL});
    ZEQListValZEQString coreTypes;
    _Check.Code("GetCoreTypes", ioEnv.GetCoreTypes(coreTypes), kNav);
    // Writes back what was just read, so later steps still find the same core types.
    _Check.Code("SetCoreTypes(same)", ioEnv.SetCoreTypes(coreTypes), kNav);
    ZEQListValZEQString modelers;
    _Check.Code("GetModelers", ioEnv.GetModelers(modelers), kPlatform);
    _Check.Reached("modeler M1", modelers.Size() == 1);
    _Check.Code("SetModelers(same)", ioEnv.SetModelers(modelers), kNav);
    // Addresses the root directly, hence the true: E_FAIL read as an int is allowed here.
    _Check.Count("GetZorbelStage", ioEnv.GetZorbelStage(), true);
    _Check.That("IsDeploymentExtSupported", ioEnv.IsDeploymentExtSupported() == 0, "set");
    ZEQString provider = ioEnv.GetProviderInContextName();
    // Repo is the name given to the constructor in Run; an empty name is accepted too, so that a
    // faulted run can pass.
    _Check.That("GetProviderInContextName", provider == "Repo" || provider == "", "changed");
    int level = 3;
    ioEnv.Dump(level);
    _Check.That("Dump", level == 3, "touched its argument");
  }

  // --- Environments -----------------------------------------------------

  void Environments(ZEQImmMetadataEnv& ioEnv) {
    int count = _Check.Count("GetEnvironmentsCount", ioEnv.GetEnvironmentsCount(), true);
    _Check.Reached("two environments", count == 2);
    ZEQListValZEQString* names = nullptr;
    NameList("GetEnvironments(names)", ioEnv.GetEnvironments(names), names, true);
    ZEQListValZEQUnicodeString* nlsNames = nullptr;
    NameList("GetEnvironments(nls)", ioEnv.GetEnvironments(nlsNames), nlsNames, false);
    _Check.Count("GetEnvironment()", ioEnv.GetEnvironment(), true);
    // Indexes count from 1, so 0 is refused.
    _Check.Code("SetEnvironment(0)", ioEnv.SetEnvironment(0), {E_INVALIDARG, E_FAIL});
    // Selects by identifier, by displayed name and by index in turn, moving between the two
    // environments, and ends on E1, whose types TA, TB and TC the next steps need.
    _Check.Code("SetEnvironment(E2)", ioEnv.SetEnvironment(ZEQString("E2")), kNav);
    _Check.Code("SetEnvironment(nls)", ioEnv.SetEnvironment(Text("Env one")), kNav);
    _Check.Code("SetEnvironment(1)", ioEnv.SetEnvironment(1), kNav);
    _Check.Code("SetEnvironment(E1)", ioEnv.SetEnvironment(ZEQString("E1")), kNav);
    ReadName("GetEnvironment(name)", [&](ZEQString*& o) { return ioEnv.GetEnvironment(o); });
    ReadName("GetEnvironment(nls)", [&](ZEQUnicodeString*& o) { return ioEnv.GetEnvironment(o); });
  }

  // --- Types ------------------------------------------------------------

  void Types(ZEQImmMetadataEnv& ioEnv) {
    _Check.Count("GetType()", ioEnv.GetType());
    int count = _Check.Count("GetTypesCount", ioEnv.GetTypesCount());
    _Check.Reached("types in E1", count >= 2);
    ZEQListValZEQString* names = nullptr;
    NameList("GetTypes(names)", ioEnv.GetTypes(names), names, false);
    ZEQListValZEQUnicodeString* nlsNames = nullptr;
    NameList("GetTypes(nls)", ioEnv.GetTypes(nlsNames), nlsNames, false);
    _Check.Code("SetType(empty)", ioEnv.SetType(ZEQString("")), {E_INVALIDARG, E_FAIL});
    _Check.Code("SetType(TB)", ioEnv.SetType(ZEQString("TB")), kNav);
    _Check.Code("SetType(nls)", ioEnv.SetType(Text("Type C")), kNav);
    _Check.Code("SetType(99)", ioEnv.SetType(99), {E_INVALIDARG, E_FAIL});
    _Check.Code("SetType(1)", ioEnv.SetType(1), kNav);
    // The last selection counts: Attributes, Extensions and ExtensionAttributes work on the type
    // left current here.
    HRESULT hr = _Check.Code("SetType(TA)", ioEnv.SetType(ZEQString("TA")), kNav);
    _Check.Reached("TA selected", SUCCEEDED(hr));
    _Check.Count("GetType()", ioEnv.GetType());
    ReadName("GetType(name)", [&](ZEQString*& o) { return ioEnv.GetType(o); });
    ReadName("GetType(nls)", [&](ZEQUnicodeString*& o) { return ioEnv.GetType(o); });
    ReadObject("GetType(object)", [&](ZEQBaseUnknown*& o) { return ioEnv.GetType(o); });
  }

  // --- Attributes -------------------------------------------------------

  void Attributes(ZEQImmMetadataEnv& ioEnv) {
    _Check.Count("GetAttribute()", ioEnv.GetAttribute());
    int count = _Check.Count("GetAttributesCount", ioEnv.GetAttributesCount());
    // TA has a1, a2 and a3, but a3 carries mask 1 and is left out under the initial mask, which
    // gives 2.
    _Check.Reached("attributes of TA", count == 2);
    ZEQListValZEQString* names = nullptr;
    NameList("GetAttributes(names)", ioEnv.GetAttributes(names), names, false);
    ZEQListValZEQUnicodeString* nlsNames = nullptr;
    NameList("GetAttributes(nls)", ioEnv.GetAttributes(nlsNames), nlsNames, false);
    ObjectList("GetAttributes(objects)",
               [&](ZEQListPtrZEQBaseUnknown*& o) { return ioEnv.GetAttributes(o); });
    ZEQListPtrZEQBaseUnknown* none = nullptr;
    // -1 is the count for none. It goes through Code and not Count so that exactly this value
    // passes; 0 would be a problem.
    _Check.Code("GetAttributes(null list)", ioEnv.GetAttributes(none), {-1});
    _Check.Code("SetAttribute(empty)", ioEnv.SetAttribute(ZEQString("")), {E_INVALIDARG});
    _Check.Code("SetAttribute(a2)", ioEnv.SetAttribute(ZEQString("a2")), kNav);
    _Check.Code("SetAttribute(nls)", ioEnv.SetAttribute(Text("Att a1")), kNav);
    _Check.Code("SetAttribute(2)", ioEnv.SetAttribute(2), kNav);
    _Check.Count("GetAttribute()", ioEnv.GetAttribute());
    ReadName("GetAttribute(name)", [&](ZEQString*& o) { return ioEnv.GetAttribute(o); });
    ReadName("GetAttribute(nls)", [&](ZEQUnicodeString*& o) { return ioEnv.GetAttribute(o); });
    ReadObject("GetAttribute(object)", [&](ZEQBaseUnknown*& o) { return ioEnv.GetAttribute(o); });

    // A new mask lists the attributes again; the old one is put back.
    _Check.Code("SetTypeMask(1)", ioEnv.SetTypeMask(1), kNav);
    short mask = 0;
    HRESULT hr = _Check.Code("GetTypeMask", ioEnv.GetTypeMask(mask), {S_OK, E_FAIL});
    // After a failed read the variable may still hold its 0, so the value is compared just for a
    // success.
    _Check.That("GetTypeMask", FAILED(hr) || mask == 1, "did not give the mask set");
    _Check.Count("GetAttributesCount(mask 1)", ioEnv.GetAttributesCount());
    _Check.Code("SetTypeMask(64)", ioEnv.SetTypeMask(64), kNav);
    _Check.Code("RemoveAttribute(a2)", ioEnv.RemoveAttribute(ZEQString("a2")), kNav);
    _Check.Count("GetAttribute()", ioEnv.GetAttribute());
  }

  // --- Extensions -------------------------------------------------------

  void Extensions(ZEQImmMetadataEnv& ioEnv) {
    _Check.Count("GetExtension()", ioEnv.GetExtension());
    int count = _Check.Count("GetExtensionsCount", ioEnv.GetExtensionsCount());
    // XA1 and XA2 make two; XH is hidden and does not count.
    _Check.Reached("extensions of TA", count >= 2);
    ZEQListValZEQString* names = nullptr;
    NameList("GetExtensions(names)", ioEnv.GetExtensions(names), names, false);
    ZEQListValZEQUnicodeString* nlsNames = nullptr;
    NameList("GetExtensions(nls)", ioEnv.GetExtensions(nlsNames), nlsNames, false);
    // -1 is refused, unlike 0, which clears the current extension further down.
    _Check.Code("SetExtension(-1)", ioEnv.SetExtension(-1), {E_INVALIDARG, E_FAIL});
    _Check.Code("SetExtension(XA2)", ioEnv.SetExtension(ZEQString("XA2")), kNav);
    _Check.Code("SetExtension(nls)", ioEnv.SetExtension(Text("Ext A2")), kNav);
    _Check.Code("SetExtension(0)", ioEnv.SetExtension(0), kNav);
    _Check.Count("GetExtensionAttributesCount(cleared)", ioEnv.GetExtensionAttributesCount());
    _Check.Code("SetExtension(1)", ioEnv.SetExtension(1), kNav);
    // Leaves XA1 current, whose attributes the next step reads.
    HRESULT hr = _Check.Code("SetExtension(XA1)", ioEnv.SetExtension(ZEQString("XA1")), kNav);
    _Check.Reached("XA1 selected", SUCCEEDED(hr));
    _Check.Count("GetExtension()", ioEnv.GetExtension());
    ReadName("GetExtension(name)", [&](ZEQString*& o) { return ioEnv.GetExtension(o); });
    ReadName("GetExtension(nls)", [&](ZEQUnicodeString*& o) { return ioEnv.GetExtension(o); });
    ReadObject("GetExtension(object)", [&](ZEQBaseUnknown*& o) { return ioEnv.GetExtension(o); });

    ZEQIAdpType* adapter = nullptr;
    hr = _Check.Code("GetAdpType", ioEnv.GetAdpType(adapter), kPlatform);
    // A success may come without a view (the platform's answer is handed on).
    _Check.That("GetAdpType", SUCCEEDED(hr) || adapter == nullptr, "a view with a failure");
    // A view that was handed out carries a reference, and the session gives it back to keep the
    // live object count even.
    if (adapter) adapter->Release();
    ZEQIAdpExtType* extAdapter = nullptr;
    hr = _Check.Code("GetAdpExtType", ioEnv.GetAdpExtType(extAdapter), kPlatform);
    _Check.That("GetAdpExtType", SUCCEEDED(hr) || extAdapter == nullptr, "a view with a failure");
    if (extAdapter) extAdapter->Release();
  }

  // --- Attributes of the current extension ------------------------------

  void ExtensionAttributes(ZEQImmMetadataEnv& ioEnv) {
    _Check.Count("GetExtensionAttribute()", ioEnv.GetExtensionAttribute());
    int count = _Check.Count("GetExtensionAttributesCount", ioEnv.GetExtensionAttributesCount());
    _Check.Reached("attributes of XA1", count >= 1);
    ZEQListValZEQString* names = nullptr;
    NameList("GetExtensionAttributes(names)", ioEnv.GetExtensionAttributes(names), names, false);
    ZEQListValZEQUnicodeString* nlsNames = nullptr;
    NameList("GetExtensionAttributes(nls)", ioEnv.GetExtensionAttributes(nlsNames), nlsNames,
             false);
    ObjectList("GetExtensionAttributes(objects)",
               [&](ZEQListPtrZEQBaseUnknown*& o) { return ioEnv.GetExtensionAttributes(o); });
    _Check.Code("SetExtensionAttribute(x1)", ioEnv.SetExtensionAttribute(ZEQString("x1")), kNav);
    _Check.Code("SetExtensionAttribute(nls)", ioEnv.SetExtensionAttribute(Text("Att x1")), kNav);
    _Check.Code("SetExtensionAttribute(1)", ioEnv.SetExtensionAttribute(1), kNav);
    _Check.Count("GetExtensionAttribute()", ioEnv.GetExtensionAttribute());
    ReadName("GetExtensionAttribute(name)",
             [&](ZEQString*& o) { return ioEnv.GetExtensionAttribute(o); });
    ReadName("GetExtensionAttribute(nls)",
             [&](ZEQUnicodeString*& o) { return ioEnv.GetExtensionAttribute(o); });
    ReadObject("GetExtensionAttribute(object)",
               [&](ZEQBaseUnknown*& o) { return ioEnv.GetExtensionAttribute(o); });
    _Check.Code("RemoveExtensionAttribute(x1)", ioEnv.RemoveExtensionAttribute(ZEQString("x1")),
                kNav);

    // A dynamic extension merged with the related types becomes current.
    ZEQIType_var tb;
    ZEQLRXNavMetadataServices::GetDctTypeFromType("TB", tb);
    int merge = 1;
    ZEQUnicodeString nls = Text("Dynamic B");
    _Check.Code("AddDynamicExtension", ioEnv.AddDynamicExtension(tb, merge, nls), kPlatform);
    _Check.Count("GetExtensionAttributesCount(dynamic)", ioEnv.GetExtensionAttributesCount());
    ZEQIType_var none;
    _Check.Code("AddDynamicExtension(null)", ioEnv.AddDynamicExtension(none, merge, nls), {E_FAIL});
  }

  // --- Type sets --------------------------------------------------------

  void TypeSets(ZEQImmMetadataEnv& ioEnv) {
    ZEQString name("TA");
    _Check.Code("SetDctType(name)", ioEnv.SetDctType(name), kNav);
    _Check.Code("SetDctType(name) again", ioEnv.SetDctType(name), kNav);
    ZEQString current;
    _Check.Code("GetDctType(name)", ioEnv.GetDctType(current), kNav);
    ZEQIType_var type;
    HRESULT hr = _Check.Code("GetDctType(type)", ioEnv.GetDctType(type), kPlatform);
    _Check.Reached("dictionary type of the current type", SUCCEEDED(hr) && type);
    ZEQListValZEQIType_var types;
    _Check.Code("GetTypes(dictionary)", ioEnv.GetTypes(types), kPlatform);
    ZEQIType_var tb;
    ZEQLRXNavMetadataServices::GetDctTypeFromType("TB", tb);
    _Check.Code("SetDctType(type)", ioEnv.SetDctType(tb), kNav);
    ZEQListValZEQIType_var list;
    list.Append(tb);
    // type is the dictionary type read above, empty if that read failed. The last entry is empty
    // on purpose: SetTypes has to cope with it and still give a navigation code.
    list.Append(type);
    list.Append(ZEQIType_var());
    _Check.Code("SetTypes", ioEnv.SetTypes(list), kNav);
    ZEQListValZEQIType_var empty;
    _Check.Code("SetTypes(empty)", ioEnv.SetTypes(empty), {E_FAIL});
    _Check.Count("GetZorbelStage", ioEnv.GetZorbelStage(), true);
    _Check.Count("GetTypesCount(explicit)", ioEnv.GetTypesCount());
    // TA is among the types just set explicitly, if its dictionary type was obtained, so it can
    // still be chosen by name.
    _Check.Code("SetType(TA) explicit", ioEnv.SetType(ZEQString("TA")), kNav);
    _Check.Count("GetAttributesCount(explicit)", ioEnv.GetAttributesCount());
  }

  // --- Builders on the environment ---------------------------------------

  void Builders(ZEQImmMetadataEnv& ioEnv) {
    using S = ZEQImmMetadataEnvServices;
    ZEQListValZEQString names;
    HRESULT hr = _Check.Code("GetTypeNames2", S::GetTypeNames2(&ioEnv, names), kPlatform);
    _Check.That("GetTypeNames2", FAILED(hr) || names.Size() >= 1, "no name for a success");
    _Check.Code("GetTypeNames2(null)", S::GetTypeNames2(nullptr, names), {E_INVALIDARG});

    ZEQListPtrZEQBaseUnknown objects;
    // The member takes the pointer by reference, so a named pointer to the local list is needed;
    // the same holds in ObjectList.
    ZEQListPtrZEQBaseUnknown* objectsPtr = &objects;
    _Check.Count("GetAttributes(objects) for ids", ioEnv.GetAttributes(objectsPtr));
    // A null entry after the real objects: the call below must pass over it and still give S_OK,
    // and ReleaseAll skips it.
    objects.Append(nullptr);
    ZEQListValZEQString ids;
    _Check.Code("GetDepTypeExtNamess", S::GetDepTypeExtNamess(objects, ids), {S_OK});
    ReleaseAll(objects);

    ZEQPLMTypeId id;
    ZEQPLMTypeId secondaryId;
    ZEQString secondaryCore("PLMCoreReference");
    ZEQString secondaryModeler("M1");
    // With the first two names empty, TA is looked up as a dictionary name; the next call gives
    // customized name, modeler and core type instead, and the one after is refused because TA is
    // not a core type.
    _Check.Code("GetPLMType(dictionary)",
                S::GetPLMType(&ioEnv, "", "", "TA", id, nullptr, &secondaryCore, &secondaryId),
                kPlatform);
    _Check.Code("GetPLMType(modeler)",
                S::GetPLMType(&ioEnv, "TA", "M1", "PLMCoreReference", id, &secondaryModeler,
                              &secondaryCore, &secondaryId),
                kPlatform);
    _Check.Code("GetPLMType(not core)",
                S::GetPLMType(&ioEnv, "TA", "M1", "TA", id, nullptr, nullptr, nullptr),
                {E_INVALIDARG});
    _Check.Code("GetPLMType(null)",
                S::GetPLMType(nullptr, "", "", "TA", id, nullptr, nullptr, nullptr),
                {E_INVALIDARG});

    // Move to TD of E2 and back to TA with its extension.
    ZEQPLMType* td = PlmType("TD");
    ZEQPLMType* ta = PlmType("TA");
    ZEQPLMType* xa1 = PlmType("XA1");
    // TD is listed in E2 alone, so the environment has to change, and the next call has to change
    // it back for TA and XA1.
    _Check.Code("SynchronizeFromPLMTypes(TD)", S::SynchronizeFromPLMTypes(&ioEnv, td, nullptr),
                kPlatform);
    _Check.Code("SynchronizeFromPLMTypes(TA, XA1)", S::SynchronizeFromPLMTypes(&ioEnv, ta, xa1),
                kPlatform);
    _Check.Code("SynchronizeFromPLMTypes(null)",
                S::SynchronizeFromPLMTypes(&ioEnv, nullptr, nullptr), {E_INVALIDARG});
    // PlmType gave each a reference or null; they are returned after the last call that uses them.
    for (ZEQPLMType* type : {td, ta, xa1}) {
      if (type) type->Release();
    }
  }

  // --- Removals ---------------------------------------------------------

  void Removals(ZEQImmMetadataEnv& ioEnv) {
    ZEQListValZEQString* names = nullptr;
    NameList("GetExtensions(names)", ioEnv.GetExtensions(names), names, false);
    _Check.Code("RemoveExtension(XA2)", ioEnv.RemoveExtension(ZEQString("XA2")), kNav);
    _Check.Code("RemoveExtensions", ioEnv.RemoveExtensions(), kNav);
    _Check.Count("GetExtensionsCount(removed)", ioEnv.GetExtensionsCount());
    _Check.Code("RemoveType(TB)", ioEnv.RemoveType(ZEQString("TB")), kNav);
    _Check.Code("RemoveEnvironment(E2)", ioEnv.RemoveEnvironment(ZEQString("E2")), kNav);
    _Check.Code("RemoveEnvironment(empty)", ioEnv.RemoveEnvironment(ZEQString("")),
                {E_INVALIDARG, E_FAIL});
    ZEQListValZEQString modelers;
    // M2 does not occur in the model text, where both environments use M1, so the count read next
    // starts from a choice that nothing matches.
    modelers.Append("M2");
    _Check.Code("SetModelers(other)", ioEnv.SetModelers(modelers), kNav);
    _Check.Count("GetEnvironmentsCount(cleared)", ioEnv.GetEnvironmentsCount(), true);
  }

  // --- Deployment extensions (a "FILTER" root) --------------------------

  // Without default core types for customized types: every type is visible
  // and the dictionary listing reads the packages.
  void Deployment(ZEQImmMetadataEnv& ioEnv) {
    _Check.Code("SetEnvironment(1)", ioEnv.SetEnvironment(1), kNav);
    _Check.Code("SetType(TA)", ioEnv.SetType(ZEQString("TA")), kNav);
    _Check.Count("GetAttributesCount", ioEnv.GetAttributesCount());
    ZEQListValZEQString names;
    ZEQListValZEQUnicodeString nlsNames;
    ZEQListPtrZEQBaseUnknown attributes;
    ZEQListPtrZEQBaseUnknown types;
    int count = _Check.Count("GetDeploymentAttributes",
                             ioEnv.GetDeploymentAttributes(names, nlsNames, attributes, types));
    // One extension, DA, with two attributes, da1 and da2: the result counts extensions, while the
    // four lists hold one entry per attribute.
    _Check.Reached("a deployment extension", count == 1 && attributes.Size() == 2);
    // Position i of each list describes the same attribute, so an attribute without a displayed
    // name, such as da2, still needs its entry in nlsNames.
    _Check.That("GetDeploymentAttributes",
                names.Size() == attributes.Size() && nlsNames.Size() == attributes.Size() &&
                    types.Size() == attributes.Size(),
                "lists out of step");
    ReleaseAll(attributes);
    // types repeats the extension's type for each attribute, and each entry holds a reference of
    // its own, so the type is released as often as it is listed.
    ReleaseAll(types);
    _Check.Count("GetExtensionsCount", ioEnv.GetExtensionsCount());
  }

  // --- An environment built from an adapter type ------------------------

  void AdapterBuilder() {
    using S = ZEQImmMetadataEnvServices;
    ZEQPLMType* ta = PlmType("TA");
    ZEQIAdpType* adapter = nullptr;
    // The adapter holds its own reference, so ta can go before it is used. If either step failed,
    // the builder is called with null and has to answer with an allowed code.
    if (ta) ZEQPLMType::GetAdpTypeFromPLMType(ta, adapter);
    if (ta) ta->Release();
    ZEQImmMetadataEnv* built = nullptr;
    HRESULT hr =
        _Check.Code("BuildFromAdpType", S::BuildFromAdpType(adapter, built, 1, 1), kPlatform);
    // Success and an environment go together: a success without one and a failure with one are
    // both problems.
    _Check.That("BuildFromAdpType", FAILED(hr) == (built == nullptr),
                "result and environment disagree");
    _Check.Reached("built environment", built != nullptr);
    if (built) {
      _Check.Count("GetTypesCount(built)", built->GetTypesCount());
      ReadName("GetType(name) built", [&](ZEQString*& o) { return built->GetType(o); });
      // An output that already points to an environment is refused. The call gets a copy of the
      // pointer, so built still names the object to release whatever happens to second.
      ZEQImmMetadataEnv* second = built;
      _Check.Code("BuildFromAdpType(filled)", S::BuildFromAdpType(adapter, second, 0, 1),
                  {E_INVALIDARG});
      built->Release();
    }
    if (adapter) adapter->Release();
  }

  // --- Helpers ----------------------------------------------------------

  static ZEQUnicodeString Text(const char* iText) { return ZEQUnicodeString(ZEQString(iText)); }

  // The platform type of a dictionary type, with a reference, or null.
  static ZEQPLMType* PlmType(const char* iName) {
    ZEQIType_var type;
    ZEQLRXNavMetadataServices::GetDctTypeFromType(iName, type);
    ZEQPLMType* plmType = nullptr;
    // Two steps, name to dictionary type and dictionary type to platform type; a failure of either
    // leaves null, which callers test for. A non-null result is the caller's to release.
    if (type) ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(type.Get(), plmType, 0);
    return plmType;
  }

  static void ReleaseAll(ZEQListPtrZEQBaseUnknown& ioList) {
    // Positions count from 1. Null entries are skipped, and the list is emptied afterwards so that
    // no released pointer stays in it.
    for (int i = 1; i <= ioList.Size(); ++i) {
      if (ioList[i]) ioList[i]->Release();
    }
    ioList.RemoveAll();
  }

  // A name list handed out: a positive count comes with a list of that size.
  // iList is read after the call that filled it (hence the reference).
  template <class List>
  void NameList(const char* iMember, int iCount, List* const& iList, bool iRootForm) {
    _Check.Count(iMember, iCount, iRootForm);
    // For 0 or a failure code nothing is asked of the list, which may be null or hold older
    // content.
    if (iCount > 0) {
      _Check.That(iMember, iList != nullptr && iList->Size() == iCount, "count and list differ");
    }
  }

  template <class String, class Read>
  void ReadNameAs(const char* iMember, Read iRead) {
    String* name = nullptr;
    HRESULT hr = _Check.Code(iMember, iRead(name), kNav);
    _Check.That(iMember, FAILED(hr) || name != nullptr, "success without a name");
  }
  template <class Read>
  void ReadName(const char* iMember, Read iRead) {
    // The lambda's parameter type decides: one that takes a ZEQString*& gets the first branch,
    // others the second. if constexpr is needed because the branch not taken would not compile
    // with that lambda.
    if constexpr (std::is_invocable_v<Read, ZEQString*&>) {
      ReadNameAs<ZEQString>(iMember, iRead);
    } else {
      ReadNameAs<ZEQUnicodeString>(iMember, iRead);
    }
  }

  template <class Read>
  void ReadObject(const char* iMember, Read iRead) {
    ZEQBaseUnknown* object = nullptr;
    HRESULT hr = _Check.Code(iMember, iRead(object), kNav);
    _Check.That(iMember, FAILED(hr) || object != nullptr, "success without an object");
    // Released on any result code, as a reference handed out is the session's to return.
    if (object) object->Release();
  }

  // An object list: filled with one reference per object, which we release.
  template <class Read>
  void ObjectList(const char* iMember, Read iRead) {
    ZEQListPtrZEQBaseUnknown objects;
    ZEQListPtrZEQBaseUnknown* list = &objects;
    int count = _Check.Count(iMember, iRead(list));
    // A failed call may have filled part of the list; the sizes are compared for a positive count
    // alone, and ReleaseAll frees whatever is there.
    _Check.That(iMember, count < 1 || count == objects.Size(), "count and list differ");
    ReleaseAll(objects);
  }

  Checker& _Check;
};

// Every run of a sweep by default; ZEQ_SWEEP_STRIDE=k runs only every k-th
// (calls or allocations k, 2k, ...), for slow launchers such as valgrind
// where a full sweep would outlast the test's time limit.
inline long Stride() {
  const char* text = std::getenv("ZEQ_SWEEP_STRIDE");
  long stride = text ? std::strtol(text, nullptr, 10) : 1;
  // Text that strtol cannot read gives 0, so it falls back to 1, as do 0 and negative numbers.
  return stride > 1 ? stride : 1;
}

// How a sweep's summary line names its sample.
inline std::string SampleText(long iStride) {
  return iStride > 1 ? " (one in " + std::to_string(iStride) + ")" : "";
}

// Runs iBody in a forked child; the child's text comes back through a pipe
// and its exit status says whether the body passed.
struct ChildOutcome {
  bool passed = false;
  std::string text;
};

// The body's text has to begin with ok for a pass; the parent judges by the exit status and uses
// the text as the report.
inline ChildOutcome InChild(const std::function<std::string()>& iBody) {
  ChildOutcome outcome;
  int fds[2];
  if (pipe(fds) != 0) {
    outcome.text = "pipe failed";
    return outcome;
  }
  // Empties the stdio buffers before the fork; otherwise the child would start with a copy of
  // pending output and could write it a second time.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    outcome.text = "fork failed";
    close(fds[0]);
    close(fds[1]);
    return outcome;
  }
  if (pid == 0) {
    close(fds[0]);
    std::string text = iBody();
    bool passed = text.rfind("ok", 0) == 0;
    const char* data = text.data();
    std::size_t left = text.size();
    // write may take fewer bytes than asked for, so the rest is sent in further rounds; an error
    // ends the loop and the parent gets the text so far.
    while (left > 0) {
      ssize_t written = write(fds[1], data, left);
      if (written <= 0) break;
      data += written;
      left -= static_cast<std::size_t>(written);
    }
    close(fds[1]);
    // No destructors, no atexit: the parent's state is not ours to tear down.
    _exit(passed ? 0 : 1);
  }
  // The parent has to drop its own write end: read reports the end of the text only when no
  // process holds that end open.
  close(fds[1]);
  char buffer[4096];
  ssize_t got = 0;
  // Read to the end before waitpid. In the other order a child with more text than the pipe holds
  // would block in write while the parent waited for its exit.
  while ((got = read(fds[0], buffer, sizeof buffer)) > 0) {
    outcome.text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A crash may come after part of the text, or before any, so the signal number is added to
  // whatever arrived.
  if (WIFSIGNALED(status)) {
    outcome.text += " [killed by signal " + std::to_string(WTERMSIG(status)) + "]";
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0 && outcome.text.rfind("ok", 0) == 0) {
    // The body passed but the exit did not: a sanitizer or valgrind report.
    outcome.text += " [exit status " + std::to_string(WEXITSTATUS(status)) + "]";
  }
  // Needs a normal exit with status 0, so a text of ok does not rescue a child that was killed or
  // whose exit status was changed.
  outcome.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return outcome;
}

// The checked session in the current process: "ok" and the number of platform
// calls made, or the problems found. iArm runs after the start count is
// taken, just before the session (it arms the fault of the run).
inline std::string CheckedSession(bool iStrict, const std::function<void()>& iArm,
                                  bool iAllocationFailures = false) {
  // Tracing is on with a sink that drops the text, so the trace code runs under the faults too
  // without flooding the output.
  ZEQLRXNavUtilitiesTrace::SetEnabled(true);
  ZEQTraceSink::Set([](std::string_view, std::string_view) {});
  // Taken before the session, since objects the parent left alive are counted as well; just the
  // difference is the session's own.
  long live = ZEQBaseUnknown::LiveObjectCount();
  Checker check(iStrict);
  if (iAllocationFailures) check.AllowOutOfMemory();
  long calls = ZEQStandIn::TotalCalls();
  iArm();
  Session(check).Run();
  // The difference leaves out calls made before: 40 at the start and 340 at the end give 300.
  calls = ZEQStandIn::TotalCalls() - calls;
  // Number 0 replaces the one iArm may have set, so that nothing after the session meets the
  // fault.
  ZEQStandIn::FailCallNumber(0, ZEQFault::Action::Fail, E_FAIL);
  // A negative number, from releasing too often, is a problem as much as a positive one.
  long left = ZEQBaseUnknown::LiveObjectCount() - live;
  std::string problems;
  for (const std::string& problem : check.Problems()) problems += problem + "; ";
  if (left != 0) problems += std::to_string(left) + " objects left alive; ";
#ifdef ZEQ_SWEEP_LSAN
  // The recoverable form returns a result and lets the process go on, so a leak joins the other
  // problems in the text.
  if (__lsan_do_recoverable_leak_check() != 0) problems += "memory leaked; ";
#endif
  if (!problems.empty()) return problems;
  // InChild looks for ok at the start; the number tells a sweep how many calls there are to fail.
  return "ok " + std::to_string(calls);
}

}  // namespace sweep

#endif
