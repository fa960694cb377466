// Navigation of environments, types and attributes through the environment
// object, over a small repository of the stand-in: three environments, two
// types in E1 (classic listing through modeler M) and their attributes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ZEQImmMetadataEnv.h"
#include "ZEQMetaClass.h"
#include "ZEQPLMBaseObject.h"
#include "ZEQStandIn.h"

namespace {

// Journal names of the repository calls. Counting them shows which navigation steps fetch
// something and which reuse what is already there.
constexpr const char* kListEnvironments = "ZEQIPLMCompMetaDataService::ListEnvironments";
constexpr const char* kFindEnvironment = "ZEQIPLMCompMetaDataService::FindEnvironment";
constexpr const char* kGetEnvironment = "ZEQIPLMCompMetaDataService::GetEnvironment";

ZEQModelAttribute Attribute(const char* iId, const char* iNLS) {
  ZEQModelAttribute attribute;
  attribute.id = iId;
  attribute.nls = iNLS;
  return attribute;
}

// The tests select by number, counted from 1, so the order of insertion matters: E1 to E3 are
// environments 1 to 3 of provider P. EQ belongs to Q and must not show up in P's listing.
ZEQModel NavigationModel() {
  ZEQModel model;
  model.connectedProvider = "P";
  model.AddProvider(ZEQModelProvider()).name = "P";
  ZEQModelProvider& other = model.AddProvider(ZEQModelProvider());
  other.name = "Q";
  ZEQModelModeler& modeler = model.AddModeler(ZEQModelModeler());
  modeler.id = "M";
  modeler.nls = "Modeler";

  const char* environments[][2] = {{"E1", "Env One"}, {"E2", "Env Two"}, {"E3", "Env Three"}};
  for (const auto& [id, nls] : environments) {
    ZEQModelEnvironment& environment = model.AddEnvironment(ZEQModelEnvironment());
    environment.id = id;
    environment.nls = nls;
    environment.provider = "P";
  }
  // Needs the loop above to have run, since index 0 is E1. E1 alone gets types here, and their
  // order makes T1 number 1 and T2 number 2.
  model.environments[0].usableTypes[{"M", "PLMCoreReference"}] = {"T1", "T2"};
  ZEQModelEnvironment& inQ = model.AddEnvironment(ZEQModelEnvironment());
  inQ.id = "EQ";
  inQ.provider = "Q";

  ZEQModelType& t1 = model.AddType(ZEQModelType());
  t1.id = "T1";
  // Modeler and core repeat the key under which E1 lists its usable types; the two have to stay in
  // step.
  t1.modeler = "M";
  t1.core = "PLMCoreReference";
  t1.coreType = 0;
  t1.nls = "Type One";
  t1.attributes = {Attribute("A1", "Attr One"), Attribute("A2", "Attr Two"),
                   Attribute("A3", "Attr Three")};
  ZEQModelType& t2 = model.AddType(ZEQModelType());
  t2.id = "T2";
  t2.modeler = "M";
  t2.core = "PLMCoreReference";
  t2.coreType = 0;
  t2.nls = "Type Two";
  t2.attributes = {Attribute("B1", "Attr B")};
  return model;
}

// A null pointer becomes readable text, so a failed comparison prints <null> instead of crashing
// the test.
std::string Text(const ZEQUnicodeString* iText) {
  return iText ? iText->ConvertToChar().Std() : "<null>";
}

std::string Text(const ZEQString* iText) { return iText ? iText->Std() : "<null>"; }

// A null pointer or an object of another class gives an empty identifier. The reference count is
// left alone, so the caller still owes its Release.
std::string IdOf(ZEQBaseUnknown* iObject) {
  auto* object = dynamic_cast<ZEQPLMBaseObject*>(iObject);
  ZEQString id;
  if (object) object->GetId(id);
  return id.Std();
}

// Holds an environment object for one test and checks that releasing it
// leaves nothing alive.
class MetadataEnvNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override { Install(NavigationModel()); }
  // Compares with the count taken at Install. A test that received objects with a reference must
  // have released them by now, or this check fails.
  void TearDown() override {
    if (_pEnv) _pEnv->Release();
    _pEnv = nullptr;
    EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), _Live);
  }

  // The baseline is taken after the model is installed, so objects of the repository itself are
  // not counted as leaks. The journal is switched on last and starts with the test's own calls. It
  // can be called again as long as no environment object exists yet.
  void Install(ZEQModel iModel) {
    ZEQStandIn::Reset();
    ZEQStandIn::Install(std::move(iModel));
    _Live = ZEQBaseUnknown::LiveObjectCount();
    ZEQStandIn::SetJournal(true);
  }
  // Created on first use, so a test can first install another model or fill _pEnv through another
  // constructor.
  ZEQImmMetadataEnv& Env() {
    if (!_pEnv) _pEnv = new ZEQImmMetadataEnv("SEARCH");
    return *_pEnv;
  }
  // Environment E1, type iType.
  void SelectType(const char* iType) {
    // A failing ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(Env().SetEnvironment(ZEQString("E1")), S_OK);
    ASSERT_EQ(Env().SetType(ZEQString(iType)), S_OK);
  }

  // Holds one reference, which TearDown releases. A test that releases the object itself must set
  // this to null.
  ZEQImmMetadataEnv* _pEnv = nullptr;
  long _Live = 0;
};

TEST_F(MetadataEnvNavigationTest, EnvironmentsAreListedOnFirstNeed) {
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQLRXNavMetadataServices::IsZorbelActivated"), 0);
  // Creating the object asks for the mode once and lists nothing; the listing waits for the first
  // question that needs it.
  Env();
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQLRXNavMetadataServices::IsZorbelActivated"), 1);
  EXPECT_EQ(ZEQStandIn::CallCount(kListEnvironments), 0);
  EXPECT_EQ(Env().GetEnvironment(), -1);
  EXPECT_EQ(Env().GetEnvironmentsCount(), 3);
  // The second count reuses the first listing, which is why the number of list calls stays at 1.
  EXPECT_EQ(Env().GetEnvironmentsCount(), 3);
  EXPECT_EQ(ZEQStandIn::CallCount(kListEnvironments), 1);

  ZEQListValZEQString* names = nullptr;
  ASSERT_EQ(Env().GetEnvironments(names), 3);
  // Lists count from 1, like the selection numbers, so index 3 is the last of the three.
  EXPECT_EQ((*names)[3].Std(), "E3");
  ZEQListValZEQUnicodeString* nls = nullptr;
  ASSERT_EQ(Env().GetEnvironments(nls), 3);
  EXPECT_EQ(Text(&(*nls)[1]), "Env One");
}

TEST_F(MetadataEnvNavigationTest, ZorbelModeSelectsTheFirstEnvironment) {
  ZEQModel model = NavigationModel();
  model.zorbel = true;
  // Replaces the model from SetUp. This works because Env() has not been called yet and the object
  // reads the mode when it is created.
  Install(std::move(model));
  // Nothing was selected by the test: in this mode the object lists the environments and makes
  // number 1 current on its own.
  EXPECT_EQ(Env().GetEnvironment(), 1);
  EXPECT_EQ(ZEQStandIn::CallCount(kListEnvironments), 1);
  EXPECT_EQ(ZEQStandIn::CallCount(kFindEnvironment), 0) << "selecting creates no node";
  EXPECT_EQ(Env().GetZorbelStage(), 1);
}

TEST_F(MetadataEnvNavigationTest, ProviderInContextListsItsEnvironments) {
  // The second argument names the provider, so the listing holds EQ alone instead of P's three
  // environments.
  _pEnv = new ZEQImmMetadataEnv("SEARCH", "Q");
  ZEQListValZEQString* names = nullptr;
  ASSERT_EQ(Env().GetEnvironments(names), 1);
  EXPECT_EQ((*names)[1].Std(), "EQ");
  EXPECT_EQ(Env().GetProviderInContextName(), "Q");

  // The cast selects the constructor that takes a flag rather than a provider name. Without a
  // provider the listing is again that of the connected P.
  auto* deployment = new ZEQImmMetadataEnv("SEARCH", static_cast<unsigned char>(1));
  EXPECT_EQ(deployment->IsDeploymentExtSupported(), 1);
  EXPECT_EQ(deployment->GetEnvironmentsCount(), 3);
  // TearDown knows only _pEnv, so this second object has to be released here.
  deployment->Release();
}

TEST_F(MetadataEnvNavigationTest, SelectEnvironment) {
  ZEQString* name = nullptr;
  ZEQUnicodeString* nls = nullptr;
  EXPECT_EQ(Env().GetEnvironment(name), E_FAIL) << "nothing current";

  // Valid numbers are 1 to 3, so 0 and 4 are the nearest ones outside.
  EXPECT_EQ(Env().SetEnvironment(0), E_INVALIDARG);
  EXPECT_EQ(Env().SetEnvironment(4), E_INVALIDARG);
  EXPECT_EQ(Env().SetEnvironment(1), S_OK);
  // Selecting what is already current succeeds without a change, which S_FALSE reports.
  EXPECT_EQ(Env().SetEnvironment(1), S_FALSE);
  EXPECT_EQ(Env().SetEnvironment(ZEQString("E3")), S_OK);
  EXPECT_EQ(Env().GetEnvironment(), 3);
  EXPECT_EQ(Env().SetEnvironment(ZEQUnicodeString(u"Env Two")), S_OK);
  EXPECT_EQ(Env().GetEnvironment(), 2);
  // A name that is not listed gives E_FAIL, an empty one E_INVALIDARG. Both leave environment 2
  // current.
  EXPECT_EQ(Env().SetEnvironment(ZEQString("Nowhere")), E_FAIL);
  EXPECT_EQ(Env().SetEnvironment(ZEQString()), E_INVALIDARG);
  EXPECT_EQ(Env().GetEnvironment(), 2);

  ASSERT_EQ(Env().GetEnvironment(name), S_OK);
  EXPECT_EQ(Text(name), "E2");
  // The environment node makes its display name from its identifier.
  ASSERT_EQ(Env().GetEnvironment(nls), S_OK);
  EXPECT_EQ(Text(nls), "E2");
  // Several environments were selected, but a node is fetched when one is read, and here that was
  // E2 alone. The second read reuses it.
  EXPECT_EQ(ZEQStandIn::CallCount(kFindEnvironment), 1);
}

TEST_F(MetadataEnvNavigationTest, TypeLevelWithoutEnvironmentListsOnlyEnvironments) {
  // Asking for a type first needs the environments, hence the one list call. None is current, so
  // the walk ends there and no node is fetched.
  EXPECT_EQ(Env().GetType(), -1);
  EXPECT_EQ(ZEQStandIn::CallCount(kListEnvironments), 1);
  EXPECT_EQ(ZEQStandIn::CallCount(kFindEnvironment) + ZEQStandIn::CallCount(kGetEnvironment), 0);

  // Every member of the lower levels fails the same way.
  ZEQString* name = nullptr;
  ZEQBaseUnknown* object = nullptr;
  ZEQListValZEQString* names = nullptr;
  ZEQListPtrZEQBaseUnknown objects;
  ZEQListPtrZEQBaseUnknown* ioObjects = &objects;
  EXPECT_EQ(Env().SetType(1), E_FAIL);
  EXPECT_EQ(Env().GetType(name), E_FAIL);
  EXPECT_EQ(Env().GetType(object), E_FAIL);
  // Members that return a number report the failure as -1, those that return an HRESULT as E_FAIL.
  EXPECT_EQ(Env().GetTypes(names), -1);
  EXPECT_EQ(Env().GetTypesCount(), -1);
  EXPECT_EQ(Env().RemoveType("T1"), E_FAIL);
  EXPECT_EQ(Env().SetAttribute(1), E_FAIL);
  EXPECT_EQ(Env().SetAttribute(ZEQString("A1")), E_FAIL);
  // An empty name is refused before walking, for attributes only.
  EXPECT_EQ(Env().SetAttribute(ZEQString()), E_INVALIDARG);
  EXPECT_EQ(Env().SetAttribute(ZEQUnicodeString()), E_INVALIDARG);
  // Here the missing environment is noticed before the empty name. With an environment selected,
  // the same call gives E_INVALIDARG.
  EXPECT_EQ(Env().SetType(ZEQString()), E_FAIL);
  EXPECT_EQ(Env().GetAttribute(), -1);
  EXPECT_EQ(Env().GetAttribute(object), E_FAIL);
  EXPECT_EQ(Env().GetAttributes(ioObjects), -1);
  EXPECT_EQ(Env().GetAttributesCount(), -1);
  EXPECT_EQ(Env().RemoveAttribute("A1"), E_FAIL);
  // The failed getters must not have written to the caller's pointer.
  EXPECT_EQ(object, nullptr);
}

TEST_F(MetadataEnvNavigationTest, RemoveEnvironment) {
  struct Case {
    const char* remove;
    int current;
    HRESULT hr;
    int currentAfter;
    const char* currentName;
  } cases[] = {
      {"E2", 2, S_OK, -1, nullptr},  // the current one
      {"E1", 2, S_OK, 2, "E3"},      // an earlier one: same number, next environment
      {"E9", 2, S_FALSE, 2, "E2"},
  };
  // Every case starts from a new object, because a removal shortens the list for all later calls.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remove);
    auto* env = new ZEQImmMetadataEnv("SEARCH");
    ASSERT_EQ(env->SetEnvironment(c.current), S_OK);
    ZEQString* name = nullptr;
    // Reading the name fetches the node of the current environment, so the removal is tried with
    // that node in place.
    ASSERT_EQ(env->GetEnvironment(name), S_OK) << "creates the node";
    EXPECT_EQ(env->RemoveEnvironment(c.remove), c.hr);
    // The number is not adjusted when an earlier entry goes. Removing E1 leaves E2 and E3, so
    // number 2, which was E2, now means E3.
    EXPECT_EQ(env->GetEnvironment(), c.currentAfter);
    EXPECT_EQ(env->GetEnvironmentsCount(), c.hr == S_OK ? 2 : 3);
    // A null name marks the case in which nothing is current and there is no name to read.
    if (c.currentName) {
      ASSERT_EQ(env->GetEnvironment(name), S_OK);
      EXPECT_EQ(Text(name), c.currentName);
    }
    env->Release();
  }
}

TEST_F(MetadataEnvNavigationTest, SelectType) {
  ASSERT_EQ(Env().SetEnvironment(ZEQString("E1")), S_OK);
  // Selecting an environment selects no type.
  EXPECT_EQ(Env().GetType(), -1);
  EXPECT_EQ(Env().GetTypesCount(), 2);
  EXPECT_EQ(Env().SetType(ZEQString("T9")), E_FAIL);
  EXPECT_EQ(Env().SetType(ZEQString()), E_INVALIDARG);
  // E1 has two types, so 3 is just past the end.
  EXPECT_EQ(Env().SetType(3), E_INVALIDARG);
  EXPECT_EQ(Env().SetType(ZEQString("T2")), S_OK);
  EXPECT_EQ(Env().SetType(2), S_FALSE);
  EXPECT_EQ(Env().SetType(ZEQUnicodeString(u"Type One")), S_OK);
  EXPECT_EQ(Env().GetType(), 1);

  ZEQString* name = nullptr;
  ZEQUnicodeString* nls = nullptr;
  ASSERT_EQ(Env().GetType(name), S_OK);
  EXPECT_EQ(Text(name), "T1");
  // Unlike an environment node, a type gives the display name from the repository and not its
  // identifier.
  ASSERT_EQ(Env().GetType(nls), S_OK);
  EXPECT_EQ(Text(nls), "Type One");
  ZEQListValZEQUnicodeString* nlsNames = nullptr;
  ASSERT_EQ(Env().GetTypes(nlsNames), 2);
  EXPECT_EQ(Text(&(*nlsNames)[2]), "Type Two");

  // Each environment keeps its own type cursor.
  ASSERT_EQ(Env().SetEnvironment(2), S_OK);
  EXPECT_EQ(Env().GetType(), -1);
  ASSERT_EQ(Env().SetEnvironment(1), S_OK);
  EXPECT_EQ(Env().GetType(), 1);
}

TEST_F(MetadataEnvNavigationTest, ObjectsAreHandedOutWithAReference) {
  SelectType("T2");
  ASSERT_EQ(Env().SetAttribute(1), S_OK);
  ZEQBaseUnknown* type = nullptr;
  ZEQBaseUnknown* attribute = nullptr;
  ASSERT_EQ(Env().GetType(type), S_OK);
  ASSERT_EQ(Env().GetAttribute(attribute), S_OK);
  EXPECT_EQ(IdOf(type), "T2");
  EXPECT_EQ(IdOf(attribute), "B1");

  // The caller's references keep both objects alive after the tree.
  Env().Release();
  _pEnv = nullptr;
  // The two objects left are the type and the attribute; everything else the tree created is gone.
  // The releases at the end bring the count back to the baseline.
  EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), _Live + 2);
  EXPECT_EQ(IdOf(attribute), "B1");
  type->Release();
  attribute->Release();
}

TEST_F(MetadataEnvNavigationTest, RemoveTypeNeedsTheTypeNames) {
  ASSERT_EQ(Env().SetEnvironment(1), S_OK);
  EXPECT_EQ(Env().GetTypesCount(), 2);
  // The count alone does not fill the name list in which RemoveType looks, so T1 is not found
  // although it exists.
  EXPECT_EQ(Env().RemoveType("T1"), S_FALSE) << "no type names produced yet";
  ZEQListValZEQString* names = nullptr;
  ASSERT_EQ(Env().GetTypes(names), 2);
  ASSERT_EQ(Env().SetType(2), S_OK);
  EXPECT_EQ(Env().RemoveType("T1"), S_OK);
  EXPECT_EQ(Env().GetTypesCount(), 1);
  // After the removal T2 is number 1 and the list ends there. The cursor still says 2, so reading
  // the current type fails until another is selected.
  EXPECT_EQ(Env().GetType(), 2) << "the cursor keeps its number";
  ZEQString* name = nullptr;
  EXPECT_EQ(Env().GetType(name), E_FAIL) << "and designates no type now";
}

TEST_F(MetadataEnvNavigationTest, SelectAttribute) {
  SelectType("T1");
  // Selecting the type has filled the journal. Clearing it lets the empty journal below prove that
  // the two refused calls reached no service.
  ZEQStandIn::ClearJournal();
  EXPECT_EQ(Env().SetAttribute(ZEQString()), E_INVALIDARG);
  EXPECT_EQ(Env().SetAttribute(ZEQUnicodeString()), E_INVALIDARG);
  EXPECT_EQ(ZEQStandIn::Journal().size(), 0u) << "refused before walking";

  EXPECT_EQ(Env().GetAttribute(), -1);
  EXPECT_EQ(Env().GetAttributesCount(), 3);
  EXPECT_EQ(Env().SetAttribute(ZEQString("A2")), S_OK);
  EXPECT_EQ(Env().SetAttribute(2), S_FALSE);
  // The failed selection is followed by one through the display name, which moves the cursor from
  // 2 to 3.
  EXPECT_EQ(Env().SetAttribute(ZEQString("A9")), E_FAIL);
  EXPECT_EQ(Env().SetAttribute(ZEQUnicodeString(u"Attr Three")), S_OK);
  EXPECT_EQ(Env().GetAttribute(), 3);
  ZEQString* name = nullptr;
  ZEQUnicodeString* nls = nullptr;
  ASSERT_EQ(Env().GetAttribute(name), S_OK);
  EXPECT_EQ(Text(name), "A3");
  ASSERT_EQ(Env().GetAttribute(nls), S_OK);
  EXPECT_EQ(Text(nls), "Attr Three");
  ZEQListValZEQString* names = nullptr;
  ASSERT_EQ(Env().GetAttributes(names), 3);
  EXPECT_EQ(Text(&(*names)[1]), "A1");

  // Each type keeps its own attribute cursor.
  ASSERT_EQ(Env().SetType(ZEQString("T2")), S_OK);
  EXPECT_EQ(Env().GetAttribute(), -1);
  ASSERT_EQ(Env().SetType(ZEQString("T1")), S_OK);
  EXPECT_EQ(Env().GetAttribute(), 3);
}

TEST_F(MetadataEnvNavigationTest, RemoveAttributeLeavesNoneCurrent) {
  // Differs from removing an environment, where the current number survives the removal of an
  // earlier entry. Here a successful removal ends with -1 in both cases, and an unknown name
  // leaves the cursor at 2.
  struct Case {
    const char* remove;
    HRESULT hr;
    int currentAfter;
  } cases[] = {
      {"A2", S_OK, -1},  // the current one
      {"A1", S_OK, -1},  // selected first, so no attribute stays current
      {"A9", S_FALSE, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remove);
    auto* env = new ZEQImmMetadataEnv("SEARCH");
    ASSERT_EQ(env->SetEnvironment(1), S_OK);
    ASSERT_EQ(env->SetType(1), S_OK);
    ASSERT_EQ(env->SetAttribute(2), S_OK);
    EXPECT_EQ(env->RemoveAttribute(c.remove), c.hr);
    EXPECT_EQ(env->GetAttribute(), c.currentAfter);
    EXPECT_EQ(env->GetAttributesCount(), c.hr == S_OK ? 2 : 3);
    env->Release();
  }
}

TEST_F(MetadataEnvNavigationTest, AttributeObjectsReplaceTheCallersList) {
  SelectType("T1");
  ZEQListPtrZEQBaseUnknown* none = nullptr;
  // The caller has to supply the list; a null pointer is refused with -1 and no list is created.
  EXPECT_EQ(Env().GetAttributes(none), -1);

  // An object the caller put in the list is released first.
  ZEQBaseUnknown* held = nullptr;
  ASSERT_EQ(Env().GetType(held), S_OK);
  ZEQListPtrZEQBaseUnknown list;
  // The list takes over the reference held by the test. GetAttributes releases it when it empties
  // the list, so the test must not release held again; TearDown's count would show a mistake
  // either way.
  list.Append(held);
  ZEQListPtrZEQBaseUnknown* ioList = &list;
  ASSERT_EQ(Env().GetAttributes(ioList), 3);
  std::vector<std::string> ids;
  for (ZEQBaseUnknown* object : list) ids.push_back(IdOf(object));
  EXPECT_EQ(ids, (std::vector<std::string>{"A1", "A2", "A3"}));
  // Each object in the list carries a reference for the caller.
  for (ZEQBaseUnknown* object : list) object->Release();
}

TEST_F(MetadataEnvNavigationTest, ClassDescription) {
  ZEQMetaClass* meta = ZEQImmMetadataEnv::MetaObject();
  ASSERT_NE(meta, nullptr);
  EXPECT_STREQ(ZEQImmMetadataEnv::ClassName(), "ZEQImmMetadataEnv");
  EXPECT_STREQ(Env().IsA(), "ZEQImmMetadataEnv");
  EXPECT_EQ(Env().GetMetaObject(), meta);
  EXPECT_TRUE(Env().IsAKindOf("ZEQBaseUnknown"));
  EXPECT_FALSE(Env().IsAKindOf("ZEQImmBaseNode"));
  EXPECT_EQ(meta->GetBase(), ZEQBaseUnknown::MetaObject());
  EXPECT_STREQ(meta->GetFramework(), "ZEQImmLRXModel");
  // Compares addresses: the class identifier is the one stored in the class description, not a
  // second copy.
  EXPECT_EQ(&ZEQImmMetadataEnv::ClassId(), &meta->GetClassId());
  EXPECT_FALSE(ZEQImmMetadataEnv::ClassId() == GUID{});
  // The class cannot be created by way of its description; an object comes from one of the
  // constructors, which take at least the mode text.
  EXPECT_EQ(ZEQImmMetadataEnv::CreateItself(), nullptr);
}

}  // namespace
