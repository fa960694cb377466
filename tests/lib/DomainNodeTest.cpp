// Environment nodes: their platform object and both type listings, driven
// from a root node over a small stand-in model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ZEQLRXNavMetadataServices.h"
#include "ZEQModel.h"
#include "ZEQPLMCoreType.h"
#include "ZEQPLMEnvironment.h"
#include "ZEQStandIn.h"
#include "nodes/ZEQImmDomainNode.h"
#include "nodes/ZEQImmEnvNode.h"
#include "support/ZEQTestSupport.h"

// Tests which types an environment node lists, in what order and after which service calls. A test
// adjusts the model, calls Root to install it and make the root node, sets options on the root,
// and then fetches an environment node whose listing is read as names and compared with the
// journal. Without explicit types, typing mode 0 leads to the classic listing by modeler and core
// type; mode 1 or explicit types lead to the dictionary listing. The class here lets the sorting
// tests hand a list of their own to the node's SortByPreferredTypes.
class ZEQImmDomainNodeAccess {
 public:
  static void SortByPreferredTypes(ZEQImmDomainNode& iNode, ZEQListValZEQIType_var& ioTypes) {
    iNode.SortByPreferredTypes(ioTypes);
  }
};

namespace {

constexpr const char* kGetUsableTypes = "ZEQPLMEnvironment::GetUsableTypes";
constexpr const char* kGetTypesFromModeler = "ZEQLRXNavMetadataServices::GetTypesFromModeler";
constexpr const char* kGetPLMTypeFromDctType = "ZEQLRXNavMetadataServices::GetPLMTypeFromDctType";

std::vector<std::string> Names(const ZEQListValZEQString& iList) {
  std::vector<std::string> names;
  for (const ZEQString& name : iList) names.push_back(name.Std());
  return names;
}

std::vector<std::string> TypeNames(const ZEQListValZEQIType_var& iTypes) {
  std::vector<std::string> names;
  for (const ZEQIType_var& type : iTypes) {
    // A null handle still yields an entry, so positions in the result match positions in the
    // handle list.
    names.push_back(type ? type->GetTypeName().ConvertToChar().Std() : "<null>");
  }
  return names;
}

// The journal entries of one operation.
std::vector<std::string> Calls(const std::string& iOperation) {
  std::vector<std::string> calls;
  for (const std::string& entry : ZEQStandIn::Journal()) {
    // A match at position 0 is a prefix test, and the added parenthesis keeps an operation whose
    // name merely begins with iOperation from being counted.
    if (entry.rfind(iOperation + "(", 0) == 0) calls.push_back(entry);
  }
  return calls;
}

// A fault failing calls of iOperation with iHr (every call, or the iNth).
ZEQFault Failing(const std::string& iOperation, HRESULT iHr, int iNth = 0) {
  ZEQFault fault;
  fault.operation = iOperation;
  fault.action = ZEQFault::Action::Fail;
  fault.hr = iHr;
  fault.nth = iNth;
  return fault;
}

// iCoreType is set apart from iCore, so a type can name a core type and still have the number -1,
// as U does in the classic model.
ZEQModelType PlmType(const std::string& iId, const std::string& iModeler, const std::string& iCore,
                     int iCoreType, const std::string& iDictType = "") {
  ZEQModelType type;
  type.id = iId;
  type.modeler = iModeler;
  type.core = iCore;
  type.coreType = iCoreType;
  type.nls = iId + " type";
  type.dictType = iDictType;
  return type;
}

// An empty iParent makes a type that is a sort of nothing else, and an empty iPackage one that
// belongs to no package.
ZEQModelDictType DictType(const std::string& iName, const std::string& iParent,
                          const std::string& iPackage, const std::string& iPlmType) {
  ZEQModelDictType type;
  type.name = iName;
  type.parent = iParent;
  type.package = iPackage;
  type.plmType = iPlmType;
  return type;
}

// Two environments over modelers M1 and M2. E1 can use both (listed M1, M2),
// E2 only a modeler that the repository does not list.
ZEQModel ClassicModel() {
  // The usable types are set per modeler and core type pair and need not agree with the type's own
  // fields: B is declared under M2 as an instance, yet E1 offers it as a reference.
  ZEQModel model = zeqtest::ConnectedModel();
  for (const char* id : {"M1", "M2"}) {
    ZEQModelModeler modeler;
    modeler.id = id;
    model.AddModeler(modeler);
  }
  model.AddType(PlmType("A", "M1", "PLMCoreReference", 0));
  model.AddType(PlmType("B", "M2", "PLMCoreInstance", 1));
  model.AddType(PlmType("U", "M1", "PLMCoreReference", -1));  // no core type
  model.AddType(PlmType("W", "M1", "PLMCoreInstance", 1));

  ZEQModelEnvironment e1;
  e1.id = "E1";
  e1.nls = "Env one";
  e1.provider = "Repo";
  e1.usableModelers = {"M1", "M2"};
  e1.usableTypes[{"M1", "PLMCoreReference"}] = {"A"};
  e1.usableTypes[{"M2", "PLMCoreReference"}] = {"B"};
  // A is entered under a second pair on purpose, so that the classic listing meets it twice.
  e1.usableTypes[{"M2", "PLMCoreInstance"}] = {"A"};
  model.AddEnvironment(e1);

  ZEQModelEnvironment e2;
  e2.id = "E2";
  e2.nls = "Env two";
  e2.provider = "Repo";
  // MX is not among the model's modelers, so E2 shares none with the root, although its usable
  // types are keyed by M1 and M2.
  e2.usableModelers = {"MX"};
  e2.usableTypes[{"M1", "PLMCoreReference"}] = {"A"};
  e2.usableTypes[{"M2", "PLMCoreInstance"}] = {"B"};
  model.AddEnvironment(e2);
  return model;
}

// Dictionary types in packages P1 and P2 over the classic model, each
// mapped to a platform type of its own.
ZEQModel DictionaryModel() {
  ZEQModel model = ClassicModel();
  // These five have neither package nor platform type. They are there as parents, for the test of
  // whether a type is a sort of a core or generic type.
  for (const char* top :
       {"PLMCoreReference", "PLMCoreInstance", "PLMPort", "BusinessType", "RelationType"}) {
    model.AddDictType(DictType(top, "", "", ""));
  }
  model.AddDictType(DictType("PartA", "PLMCoreReference", "P1", "TA"));
  model.AddDictType(DictType("Doc", "BusinessType", "P2", "TD"));
  model.AddDictType(DictType("Link", "RelationType", "P1", "TL"));
  // Loose has no parent, so the default listing drops it. LooseSub has no package and is reached
  // through Loose or by its own name.
  model.AddDictType(DictType("Loose", "", "P2", "TX")).custoSubTypes = {"LooseSub"};
  model.AddDictType(DictType("LooseSub", "Loose", "", "TXS"));
  model.AddDictType(DictType("PortX", "PLMPort", "P2", "TP"));
  model.AddDictType(DictType("Twin", "PLMCoreInstance", "", "TA"));  // same PLM type as PartA
  model.AddType(PlmType("TA", "M1", "PLMCoreReference", 0, "PartA"));
  model.AddType(PlmType("TD", "M1", "PLMCoreReference", 0, "Doc"));
  model.AddType(PlmType("TL", "M1", "PLMConnection", 4, "Link"));
  model.AddType(PlmType("TX", "M1", "PLMCoreReference", 0, "Loose"));
  model.AddType(PlmType("TXS", "M1", "PLMCoreReference", 0, "LooseSub"));
  model.AddType(PlmType("TP", "M1", "PLMPort", 5, "PortX"));
  model.packages = {"P1", "P2"};
  return model;
}

class DomainNodeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The root is released before the count is compared, as it and the nodes it holds are live
    // objects too.
    if (_pRoot) _pRoot->Release();
    _pRoot = nullptr;
    // Without a call to Root there is no starting count to compare with.
    if (_Installed) {
      EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), _LiveAtStart);
    }
    ZEQStandIn::Reset();
    // The variable belongs to the process, so it would otherwise still be set for the tests that
    // follow.
    unsetenv("SEARCH_INSTANCE");
  }

  // Installs _Model and makes the root; iZorbel is the typing mode the root
  // saw at construction.
  ZEQImmEnvNode& Root(int iZorbel = 0) {
    // The model has to be complete at this point, which is why the tests change _Model first and
    // call Root afterwards.
    ZEQStandIn::Install(_Model);
    ZEQStandIn::SetJournal(true);
    _Installed = true;
    // Taken before the root is made, so the root and what it creates have to be gone by the end of
    // the test.
    _LiveAtStart = ZEQBaseUnknown::LiveObjectCount();
    ZEQString name("Screen");
    _pRoot = new ZEQImmEnvNode(&name, nullptr, nullptr, iZorbel, 0);
    return *_pRoot;
  }

  // The environment node at iIndex, created by the root.
  ZEQImmDomainNode& Environment(int iIndex = 1) {
    // iIndex counts from 1 in the order of the model's environments, so 1 is E1 and 2 is E2. Root
    // must have been called before.
    EXPECT_GE(_pRoot->SetCurrent(iIndex), 0);
    ZEQImmBaseNode* child = nullptr;
    EXPECT_EQ(_pRoot->GetCurrentChild(child), S_OK);
    auto* environment = dynamic_cast<ZEQImmDomainNode*>(child);
    EXPECT_NE(environment, nullptr);
    return *environment;
  }

  // A root-owned environment node without a platform environment.
  ZEQImmDomainNode& DetachedEnvironment() {
    // Needs Root first, as the node takes _pRoot as its parent. TearDown does not release this
    // node, so a test that calls this ends with ReleaseDetached; otherwise the live object count
    // would not match.
    _pDetached = new ZEQImmDomainNode(nullptr, _pRoot);
    return *_pDetached;
  }

  static std::vector<std::string> ChildNames(ZEQImmBaseNode& iNode) {
    ZEQListValZEQString* names = nullptr;
    // Asking for names also lists a node that is not listed yet, so tests may skip BuildChildren.
    // A failed listing and an empty one both come back as an empty vector.
    if (iNode.GetChildNames(names) <= 0 || !names) return {};
    return Names(*names);
  }

  void ReleaseDetached() {
    if (_pDetached) _pDetached->Release();
    _pDetached = nullptr;
  }

  ZEQModel _Model = ClassicModel();
  ZEQImmEnvNode* _pRoot = nullptr;
  ZEQImmDomainNode* _pDetached = nullptr;
  long _LiveAtStart = 0;
  bool _Installed = false;
};

// --- The node itself -------------------------------------------------------

TEST_F(DomainNodeTest, GetObjectHandsOutTheEnvironmentWithAReference) {
  Root();
  ZEQImmDomainNode& environment = Environment(2);
  EXPECT_EQ(*environment.GetName(), "E2");

  ZEQBaseUnknown* object = nullptr;
  ASSERT_EQ(environment.GetObject(object), S_OK);
  auto* plmEnvironment = dynamic_cast<ZEQPLMEnvironment*>(object);
  ASSERT_NE(plmEnvironment, nullptr);
  ZEQString id;
  plmEnvironment->GetId(id);
  EXPECT_EQ(id, "E2");
  // The caller's reference is its own: releasing it leaves the node's.
  object->Release();
  // This second request succeeds only because the node still holds the environment after the
  // caller's release.
  EXPECT_EQ(environment.GetObject(object), S_OK);
  object->Release();

  ZEQImmDomainNode& detached = DetachedEnvironment();
  object = nullptr;
  EXPECT_EQ(detached.GetObject(object), E_FAIL);
  EXPECT_EQ(object, nullptr);
  ReleaseDetached();
}

TEST_F(DomainNodeTest, CreateChildNeverCreates) {
  Root();
  ZEQImmDomainNode& environment = Environment();
  ZEQImmBaseNode* child = nullptr;
  EXPECT_EQ(environment.CreateChild(child), E_FAIL);
  EXPECT_EQ(child, nullptr);
  // An occupied pointer is refused with a different result and left as it was, so a caller does
  // not lose the node it holds.
  ZEQImmBaseNode* occupied = &environment;
  EXPECT_EQ(environment.CreateChild(occupied), E_INVALIDARG);
  EXPECT_EQ(occupied, &environment);
}

TEST_F(DomainNodeTest, WithoutRootNothingIsListed) {
  // Installs the model directly instead of through Root, so TearDown skips the live object count
  // here.
  ZEQStandIn::Install(_Model);
  ZEQImmDomainNode* orphan = new ZEQImmDomainNode(nullptr, nullptr);
  EXPECT_EQ(orphan->BuildChildren(), E_FAIL);
  EXPECT_EQ(orphan->GetChildCount(), -1);
  orphan->Release();
}

// --- Classic listing -------------------------------------------------------

TEST_F(DomainNodeTest, ClassicListingWalksReversedUsableModelersThenCoreTypesKeepingDuplicates) {
  Root();
  ZEQImmDomainNode& environment = Environment(1);
  ASSERT_EQ(environment.BuildChildren(), S_OK);
  // E1 lists M1, M2: reversed, M2 comes first; within M2 the core types go in
  // the root's order (reference before instance). A is usable twice.
  EXPECT_EQ(ChildNames(environment), (std::vector<std::string>{"B", "A", "A"}));
  EXPECT_EQ(environment.GetChildCount(), 3);
  std::vector<std::string> calls = Calls(kGetUsableTypes);
  ASSERT_EQ(calls.size(), 12u);  // 2 modelers x 6 core types
  EXPECT_EQ(calls.front().rfind("ZEQPLMEnvironment::GetUsableTypes(E1, M2, PLMCoreReference", 0),
            0u);
  // Calls 0 to 5 cover the six core types of M2, so index 6 is the first call for M1. The pairs
  // that yield types are M2 reference with B, M2 instance with A and M1 reference with A.
  EXPECT_EQ(calls[6].rfind("ZEQPLMEnvironment::GetUsableTypes(E1, M1, PLMCoreReference", 0), 0u);

  // A listed node answers S_FALSE and asks nothing again, so the count stays at 12.
  EXPECT_EQ(environment.BuildChildren(), S_FALSE);
  EXPECT_EQ(Calls(kGetUsableTypes).size(), 12u);
}

TEST_F(DomainNodeTest, UsableModelersSharingNoneWithTheRootsUseTheRootsModelers) {
  Root();
  ZEQImmDomainNode& environment = Environment(2);  // usable: MX only
  ASSERT_EQ(environment.BuildChildren(), S_OK);
  // The root's modelers are walked in their own order, not reversed: M1 comes first and gives A as
  // a reference, then M2 gives B as an instance.
  EXPECT_EQ(ChildNames(environment), (std::vector<std::string>{"A", "B"}));
  std::vector<std::string> calls = Calls(kGetUsableTypes);
  ASSERT_EQ(calls.size(), 12u);
  EXPECT_EQ(calls.front().rfind("ZEQPLMEnvironment::GetUsableTypes(E2, M1, ", 0), 0u);
}

TEST_F(DomainNodeTest, NoModelerMeansNoTypeCallAndAnUnlistedNode) {
  // With no modelers in the model the root has none to fall back on, and E1's M1 and M2 match
  // nothing.
  _Model.modelers.clear();
  Root();
  ZEQImmDomainNode& environment = Environment(1);
  EXPECT_EQ(environment.BuildChildren(), E_FAIL);
  EXPECT_EQ(Calls(kGetUsableTypes).size(), 0u);
  EXPECT_EQ(Calls(kGetTypesFromModeler).size(), 0u);
  // Still unlisted: the next access asks again.
  EXPECT_EQ(environment.BuildChildren(), E_FAIL);
}

TEST_F(DomainNodeTest, NoCoreTypeMeansNoTypeCall) {
  Root();
  ZEQListValZEQString none;
  // An empty list on the root leaves no core type to pair with M1 and M2, so the modelers alone
  // lead to no call.
  _pRoot->SetCoreTypes(none);
  ZEQImmDomainNode& environment = Environment(1);
  EXPECT_EQ(environment.BuildChildren(), E_FAIL);
  EXPECT_EQ(Calls(kGetUsableTypes).size(), 0u);
}

TEST_F(DomainNodeTest, FailingPairsDoNotStopTheListingAndTheLastOneIsReported) {
  Root();
  // The first pair (M2, PLMCoreReference) would give B.
  ZEQStandIn::AddFault(Failing(kGetUsableTypes, E_NOTIMPL, 1));
  ZEQImmDomainNode& environment = Environment(1);
  // Only the first of the twelve calls fails. The last pair succeeds and its S_OK becomes the
  // result, so the loss of B does not show in the return value.
  EXPECT_EQ(environment.BuildChildren(), S_OK);
  EXPECT_EQ(ChildNames(environment), (std::vector<std::string>{"A", "A"}));
}

TEST_F(DomainNodeTest, EveryPairFailingLeavesTheNodeUnlistedWithTheLastResult) {
  Root();
  ZEQStandIn::AddFault(Failing(kGetUsableTypes, E_NOTIMPL));
  ZEQImmDomainNode& environment = Environment(1);
  EXPECT_EQ(environment.BuildChildren(), E_NOTIMPL);
  ZEQStandIn::ClearFaults();
  // The failed attempt left the node unlisted, so the same node can be listed once the fault is
  // gone.
  EXPECT_EQ(environment.BuildChildren(), S_OK);
  EXPECT_EQ(environment.GetChildCount(), 3);
}

TEST_F(DomainNodeTest, WithoutEnvironmentEachModelerIsAskedOnceForAllCoreTypes) {
  // Without an environment the types come from the modelers' own lists. They are asked in the
  // root's order, M1 then M2, and not once per core type: two calls instead of twelve.
  _Model.modelers[0].types = {"A", "U"};
  _Model.modelers[1].types = {"B"};
  Root();
  ZEQImmDomainNode& detached = DetachedEnvironment();
  EXPECT_EQ(detached.BuildChildren(), S_OK);
  EXPECT_EQ(ChildNames(detached), (std::vector<std::string>{"A", "U", "B"}));
  EXPECT_EQ(Calls(kGetTypesFromModeler).size(), 2u);
  EXPECT_EQ(Calls(kGetUsableTypes).size(), 0u);
  ReleaseDetached();
}

TEST_F(DomainNodeTest, WithoutEnvironmentAndNoTypesTheSkippedCoreTypesGiveEFail) {
  Root();  // the modelers list no types
  ZEQImmDomainNode& detached = DetachedEnvironment();
  EXPECT_EQ(detached.BuildChildren(), E_FAIL);
  // Both modelers are asked and succeed with nothing. The core types skipped after that count as
  // failures, so the last result is E_FAIL and not S_OK.
  EXPECT_EQ(Calls(kGetTypesFromModeler).size(), 2u);
  ReleaseDetached();
}

// The check leaves the flag as preset when default core types are set, the
// resource check finds nothing and the type has no core type (U): shown by
// the classic listing, hidden by the dictionary listing.
TEST_F(DomainNodeTest, UndecidedVisibilityFollowsEachListingsPreset) {
  ZEQModelEnvironment& e1 = _Model.environments[0];
  e1.usableModelers = {"M1"};
  e1.usableTypes.clear();
  // One pair yields the three types, so their order is known: U has core type -1, A has 0 and W
  // has 1.
  e1.usableTypes[{"M1", "PLMCoreReference"}] = {"U", "A", "W"};
  // These entries map to the same three platform types, so the two listings can be compared on
  // equal input.
  _Model.AddDictType(DictType("DU", "", "", "U"));
  _Model.AddDictType(DictType("DA", "", "", "A"));
  _Model.AddDictType(DictType("DW", "", "", "W"));
  Root();
  ZEQRawCollint references;
  references.Append(ZEQPLMCoreType_Reference);
  // With references as the default, A is shown and W is hidden in both listings. U is undecided
  // and so keeps the value each listing starts from.
  _pRoot->SetDefaultCoreTypesForCusto(references);

  ZEQImmDomainNode& classic = Environment(1);
  ASSERT_EQ(classic.BuildChildren(), S_OK);
  EXPECT_EQ(ChildNames(classic), (std::vector<std::string>{"U", "A"}));

  ZEQListValZEQString explicitTypes;
  for (const char* name : {"DU", "DA", "DW"}) explicitTypes.Append(name);
  _pRoot->AddTypes(explicitTypes);  // relists the current environment
  EXPECT_EQ(ChildNames(Environment(1)), (std::vector<std::string>{"A"}));
}

// --- Dictionary listing ----------------------------------------------------

TEST_F(DomainNodeTest, NewTypingDefaultListingKeepsSortsOfCoreAndGenericTypes) {
  _Model = DictionaryModel();
  // Mode 1 selects the dictionary listing without any explicit types.
  Root(1);
  ZEQImmDomainNode& environment = Environment(1);
  ASSERT_EQ(environment.BuildChildren(), S_OK);
  std::vector<std::string> names = ChildNames(environment);
  // Loose is a sort of nothing; the others are sorts of a core type,
  // BusinessType or RelationType.
  EXPECT_EQ(names, (std::vector<std::string>{"TA", "TD", "TL", "TP"}));
  EXPECT_EQ(Calls("ZEQLRXNavMetadataServices::ListAllPackages").size(), 1u);
  EXPECT_EQ(Calls(kGetUsableTypes).size(), 0u);
  // Loose is dropped before the dictionary types are turned into platform types, so no mapping
  // call mentions it.
  for (const std::string& call : Calls(kGetPLMTypeFromDctType)) {
    EXPECT_EQ(call.find("Loose"), std::string::npos) << call;
  }
}

TEST_F(DomainNodeTest, EveryEnvironmentListsTheSameDictionaryTypes) {
  _Model = DictionaryModel();
  Root(1);
  std::vector<std::string> first = ChildNames(Environment(1));
  // E1 and E2 differ in their usable modelers and types, yet give the same names: the dictionary
  // listing does not read those tables.
  EXPECT_EQ(ChildNames(Environment(2)), first);
  EXPECT_FALSE(first.empty());
}

TEST_F(DomainNodeTest, ModelersSetOnTheRootNameThePackages) {
  _Model = DictionaryModel();
  Root(1);
  ZEQListValZEQString packages;
  packages.Append("P1");
  // In this mode the root's modelers are read as package names. P1 holds PartA and Link, which
  // gives TA and TL, and the full package list is not requested.
  _pRoot->SetModelers(packages);
  ZEQImmDomainNode& environment = Environment(1);
  ASSERT_EQ(environment.BuildChildren(), S_OK);
  EXPECT_EQ(ChildNames(environment), (std::vector<std::string>{"TA", "TL"}));
  EXPECT_EQ(Calls("ZEQLRXNavMetadataServices::ListAllPackages").size(), 0u);
}

TEST_F(DomainNodeTest, DefaultCoreTypesForCustomizedTypesStartFromSearchableTypes) {
  _Model = DictionaryModel();
  for (ZEQModelDictType& type : _Model.dictTypes) {
    // Doc is left out here although TD has core type 0, so its absence from the result shows that
    // the search starts from searchable types.
    type.searchable = type.name == "PartA" || type.name == "Loose" || type.name == "PortX";
  }
  Root(1);
  ZEQRawCollint coreTypes;
  for (int coreType : {0, 5}) coreTypes.Append(coreType);
  _pRoot->SetDefaultCoreTypesForCusto(coreTypes);
  ZEQImmDomainNode& environment = Environment(1);
  ASSERT_EQ(environment.BuildChildren(), S_OK);
  // PartA gives TA with core type 0 and PortX gives TP with core type 5. Loose is searchable and
  // TX has core type 0 as well, but Loose is a sort of nothing and stays out.
  EXPECT_EQ(ChildNames(environment), (std::vector<std::string>{"TA", "TP"}));
  EXPECT_EQ(Calls("ZEQITypeDictionary::ListTypesInPackages").size(), 0u);
}

TEST_F(DomainNodeTest, ExplicitTypesComeWithTheirSubTypesWhateverModelersAndCoreTypes) {
  _Model = DictionaryModel();
  Root(0);
  ZEQListValZEQString unrelated;
  unrelated.Append("P1");
  // Neither setting fits Loose, which is in package P2 and is no sort of PLMPort. Explicit types
  // bypass both, so the listing makes no IsaSortOf call.
  _pRoot->SetModelers(unrelated);
  ZEQListValZEQString coreTypes;
  coreTypes.Append("PLMPort");
  _pRoot->SetCoreTypes(coreTypes);
  ZEQListValZEQString explicitTypes;
  explicitTypes.Append("Loose");
  // Explicit types bring in the dictionary listing even though the root was made with mode 0.
  _pRoot->AddTypes(explicitTypes);
  EXPECT_EQ(ChildNames(Environment(1)), (std::vector<std::string>{"TX", "TXS"}));
  EXPECT_EQ(Calls("ZEQTykTypeProtectedServices::IsaSortOf").size(), 0u);
}

TEST_F(DomainNodeTest, AFailingSubTypeListingKeepsTheExplicitType) {
  _Model = DictionaryModel();
  Root(0);
  ZEQStandIn::AddFault(Failing("ZEQLRXNavMetadataServices::ListCustoSubTypes", E_NOTIMPL));
  ZEQListValZEQString explicitTypes;
  explicitTypes.Append("Loose");
  _pRoot->AddTypes(explicitTypes);
  // The same setup without the fault gives TX and TXS; a failure costs only the sub-types.
  EXPECT_EQ(ChildNames(Environment(1)), (std::vector<std::string>{"TX"}));
}

TEST_F(DomainNodeTest, ATypeReachedTwiceGivesOneNode) {
  _Model = DictionaryModel();
  Root(0);
  // LooseSub is explicit and Loose's sub-type; Twin maps to PartA's type.
  ZEQListValZEQString explicitTypes;
  for (const char* name : {"LooseSub", "Loose", "PartA", "Twin"}) explicitTypes.Append(name);
  _pRoot->AddTypes(explicitTypes);
  // LooseSub gives TXS first. Loose then gives TX, and its sub-type LooseSub is already there.
  // PartA gives TA, and Twin maps to TA again and adds nothing, so the first place counts.
  EXPECT_EQ(ChildNames(Environment(1)), (std::vector<std::string>{"TXS", "TX", "TA"}));
}

TEST_F(DomainNodeTest, DictionaryListingFailuresLeaveTheNodeUnlisted) {
  struct Case {
    const char* label;
    bool hasDictionary;
    ZEQFault fault;
    HRESULT expected;
  };
  const std::vector<Case> cases = {
      {"no type dictionary", false, {}, E_FAIL},
      {"no platform type for any dictionary type", true, Failing(kGetPLMTypeFromDctType, E_NOTIMPL),
       E_NOTIMPL},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.label);
    _Model = DictionaryModel();
    _Model.hasDictionary = test.hasDictionary;
    Root(1);
    // The first case has a default fault with no operation name, so nothing is added for it; there
    // the model lacks the dictionary itself.
    if (!test.fault.operation.empty()) ZEQStandIn::AddFault(test.fault);
    ZEQImmDomainNode& environment = Environment(1);
    EXPECT_EQ(environment.BuildChildren(), test.expected);
    EXPECT_EQ(environment.BuildChildren(), test.expected);  // still unlisted
    _pRoot->Release();
    // Cleared so that TearDown does not release the root again after the loop; the next case makes
    // its own.
    _pRoot = nullptr;
    EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), _LiveAtStart);
    ZEQStandIn::Reset();
  }
}

TEST_F(DomainNodeTest, DictionaryListingNeedsAnEnvironment) {
  _Model = DictionaryModel();
  Root(1);
  ZEQImmDomainNode& detached = DetachedEnvironment();
  // Unlike the classic listing, which can ask the modelers instead, this one fails before any type
  // is mapped.
  EXPECT_EQ(detached.BuildChildren(), E_FAIL);
  EXPECT_EQ(Calls(kGetPLMTypeFromDctType).size(), 0u);
  ReleaseDetached();
}

// The listing is chosen at each listing from the root's settings.
TEST_F(DomainNodeTest, AddingExplicitTypesSwitchesAListedEnvironmentToTheDictionary) {
  _Model = DictionaryModel();
  Root(0);
  ZEQImmDomainNode& environment = Environment(1);
  ASSERT_EQ(environment.BuildChildren(), S_OK);
  EXPECT_EQ(ChildNames(environment), (std::vector<std::string>{"B", "A", "A"}));

  ZEQListValZEQString explicitTypes;
  explicitTypes.Append("PartA");
  _pRoot->AddTypes(explicitTypes);  // clears the current environment
  // The node is fetched anew because AddTypes changed what the root holds. The new listing
  // replaces B, A, A and is not added to it.
  EXPECT_EQ(ChildNames(Environment(1)), (std::vector<std::string>{"TA"}));
}

TEST_F(DomainNodeTest, SearchableInstanceTypesAreAddedOnlyWhenAsked) {
  zeqtest::TempDir directory;
  zeqtest::WriteCatalog(directory.Path(), "SearchableInstanceTypes", {{"1", "Loose"}});
  // The undefined case has to run first: once set, the variable stays set until TearDown.
  for (bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "SEARCH_INSTANCE defined" : "SEARCH_INSTANCE undefined");
    // The value is empty on purpose: being defined is enough to ask for the instance types.
    if (asked) setenv("SEARCH_INSTANCE", "", 1);
    _Model = DictionaryModel();
    _Model.visibilityDirectories = {directory.Path()};
    Root(0);
    ZEQListValZEQString explicitTypes;
    explicitTypes.Append("PortX");
    _pRoot->AddTypes(explicitTypes);
    std::vector<std::string> expected = {"TP"};
    if (asked) expected.push_back("TX");  // not filtered: Loose is a sort of nothing
    EXPECT_EQ(ChildNames(Environment(1)), expected);
    _pRoot->Release();
    _pRoot = nullptr;
    ZEQStandIn::Reset();
  }
}

// Instance types are added before the preferred order is applied: one that
// is preferred comes first.
TEST_F(DomainNodeTest, PreferredSearchableInstanceTypeMovesToTheFront) {
  zeqtest::TempDir directory;
  zeqtest::WriteCatalog(directory.Path(), "SearchableInstanceTypes", {{"1", "Loose"}});
  zeqtest::WriteCatalog(directory.Path(), "PreferredTypes", {{"1", "Loose"}});
  setenv("SEARCH_INSTANCE", "", 1);
  _Model = DictionaryModel();
  _Model.visibilityDirectories = {directory.Path()};
  Root(0);
  ZEQListValZEQString explicitTypes;
  explicitTypes.Append("PortX");
  _pRoot->AddTypes(explicitTypes);
  // The list is PortX, Loose before sorting, and moving Loose to the front gives TX, TP. Had the
  // sort run before Loose was added, the result would be TP, TX.
  EXPECT_EQ(ChildNames(Environment(1)), (std::vector<std::string>{"TX", "TP"}));
}

// --- Preferred order -------------------------------------------------------

TEST_F(DomainNodeTest, PreferredTypesComeFirstInThePreferenceOrder) {
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> catalog;
    std::vector<std::string> expected;
  };
  // The unsorted order is PartA, Link, Doc, or TA, TL, TD. In the first case PartA is moved to the
  // front and then Doc, which gives TD, TA, TL; working from the last preference is what puts the
  // first one in front.
  const std::vector<Case> cases = {
      {"T3 then T1", {{"1", "Doc"}, {"2", "PartA"}}, {"TD", "TA", "TL"}},
      {"a repeated name keeps its first place",
       {{"1", "Doc"}, {"2", "PartA"}, {"3", "Doc"}},
       {"TD", "TA", "TL"}},
      {"names that are not listed are ignored",
       {{"1", "Nowhere"}, {"2", "Link"}},
       {"TL", "TA", "TD"}},
      {"no catalog", {}, {"TA", "TL", "TD"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.label);
    zeqtest::TempDir directory;
    // The last case leaves the directory without a catalog file, and the order of the explicit
    // types is kept.
    if (!test.catalog.empty()) {
      zeqtest::WriteCatalog(directory.Path(), "PreferredTypes", test.catalog);
    }
    _Model = DictionaryModel();
    _Model.visibilityDirectories = {directory.Path()};
    Root(0);
    ZEQListValZEQString explicitTypes;
    for (const char* name : {"PartA", "Link", "Doc"}) explicitTypes.Append(name);
    _pRoot->AddTypes(explicitTypes);
    EXPECT_EQ(ChildNames(Environment(1)), test.expected);
    _pRoot->Release();
    _pRoot = nullptr;
    ZEQStandIn::Reset();
  }
}

// A null handle keeps its place in the names, so that the handle moved is
// the one whose name matched.
TEST_F(DomainNodeTest, SortingKeepsNamesAndHandlesInStepAcrossNullHandles) {
  zeqtest::TempDir directory;
  zeqtest::WriteCatalog(directory.Path(), "PreferredTypes", {{"1", "Doc"}});
  _Model = DictionaryModel();
  _Model.visibilityDirectories = {directory.Path()};
  Root(0);
  ZEQListValZEQIType_var types;
  for (const char* name : {"PartA", "", "Doc"}) {
    ZEQIType_var type;
    // The empty name leaves the handle null, which puts a gap between PartA and Doc.
    if (*name) ZEQLRXNavMetadataServices::GetDctTypeFromType(name, type);
    types.Append(type);
  }
  ZEQImmDomainNodeAccess::SortByPreferredTypes(Environment(1), types);
  // Doc is at place 3 in both lists. If the null handle were left out of the names, Doc would be
  // found at place 2 and the null handle would be moved instead.
  EXPECT_EQ(TypeNames(types), (std::vector<std::string>{"Doc", "PartA", "<null>"}));
}

// Moves play out in order from the last preferred name: a name preferred
// twice ends where its first mention puts it, and of two types of one name
// only the first moves.
TEST_F(DomainNodeTest, SortingMovesTheFirstTypeOfANameAndReplaysRepeatedNames) {
  zeqtest::TempDir directory;
  zeqtest::WriteCatalog(directory.Path(), "PreferredTypes",
                        {{"1", "Link"}, {"2", "Doc"}, {"3", "Link"}});
  _Model = DictionaryModel();
  _Model.visibilityDirectories = {directory.Path()};
  Root(0);
  ZEQListValZEQIType_var types;
  for (const char* name : {"PartA", "Doc", "Link", "Doc"}) {
    ZEQIType_var type;
    ZEQLRXNavMetadataServices::GetDctTypeFromType(name, type);
    types.Append(type);
  }
  // Remembered before sorting, because names alone cannot tell the two Doc entries apart
  // afterwards.
  ZEQIType* firstDoc = types[2].Get();
  ZEQImmDomainNodeAccess::SortByPreferredTypes(Environment(1), types);
  // From PartA, Doc, Link, Doc the last Link gives Link, PartA, Doc, Doc. Doc then moves its first
  // entry: Doc, Link, PartA, Doc. The first Link gives Link, Doc, PartA, Doc, with the moved Doc
  // at place 2.
  EXPECT_EQ(TypeNames(types), (std::vector<std::string>{"Link", "Doc", "PartA", "Doc"}));
  EXPECT_EQ(types[2].Get(), firstDoc);
}

}  // namespace
