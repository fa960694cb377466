// The node contract (lazy listing, cursor, name lists, removal, clearing)
// exercised through small node kinds whose listing the tests control.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "ZEQMetaClass.h"
#include "ZEQPLMBaseObject.h"
#include "tree/ZEQImmBaseNode.h"

namespace {

// A platform object with a fixed identifier; it can also fail GetId.
class FakeObject : public ZEQPLMBaseObject {
 public:
  explicit FakeObject(std::string iId, bool iFail = false) : _Id(std::move(iId)), _Fail(iFail) {}

  HRESULT GetId(ZEQString& oId) const override {
    if (_Fail) return E_FAIL;
    oId = _Id;
    return S_OK;
  }
  // On success the caller owns the new string; on failure the out pointer is null. An empty
  // identifier is a success with an empty string, which the node has to treat as having no name.
  HRESULT GetId(ZEQString** oId) const override {
    *oId = nullptr;
    if (_Fail) return E_FAIL;
    *oId = new ZEQString(_Id);
    return S_OK;
  }

  ULONG Refs() {
    ULONG count = AddRef();
    Release();
    return count - 1;
  }

 private:
  std::string _Id;
  bool _Fail;
};

// How a test node lists its children.
struct Plan {
  std::vector<std::string> names;  // "" gives a child without a name
  bool fail = false;               // BuildChildren fails and lists nothing
  bool lazy = false;  // empty slots and filled name lists (as the root); else every child
                      // created at once and no name list (as environment and type nodes)
};

// Counts TestNode destructors. SetUp resets it, and a test that loops over cases resets it again
// per case. NamedNode objects are not counted.
int g_Destroyed = 0;

class TestNode : public ZEQImmBaseNode {
 public:
  TestNode(const ZEQString& iName, ZEQImmBaseNode* iParent, Plan iPlan = {})
      : ZEQImmBaseNode(&iName, nullptr, iParent), _Plan(std::move(iPlan)) {}
  // Leaves _pObject null, so GetObject of such a node gives E_NOTIMPL: the object serves for the
  // name alone and stays the caller's.
  TestNode(ZEQPLMBaseObject* iObject, ZEQImmBaseNode* iParent) : ZEQImmBaseNode(iObject, iParent) {}

  HRESULT BuildChildren() override {
    // Counted before the checks, so refused and repeated calls show up as well. A test that
    // expects one build therefore also proves that the base does not call again once the node is
    // listed.
    ++builds;
    if (_ChildCount != -1) return S_FALSE;
    // Leaves _ChildCount at -1, so the node still counts as unlisted and the next access calls
    // BuildChildren again.
    if (_Plan.fail) return E_FAIL;
    int count = static_cast<int>(_Plan.names.size());
    _ChildCount = count;
    // The two name lists and the slots are filled in the same order, so position i means the same
    // child in all three. CreateChild relies on this when it takes the name at _Current and fills
    // the slot with that number.
    if (_Plan.lazy) {
      _plChildNames = new ZEQListValZEQString;
      _plChildNLSNames = new ZEQListValZEQUnicodeString;
      for (const std::string& name : _Plan.names) {
        _plChildNames->Append(ZEQString(name));
        _plChildNLSNames->Append(ZEQUnicodeString(ZEQString("NLS " + name)));
      }
      // With no names the collection stays null although the count is 0. The tests of empty
      // listings depend on this difference between "listed, no collection" and "not listed".
      if (count > 0) {
        _plChildren = new ZEQRawCollPV(count);
        for (int i = 0; i < count; ++i) _plChildren->Append(nullptr);
      }
      return S_OK;
    }
    for (const std::string& name : _Plan.names) AppendChild(MakeChild(name), count);
    return S_OK;
  }

  // Creates the child at the cursor, so a successful SetCurrent has to come first. The counter
  // goes up for refused calls too, which is why tests see creates at 1 before any child exists.
  HRESULT CreateChild(ZEQImmBaseNode*& oChild) override {
    ++creates;
    if (oChild) return E_INVALIDARG;
    // With nothing selected _Current is -1 and fails the lower bound. A node that is not lazy made
    // its children during listing and has nothing left to create.
    if (!_Plan.lazy || failCreate || !_plChildNames || _Current < 1 ||
        _Current > _plChildNames->Size()) {
      return E_FAIL;
    }
    TestNode* child = MakeChild((*_plChildNames)[_Current].Std());
    (*_plChildren)[_Current] = child;
    // No AddRef: the slot owns the child, and the caller gets a borrowed pointer that ends with
    // the parent or with the child's removal.
    oChild = child;
    return S_OK;
  }

  // The platform object of a child made by this node.
  HRESULT GetObject(ZEQBaseUnknown*& oObject) override {
    if (!_pObject) return E_NOTIMPL;
    _pObject->AddRef();
    oObject = _pObject;
    return S_OK;
  }

  // Reads the slot as it is, null while the child has not been created, without triggering a
  // creation. The collection must exist.
  ZEQImmBaseNode* Slot(int iIndex) const {
    return static_cast<ZEQImmBaseNode*>((*_plChildren)[iIndex]);
  }
  bool HasChildCollection() const { return _plChildren != nullptr; }
  // Unlike GetChildCount, this does not start a listing, so a test can see the -1 of an unlisted
  // node.
  int RawChildCount() const { return _ChildCount; }

  int builds = 0;
  int creates = 0;
  bool failCreate = false;

 protected:
  ~TestNode() override {
    if (_pObject) _pObject->Release();
    ++g_Destroyed;
  }

 private:
  // The child gets the default plan and so lists no children of its own. It takes over the
  // reference the new FakeObject starts with and gives it back in its destructor.
  TestNode* MakeChild(const std::string& iName) {
    auto* child = new TestNode(ZEQString(iName), this);
    child->_pObject = new FakeObject(iName);
    return child;
  }

  Plan _Plan;
  ZEQBaseUnknown* _pObject = nullptr;
};

// A node built from names, for the construction rules only.
class NamedNode : public ZEQImmBaseNode {
 public:
  using ZEQImmBaseNode::ZEQImmBaseNode;
  HRESULT BuildChildren() override { return E_FAIL; }
  HRESULT CreateChild(ZEQImmBaseNode*& /*oChild*/) override { return E_FAIL; }
};

// A null list gives an empty vector, so a comparison with expected names fails normally instead of
// crashing.
std::vector<std::string> Names(const ZEQListValZEQString* iList) {
  std::vector<std::string> out;
  if (iList) {
    for (const ZEQString& name : *iList) out.push_back(name.Std());
  }
  return out;
}

std::string Text(const ZEQUnicodeString* iText) {
  return iText ? iText->ConvertToChar().Std() : "<null>";
}

class BaseNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Live = ZEQBaseUnknown::LiveObjectCount();
    g_Destroyed = 0;
  }
  // Every test releases what it made: nothing may be left alive.
  void TearDown() override { EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), _Live); }

 private:
  long _Live = 0;
};

TEST_F(BaseNodeTest, NamesGivenAtConstruction) {
  ZEQString name("Part");
  ZEQUnicodeString nls(u"Pièce");
  ZEQString empty;
  ZEQUnicodeString emptyNls;

  // An empty string counts as absent for both names. The display name falls back to the internal
  // one, but not the other way round: with an empty name and a display name of its own, GetName
  // stays null.
  struct Case {
    const ZEQString* name;
    const ZEQUnicodeString* nls;
    const char* expectName;
    const char* expectNls;
  } cases[] = {
      {&name, &nls, "Part", "Pièce"},
      {&name, nullptr, "Part", "Part"},  // the display name made from the name
      {&name, &emptyNls, "Part", "Part"},
      {&empty, &nls, nullptr, "Pièce"},
      {nullptr, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    auto* node = new NamedNode(c.name, c.nls, nullptr);
    if (c.expectName) {
      ASSERT_NE(node->GetName(), nullptr);
      EXPECT_EQ(node->GetName()->Std(), c.expectName);
    } else {
      EXPECT_EQ(node->GetName(), nullptr);
    }
    EXPECT_EQ(Text(node->GetNLSName()), c.expectNls ? c.expectNls : "<null>");
    EXPECT_EQ(node->GetCurrent(), -1);
    ZEQBaseUnknown* object = nullptr;
    EXPECT_EQ(node->GetObject(object), E_NOTIMPL);
    node->Release();
  }
}

TEST_F(BaseNodeTest, NameFromPlatformObject) {
  // An empty identifier, a failing GetId and a null object must all end in a node without names.
  // The loop releases the objects, as each row holds the reference its object was created with.
  struct Case {
    FakeObject* object;
    const char* expectName;
  } cases[] = {
      {new FakeObject("PLMCoreReference"), "PLMCoreReference"},
      {new FakeObject(""), nullptr},
      {new FakeObject("Ignored", /*iFail=*/true), nullptr},
      {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    auto* node = new TestNode(c.object, nullptr);
    if (c.expectName) {
      ASSERT_NE(node->GetName(), nullptr);
      EXPECT_EQ(node->GetName()->Std(), c.expectName);
      // No display name is stored: the default makes one from the name.
      EXPECT_EQ(Text(node->GetNLSName()), c.expectName);
    } else {
      EXPECT_EQ(node->GetName(), nullptr);
      EXPECT_EQ(node->GetNLSName(), nullptr);
    }
    // The base node keeps no reference to the object.
    if (c.object) {
      EXPECT_EQ(c.object->Refs(), 1u);
      c.object->Release();
    }
    node->Release();
  }
}

TEST_F(BaseNodeTest, SetCurrentChecksIndexAndBuildsOnce) {
  auto* node = new TestNode("root", nullptr, {.names = {"a", "b", "c"}});

  EXPECT_EQ(node->SetCurrent(0), E_INVALIDARG);
  EXPECT_EQ(node->SetCurrent(-5), E_INVALIDARG);
  EXPECT_EQ(node->builds, 0) << "an index below 1 is refused before listing";

  // In range from below, so the node must list before it can tell that 4 is beyond its three
  // children. This is the single build counted at the end.
  EXPECT_EQ(node->SetCurrent(4), E_INVALIDARG);
  EXPECT_EQ(node->SetCurrent(2), S_OK);
  EXPECT_EQ(node->GetCurrent(), 2);
  EXPECT_EQ(node->SetCurrent(2), S_FALSE);
  EXPECT_EQ(node->SetCurrent(3), S_OK);
  EXPECT_EQ(node->GetChildCount(), 3);
  EXPECT_EQ(node->builds, 1);
  node->Release();
}

TEST_F(BaseNodeTest, FailedBuildIsRetriedUntilNamesAreAsked) {
  auto* node = new TestNode("root", nullptr, {.names = {"a"}, .fail = true});

  for (int index : {1, 2, 7}) EXPECT_EQ(node->SetCurrent(index), E_INVALIDARG) << index;
  EXPECT_EQ(node->GetChildCount(), -1);
  // Three SetCurrent calls and one GetChildCount make 4. Index 1 would be valid had the listing
  // worked, but with no children every positive index is out of range.
  EXPECT_EQ(node->builds, 4) << "every access lists again";

  ZEQImmBaseNode* child = nullptr;
  EXPECT_EQ(node->GetCurrentChild(child), E_FAIL);
  EXPECT_EQ(child, nullptr);

  // Asking for the names turns the node into a listed node without
  // children (intended): it is not listed again.
  ZEQListValZEQString* names = nullptr;
  EXPECT_EQ(node->GetChildNames(names), -1);
  EXPECT_EQ(names, nullptr);
  // Read after GetChildNames, which may itself have tried to list once more. From here on the
  // number must stand still, and the count is 0 instead of -1.
  int builds = node->builds;
  EXPECT_EQ(node->GetChildCount(), 0);
  EXPECT_EQ(node->SetCurrent(1), E_INVALIDARG);
  EXPECT_EQ(node->builds, builds);
  node->Release();
}

TEST_F(BaseNodeTest, SelectByNameAndDisplayName) {
  for (bool lazy : {true, false}) {
    SCOPED_TRACE(lazy ? "names from listing" : "names from children");
    auto* node = new TestNode("root", nullptr, {.names = {"a", "b", "c"}, .lazy = lazy});
    ZEQString empty;

    EXPECT_EQ(node->SetCurrentByName(empty), E_INVALIDARG);
    EXPECT_EQ(node->SetCurrentByNLSName(ZEQUnicodeString()), E_INVALIDARG);
    EXPECT_EQ(node->SetCurrentByName("b"), S_OK);
    EXPECT_EQ(node->GetCurrent(), 2);
    EXPECT_EQ(node->SetCurrentByName("b"), S_FALSE);
    // A name that is not found gives E_FAIL, while an empty one is a bad argument. Neither moves
    // the cursor, which stays on child 2.
    EXPECT_EQ(node->SetCurrentByName("zz"), E_FAIL);
    EXPECT_EQ(node->GetCurrent(), 2);

    // Lazy children carry "NLS <name>" from the listing; created ones make
    // their display name from their name.
    ZEQUnicodeString nls(ZEQString(lazy ? "NLS c" : "c"));
    EXPECT_EQ(node->SetCurrentByNLSName(nls), S_OK);
    EXPECT_EQ(node->GetCurrent(), 3);
    node->Release();
  }

  auto* childless = new TestNode("root", nullptr, {});
  EXPECT_EQ(childless->SetCurrentByName("a"), E_FAIL);
  childless->Release();
}

TEST_F(BaseNodeTest, CurrentChildIsCreatedOnceWithoutReference) {
  auto* node = new TestNode("root", nullptr, {.names = {"a", "b"}, .lazy = true});

  ZEQImmBaseNode* child = nullptr;
  // The base still calls CreateChild, which refuses because _Current is -1. That attempt accounts
  // for the first of the two creates; the second is the real creation below, and the repeated call
  // finds the slot filled.
  EXPECT_EQ(node->GetCurrentChild(child), E_FAIL) << "nothing is current";
  EXPECT_EQ(node->creates, 1);

  ASSERT_EQ(node->SetCurrent(2), S_OK);
  EXPECT_EQ(node->creates, 1) << "selecting creates nothing";
  ASSERT_EQ(node->GetCurrentChild(child), S_OK);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetParent(), node);
  EXPECT_EQ(node->Slot(2), child);

  ZEQImmBaseNode* again = nullptr;
  EXPECT_EQ(node->GetCurrentChild(again), S_OK);
  EXPECT_EQ(again, child);
  EXPECT_EQ(node->creates, 2);

  ZEQString* name = nullptr;
  ZEQUnicodeString* nls = nullptr;
  EXPECT_EQ(node->GetCurrentChildName(name), S_OK);
  // Pointer equality: the string handed out is the child's own, so the caller must not delete it.
  EXPECT_EQ(name, child->GetName());
  EXPECT_EQ(node->GetCurrentChildNLSName(nls), S_OK);
  // The child makes "b" from its own name. The listing's "NLS b" would show up here if the name
  // came from the parent's list.
  EXPECT_EQ(Text(nls), "b");

  // Releasing the parent destroys the child: the walk took no reference.
  node->Release();
  // The parent and child 2. Slot 1 was never filled, so it adds nothing.
  EXPECT_EQ(g_Destroyed, 2);
}

TEST_F(BaseNodeTest, FailedCreationIsNotSuccessWhateverTheOutPointerHeld) {
  auto* node = new TestNode("root", nullptr, {.names = {"a"}, .lazy = true});
  auto* other = new TestNode("other", nullptr);
  node->failCreate = true;
  ASSERT_EQ(node->SetCurrent(1), S_OK);

  // The out pointer starts non-null on purpose. Judging success by that pointer after the call
  // would pass off "other" as the current child.
  ZEQImmBaseNode* child = other;
  EXPECT_EQ(node->GetCurrentChild(child), E_FAIL);
  ZEQString* name = nullptr;
  EXPECT_EQ(node->GetCurrentChildName(name), E_FAIL);
  ZEQUnicodeString* nls = nullptr;
  EXPECT_EQ(node->GetCurrentChildNLSName(nls), E_FAIL);
  // The slot has to stay null, so that a later access can try the creation again.
  EXPECT_EQ(node->Slot(1), nullptr);
  other->Release();
  node->Release();
}

TEST_F(BaseNodeTest, NameListsFromListingAreHandedOutAsTheyAre) {
  auto* node = new TestNode("root", nullptr, {.names = {"a", "b"}, .lazy = true});

  ZEQListValZEQString* names = nullptr;
  ASSERT_EQ(node->GetChildNames(names), 2);
  EXPECT_EQ(Names(names), (std::vector<std::string>{"a", "b"}));
  ZEQListValZEQString* again = nullptr;
  EXPECT_EQ(node->GetChildNames(again), 2);
  // The same list is handed out again and remains the node's property, so callers must not delete
  // it or keep it beyond the node.
  EXPECT_EQ(again, names);

  ZEQListValZEQUnicodeString* nls = nullptr;
  ASSERT_EQ(node->GetChildNLSNames(nls), 2);
  EXPECT_EQ(Text(&(*nls)[2]), "NLS b");
  EXPECT_EQ(node->creates, 0) << "no child node is needed for the names";
  node->Release();
}

TEST_F(BaseNodeTest, NameListsFromChildrenSkipNamelessOnes) {
  auto* node = new TestNode("root", nullptr, {.names = {"a", "", "c"}});

  ZEQListValZEQString* names = nullptr;
  EXPECT_EQ(node->GetChildNames(names), 2);
  EXPECT_EQ(Names(names), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(node->GetChildCount(), 3);

  ZEQListValZEQUnicodeString* nls = nullptr;
  ASSERT_EQ(node->GetChildNLSNames(nls), 2);
  ZEQListValZEQUnicodeString* nlsAgain = nullptr;
  EXPECT_EQ(node->GetChildNLSNames(nlsAgain), 2);
  EXPECT_EQ(nlsAgain, nls) << "the display-name list is refilled in place";

  // A position in the shorter list is not a child number: "c" is child 3.
  EXPECT_EQ(node->SetCurrentByName("c"), S_OK);
  EXPECT_EQ(node->GetCurrent(), 3);
  // S_FALSE means already current: the lookup by display name also maps "c", second in its list,
  // to child 3. A result of S_OK would mean that it had moved the cursor to another child.
  EXPECT_EQ(node->SetCurrentByNLSName(ZEQUnicodeString(u"c")), S_FALSE);
  ZEQString* name = nullptr;
  ASSERT_EQ(node->GetCurrentChildName(name), S_OK);
  EXPECT_EQ(name->Std(), "c");

  // Removing "c" removes child 3, not the nameless child 2.
  EXPECT_EQ(node->RemoveChild("c"), S_OK);
  EXPECT_EQ(node->GetChildCount(), 2);
  EXPECT_EQ(node->GetCurrent(), -1);
  // The nameless child is still at position 2. Removing by list position would have destroyed it
  // and left "c" behind.
  EXPECT_EQ(node->Slot(2)->GetName(), nullptr);
  ASSERT_EQ(node->GetChildNames(names), 1);
  EXPECT_EQ(Names(names), (std::vector<std::string>{"a"}));
  ASSERT_EQ(node->GetChildNLSNames(nls), 1);
  EXPECT_EQ(Text(&(*nls)[1]), "a");
  node->Release();
}

TEST_F(BaseNodeTest, EmptyListingGivesNoNames) {
  auto* lazy = new TestNode("root", nullptr, {.names = {}, .lazy = true});
  ZEQListValZEQString* names = nullptr;
  // A lazy listing makes its name lists even when they stay empty, so the answer is 0. The node
  // below has no list at all and answers -1.
  EXPECT_EQ(lazy->GetChildNames(names), 0);
  EXPECT_FALSE(lazy->HasChildCollection());
  lazy->Release();

  auto* created = new TestNode("root", nullptr, {});
  ZEQListValZEQString* noNames = nullptr;
  EXPECT_EQ(created->GetChildNames(noNames), -1) << "no list was ever made";
  ZEQListValZEQUnicodeString* nls = nullptr;
  EXPECT_EQ(created->GetChildNLSNames(nls), -1);
  EXPECT_EQ(noNames, nullptr);
  EXPECT_EQ(nls, nullptr);
  created->Release();
}

TEST_F(BaseNodeTest, ChildObjectsReplaceTheCallersList) {
  auto* node = new TestNode("root", nullptr, {.names = {"a", "b", "c"}, .lazy = true});

  ZEQListPtrZEQBaseUnknown* none = nullptr;
  // A null list is refused before the node is listed, hence no build.
  EXPECT_EQ(node->GetChildObjects(none), -1);
  EXPECT_EQ(node->builds, 0);

  // Only created children have objects to give.
  ASSERT_EQ(node->SetCurrent(3), S_OK);
  ZEQImmBaseNode* child = nullptr;
  ASSERT_EQ(node->GetCurrentChild(child), S_OK);

  auto* held = new FakeObject("held");
  held->AddRef();  // one reference for the list, one kept by the test
  ZEQListPtrZEQBaseUnknown list;
  list.Append(held);
  // A null element must be skipped when the old contents are released.
  list.Append(nullptr);
  ZEQListPtrZEQBaseUnknown* ioList = &list;
  ASSERT_EQ(node->GetChildObjects(ioList), 1);
  EXPECT_EQ(held->Refs(), 1u) << "the list's element was released";
  held->Release();

  ZEQBaseUnknown* expected = nullptr;
  ASSERT_EQ(child->GetObject(expected), S_OK);
  EXPECT_EQ(list[1], expected);
  expected->Release();
  // The list received a reference per object and does not release them itself, so the caller has
  // to.
  for (ZEQBaseUnknown* object : list) object->Release();
  node->Release();
}

TEST_F(BaseNodeTest, ChildObjectsOfUnlistedOrEmptyNodes) {
  auto* held = new FakeObject("held");
  ZEQListPtrZEQBaseUnknown list;
  list.Append(held);
  ZEQListPtrZEQBaseUnknown* ioList = &list;

  auto* failing = new TestNode("root", nullptr, {.names = {"a"}, .fail = true});
  EXPECT_EQ(failing->GetChildObjects(ioList), -1);
  auto* empty = new TestNode("root", nullptr, {.names = {}, .lazy = true});
  EXPECT_EQ(empty->GetChildObjects(ioList), -1) << "no child collection";
  EXPECT_EQ(list.Size(), 1) << "the caller's list is untouched";
  // The refused calls must not have released the element: its one reference is still there for the
  // test to release below.
  EXPECT_EQ(held->Refs(), 1u);

  failing->Release();
  empty->Release();
  held->Release();
}

TEST_F(BaseNodeTest, RemoveChildKeepsTheCursorNumber) {
  struct Case {
    const char* remove;
    int currentBefore;
    HRESULT expect;
    int currentAfter;
    const char* currentName;  // the child the cursor designates afterwards
  } cases[] = {
      {"b", 2, S_OK, -1, nullptr},  // the current child
      {"a", 2, S_OK, 2, "c"},       // an earlier child: same number, next child
      {"c", 2, S_OK, 2, "b"},       // a later child
      {"zz", 2, S_FALSE, 2, "b"},  {"", 2, E_INVALIDARG, 2, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remove);
    g_Destroyed = 0;
    auto* node = new TestNode("root", nullptr, {.names = {"a", "b", "c"}, .lazy = true});
    // Creates all three children first. An empty slot has no node to destroy, so without this
    // g_Destroyed would stay 0 after a removal.
    for (int index : {1, 2, 3}) {
      ZEQImmBaseNode* child = nullptr;
      ASSERT_EQ(node->SetCurrent(index), S_OK);
      ASSERT_EQ(node->GetCurrentChild(child), S_OK);
    }
    ASSERT_EQ(node->SetCurrent(c.currentBefore), S_OK);

    EXPECT_EQ(node->RemoveChild(c.remove), c.expect);
    EXPECT_EQ(node->GetCurrent(), c.currentAfter);
    bool removed = c.expect == S_OK;
    EXPECT_EQ(g_Destroyed, removed ? 1 : 0);
    EXPECT_EQ(node->GetChildCount(), removed ? 2 : 3);
    if (c.currentName) {
      ZEQString* name = nullptr;
      // For "a", the cursor stays at 2 while the children become b, c, so it now designates "c".
      // For "c", the children become a, b and it remains on "b".
      ASSERT_EQ(node->GetCurrentChildName(name), S_OK);
      EXPECT_EQ(name->Std(), c.currentName);
    }
    // The display names shrink with the names.
    ZEQListValZEQUnicodeString* nls = nullptr;
    ASSERT_EQ(node->GetChildNLSNames(nls), removed ? 2 : 3);
    if (removed) {
      ZEQUnicodeString gone(ZEQString(std::string("NLS ") + c.remove));
      // Locate gives 0 when the value is absent, which cannot be mistaken for a position since
      // those start at 1.
      EXPECT_EQ(nls->Locate(gone, 1), 0);
    }
    node->Release();
  }
}

TEST_F(BaseNodeTest, RemoveChildBeforeNamesExistRemovesNothing) {
  auto* node = new TestNode("root", nullptr, {.names = {"a", "b"}});
  EXPECT_EQ(node->RemoveChild("a"), S_FALSE) << "nothing listed";
  EXPECT_EQ(node->GetChildCount(), 2);
  // RemoveChild searches the name list, and a node that is not lazy has none until GetChildNames
  // builds it. The children exist at this point, but "a" cannot be found.
  EXPECT_EQ(node->RemoveChild("a"), S_FALSE) << "listed, but no name list produced yet";
  ZEQListValZEQString* names = nullptr;
  ASSERT_EQ(node->GetChildNames(names), 2);
  EXPECT_EQ(node->RemoveChild("a"), S_OK);
  EXPECT_EQ(node->GetChildCount(), 1);
  node->Release();
}

TEST_F(BaseNodeTest, ClearChildrenListsAgain) {
  auto* node = new TestNode("root", nullptr, {.names = {"a", "b"}});
  ASSERT_EQ(node->SetCurrent(2), S_OK);
  ZEQListValZEQString* names = nullptr;
  ASSERT_EQ(node->GetChildNames(names), 2);

  node->ClearChildren();
  EXPECT_EQ(g_Destroyed, 2);
  EXPECT_EQ(node->GetCurrent(), -1);
  // Read raw, because GetChildCount would list the node again and hide the reset.
  EXPECT_EQ(node->RawChildCount(), -1);
  EXPECT_FALSE(node->HasChildCollection());

  EXPECT_EQ(node->GetChildCount(), 2);
  EXPECT_EQ(node->builds, 2);
  node->Release();
  // Two children from the first listing, two from the second, and the node itself.
  EXPECT_EQ(g_Destroyed, 5);
}

TEST_F(BaseNodeTest, ClassDescription) {
  auto* node = new TestNode("root", nullptr);
  EXPECT_STREQ(ZEQImmBaseNode::ClassName(), "ZEQImmBaseNode");
  // TestNode adds no class description of its own, so the virtual calls answer with that of
  // ZEQImmBaseNode.
  EXPECT_STREQ(node->IsA(), "ZEQImmBaseNode");
  EXPECT_TRUE(node->IsAKindOf("ZEQImmBaseNode"));
  EXPECT_TRUE(node->IsAKindOf("ZEQBaseUnknown"));
  EXPECT_FALSE(node->IsAKindOf("ZEQImmEnvNode"));
  ZEQMetaClass* meta = ZEQImmBaseNode::MetaObject();
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(node->GetMetaObject(), meta);
  EXPECT_EQ(meta->GetKind(), 1);
  EXPECT_EQ(meta->GetBase(), ZEQBaseUnknown::MetaObject());
  EXPECT_STREQ(meta->GetNullName(), "ZEQNull");
  EXPECT_STREQ(meta->GetFramework(), "ZEQImmLRXModel");
  EXPECT_EQ(meta->GetSize(), sizeof(ZEQImmBaseNode));
  node->Release();
}

}  // namespace
