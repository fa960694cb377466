// The environment builders over the stand-in: an environment built from an
// adapter type, an environment moved to given PLM types, type identifiers
// computed from names, and the identifiers of the current type and
// extension or of a list of objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ZEQIAdpType.h"
#include "ZEQIPLMCompMetaDataService.h"
#include "ZEQImmMetadataEnv.h"
#include "ZEQImmMetadataEnvServices.h"
#include "ZEQModel.h"
#include "ZEQPLMBaseObject.h"
#include "ZEQPLMComponentServices.h"
#include "ZEQPLMRepositoryName.h"
#include "ZEQPLMType.h"
#include "ZEQPLMTypeId.h"
#include "ZEQStandIn.h"
#include "support/ZEQTestSupport.h"

namespace {

using Services = ZEQImmMetadataEnvServices;

const char* const kGetId = "ZEQPLMBaseObject::GetId";
const char* const kGetDctTypeFromPLMType = "ZEQLRXNavMetadataServices::GetDctTypeFromPLMType";

// Each type is found by (core, modeler, custo) with its identifier as
// customized name.
ZEQModelType Type(const std::string& iId, const std::string& iCore = "PLMCoreReference",
                  const std::string& iModeler = "M1") {
  ZEQModelType type;
  type.id = iId;
  type.custo = iId;
  type.modeler = iModeler;
  type.core = iCore;
  type.coreType = 0;
  type.nls = "Type " + iId;
  return type;
}

// All types go under one modeler and core pair. Extensions are not set here, so the model adds an
// entry for a type only where an environment must differ from the type's own list.
ZEQModelEnvironment Environment(const std::string& iId, std::vector<std::string> iTypes) {
  ZEQModelEnvironment environment;
  environment.id = iId;
  environment.provider = "Repo";
  environment.usableModelers = {"M1"};
  // The key is modeler first, then core, the reverse of the order that ZEQPLMTypeId takes in
  // PlmType.
  environment.usableTypes[{"M1", "PLMCoreReference"}] = std::move(iTypes);
  return environment;
}

// The two PLM types of one dictionary type are told apart by a flag: 0 gives plmType, 1 gives
// secondaryPlmType. Giving them different names lets a test see which one was taken.
ZEQModelDictType DictType(const std::string& iName, const std::string& iPlmType,
                          const std::string& iSecondaryPlmType = "") {
  ZEQModelDictType type;
  type.name = iName;
  type.plmType = iPlmType;
  type.secondaryPlmType = iSecondaryPlmType;
  return type;
}

// Three environments of the classic listing:
//   E1: Alpha, Gamma (Gamma without its extension here)
//   E2: Alpha, Delta (Delta without its extension here)
//   E3: Omega, Gamma, Delta (with their extensions)
// Lost is listed nowhere; only Alpha has a dictionary type. The dictionary
// type "PLMCoreReference" and its secondary types serve the identifiers.
ZEQModel BuilderModel() {
  ZEQModel model = zeqtest::ConnectedModel();
  ZEQModelModeler modeler;
  modeler.id = "M1";
  model.AddModeler(modeler);

  // The empty entry hides the extensions that Gamma itself carries below. E3 has no such entry, so
  // there the type's own list counts and GammaExt is usable. The same holds for Delta in E2 and
  // E3.
  model.AddEnvironment(Environment("E1", {"Alpha", "Gamma"})).usableExtensions["Gamma"] = {};
  model.AddEnvironment(Environment("E2", {"Alpha", "Delta"})).usableExtensions["Delta"] = {};
  model.AddEnvironment(Environment("E3", {"Omega", "Gamma", "Delta"}));

  model.AddType(Type("Alpha")).dictType = "Alpha";
  model.AddType(Type("Gamma")).extensions = {"GammaExt"};
  model.AddType(Type("Delta")).extensions = {"DeltaExt"};
  // GammaExt and DeltaExt must exist as types of their own, because the tests fetch them as PLM
  // types and not just by name. None of these six has a dictionary type of its own name.
  for (const char* id : {"Omega", "GammaExt", "DeltaExt", "Lost", "CoreRef", "CoreRefSecondary"}) {
    model.AddType(Type(id));
  }
  // With the customized name cleared, this type answers to core PLMPort and modeler M2 alone. It
  // is what makes the identifier "PLMPort/M2/" exist for the secondary type lookup; no type has
  // modeler M3, so the same lookup fails there.
  model.AddType(Type("Port", "PLMPort", "M2")).custo = "";
  model.AddType(Type("SecMain", "PLMPort", "M2"));
  model.AddType(Type("SecFlagged", "PLMPort", "M2"));
  model.AddType(Type("Joint", "PLMConnection", "M2"));

  model.AddDictType(DictType("Alpha", "Alpha"));
  // OtherSecondary stands first on purpose: it leads to Joint, whose core is PLMConnection. A
  // builder that took the first secondary type without filtering on the core type would return
  // Joint instead of a port.
  model.AddDictType(DictType("PLMCoreReference", "CoreRef", "CoreRefSecondary")).secondaryTypes = {
      "OtherSecondary", "Secondary"};
  model.AddDictType(DictType("OtherSecondary", "Joint"));
  model.AddDictType(DictType("Secondary", "SecMain", "SecFlagged"));
  return model;
}

std::vector<std::string> Texts(const ZEQListValZEQString& iList) {
  std::vector<std::string> texts;
  for (const ZEQString& text : iList) texts.push_back(text.Std());
  return texts;
}

// Joins the three parts in the order core, modeler, customized name. An empty part leaves its
// slash in place, as in "PLMPort/M2/", so a missing name cannot be mistaken for a missing modeler.
std::string IdText(const ZEQPLMTypeId& iTypeId) {
  return iTypeId.GetCoreTypeName().Std() + "/" + iTypeId.GetModelerName().Std() + "/" +
         iTypeId.GetCustoName().Std();
}

std::string CurrentType(ZEQImmMetadataEnv& iEnv) {
  ZEQString* name = nullptr;
  if (FAILED(iEnv.GetType(name)) || !name) return "<none>";
  return name->Std();
}

std::string CurrentExtension(ZEQImmMetadataEnv& iEnv) {
  ZEQString* name = nullptr;
  if (FAILED(iEnv.GetExtension(name)) || !name) return "<none>";
  return name->Std();
}

// A PLM object whose identifier cannot be read and whose GetId leaves the
// caller's string as it was.
class UnreadableObject : public ZEQPLMBaseObject {
 public:
  // Leaves its argument untouched on purpose: a caller that reuses one string for several objects
  // would still hold the previous identifier after this call.
  HRESULT GetId(ZEQString&) const override { return E_FAIL; }
  HRESULT GetId(ZEQString** oId) const override {
    if (oId) *oId = nullptr;
    return E_FAIL;
  }

 protected:
  // Protected, so the object cannot live on the stack or be deleted directly. It ends through
  // Release, which the fixture calls for everything given to Own.
  ~UnreadableObject() override = default;
};

// Installs the model for each test and checks at the end that the number of live objects is back
// where it began. This is how the tests notice a reference the builders fail to release, so every
// object a test receives must go through Own or be released by hand.
class EnvironmentBuildersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZEQStandIn::Install(BuilderModel());
    // Counted after Install, so objects that the installation itself creates do not show up as
    // leaks.
    _LiveAtStart = ZEQBaseUnknown::LiveObjectCount();
  }

  void TearDown() override {
    for (ZEQBaseUnknown* object : _Owned) object->Release();
    EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), _LiveAtStart);
    ZEQStandIn::Reset();
  }

  // Takes over the reference the caller holds and adds none, so an object must be passed once per
  // reference; passing it twice would release it twice. Null is accepted and returned, which lets
  // Build hand over the result of a failed call.
  template <class T>
  T* Own(T* iObject) {
    if (iObject) _Owned.push_back(iObject);
    return iObject;
  }

  // The platform type iId (its customized name), released at tear-down.
  ZEQPLMType* PlmType(const std::string& iId, const std::string& iCore = "PLMCoreReference",
                      const std::string& iModeler = "M1") {
    ZEQIPLMCompMetaDataService* service = nullptr;
    ZEQPLMComponentServices::GetMetaDataService(service);
    // EXPECT is used with an explicit return because the ASSERT macros return without a value and
    // work only in void functions. A test therefore goes on with a null type after this failure.
    EXPECT_NE(service, nullptr);
    if (!service) return nullptr;
    ZEQPLMType* type = nullptr;
    service->GetPLMTypeFromId(ZEQPLMTypeId(ZEQString(iCore), ZEQString(iModeler), ZEQString(iId)),
                              type, ZEQPLMRepositoryName(nullptr), 1);
    service->Release();
    EXPECT_NE(type, nullptr) << iId;
    return Own(type);
  }

  // Both the PLM type and the adapter made from it go to the owned list, so the type stays alive
  // as long as the adapter does.
  ZEQIAdpType* AdapterOf(const std::string& iId) {
    ZEQIAdpType* adapter = nullptr;
    ZEQPLMType::GetAdpTypeFromPLMType(PlmType(iId), adapter);
    EXPECT_NE(adapter, nullptr) << iId;
    return Own(adapter);
  }

  // Each call makes a fresh environment with nothing selected: its environment index is -1. The
  // reference stays valid until tear-down, so a loop can call this on each pass without carrying
  // over the cursor of the last one.
  ZEQImmMetadataEnv& NewEnv() { return *Own(new ZEQImmMetadataEnv(ZEQString("Screen"))); }

  // The builder's environment, when one came back, released at tear-down.
  HRESULT Build(const std::string& iId, ZEQImmMetadataEnv*& oEnv,
                unsigned char iEmptyDefaultCoreTypes, unsigned char iSelectType) {
    // BuildFromAdpType refuses an output that is already filled, so the pointer is cleared first.
    // Without this a second Build with the same variable would return E_INVALIDARG.
    oEnv = nullptr;
    HRESULT hr =
        Services::BuildFromAdpType(AdapterOf(iId), oEnv, iEmptyDefaultCoreTypes, iSelectType);
    Own(oEnv);
    return hr;
  }

  // The stand-in knows a dictionary type only for Alpha; the other types
  // then look as if the dictionary had found nothing.
  static void NoDictionaryType() {
    // An empty answer is not a failed one: after it the builder goes on to search by identifier,
    // whereas a failed lookup ends the build. Loops that call this clear the fault at the end of
    // each pass.
    ZEQStandIn::AddFault({.operation = kGetDctTypeFromPLMType, .action = ZEQFault::Action::Empty});
  }

  // One reference for each entry, released in the order of arrival.
  std::vector<ZEQBaseUnknown*> _Owned;
  long _LiveAtStart = 0;
};

// --- BuildFromAdpType ------------------------------------------------------

TEST_F(EnvironmentBuildersTest, BuildFromAdpTypeRefusesMissingAdapterOrFilledOutput) {
  ZEQImmMetadataEnv* env = nullptr;
  EXPECT_EQ(Services::BuildFromAdpType(nullptr, env, 0, 1), E_INVALIDARG);
  EXPECT_EQ(env, nullptr);
  // The filled output has to be a real environment, because its address is compared afterwards. It
  // is released through the owned list and not through env, so the test does not leak whatever the
  // builder does with the pointer.
  ZEQImmMetadataEnv* given = &NewEnv();
  env = given;
  EXPECT_EQ(Services::BuildFromAdpType(AdapterOf("Alpha"), env, 0, 1), E_INVALIDARG);
  EXPECT_EQ(env, given) << "the caller's pointer is left alone";
}

TEST_F(EnvironmentBuildersTest, BuildFromAdpTypeSearchesTheEnvironmentsInOrder) {
  NoDictionaryType();
  ZEQStandIn::SetJournal(true);
  ZEQImmMetadataEnv* env = nullptr;
  EXPECT_EQ(Build("Omega", env, 0, 1), S_OK);
  ASSERT_NE(env, nullptr);
  // Environments are numbered from 1, so 3 is E3, the one environment that lists Omega.
  EXPECT_EQ(env->GetEnvironment(), 3);
  EXPECT_EQ(CurrentType(*env), "Omega");
  std::vector<std::string> listed;
  for (const std::string& entry : ZEQStandIn::Journal()) {
    if (entry.rfind("ZEQPLMEnvironment::GetUsableTypes(", 0) == 0) {
      // The text after the bracket starts with the environment's identifier, and two characters
      // are enough because the model names them E1 to E3. Longer identifiers would be cut short
      // here.
      listed.push_back(entry.substr(entry.find('(') + 1, 2));
    }
  }
  // Each environment in turn, each as often: the one tried first is not
  // tried again.
  std::vector<std::string> runs;
  // Joins neighbouring repeats, since one environment may be listed several times in a row: E1,
  // E1, E2, E2, E3 becomes E1, E2, E3. A later return to E1 would add a fourth run and fail the
  // comparison.
  for (const std::string& id : listed) {
    if (runs.empty() || runs.back() != id) runs.push_back(id);
  }
  EXPECT_EQ(runs, (std::vector<std::string>{"E1", "E2", "E3"}));
  // The runs above would hide an extra attempt on E1 made directly after the first, so the counts
  // are compared too. E3 is left out because the search succeeds there and may need a different
  // number of listings.
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "E1"),
            std::count(listed.begin(), listed.end(), "E2"));
}

TEST_F(EnvironmentBuildersTest, BuildFromAdpTypeReleasesTheEnvironmentWhenNoneListsTheType) {
  NoDictionaryType();
  ZEQImmMetadataEnv* env = nullptr;
  // The caller gets null here, so Build has nothing to own. That the builder released its own
  // environment shows only in the live object count at tear-down.
  EXPECT_EQ(Build("Lost", env, 0, 1), E_FAIL);
  EXPECT_EQ(env, nullptr);
}

TEST_F(EnvironmentBuildersTest, BuildFromAdpTypeSelectsOnlyForSelectTypeOne) {
  // Only the value 1 selects; 2 and 255 act like 0, so the flag is not a plain test for nonzero.
  // The cast in the trace prints a number instead of a character.
  for (unsigned char select : {0, 2, 255}) {
    SCOPED_TRACE(static_cast<int>(select));
    NoDictionaryType();
    ZEQImmMetadataEnv* env = nullptr;
    EXPECT_EQ(Build("Omega", env, 0, select), S_OK) << "the lookup's result";
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->GetEnvironment(), -1) << "nothing listed or selected";
    EXPECT_EQ(env->GetZorbelStage(), 0) << "not restricted to a type";
    ZEQStandIn::ClearFaults();
  }
}

TEST_F(EnvironmentBuildersTest, BuildFromAdpTypeRestrictsToTheDictionaryType) {
  struct Case {
    unsigned char select;
    HRESULT expected;  // selecting the type SetDctType made current again
  };
  // No fault is set here, because Alpha is the type whose dictionary lookup succeeds in the model.
  for (const Case& c : {Case{0, S_OK}, Case{1, S_FALSE}}) {
    SCOPED_TRACE(static_cast<int>(c.select));
    ZEQImmMetadataEnv* env = nullptr;
    EXPECT_EQ(Build("Alpha", env, 0, c.select), c.expected);
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->GetZorbelStage(), 1);
    // The environment is current even with select 0, because restricting to the dictionary type
    // already selects it. That is also why an explicit selection afterwards finds nothing to
    // change and answers S_FALSE. E1 is the first environment that lists Alpha.
    EXPECT_EQ(env->GetEnvironment(), 1);
    ZEQString name;
    EXPECT_EQ(env->GetDctType(name), S_OK);
    EXPECT_EQ(name, "Alpha");
  }
}

TEST_F(EnvironmentBuildersTest, BuildFromAdpTypeSetsEmptyDefaultCoreTypesOnRequest) {
  // The setter serves as the probe: its return value tells whether the builder had already stored
  // an empty list. With request 1 the list below is the second one, with request 0 it is the
  // first.
  ZEQRawCollint empty(0);
  for (unsigned char request : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(request));
    NoDictionaryType();
    ZEQImmMetadataEnv* env = nullptr;
    ASSERT_EQ(Build("Omega", env, request, 0), S_OK);
    ASSERT_NE(env, nullptr);
    // The same list again answers S_FALSE; a first list S_OK.
    EXPECT_EQ(env->SetDefaultCoreTypesForCusto(&empty), request ? S_FALSE : S_OK);
    ZEQStandIn::ClearFaults();
  }
}

TEST_F(EnvironmentBuildersTest, BuildFromAdpTypeGivesUpOnAFailedStep) {
  struct Case {
    const char* name;
    std::vector<ZEQFault> faults;
  };
  // E_NOTIMPL differs from the E_FAIL that a type listed nowhere produces, so the test can tell
  // that the code of the failed step itself is passed on. The second case first needs the empty
  // dictionary answer to get past the lookup; its other fault is limited to Omega's identifier.
  const std::vector<Case> cases = {
      {"dictionary lookup",
       {{.operation = kGetDctTypeFromPLMType, .action = ZEQFault::Action::Fail, .hr = E_NOTIMPL}}},
      {"identifier",
       {{.operation = kGetDctTypeFromPLMType, .action = ZEQFault::Action::Empty},
        {.operation = kGetId,
         .action = ZEQFault::Action::Fail,
         .hr = E_NOTIMPL,
         .argument = "Omega"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const ZEQFault& fault : c.faults) ZEQStandIn::AddFault(fault);
    ZEQImmMetadataEnv* env = nullptr;
    EXPECT_EQ(Build("Omega", env, 0, 1), E_NOTIMPL);
    EXPECT_EQ(env, nullptr);
    ZEQStandIn::ClearFaults();
  }
}

// --- SynchronizeFromPLMTypes -----------------------------------------------

TEST_F(EnvironmentBuildersTest, SynchronizeRefusesMissingArguments) {
  ZEQImmMetadataEnv& env = NewEnv();
  EXPECT_EQ(Services::SynchronizeFromPLMTypes(nullptr, PlmType("Alpha"), nullptr), E_INVALIDARG);
  // A valid extension does not make up for the missing type.
  EXPECT_EQ(Services::SynchronizeFromPLMTypes(&env, nullptr, PlmType("GammaExt")), E_INVALIDARG);
}

TEST_F(EnvironmentBuildersTest, SynchronizeSelectsTypeAndExtension) {
  struct Case {
    const char* name;
    int start;  // environment current before
    const char* type;
    const char* extension;  // null: none given
    HRESULT expected;
    int environment;  // current after
    const char* currentExtension;
  };
  // Each case starts from a chosen environment. The current environment is tried first, and the
  // others are searched only when the type itself is not there. That is why Gamma with its
  // extension succeeds from E3 but fails from E1, although E3 offers both.
  const std::vector<Case> cases = {
      {"found here", 3, "Gamma", "GammaExt", S_OK, 3, "GammaExt"},
      {"type only", 1, "Omega", nullptr, S_OK, 3, "<none>"},
      // The type is here but its extension is not: no other environment.
      {"extension missing here", 1, "Gamma", "GammaExt", E_FAIL, 1, "<none>"},
      // E2 has Delta without its extension: the search goes on to E3.
      {"extension missing in another", 1, "Delta", "DeltaExt", S_OK, 3, "DeltaExt"},
      // The current environment is skipped: the cursor stays on E2.
      {"nowhere", 3, "Lost", nullptr, E_FAIL, 2, "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new environment for each case, because a selection left by the last one would change where
    // the search starts and which extension is current.
    ZEQImmMetadataEnv& env = NewEnv();
    ASSERT_EQ(env.SetEnvironment(c.start), S_OK);
    ZEQPLMType* extension = c.extension ? PlmType(c.extension) : nullptr;
    HRESULT hr = Services::SynchronizeFromPLMTypes(&env, PlmType(c.type), extension);
    if (c.expected == S_OK) {
      EXPECT_EQ(hr, S_OK);
      EXPECT_EQ(CurrentType(env), c.type);
    } else {
      // Only the sign is checked for a failure, so the E_FAIL in the table marks the case as
      // failing and does not fix the exact code.
      EXPECT_LT(hr, 0);
    }
    // A failed search does not restore the starting environment. In the case "nowhere" it starts
    // at 3, tries 1 and 2, and stays at 2.
    EXPECT_EQ(env.GetEnvironment(), c.environment);
    EXPECT_EQ(CurrentExtension(env), c.currentExtension);
  }
}

TEST_F(EnvironmentBuildersTest, SynchronizeReturnsAFailedIdentifier) {
  ZEQImmMetadataEnv& env = NewEnv();
  // Fetched before the fault is added, so the fault meets only the builder's own reading of the
  // identifier.
  ZEQPLMType* lost = PlmType("Lost");
  ZEQStandIn::AddFault(
      {.operation = kGetId, .action = ZEQFault::Action::Fail, .hr = E_NOTIMPL, .argument = "Lost"});
  EXPECT_EQ(Services::SynchronizeFromPLMTypes(&env, lost, nullptr), E_NOTIMPL);
  // Still -1: the identifier is read before any environment is selected, so this failure leaves
  // the environment as it was.
  EXPECT_EQ(env.GetEnvironment(), -1);
}

// --- GetPLMType ------------------------------------------------------------

TEST_F(EnvironmentBuildersTest, GetPLMTypeRefusesBadArguments) {
  ZEQImmMetadataEnv& env = NewEnv();
  struct Case {
    ZEQImmMetadataEnv* env;
    const char* modeler;
    const char* core;
  };
  // Filled with marker values, so that any write to the output on a refused call becomes visible.
  ZEQPLMTypeId id(ZEQString("x"), ZEQString("y"), ZEQString("z"));
  // The core name is needed in either mode. Without a modeler it is a dictionary name, so it may
  // not be empty; with a modeler it must name a core type, which is why "Alpha" is refused beside
  // "M1".
  for (const Case& c : {Case{nullptr, "M1", "PLMCoreReference"}, Case{&env, "", ""},
                        Case{&env, "M1", "Alpha"}, Case{&env, "M1", ""}}) {
    SCOPED_TRACE(std::string(c.modeler) + "/" + c.core);
    EXPECT_EQ(Services::GetPLMType(c.env, ZEQString("Alpha"), ZEQString(c.modeler),
                                   ZEQString(c.core), id, nullptr, nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(IdText(id), "x/y/z");
  }
}

TEST_F(EnvironmentBuildersTest, GetPLMTypeWithoutModelerAsksTheDictionary) {
  ZEQImmMetadataEnv& env = NewEnv();
  ZEQStandIn::SetJournal(true);
  ZEQPLMTypeId id, secondary;
  // This acts as a filter on the dictionary's secondary types. No secondary modeler is passed with
  // it, since here the modeler comes from the type that the dictionary leads to.
  ZEQString secondaryCore("PLMPort");
  // A core type identifier, looked up in the dictionary all the same.
  EXPECT_EQ(Services::GetPLMType(&env, ZEQString(), ZEQString(), ZEQString("PLMCoreReference"), id,
                                 nullptr, &secondaryCore, &secondary),
            S_OK);
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQLRXNavMetadataServices::GetDctTypeFromType"), 1);
  EXPECT_EQ(IdText(id), "PLMCoreReference/M1/CoreRef") << "the main type, flag 0";
  // The filter leaves out OtherSecondary (a connection); the secondary PLM
  // type of Secondary is taken with flag 1.
  EXPECT_EQ(IdText(secondary), "PLMPort/M2/SecFlagged");

  // An unknown dictionary name is a failure but leaves the output alone, here shown by the marker
  // values.
  ZEQPLMTypeId untouched(ZEQString("x"), ZEQString("y"), ZEQString("z"));
  EXPECT_LT(Services::GetPLMType(&env, ZEQString(), ZEQString(), ZEQString("Nowhere"), untouched,
                                 nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(IdText(untouched), "x/y/z");
}

TEST_F(EnvironmentBuildersTest, GetPLMTypeWithModelerChecksTheIdentifiersExist) {
  ZEQImmMetadataEnv& env = NewEnv();
  // Both outputs start as "x/y/z", so the two last columns also show which of them were written
  // before a failure.
  struct Case {
    const char* name;
    const char* custo;
    const char* secondaryModeler;  // null: no secondary type asked
    HRESULT expected;
    const char* typeId;
    const char* secondaryId;
  };
  const std::vector<Case> cases = {
      {"exists", "Alpha", nullptr, S_OK, "PLMCoreReference/M1/Alpha", "x/y/z"},
      {"unknown", "Nope", nullptr, E_FAIL, "x/y/z", "x/y/z"},
      {"with secondary", "Alpha", "M2", S_OK, "PLMCoreReference/M1/Alpha", "PLMPort/M2/"},
      {"unknown secondary", "Alpha", "M3", E_FAIL, "PLMCoreReference/M1/Alpha", "x/y/z"},
      // A missing main type is a failure whatever the secondary type.
      {"unknown main, known secondary", "Nope", "M2", E_FAIL, "x/y/z", "x/y/z"},
  };
  ZEQString secondaryCore("PLMPort");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZEQPLMTypeId id(ZEQString("x"), ZEQString("y"), ZEQString("z"));
    ZEQPLMTypeId secondary = id;
    ZEQString secondaryModeler(c.secondaryModeler ? c.secondaryModeler : "");
    EXPECT_EQ(Services::GetPLMType(
                  &env, ZEQString(c.custo), ZEQString("M1"), ZEQString("PLMCoreReference"), id,
                  c.secondaryModeler ? &secondaryModeler : nullptr, &secondaryCore, &secondary),
              c.expected);
    EXPECT_EQ(IdText(id), c.typeId);
    EXPECT_EQ(IdText(secondary), c.secondaryId);
  }
}

TEST_F(EnvironmentBuildersTest, GetPLMTypeWithoutServiceFails) {
  ZEQImmMetadataEnv& env = NewEnv();
  // A failed call and a successful one without a service end alike in E_FAIL. The E_NOTIMPL of the
  // fault is not passed on, unlike a failed identifier in the other builders.
  for (ZEQFault::Action action : {ZEQFault::Action::Fail, ZEQFault::Action::Empty}) {
    ZEQStandIn::AddFault({.operation = "ZEQPLMComponentServices::GetMetaDataService",
                          .action = action,
                          .hr = E_NOTIMPL});
    ZEQPLMTypeId id;
    EXPECT_EQ(Services::GetPLMType(&env, ZEQString("Alpha"), ZEQString("M1"),
                                   ZEQString("PLMCoreReference"), id, nullptr, nullptr, nullptr),
              E_FAIL);
    ZEQStandIn::ClearFaults();
  }
}

// --- GetTypeNames2 and GetDepTypeExtNamess ---------------------------------

TEST_F(EnvironmentBuildersTest, TypeNamesOfTheCurrentTypeAndExtension) {
  ZEQListValZEQString names;
  EXPECT_EQ(Services::GetTypeNames2(nullptr, names), E_INVALIDARG);
  ZEQImmMetadataEnv& env = NewEnv();
  EXPECT_LT(Services::GetTypeNames2(&env, names), 0) << "no current type";
  EXPECT_EQ(names.Size(), 0);

  // A leading entry shows that names are appended and the caller's list is not cleared.
  names.Append(ZEQString("kept"));
  ASSERT_EQ(env.SetEnvironment(3), S_OK);
  ASSERT_EQ(env.SetType(ZEQString("Gamma")), S_OK);
  const ZEQImmMetadataEnv* readOnly = &env;
  // S_FALSE says that the type's name was added but there is no current extension to add.
  EXPECT_EQ(Services::GetTypeNames2(readOnly, names), S_FALSE);
  EXPECT_EQ(Texts(names), (std::vector<std::string>{"kept", "Gamma"}));

  ASSERT_EQ(env.SetExtension(ZEQString("GammaExt")), S_OK);
  EXPECT_EQ(Services::GetTypeNames2(readOnly, names), S_OK);
  // The second call appends the type's name again, so Gamma appears twice: once from the call
  // without an extension, once from the call with it.
  EXPECT_EQ(Texts(names), (std::vector<std::string>{"kept", "Gamma", "Gamma", "GammaExt"}));
}

// One entry per object that is not null, empty for an identifier that
// cannot be read: never the previous object's identifier.
TEST_F(EnvironmentBuildersTest, DepTypeExtNamesGiveOneEntryPerObject) {
  ZEQListPtrZEQBaseUnknown objects;
  ZEQListValZEQString names;
  // No objects is a success that adds nothing, not an invalid argument.
  EXPECT_EQ(Services::GetDepTypeExtNamess(objects, names), S_OK);
  EXPECT_EQ(names.Size(), 0);

  objects.Append(PlmType("Alpha"));
  objects.Append(nullptr);
  objects.Append(Own(new UnreadableObject()));  // leaves the string as it was
  objects.Append(PlmType("Gamma"));
  objects.Append(PlmType("Omega"));
  names.Append(ZEQString("kept"));
  // The stand-in's second GetId, Gamma's, fails.
  ZEQStandIn::AddFault({.operation = kGetId, .action = ZEQFault::Action::Fail, .nth = 2});
  EXPECT_EQ(Services::GetDepTypeExtNamess(objects, names), S_OK);
  // Five objects with one null give four new entries. Had the string been kept between objects,
  // the third entry here would read "Alpha" instead of being empty. Unreadable identifiers do not
  // turn the result into a failure.
  EXPECT_EQ(Texts(names), (std::vector<std::string>{"kept", "Alpha", "", "", "Omega"}));
}

}  // namespace
