// The root node over the stand-in: environment listing and creation, the
// settings it carries, and the type visibility check.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ZEQDWZAssert.h"
#include "ZEQIPLMCompMetaDataService.h"
#include "ZEQPLMComponentServices.h"
#include "ZEQPLMEnvironment.h"
#include "ZEQPLMRepositoryName.h"
#include "ZEQPLMType.h"
#include "ZEQStandIn.h"
#include "nodes/ZEQImmEnvNode.h"
#include "support/ZEQTestSupport.h"

namespace {

// These names do three jobs: they tell ZEQStandIn which call a fault hits, they key CallCount, and
// two of them serve Lookups() as journal prefixes. A spelling that differs from the recorded name
// would make a prefix match nothing.
constexpr const char* kListEnvironments = "ZEQIPLMCompMetaDataService::ListEnvironments";
constexpr const char* kFindEnvironment = "ZEQIPLMCompMetaDataService::FindEnvironment";
constexpr const char* kGetEnvironment = "ZEQIPLMCompMetaDataService::GetEnvironment";
constexpr const char* kListModelers = "ZEQIPLMCompMetaDataService::ListModelers";

// Designated initializers would leave members without defaults unnamed,
// which the warning flags reject: small builders instead.
ZEQModelProvider Provider(const char* iName, bool iConnected = true) {
  ZEQModelProvider provider;
  provider.name = iName;
  provider.connected = iConnected;
  return provider;
}

ZEQModelEnvironment Environment(const char* iId, const char* iNLS, const char* iProvider) {
  ZEQModelEnvironment environment;
  environment.id = iId;
  environment.nls = iNLS;
  environment.provider = iProvider;
  return environment;
}

// iNth picks the call that the fault hits: 1 spoils the first one and lets later ones through. The
// default 0 spoils each matching call until ClearFaults, which CreateChildFailures relies on for
// its count of four lookups.
ZEQFault Fault(const char* iOperation, ZEQFault::Action iAction, HRESULT iHr = E_FAIL,
               int iNth = 0) {
  ZEQFault fault;
  fault.operation = iOperation;
  fault.action = iAction;
  fault.hr = iHr;
  fault.nth = iNth;
  return fault;
}

constexpr ZEQFault::Action kFail = ZEQFault::Action::Fail;
constexpr ZEQFault::Action kEmpty = ZEQFault::Action::Empty;

// Providers P (connected, the default), Q and Off (not connected); two
// environments in P, one in Q, one in Off.
ZEQModel ProviderModel() {
  // The order of the AddEnvironment calls matters. E1 must stay first because VisibilityModel and
  // TypeModel fill environments.front(), and the tests address E1 and E2 of provider P by the
  // one-based positions 1 and 2.
  ZEQModel model;
  model.connectedProvider = "P";
  model.AddProvider(Provider("P"));
  model.AddProvider(Provider("Q"));
  model.AddProvider(Provider("Off", false));
  model.AddEnvironment(Environment("E1", "Env One", "P"));
  model.AddEnvironment(Environment("E2", "Env Two", "P"));
  model.AddEnvironment(Environment("EQ", "Env Q", "Q"));
  model.AddEnvironment(Environment("EOff", "Env Off", "Off"));
  ZEQModelModeler modeler;
  modeler.id = "M";
  modeler.nls = "Modeler";
  model.AddModeler(modeler);
  return model;
}

ZEQImmEnvNode* NewRoot(const char* iName = "SEARCH", const char* iProvider = "") {
  // A null iName is passed on as a null pointer, which gives a root without a name rather than one
  // with an empty name. The string itself ends with this function, so the root cannot lean on its
  // address later. The caller owns the one reference returned and must call Release.
  ZEQString name(iName);
  auto* root = new ZEQImmEnvNode(iName ? &name : nullptr, nullptr, nullptr, 0, 0);
  root->SetProviderInContextName(iProvider);
  return root;
}

std::vector<std::string> Names(const ZEQListValZEQString& iList) {
  std::vector<std::string> out;
  for (const ZEQString& name : iList) out.push_back(name.Std());
  return out;
}

// A failed call, an empty list and a null list all come back as an empty vector, so a test that
// must tell them apart checks GetChildCount or the HRESULT as well.
std::vector<std::string> ChildNames(ZEQImmBaseNode* iNode) {
  ZEQListValZEQString* names = nullptr;
  if (iNode->GetChildNames(names) < 1 || !names) return {};
  return Names(*names);
}

// Journal entries of the environment lookups, in order.
std::vector<std::string> Lookups() {
  std::vector<std::string> out;
  for (const std::string& entry : ZEQStandIn::Journal()) {
    // rfind with position 0 is a starts-with test. What follows "::" is kept, so
    // "ZEQIPLMCompMetaDataService::FindEnvironment(EQ, Q)" becomes "FindEnvironment(EQ, Q)" and
    // the expected lists can stay short.
    if (entry.rfind(kFindEnvironment, 0) == 0 || entry.rfind(kGetEnvironment, 0) == 0) {
      out.push_back(entry.substr(entry.find("::") + 2));
    }
  }
  return out;
}

class EnvNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZEQStandIn::Reset();
    Install(ProviderModel());
  }
  // The live object count must be back at the value taken by Install, so a test that forgets a
  // Release, or a node that leaks a child or a service, fails here even when its own checks pass.
  void TearDown() override { EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), _Live); }

  // The order counts: the baseline is read after the model is in place, so objects made by the
  // installation are not taken for leaks, and the journal is switched on last. A test may call
  // this again for another model, but should hold no objects at that moment, since they would
  // become part of the new baseline.
  void Install(ZEQModel iModel) {
    ZEQStandIn::Install(std::move(iModel));
    _Live = ZEQBaseUnknown::LiveObjectCount();
    ZEQStandIn::SetJournal(true);
  }

 private:
  long _Live = 0;
};

TEST_F(EnvNodeTest, ListsEnvironmentsOnceWithTheirDisplayNames) {
  ZEQImmEnvNode* root = NewRoot();
  // The first build answers S_OK and the second one below S_FALSE, which is how a caller can tell
  // a fresh listing from one that was already there.
  EXPECT_EQ(root->BuildChildren(), S_OK);
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"E1", "E2"}));
  ZEQListValZEQUnicodeString* nls = nullptr;
  ASSERT_EQ(root->GetChildNLSNames(nls), 2);
  // The platform lists count from 1, so index 2 is the second environment, E2.
  EXPECT_EQ((*nls)[2].ConvertToChar().Std(), "Env Two");

  size_t calls = ZEQStandIn::Journal().size();
  EXPECT_EQ(root->BuildChildren(), S_FALSE);
  EXPECT_EQ(ZEQStandIn::Journal().size(), calls) << "a built root calls nothing";
  EXPECT_EQ(ZEQStandIn::CallCount(kFindEnvironment), 0) << "no environment node yet";
  root->Release();
}

TEST_F(EnvNodeTest, ProviderInContext) {
  struct Case {
    const char* provider;
    std::vector<std::string> environments;
    // Expected number of ZEQDWZAssert reports. Only the provider that is named but not connected
    // causes one, after which the root falls back to the connected provider P and lists E1 and E2.
    int abends;
    // A usable provider in context makes the question for the connected provider needless, hence 0
    // for Q. The empty name and the unconnected Off both need the answer once.
    int connectedProviderCalls;
  } cases[] = {
      {"", {"E1", "E2"}, 0, 1},
      {"Q", {"EQ"}, 0, 0},
      {"Off", {"E1", "E2"}, 1, 1},  // reported, then the connected provider's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.provider);
    ZEQStandIn::ClearJournal();
    // The assert counter is not restarted by ClearJournal, so the test compares the difference
    // across one case instead of the total.
    int abends = ZEQDWZAssert::CallCount();
    ZEQImmEnvNode* root = NewRoot("SEARCH", c.provider);
    // No BuildChildren call comes first: asking for the count lists the environments by itself.
    // ChildNames then reuses that listing, which keeps the connected provider calls at 1 for the
    // empty name.
    EXPECT_EQ(root->GetChildCount(), static_cast<int>(c.environments.size()));
    EXPECT_EQ(ChildNames(root), c.environments);
    EXPECT_EQ(ZEQDWZAssert::CallCount() - abends, c.abends);
    EXPECT_EQ(ZEQStandIn::CallCount("ZEQLRXNavConnectionServices::GetConnectedProvider"),
              c.connectedProviderCalls);
    root->Release();
  }
}

TEST_F(EnvNodeTest, RepositoryWithoutEnvironments) {
  ZEQModel model = ProviderModel();
  model.AddProvider(Provider("Empty"));
  model.connectedProvider = "Empty";
  // The second Install replaces the model from SetUp. "Empty" is a connected provider to which no
  // environment belongs, so the listing succeeds with nothing in it.
  Install(std::move(model));

  ZEQImmEnvNode* root = NewRoot();
  EXPECT_EQ(root->BuildChildren(), S_OK);
  // A count of 0 means listed and empty. An unlisted root answers -1, as WithoutMetadataService
  // shows, and the two must not be mixed up. Position 1 is then out of range, so nothing can
  // become current and no environment lookup is made.
  EXPECT_EQ(root->GetChildCount(), 0);
  EXPECT_EQ(root->SetCurrent(1), E_INVALIDARG);
  ZEQListPtrZEQBaseUnknown objects;
  ZEQListPtrZEQBaseUnknown* ioObjects = &objects;
  EXPECT_EQ(root->GetChildObjects(ioObjects), -1) << "no child collection";
  ZEQImmBaseNode* child = nullptr;
  EXPECT_EQ(root->GetCurrentChild(child), E_FAIL);
  EXPECT_EQ(Lookups().size(), 0u);
  root->Release();
}

TEST_F(EnvNodeTest, FailedListingIsTriedAgain) {
  // A code other than E_FAIL shows that BuildChildren hands on the listing's own result. HRESULT
  // is signed, hence the cast from the unsigned literal.
  const HRESULT kFault = static_cast<HRESULT>(0x80040123u);
  ZEQStandIn::AddFault(Fault(kListEnvironments, kFail, kFault, 1));
  ZEQImmEnvNode* root = NewRoot();

  EXPECT_EQ(root->BuildChildren(), kFault);
  ZEQListValZEQUnicodeString* nls = nullptr;
  // SetCurrent lists the children when that has not succeeded yet. The fault was for the first
  // call, so this second listing works, and the count of 2 below is the failed call plus this one.
  EXPECT_EQ(root->SetCurrent(1), S_OK) << "listed again";
  EXPECT_EQ(ZEQStandIn::CallCount(kListEnvironments), 2);
  EXPECT_EQ(root->GetChildNLSNames(nls), 2);
  root->Release();
}

TEST_F(EnvNodeTest, WithoutMetadataService) {
  struct Case {
    const char* what;
    // A case either changes the model it is given or adds a fault. It runs before Install, so the
    // second case depends on faults outliving the installation of a model.
    std::function<void(ZEQModel&)> setUp;
    HRESULT build;
  } cases[] = {
      {"no service", [](ZEQModel& ioModel) { ioModel.hasMetaDataService = false; }, S_OK},
      {"lookup fails",
       [](ZEQModel&) {
         ZEQStandIn::AddFault(
             Fault("ZEQPLMComponentServices::GetMetaDataService", kFail, E_NOTIMPL));
       },
       E_NOTIMPL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Faults stay in force until they are cleared, so each round starts by dropping those of the
    // round before.
    ZEQStandIn::ClearFaults();
    ZEQModel model = ProviderModel();
    c.setUp(model);
    Install(std::move(model));
    ZEQImmEnvNode* root = NewRoot();

    // Without a service the build answers S_OK although nothing was listed, while a failed service
    // lookup hands on its own code. The result alone therefore does not prove that the root is
    // built; the count of -1 below does.
    EXPECT_EQ(root->BuildChildren(), c.build);
    EXPECT_EQ(root->GetChildCount(), -1) << "stays unbuilt";
    ZEQImmBaseNode* child = nullptr;
    EXPECT_EQ(root->CreateChild(child), E_FAIL);
    ZEQListValZEQString modelers;
    EXPECT_EQ(root->GetModelers(modelers, 0), E_FAIL);
    root->Release();
  }
}

TEST_F(EnvNodeTest, EnvironmentLookupsInOrder) {
  struct Case {
    const char* provider;
    int environment;  // index among the provider's environments
    const char* name;
    std::vector<ZEQFault> faults;
    // With a provider in context the root tries Find and then Get with that provider, and after
    // that the same pair with a null provider, stopping at the first object it gets. Without a
    // provider it starts at the null pair, so the longest chain is two lookups instead of four.
    std::vector<std::string> lookups;
  } cases[] = {
      {"Q", 1, "EQ", {}, {"FindEnvironment(EQ, Q)"}},
      {"Q",
       1,
       "EQ",
       {Fault(kFindEnvironment, kEmpty, E_FAIL, 1), Fault(kGetEnvironment, kFail, E_FAIL, 1)},
       {"FindEnvironment(EQ, Q)", "GetEnvironment(EQ, Q)", "FindEnvironment(EQ, null)",
        "GetEnvironment(EQ, null)"}},
      {"", 2, "E2", {}, {"FindEnvironment(E2, null)"}},
      {"",
       2,
       "E2",
       {Fault(kFindEnvironment, kEmpty)},
       {"FindEnvironment(E2, null)", "GetEnvironment(E2, null)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.provider) + " " + std::to_string(c.faults.size()));
    ZEQStandIn::ClearFaults();
    ZEQImmEnvNode* root = NewRoot("SEARCH", c.provider);
    // The listing happens here, before the faults are added and the journal is cleared, so what is
    // recorded afterwards belongs to the creation of the child alone.
    ASSERT_EQ(root->SetCurrent(c.environment), S_OK);
    for (const ZEQFault& fault : c.faults) ZEQStandIn::AddFault(fault);
    ZEQStandIn::ClearJournal();

    ZEQImmBaseNode* child = nullptr;
    ASSERT_EQ(root->GetCurrentChild(child), S_OK);
    // In the second case the faults spoil just the first Find and the first Get, both made with
    // provider Q. The Find with a null provider is not faulted but still gives no environment, so
    // GetEnvironment(EQ, null) is the fourth lookup and the one that succeeds.
    EXPECT_EQ(Lookups(), c.lookups);
    EXPECT_STREQ(child->IsA(), "ZEQImmDomainNode");
    EXPECT_EQ(child->GetParent(), root);
    ZEQString* name = nullptr;
    ASSERT_EQ(root->GetCurrentChildName(name), S_OK);
    EXPECT_EQ(*name, c.name);

    ZEQImmBaseNode* again = nullptr;
    ASSERT_EQ(root->GetCurrentChild(again), S_OK);
    // The created node is kept in its slot. A second access must return the same pointer without a
    // new lookup.
    EXPECT_EQ(again, child);
    EXPECT_EQ(Lookups().size(), c.lookups.size()) << "created once";
    root->Release();
  }
}

TEST_F(EnvNodeTest, CreateChildFailures) {
  ZEQImmEnvNode* root = NewRoot();
  ZEQImmBaseNode* child = nullptr;
  EXPECT_EQ(root->CreateChild(child), E_FAIL) << "not listed, nothing current";
  ASSERT_EQ(root->SetCurrent(1), S_OK);
  // CreateChild wants a null pointer to fill. A pointer that already holds something is refused
  // and left as it was, so the caller does not lose the object behind it.
  ZEQImmBaseNode* held = root;
  EXPECT_EQ(root->CreateChild(held), E_INVALIDARG);
  EXPECT_EQ(held, root);

  // No environment object for the name: the slot stays empty and the next
  // access looks again.
  ZEQStandIn::AddFault(Fault(kFindEnvironment, kEmpty));
  ZEQStandIn::AddFault(Fault(kGetEnvironment, kFail, E_FAIL, 1));
  ZEQStandIn::ClearJournal();
  EXPECT_EQ(root->GetCurrentChild(child), E_FAIL);
  EXPECT_EQ(child, nullptr);
  EXPECT_EQ(root->GetCurrentChild(child), S_OK);
  // Four lookups come from two accesses of two. The first access has Find empty and Get failing;
  // the second has Find empty again, because that fault has no call number, and Get succeeding.
  EXPECT_EQ(Lookups().size(), 4u);
  root->Release();
}

TEST_F(EnvNodeTest, CoreTypesDefaultList) {
  const std::vector<std::string> six = {"PLMCoreReference", "PLMCoreRepReference",
                                        "PLMCoreInstance",  "PLMCoreRepInstance",
                                        "PLMPort",          "PLMConnection"};
  std::vector<std::string> eight = six;
  eight.push_back("BusinessType");
  eight.push_back("RelationType");
  struct Case {
    // The flag for the first and the second GetCoreTypes call. A flag other than 0 asks for the
    // two generic types as well.
    unsigned char first, second;
    std::vector<std::string> firstList, secondList;
  } cases[] = {
      {0, 0, six, six},
      {0, 1, six, eight},    // generic types added to the copy, without duplicates
      {1, 0, eight, eight},  // stored with the generic types (intended)
      {1, 1, eight, eight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + std::to_string(c.second));
    ZEQImmEnvNode* root = NewRoot();
    ZEQListValZEQString list;
    // An entry from before must be gone after the call: GetCoreTypes replaces the caller's list
    // and does not append to it.
    list.Append("stale");
    EXPECT_EQ(root->GetCoreTypes(list, c.first), S_OK);
    EXPECT_EQ(Names(list), c.firstList);
    EXPECT_EQ(root->GetCoreTypes(list, c.second), S_OK);
    EXPECT_EQ(Names(list), c.secondList);
    // The third call, with flag 0, shows what the root has stored. After a first call with 0 that
    // is the six names, even if the second call returned eight, because the extra two went into
    // the caller's copy. After a first call with 1 the stored list has eight, and flag 0 no longer
    // takes them away.
    EXPECT_EQ(root->GetCoreTypes(list, 0), S_OK);
    EXPECT_EQ(Names(list), c.first ? eight : six);
    root->Release();
  }
  // The journal has been running since SetUp and is not cleared in the loop, so this covers the
  // four roots together: the default core types come from no platform call.
  EXPECT_EQ(ZEQStandIn::Journal().size(), 0u);
}

TEST_F(EnvNodeTest, ModelersFromThePlatform) {
  ZEQImmEnvNode* root = NewRoot();
  ZEQListValZEQString modelers;
  // A second argument of 1 restricts the call to a list the root already holds, so a new root
  // fails without asking the platform. With 0 the platform is asked, and its answer is kept for
  // later calls of both kinds.
  EXPECT_EQ(root->GetModelers(modelers, 1), E_FAIL);
  EXPECT_EQ(ZEQStandIn::Journal().size(), 0u) << "only a list that is set";

  EXPECT_EQ(root->GetModelers(modelers, 0), S_OK);
  EXPECT_EQ(Names(modelers), (std::vector<std::string>{"M"}));
  ZEQListValZEQString again;
  EXPECT_EQ(root->GetModelers(again, 1), S_OK);
  EXPECT_EQ(Names(again), (std::vector<std::string>{"M"}));
  EXPECT_EQ(ZEQStandIn::CallCount(kListModelers), 1);
  root->Release();

  // An empty answer is not kept: the next call asks again.
  ZEQStandIn::AddFault(Fault(kListModelers, kEmpty, E_FAIL, 1));
  ZEQStandIn::ClearJournal();
  root = NewRoot();
  EXPECT_EQ(root->GetModelers(modelers, 0), E_FAIL);
  EXPECT_EQ(root->GetModelers(modelers, 1), E_FAIL);
  EXPECT_EQ(root->GetModelers(modelers, 0), S_OK);
  // The two calls are the emptied one and the last one. The call with flag 1 between them did not
  // ask, and the earlier call for the first root was dropped by ClearJournal.
  EXPECT_EQ(ZEQStandIn::CallCount(kListModelers), 2);
  root->Release();
}

TEST_F(EnvNodeTest, ListSettersReplaceAndClear) {
  ZEQListValZEQString first;
  first.Append("M1");
  ZEQListValZEQString second;
  second.Append("M1");
  second.Append("M2");
  ZEQRawCollint firstInts;
  firstInts.Append(0);
  ZEQRawCollint secondInts;
  secondInts.Append(3);

  struct Case {
    const char* what;
    std::function<HRESULT(ZEQImmEnvNode*, bool)> set;  // false: the first list
    // Reads the list back through the matching getter, to show that the setter stored the second
    // list although it returned E_FAIL.
    std::function<bool(ZEQImmEnvNode*)> holdsSecond;
  } cases[] = {
      {"core types",
       [&](ZEQImmEnvNode* iRoot, bool iSecond) {
         return iRoot->SetCoreTypes(iSecond ? second : first);
       },
       [&](ZEQImmEnvNode* iRoot) {
         ZEQListValZEQString list;
         iRoot->GetCoreTypes(list, 0);
         return list == second;
       }},
      {"modelers",
       [&](ZEQImmEnvNode* iRoot, bool iSecond) {
         return iRoot->SetModelers(iSecond ? second : first);
       },
       [&](ZEQImmEnvNode* iRoot) {
         ZEQListValZEQString list;
         // The flag 1 matters here: with 0 a missing list would be fetched from the platform, and
         // the check would no longer look at just what the setter stored.
         iRoot->GetModelers(list, 1);
         return list == second;
       }},
      {"default core types for customized types",
       [&](ZEQImmEnvNode* iRoot, bool iSecond) {
         return iRoot->SetDefaultCoreTypesForCusto(iSecond ? secondInts : firstInts);
       },
       [&](ZEQImmEnvNode* iRoot) {
         // The presence test has to come first, because the next operand dereferences the pointer
         // that GetDefaultCoreTypesForCusto returns.
         return iRoot->HasDefaultCoreTypesForCusto() &&
                *iRoot->GetDefaultCoreTypesForCusto() == secondInts;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZEQStandIn::ClearJournal();
    ZEQImmEnvNode* root = NewRoot();
    ASSERT_EQ(root->SetCurrent(2), S_OK);

    // The setters answer in four steps: a first list gives S_OK, an equal list S_FALSE, a
    // different list E_FAIL, and that new list once more S_FALSE. Replacing a list clears the
    // children, while setting the first one does not, so position 2 is still current after two
    // calls.
    EXPECT_EQ(c.set(root, false), S_OK);
    EXPECT_EQ(c.set(root, false), S_FALSE);
    EXPECT_EQ(root->GetCurrent(), 2) << "nothing cleared yet";
    EXPECT_EQ(c.set(root, true), E_FAIL);
    EXPECT_TRUE(c.holdsSecond(root)) << "the new list is in force";
    EXPECT_EQ(root->GetCurrent(), -1) << "the tree below the root is cleared";
    EXPECT_EQ(root->GetChildCount(), 2);
    // One listing was made by SetCurrent and one by GetChildCount after the replaced list had
    // cleared the children.
    EXPECT_EQ(ZEQStandIn::CallCount(kListEnvironments), 2);
    EXPECT_EQ(c.set(root, true), S_FALSE);
    root->Release();
  }
}

TEST_F(EnvNodeTest, AddTypesWithoutEnvironment) {
  ZEQModel model = ProviderModel();
  model.AddProvider(Provider("Empty"));
  model.connectedProvider = "Empty";
  Install(std::move(model));
  ZEQImmEnvNode* root = NewRoot();
  ZEQListValZEQString list;

  // An empty list fails and leaves the root unrestricted: there are no explicit types to return
  // and the stage stays 0. The first names that are really added move the stage to 1.
  EXPECT_EQ(root->AddTypes(ZEQListValZEQString()), E_FAIL);
  EXPECT_EQ(root->GetTypes(list), E_FAIL);
  EXPECT_EQ(root->GetZorbelStage(), 0);

  ZEQListValZEQString twice;
  twice.Append("A");
  twice.Append("A");
  // Names are compared with the list as it stood before the call, not with names added during it.
  // That is why "A" given twice in one call is stored twice, while "A" in a later call is
  // recognized as known.
  EXPECT_EQ(root->AddTypes(twice), S_OK) << "no environment: the result so far";
  EXPECT_EQ(root->GetTypes(list), S_OK);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "A"})) << "compared with the snapshot";
  EXPECT_EQ(root->GetZorbelStage(), 1);

  ZEQListValZEQString known;
  known.Append("A");
  EXPECT_EQ(root->AddTypes(known), S_FALSE);
  known.Append("B");
  EXPECT_EQ(root->AddTypes(known), S_OK);
  // The result follows the last name, even when an earlier one was added.
  known.RemoveAll();
  known.Append("C");
  known.Append("A");
  // C is added and A is already known. The last name gives S_FALSE, so this result does not mean
  // that the list is unchanged, as the stored A, A, B, C shows.
  EXPECT_EQ(root->AddTypes(known), S_FALSE);
  EXPECT_EQ(root->GetTypes(list), S_OK);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "A", "B", "C"}));
  root->Release();
}

TEST_F(EnvNodeTest, ZorbelStageAndProvider) {
  ZEQString name("SEARCH");
  // The last two constructor arguments show up in GetZorbelStage and IsDeploymentExtSupported.
  // NewRoot passes 0 for both, so this test builds its root directly.
  auto* zorbel = new ZEQImmEnvNode(&name, nullptr, nullptr, 1, 1);
  EXPECT_EQ(zorbel->GetZorbelStage(), 1);
  EXPECT_EQ(zorbel->IsDeploymentExtSupported(), 1);
  EXPECT_FALSE(zorbel->HasDefaultCoreTypesForCusto());
  zorbel->SetProviderInContextName("Q");
  ZEQString provider;
  zorbel->GetProviderInContextName(provider);
  EXPECT_EQ(provider, "Q");
  EXPECT_STREQ(zorbel->IsA(), "ZEQImmEnvNode");
  EXPECT_TRUE(zorbel->IsAKindOf("ZEQImmBaseNode"));
  EXPECT_FALSE(zorbel->IsAKindOf("ZEQImmTypeNode"));
  zorbel->Release();
}

// Types for the visibility check: T<i> of modeler M<i>, in environment E1.
struct TypeRow {
  const char* id;
  // Checked against the default core types of the root. The rows use -1 for a type whose core type
  // cannot be obtained, which makes the core type call fail.
  int coreType;
  int visible;
};

ZEQModel VisibilityModel(const std::vector<TypeRow>& iTypes, const std::string& iCatalogDir) {
  ZEQModel model = ProviderModel();
  if (!iCatalogDir.empty()) model.visibilityDirectories = {iCatalogDir};
  // This is E1, the environment in which TakeType looks the types up.
  ZEQModelEnvironment& environment = model.environments.front();
  for (const TypeRow& row : iTypes) {
    ZEQModelType& type = model.AddType(ZEQModelType());
    type.id = row.id;
    // A modeler of its own for each type keeps the rows apart: T1 is the single usable type of
    // MT1, and a catalog written for MT1 cannot affect T2.
    type.modeler = std::string("M") + row.id;
    type.core = "PLMCoreReference";
    type.coreType = row.coreType;
    type.visible = row.visible;
    environment.usableTypes[{type.modeler, type.core}] = {type.id};
  }
  return model;
}

// The stand-in's type iId (modeler "M" + iId), with one reference.
ZEQPLMType* TakeType(const std::string& iId) {
  ZEQIPLMCompMetaDataService* service = nullptr;
  if (FAILED(ZEQPLMComponentServices::GetMetaDataService(service)) || !service) return nullptr;
  ZEQPLMEnvironment* environment = nullptr;
  service->FindEnvironment("E1", environment, ZEQPLMRepositoryName(nullptr));
  service->Release();
  if (!environment) return nullptr;
  ZEQListPtrZEQPLMType types;
  environment->GetUsableTypes(ZEQString("M" + iId), "PLMCoreReference", types);
  environment->Release();
  // The list holds a reference for each type. Those from the second on are given back, and the
  // first one passes to the caller, who must release it. An empty list gives null.
  for (int i = 2; i <= types.Size(); ++i) types[i]->Release();
  return types.Size() > 0 ? types[1] : nullptr;
}

ZEQRawCollint Ints(std::initializer_list<int> iValues) {
  ZEQRawCollint list;
  for (int value : iValues) list.Append(value);
  return list;
}

TEST_F(EnvNodeTest, EveryTypeIsVisibleWithoutDefaultCoreTypes) {
  Install(VisibilityModel({{"T1", 0, 1}}, ""));
  ZEQPLMType* type = TakeType("T1");
  ASSERT_NE(type, nullptr);
  ZEQImmEnvNode* root = NewRoot();

  // The start value is the opposite of the expected one, so the 1 below must have been written by
  // the call.
  unsigned char visible = 0;
  ZEQStandIn::ClearJournal();
  EXPECT_EQ(root->IsTypeVisible(type, visible), S_OK);
  EXPECT_EQ(visible, 1);
  EXPECT_EQ(ZEQStandIn::Journal().size(), 0u) << "nothing is asked";

  for (bool withDefaults : {false, true}) {
    if (withDefaults) root->SetDefaultCoreTypesForCusto(Ints({0}));
    // A null type is refused with and without default core types, and the caller's flag must keep
    // its 0. Without defaults a visible answer would be the easy mistake, since that path accepts
    // a type without looking at it.
    visible = 0;
    EXPECT_EQ(root->IsTypeVisible(nullptr, visible), E_INVALIDARG);
    EXPECT_EQ(visible, 0);
  }
  type->Release();
  root->Release();
}

TEST_F(EnvNodeTest, CoreTypeDecidesWhenNoCatalogAnswers) {
  struct Case {
    const char* type;
    std::initializer_list<int> defaults;
    // The value in the caller's flag before the call. It matters where the core type is not
    // available, because the flag is then left alone and the caller's own default decides.
    unsigned char preset;
    unsigned char visible;
    HRESULT hr;  // E_FAIL stands for any failure
  } cases[] = {
      {"T1", {5, 0}, 0, 1, S_FALSE},  // core type listed
      {"T1", {3}, 1, 0, S_OK},        // not listed: the core type call's result
      {"T2", {0}, 1, 1, E_FAIL},      // no core type: the preset stands
      {"T2", {0}, 0, 0, E_FAIL},
      {"T3", {0}, 1, 1, E_FAIL},  // hidden type, but the setting is off
  };
  // The empty directory name leaves the model without a visibility catalog, so the decision falls
  // to the core type. T1 has core type 0: it is found in {5, 0} and becomes visible, and is
  // missing from {3} and becomes hidden.
  Install(VisibilityModel({{"T1", 0, 1}, {"T2", -1, 1}, {"T3", -1, 0}}, ""));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " preset " + std::to_string(c.preset));
    ZEQPLMType* type = TakeType(c.type);
    ASSERT_NE(type, nullptr);
    ZEQImmEnvNode* root = NewRoot();
    ASSERT_EQ(root->SetDefaultCoreTypesForCusto(ZEQRawCollint(Ints(c.defaults))), S_OK);

    unsigned char visible = c.preset;
    HRESULT hr = root->IsTypeVisible(type, visible);
    EXPECT_EQ(visible, c.visible);
    if (c.hr == E_FAIL) {
      EXPECT_LT(hr, 0);
    } else {
      EXPECT_EQ(hr, c.hr);
    }
    type->Release();
    root->Release();
  }
}

TEST_F(EnvNodeTest, WithEnv_ExplicitExtensionVisibilityHidesTypesWithoutCoreType) {
  // The body runs where InChildWithEnv returns true, with the variable in place. Otherwise the
  // test ends here without checking anything.
  if (!zeqtest::InChildWithEnv({{"PLMSearch_ExplicitExtensionVisibility", ""}})) return;
  Install(VisibilityModel({{"T2", -1, 1}, {"T3", -1, 0}}, ""));
  struct Case {
    const char* type;
    unsigned char visible;
    bool hidden;
  } cases[] = {{"T3", 0, true}, {"T2", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ZEQPLMType* type = TakeType(c.type);
    ASSERT_NE(type, nullptr);
    ZEQImmEnvNode* root = NewRoot();
    root->SetDefaultCoreTypesForCusto(Ints({0}));
    // Both types start as visible. T3 has no core type and is marked not visible, so it turns to 0
    // with S_FALSE; T2 also lacks a core type but is marked visible, so its preset stands and the
    // failed core type call is returned.
    unsigned char visible = 1;
    HRESULT hr = root->IsTypeVisible(type, visible);
    EXPECT_EQ(visible, c.visible);
    if (c.hidden) {
      EXPECT_EQ(hr, S_FALSE);
    } else {
      EXPECT_LT(hr, 0);
    }
    type->Release();
    root->Release();
  }
}

TEST_F(EnvNodeTest, QueryFlagFollowsTheRootName) {
  zeqtest::TempDir dir;
  struct Case {
    const char* type;
    // The exact name "FILTER" makes the filterable flag count; the other roots here go by the
    // queriable flag. The comparison is case-sensitive: "filter" with "filterable only" is hidden,
    // just like "SEARCH" with that value.
    const char* root;  // null: a root without name
    const char* value;
    unsigned char visible;
  } cases[] = {
      {"T1", "FILTER", "queriable only", 0}, {"T2", "FILTER", "filterable only", 1},
      {"T3", "SEARCH", "queriable only", 1}, {"T4", "SEARCH", "filterable only", 0},
      {"T5", nullptr, "queriable only", 1},  {"T6", "filter", "filterable only", 0},
  };
  std::vector<TypeRow> rows;
  for (const Case& c : cases) {
    rows.push_back({c.type, 0, 1});
    std::string modeler = std::string("M") + c.type;
    // The catalog is named after the modeler and its key adds the core type, so T1 is described by
    // "PLMVisibility_MT1" under "MT1.PLMCoreReference". The files are written before the model
    // that points to their directory is installed.
    zeqtest::WriteCatalog(dir.Path(), "PLMVisibility_" + modeler,
                          {{modeler + ".PLMCoreReference", c.value}});
  }
  Install(VisibilityModel(rows, dir.Path()));

  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.root ? c.root : "<none>") + " " + c.value);
    ZEQPLMType* type = TakeType(c.type);
    ASSERT_NE(type, nullptr);
    ZEQImmEnvNode* root = NewRoot(c.root);
    // Default core types that would hide the type: only the catalog decides.
    root->SetDefaultCoreTypesForCusto(Ints({3}));
    ZEQStandIn::ClearJournal();
    // Starting from the opposite value proves that the catalog's answer was written and not just
    // left standing.
    unsigned char visible = c.visible ? 0 : 1;
    EXPECT_EQ(root->IsTypeVisible(type, visible), S_OK);
    EXPECT_EQ(visible, c.visible);
    EXPECT_EQ(ZEQStandIn::CallCount("ZEQPLMType::GetCoreType"), 0);
    type->Release();
    root->Release();
  }
}

// The names of a type whose identifier cannot give them are never those of
// the type checked before it: the check falls back to the core type.
TEST_F(EnvNodeTest, TypeWhoseNamesFailFallsBackToItsCoreType) {
  zeqtest::TempDir dir;
  zeqtest::WriteCatalog(dir.Path(), "PLMVisibility_MT1", {{"MT1.PLMCoreReference", "queriable"}});
  ZEQModel model = VisibilityModel({{"T1", 3, 1}, {"T2", 3, 1}}, dir.Path());
  model.types[1].typeIdNamesFail = true;
  Install(std::move(model));
  ZEQImmEnvNode* root = NewRoot();
  root->SetDefaultCoreTypesForCusto(Ints({0}));

  ZEQPLMType* shown = TakeType("T1");
  ZEQPLMType* failing = TakeType("T2");
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(failing, nullptr);
  unsigned char visible = 0;
  EXPECT_EQ(root->IsTypeVisible(shown, visible), S_OK);
  EXPECT_EQ(visible, 1);

  ZEQStandIn::ClearJournal();
  visible = 1;
  EXPECT_EQ(root->IsTypeVisible(failing, visible), S_OK);  // GetCoreType's result
  EXPECT_EQ(visible, 0) << "core type 3 is not among the defaults";
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQPLMType::GetCoreType"), 1);
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQRscCatalog::LoadRscCatalog"), 0);
  failing->Release();
  shown->Release();
  root->Release();
}

// E1 lists T1 and T2 through modeler M; both are also dictionary types.
ZEQModel TypeModel() {
  ZEQModel model = ProviderModel();
  for (const char* id : {"T1", "T2"}) {
    ZEQModelType& type = model.AddType(ZEQModelType());
    type.id = id;
    type.modeler = "M";
    type.core = "PLMCoreReference";
    type.coreType = 0;
    // The type and the dictionary type name each other, so T2 can be found from either side when
    // the root restricts the listing to explicit types.
    type.dictType = id;
    ZEQModelDictType& dictType = model.AddDictType(ZEQModelDictType());
    dictType.name = id;
    dictType.plmType = id;
  }
  model.environments.front().usableTypes[{"M", "PLMCoreReference"}] = {"T1", "T2"};
  return model;
}

ZEQListValZEQString List(std::initializer_list<const char*> iNames) {
  ZEQListValZEQString list;
  for (const char* name : iNames) list.Append(name);
  return list;
}

TEST_F(EnvNodeTest, AddTypesRelistsTheCurrentEnvironment) {
  Install(TypeModel());
  ZEQImmEnvNode* root = NewRoot();
  ZEQImmBaseNode* environment = nullptr;
  ASSERT_EQ(root->SetCurrent(1), S_OK);
  ASSERT_EQ(root->GetCurrentChild(environment), S_OK);
  ASSERT_EQ(environment->SetCurrentByName("T1"), S_OK);
  ZEQString name;
  EXPECT_EQ(root->GetCurrentDctTypeName(name), E_FAIL) << "T1 is no explicit type";

  EXPECT_EQ(root->AddTypes(List({"T2"})), S_OK);
  // The environment offers T1 and T2, but after AddTypes the child node lists just the explicit
  // type T2. T1, current until then, drops out, and T2 at position 1 takes its place.
  EXPECT_EQ(ChildNames(environment), (std::vector<std::string>{"T2"})) << "listed again";
  EXPECT_EQ(environment->GetCurrent(), 1) << "the last name is made current";
  EXPECT_EQ(root->GetCurrentDctTypeName(name), S_OK);
  EXPECT_EQ(name, "T2");

  ZEQStandIn::ClearJournal();
  EXPECT_EQ(root->AddTypes(List({"T2"})), S_FALSE);
  EXPECT_EQ(ZEQStandIn::Journal().size(), 0u) << "nothing added, nothing relisted";

  // A last name that the environment does not list.
  EXPECT_EQ(root->AddTypes(List({"T1", "T9"})), E_FAIL);
  // T1 is added and the listing follows the order of the explicit types, T2 before T1, not the
  // environment's own order. T9 is stored nowhere in the environment, so selecting the last name
  // fails and leaves no current type, while the root keeps its current environment.
  EXPECT_EQ(ChildNames(environment), (std::vector<std::string>{"T2", "T1"}));
  EXPECT_EQ(environment->GetCurrent(), -1);
  EXPECT_EQ(root->GetCurrent(), 1);
  root->Release();
}

}  // namespace
