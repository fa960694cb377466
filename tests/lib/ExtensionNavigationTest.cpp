// Extension navigation: the extension members of ZEQImmMetadataEnv over the
// current type's extension list and cursor, and the extension-attribute
// members over the current extension.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZEQImmMetadataEnv.h"
#include "ZEQModel.h"
#include "ZEQPLMBaseObject.h"
#include "ZEQPLMTypeId.h"
#include "ZEQStandIn.h"
#include "lib/TypeTreeFixture.h"

namespace {

using namespace typetree;

// Each call counted under this name is one request to the platform for the extension list. The
// counts let the tests tell a list that is kept from one that is built again.
constexpr const char* kGetUsableExtensions = "ZEQPLMEnvironment::GetUsableExtensions";

// The counterpart for Unicode lists of typetree::Names, which the tests call with its namespace
// for plain strings. A null list gives no names.
std::vector<std::string> Names(const ZEQListValZEQUnicodeString* iList) {
  std::vector<std::string> names;
  if (!iList) return names;
  for (const ZEQUnicodeString& name : *iList) names.push_back(name.ConvertToChar().Std());
  return names;
}

// Gives an empty text for null, for an object that is not a PLM object and for an identifier that
// cannot be read. It neither adds nor releases a reference, so the caller still has to release the
// object.
std::string IdOf(ZEQBaseUnknown* iObject) {
  auto* object = dynamic_cast<ZEQPLMBaseObject*>(iObject);
  ZEQString id;
  if (object) object->GetId(id);
  return id.Std();
}

// Environment E1 offers T and N (modeler M1, core type reference). T's usable
// extensions are X, Y and Z; N has none. X has x1 and x2.
class ExtensionNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZEQModel model = BaseModel();
    ZEQModelModeler modeler;
    modeler.id = "M1";
    modeler.types = {"T", "N"};
    model.AddModeler(modeler);
    model.AddType(Type("T", {Attribute("t1")}));
    model.AddType(Type("N", {Attribute("n1")}));
    model.AddType(Type("X", {Attribute("x1"), Attribute("x2")}));
    model.AddType(Type("Y", {Attribute("y1")}));
    model.AddType(Type("Z", {Attribute("z1")}));
    // A reference into the model, used only after all types and modelers are added and before the
    // model is installed.
    ZEQModelEnvironment& environment = model.environments[0];
    environment.usableModelers = {"M1"};
    environment.usableTypes[{"M1", "PLMCoreReference"}] = {"T", "N"};
    environment.usableExtensions["T"] = {"X", "Y", "Z"};
    // The entry exists but is empty, which gives the tests a type whose extension list the
    // platform answers with nothing.
    environment.usableExtensions["N"] = {};
    ZEQStandIn::Install(model);
    // Taken before the environment is created, so tear-down must release the environment before it
    // compares the counts.
    _LiveAtStart = ZEQBaseUnknown::LiveObjectCount();
    _pEnv = new ZEQImmMetadataEnv(ZEQString("Screen"));
    ASSERT_EQ(_pEnv->SetEnvironment(1), S_OK);
  }

  void TearDown() override {
    // The pointer is null if set-up stopped before creating the environment; tear-down runs in
    // that case too.
    if (_pEnv) _pEnv->Release();
    _pEnv = nullptr;
    EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), _LiveAtStart);
    ZEQStandIn::Reset();
  }

  // Selects the type iName and starts the journal afresh.
  void SelectType(const char* iName) {
    // Accepts S_FALSE as well as S_OK, so selecting the type that is already current is no error.
    // A failure returns only from this helper, not from the calling test.
    ASSERT_GE(_pEnv->SetType(ZEQString(iName)), 0);
    ZEQStandIn::SetJournal(true);
    // Cleared after the type is selected, so the counts in the tests start at zero and cover only
    // calls made on the extensions.
    ZEQStandIn::ClearJournal();
  }

  // A failure (-1) and an empty list (0) both come back as no names. Tests that need to tell them
  // apart call GetExtensions directly.
  std::vector<std::string> ExtensionNames() {
    ZEQListValZEQString* names = nullptr;
    if (_pEnv->GetExtensions(names) <= 0) return {};
    return typetree::Names(names);
  }

  ZEQImmMetadataEnv* _pEnv = nullptr;
  long _LiveAtStart = 0;
};

TEST_F(ExtensionNavigationTest, CurrentIndexIsReadWithoutListing) {
  SelectType("T");
  // Reading the cursor needs no list, so the platform is not asked; the count below is the first
  // access that builds it.
  EXPECT_EQ(_pEnv->GetExtension(), -1);
  EXPECT_EQ(ZEQStandIn::CallCount(kGetUsableExtensions), 0);
  EXPECT_EQ(_pEnv->GetExtensionsCount(), 3);
  EXPECT_EQ(ZEQStandIn::CallCount(kGetUsableExtensions), 1);
}

// Before any extension is selected (-1, not a cleared 0) a member of the
// current extension goes on to the extension node, which builds the list
// once: it fails for want of a selection, and the list is not built again.
TEST_F(ExtensionNavigationTest, ExtensionMemberBeforeAnySelectionBuildsTheListOnce) {
  SelectType("T");
  EXPECT_EQ(_pEnv->GetExtensionAttributesCount(), -1);
  EXPECT_EQ(ZEQStandIn::CallCount(kGetUsableExtensions), 1);
  EXPECT_EQ(_pEnv->GetExtensionsCount(), 3);
  EXPECT_EQ(ZEQStandIn::CallCount(kGetUsableExtensions), 1);
}

TEST_F(ExtensionNavigationTest, SelectsAndReadsExtensions) {
  SelectType("T");
  // Positions start at 1, so 2 is Y. Selecting it again answers S_FALSE. With three extensions 4
  // is out of range, and -1 is refused too, although GetExtension reports it when nothing is
  // selected.
  EXPECT_EQ(_pEnv->SetExtension(2), S_OK);
  EXPECT_EQ(_pEnv->SetExtension(2), S_FALSE);
  EXPECT_EQ(_pEnv->SetExtension(4), E_INVALIDARG);
  EXPECT_EQ(_pEnv->SetExtension(-1), E_INVALIDARG);
  EXPECT_EQ(_pEnv->GetExtension(), 2);

  ZEQString* name = nullptr;
  ASSERT_EQ(_pEnv->GetExtension(name), S_OK);
  EXPECT_EQ(*name, "Y");
  ZEQUnicodeString* nlsName = nullptr;
  ASSERT_EQ(_pEnv->GetExtension(nlsName), S_OK);
  EXPECT_EQ(nlsName->ConvertToChar(), "Type Y");
  ZEQBaseUnknown* object = nullptr;
  ASSERT_EQ(_pEnv->GetExtension(object), S_OK);
  EXPECT_EQ(IdOf(object), "Y");
  // The object comes back with a reference for the caller, which must be released or the count at
  // tear-down is off. The names above are only read.
  object->Release();

  EXPECT_EQ(_pEnv->SetExtension(ZEQString("Z")), S_OK);
  EXPECT_EQ(_pEnv->GetExtension(), 3);
  // The Unicode overload compares display names, not identifiers: "Type X" finds X at position 1.
  EXPECT_EQ(_pEnv->SetExtension(ZEQString("Type X").ToUnicode()), S_OK);
  EXPECT_EQ(_pEnv->GetExtension(), 1);
  EXPECT_EQ(_pEnv->SetExtension(ZEQString("Nope")), E_FAIL);
  EXPECT_EQ(_pEnv->SetExtension(ZEQString("Type Nope").ToUnicode()), E_FAIL);
  // An empty name is an invalid argument, while a name that is merely unknown gives E_FAIL.
  // Neither moves the cursor, which stays on X.
  EXPECT_EQ(_pEnv->SetExtension(ZEQString("")), E_INVALIDARG);
  EXPECT_EQ(_pEnv->GetExtension(), 1);

  EXPECT_EQ(ExtensionNames(), (std::vector<std::string>{"X", "Y", "Z"}));
  ZEQListValZEQUnicodeString* nlsNames = nullptr;
  EXPECT_EQ(_pEnv->GetExtensions(nlsNames), 3);
  EXPECT_EQ(Names(nlsNames), (std::vector<std::string>{"Type X", "Type Y", "Type Z"}));
  // Selecting by position, by name and by display name, and both kinds of name list, are all
  // served from a single listing.
  EXPECT_EQ(ZEQStandIn::CallCount(kGetUsableExtensions), 1);
}

TEST_F(ExtensionNavigationTest, NavigatesTheAttributesOfTheCurrentExtension) {
  SelectType("T");
  ASSERT_EQ(_pEnv->SetExtension(1), S_OK);
  EXPECT_EQ(_pEnv->GetExtensionAttributesCount(), 2);
  // Selecting an extension does not select an attribute in it; the attribute cursor starts at -1.
  EXPECT_EQ(_pEnv->GetExtensionAttribute(), -1);
  EXPECT_EQ(_pEnv->SetExtensionAttribute(ZEQString("x2")), S_OK);
  EXPECT_EQ(_pEnv->GetExtensionAttribute(), 2);
  EXPECT_EQ(_pEnv->SetExtensionAttribute(ZEQString("Att x1").ToUnicode()), S_OK);
  EXPECT_EQ(_pEnv->SetExtensionAttribute(2), S_OK);

  ZEQString* name = nullptr;
  ASSERT_EQ(_pEnv->GetExtensionAttribute(name), S_OK);
  EXPECT_EQ(*name, "x2");
  ZEQUnicodeString* nlsName = nullptr;
  ASSERT_EQ(_pEnv->GetExtensionAttribute(nlsName), S_OK);
  EXPECT_EQ(nlsName->ConvertToChar(), "Att x2");
  ZEQBaseUnknown* object = nullptr;
  ASSERT_EQ(_pEnv->GetExtensionAttribute(object), S_OK);
  EXPECT_EQ(IdOf(object), "x2");
  object->Release();

  ZEQListValZEQString* names = nullptr;
  EXPECT_EQ(_pEnv->GetExtensionAttributes(names), 2);
  EXPECT_EQ(typetree::Names(names), (std::vector<std::string>{"x1", "x2"}));
  ZEQListPtrZEQBaseUnknown objects;
  // The parameter is a reference to a pointer, so a named pointer variable is needed to pass the
  // caller's own list. The attributes in it come with references, released in the loop below.
  ZEQListPtrZEQBaseUnknown* pObjects = &objects;
  EXPECT_EQ(_pEnv->GetExtensionAttributes(pObjects), 2);
  for (ZEQBaseUnknown* attribute : objects) attribute->Release();

  // Removal selects first, so the removed attribute is no longer current.
  EXPECT_EQ(_pEnv->RemoveExtensionAttribute(ZEQString("x1")), S_OK);
  EXPECT_EQ(_pEnv->GetExtensionAttribute(), -1);
  EXPECT_EQ(_pEnv->GetExtensionAttributesCount(), 1);
  // Each extension keeps its own attribute cursor.
  ASSERT_EQ(_pEnv->SetExtensionAttribute(1), S_OK);
  ASSERT_EQ(_pEnv->SetExtension(2), S_OK);
  EXPECT_EQ(_pEnv->GetExtensionAttribute(), -1);
  ASSERT_EQ(_pEnv->SetExtension(1), S_OK);
  EXPECT_EQ(_pEnv->GetExtensionAttribute(), 1);
}

TEST_F(ExtensionNavigationTest, ClearedSelectionStopsTheExtensionAttributeMembers) {
  SelectType("T");
  ASSERT_EQ(_pEnv->SetExtension(1), S_OK);
  ASSERT_EQ(_pEnv->SetExtensionAttribute(1), S_OK);
  // Position 0 clears the selection. It is kept apart from -1, which means that nothing was ever
  // selected, and a repeated clearing answers S_FALSE.
  EXPECT_EQ(_pEnv->SetExtension(0), S_OK);
  EXPECT_EQ(_pEnv->SetExtension(0), S_FALSE);
  EXPECT_EQ(_pEnv->GetExtension(), 0);

  ZEQString* name = nullptr;
  ZEQBaseUnknown* object = nullptr;
  ZEQListValZEQString* names = nullptr;
  // With a cleared selection the members that return a number answer -1 and those that return a
  // result code answer E_FAIL. None of them falls back to the extension that was current before.
  EXPECT_EQ(_pEnv->GetExtensionAttributesCount(), -1);
  EXPECT_EQ(_pEnv->GetExtensionAttribute(), -1);
  EXPECT_EQ(_pEnv->SetExtensionAttribute(1), E_FAIL);
  EXPECT_EQ(_pEnv->GetExtensionAttribute(name), E_FAIL);
  EXPECT_EQ(_pEnv->GetExtensionAttribute(object), E_FAIL);
  EXPECT_EQ(_pEnv->GetExtensionAttributes(names), -1);
  EXPECT_EQ(_pEnv->RemoveExtensionAttribute(ZEQString("x1")), E_FAIL);
  EXPECT_EQ(_pEnv->GetExtension(name), E_FAIL);
  EXPECT_EQ(_pEnv->GetExtension(object), E_FAIL);
  EXPECT_EQ(object, nullptr);

  // Selecting again finds the extension as it was left.
  ASSERT_EQ(_pEnv->SetExtension(1), S_OK);
  // Clearing changed only the extension cursor; the extension kept its own attribute cursor at 1.
  EXPECT_EQ(_pEnv->GetExtensionAttribute(), 1);
}

TEST_F(ExtensionNavigationTest, ClearingTheSelectionNeedsABuiltList) {
  SelectType("N");
  // The same call succeeds for T, whose list is built by then. For N the platform returns no
  // extensions, no list is kept, and so there is nothing whose selection could be cleared.
  EXPECT_EQ(_pEnv->SetExtension(0), E_INVALIDARG);
  // An empty answer from the platform counts as -1, not 0. The value 0 belongs to a list that was
  // built and then emptied, as after RemoveExtensions.
  EXPECT_EQ(_pEnv->GetExtensionsCount(), -1);
  // Nothing was stored: the platform is asked again at each access.
  EXPECT_EQ(ZEQStandIn::CallCount(kGetUsableExtensions), 2);
  EXPECT_EQ(_pEnv->GetExtension(), -1);
}

TEST_F(ExtensionNavigationTest, RemoveExtensionWorksOnProducedNamesAndKeepsCursorNumbers) {
  SelectType("T");
  // No name list yet: nothing to remove from.
  EXPECT_EQ(_pEnv->RemoveExtension(ZEQString("Y")), S_FALSE);
  EXPECT_EQ(_pEnv->GetExtensionsCount(), 3);

  // Asking for the names produces the list that RemoveExtension searches. Counting alone is not
  // enough: the removal above changed nothing, and all three extensions are still there.
  ASSERT_EQ(ExtensionNames().size(), 3u);
  ASSERT_EQ(_pEnv->SetExtension(0), S_OK);
  // An unknown name compares as position 0: a cleared selection becomes none.
  EXPECT_EQ(_pEnv->RemoveExtension(ZEQString("Nope")), S_FALSE);
  EXPECT_EQ(_pEnv->GetExtension(), -1);

  ASSERT_EQ(_pEnv->SetExtension(3), S_OK);
  // Y is at position 2 and the cursor is on 3, so the two do not match and the cursor is left
  // alone. Display names and identifiers lose the same entry.
  EXPECT_EQ(_pEnv->RemoveExtension(ZEQString("Y")), S_OK);
  EXPECT_EQ(_pEnv->GetExtensionsCount(), 2);
  EXPECT_EQ(ExtensionNames(), (std::vector<std::string>{"X", "Z"}));
  ZEQListValZEQUnicodeString* nlsNames = nullptr;
  EXPECT_EQ(_pEnv->GetExtensions(nlsNames), 2);
  EXPECT_EQ(Names(nlsNames), (std::vector<std::string>{"Type X", "Type Z"}));
  // The cursor keeps its number, now past the end.
  EXPECT_EQ(_pEnv->GetExtension(), 3);
  ZEQString* name = nullptr;
  // Two extensions remain, so position 3 names nothing and reading the current extension fails
  // until a new one is selected.
  EXPECT_EQ(_pEnv->GetExtension(name), E_FAIL);

  ASSERT_EQ(_pEnv->SetExtension(2), S_OK);
  // Z has moved up to position 2, which is also the cursor, so this removal resets the selection
  // to -1.
  EXPECT_EQ(_pEnv->RemoveExtension(ZEQString("Z")), S_OK);
  EXPECT_EQ(_pEnv->GetExtension(), -1);
  EXPECT_EQ(_pEnv->RemoveExtension(ZEQString("")), E_INVALIDARG);
}

TEST_F(ExtensionNavigationTest, RemoveExtensionsLeavesABuiltEmptyList) {
  SelectType("T");
  ASSERT_EQ(_pEnv->SetExtension(2), S_OK);
  ASSERT_EQ(ExtensionNames().size(), 3u);
  EXPECT_EQ(_pEnv->RemoveExtensions(), S_OK);
  // The emptied list still counts as built. It answers 0 and does not ask the platform again,
  // otherwise the removed extensions would come back.
  EXPECT_EQ(_pEnv->GetExtensionsCount(), 0);
  EXPECT_EQ(_pEnv->GetExtension(), -1);
  ZEQListValZEQString* names = nullptr;
  EXPECT_EQ(_pEnv->GetExtensions(names), 0);
  EXPECT_EQ(_pEnv->SetExtension(1), E_INVALIDARG);
  EXPECT_EQ(ZEQStandIn::CallCount(kGetUsableExtensions), 1);
}

TEST_F(ExtensionNavigationTest, WithoutCurrentTypeEveryMemberFails) {
  // The journal is switched on directly because SelectType, which does this elsewhere, would
  // select a type.
  ZEQStandIn::SetJournal(true);
  ZEQString* name = nullptr;
  ZEQListValZEQString* names = nullptr;
  EXPECT_EQ(_pEnv->GetExtension(), -1);
  EXPECT_EQ(_pEnv->GetExtensionsCount(), -1);
  EXPECT_EQ(_pEnv->GetExtensions(names), -1);
  EXPECT_EQ(_pEnv->SetExtension(1), E_FAIL);
  EXPECT_EQ(_pEnv->GetExtension(name), E_FAIL);
  EXPECT_EQ(_pEnv->RemoveExtensions(), E_FAIL);
  EXPECT_EQ(_pEnv->GetExtensionAttributesCount(), -1);
  EXPECT_EQ(_pEnv->SetExtensionAttribute(ZEQString("x1")), E_FAIL);
  // The missing type is noticed before the platform is asked for any extension.
  EXPECT_EQ(ZEQStandIn::CallCount(kGetUsableExtensions), 0);
}

// --- Extension names that do not number the extensions ----------------------

// A platform type of our own, whose identifier may be empty.
class FakeType : public ZEQPLMType {
 public:
  // The identifier is taken as given, including an empty one, which is what produces an extension
  // without a name.
  explicit FakeType(const char* iId) : _Id(iId) {}
  HRESULT GetId(ZEQString& oId) const override {
    oId = _Id;
    return S_OK;
  }
  // Hands out a newly allocated string at each call, so the stored identifier is never shared with
  // the caller.
  HRESULT GetId(ZEQString** oId) const override {
    *oId = new ZEQString(_Id);
    return S_OK;
  }
  // Type identifier and core type are refused, so a node over this type has only the identifier
  // above to take its name from.
  HRESULT GetTypeId(ZEQPLMTypeId*) const override { return E_FAIL; }
  HRESULT GetCoreType(ZEQPLMCoreType*) const override { return E_FAIL; }
  // An empty list with S_OK, so the type counts as having no attributes instead of failing to list
  // them.
  HRESULT ListAttributes(short, ZEQListPtrZEQPLMAttribute** oList) const override {
    *oList = new ZEQListPtrZEQPLMAttribute();
    return S_OK;
  }
  int IsVisible(int) const override { return 1; }

 protected:
  // Protected, so instances have to be created with new and given up through Release.
  ~FakeType() override = default;

 private:
  ZEQString _Id;
};

class UnnamedExtensionNavigationTest : public TypeTreeTest {};

TEST_F(UnnamedExtensionNavigationTest, NamesSelectAndRemoveTheExtensionThatCarriesThem) {
  Build();
  ProbeTypeNode& t = MakeNode("");
  for (const char* id : {"", "B", "C"}) {
    ZEQPLMType* type = new FakeType(id);
    t.AppendExtension(type);
    // Drops the reference from new. The tree node has to hold its own from here on, since the test
    // goes on using the extension.
    type->Release();
  }
  ZEQListValZEQString* names = nullptr;
  // Three extensions but two names: the unnamed one is left out. From here on a position in the
  // name list is not a position among the extensions; C is the second name and the third
  // extension.
  ASSERT_EQ(t.GetExtensionNames(names), 2);
  EXPECT_EQ(typetree::Names(names), (std::vector<std::string>{"B", "C"}));

  EXPECT_EQ(t.SetCurrentExtensionByName(ZEQString("C")), S_OK);
  // It is 3 and not 2: the name is matched to the extension that carries it, not used as an index
  // from the name list.
  EXPECT_EQ(t.GetCurrentExtensionIndex(), 3);
  ZEQString* name = nullptr;
  ASSERT_EQ(t.GetCurrentExtensionName(name), S_OK);
  EXPECT_EQ(*name, "C");
  // The type's identifier is found as its display name too, so selecting by "B" reaches the second
  // extension.
  EXPECT_EQ(t.SetCurrentExtensionByNLSName(ZEQString("B").ToUnicode()), S_OK);
  EXPECT_EQ(t.GetCurrentExtensionIndex(), 2);

  // Removing B takes B's node and leaves the unnamed one in place.
  EXPECT_EQ(t.RemoveExtensionByName(ZEQString("B")), S_OK);
  EXPECT_EQ(t.GetCurrentExtensionIndex(), -1);
  EXPECT_EQ(t.GetExtensionCount(), 2);
  ASSERT_NE(t.Extension(1), nullptr);
  // An extension without an identifier has a null name, not an empty string, so callers must check
  // before reading it.
  EXPECT_EQ(t.Extension(1)->GetName(), nullptr);
  ASSERT_NE(t.Extension(2), nullptr);
  EXPECT_EQ(*t.Extension(2)->GetName(), "C");
  ZEQListValZEQUnicodeString* nlsNames = nullptr;
  // One display name for two extensions: the unnamed one is left out here as well.
  ASSERT_EQ(t.GetExtensionNLSNames(nlsNames), 1);
  EXPECT_EQ(Names(nlsNames), (std::vector<std::string>{"C"}));
}

}  // namespace
