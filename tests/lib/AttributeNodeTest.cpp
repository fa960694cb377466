// Attribute leaves over the stand-in's attributes: internal name from the
// platform identifier, display name asked of the platform at most once,
// references handed out, and no children.
#include <gtest/gtest.h>

#include <string>

#include "ZEQIPLMCompMetaDataService.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQPLMAttribute.h"
#include "ZEQPLMComponentServices.h"
#include "ZEQPLMEnvironment.h"
#include "ZEQPLMRepositoryName.h"
#include "ZEQPLMType.h"
#include "ZEQStandIn.h"
#include "tree/ZEQImmAttributeNode.h"

namespace {

// Checks attribute nodes by hanging them under a small hand-written parent node and counting the
// display-name calls that reach the service. The fixture installs a one-type model, takes that
// type and lets the parent build three children from its attributes: one with both names, one
// without a display name and one without an identifier. The journal is switched on only after that
// listing, so call counts start with the test body. Reference handling is checked by comparing the
// live object count before the parent is made and after it is released.
constexpr const char* kNLSAttName = "ZEQLRXNavMetadataServices::GetNLSAttName";

// An empty iId makes an attribute without an internal name; an empty iNLS makes the display-name
// call fail.
ZEQModelAttribute Attribute(const char* iId, const char* iNLS) {
  ZEQModelAttribute attribute;
  attribute.id = iId;
  attribute.nls = iNLS;
  return attribute;
}

ZEQModel AttributeModel() {
  ZEQModel model;
  model.connectedProvider = "P";
  model.AddProvider(ZEQModelProvider()).name = "P";
  ZEQModelType& type = model.AddType(ZEQModelType());
  type.id = "T1";
  type.modeler = "M";
  type.core = "PLMCoreReference";
  type.coreType = 0;
  type.attributes = {Attribute("V_Name", "Name"),
                     Attribute("V_Desc", ""),  // the display-name call fails
                     Attribute("", "Nameless")};
  ZEQModelEnvironment& environment = model.AddEnvironment(ZEQModelEnvironment());
  environment.id = "E1";
  environment.provider = "P";
  // TakeType asks for this same modeler and core type pair; under another key its list would come
  // back empty and it would return null.
  environment.usableTypes[{"M", "PLMCoreReference"}] = {"T1"};
  return model;
}

// The stand-in's type T1, with one reference for the caller.
ZEQPLMType* TakeType() {
  ZEQIPLMCompMetaDataService* service = nullptr;
  if (FAILED(ZEQPLMComponentServices::GetMetaDataService(service)) || !service) return nullptr;
  ZEQPLMEnvironment* environment = nullptr;
  // The service and the environment each come with a reference, which is released as soon as the
  // next object has been obtained.
  service->FindEnvironment("E1", environment, ZEQPLMRepositoryName(nullptr));
  service->Release();
  if (!environment) return nullptr;
  ZEQListPtrZEQPLMType types;
  environment->GetUsableTypes("M", "PLMCoreReference", types);
  environment->Release();
  // List positions count from 1. The first type's reference passes to the caller, so only the
  // types from position 2 on are released.
  for (int i = 2; i <= types.Size(); ++i) types[i]->Release();
  return types.Size() > 0 ? types[1] : nullptr;
}

// A type-like parent: gives its type as platform object (or fails to) and
// lists the type's attributes as attribute nodes. It takes over the
// reference to iType.
class TypeParent : public ZEQImmBaseNode {
 public:
  explicit TypeParent(ZEQPLMType* iType) : ZEQImmBaseNode(iType, nullptr), _pType(iType) {}

  HRESULT GetObject(ZEQBaseUnknown*& oObject) override {
    if (!_pType) return E_FAIL;
    // The extra reference belongs to the caller; the parent's own one stays until its destructor.
    _pType->AddRef();
    oObject = _pType;
    return S_OK;
  }
  HRESULT BuildChildren() override {
    // A count of -1 means not listed yet. A second call returns S_FALSE and appends nothing, so
    // the children are not doubled.
    if (_ChildCount != -1) return S_FALSE;
    if (!_pType) return E_FAIL;
    ZEQListPtrZEQPLMAttribute* list = nullptr;
    HRESULT hr = _pType->ListAttributes(64, &list);
    if (FAILED(hr) || !list) return E_FAIL;
    // Set before the loop because AppendChild is given the total with each child.
    _ChildCount = list->Size();
    for (ZEQPLMAttribute* attribute : *list) {
      AppendChild(new ZEQImmAttributeNode(attribute, this), _ChildCount);
      // The list brings a reference per attribute. It is dropped once the node exists, as the node
      // holds its own; deleting the list afterwards frees only the container.
      attribute->Release();
    }
    delete list;
    return hr;
  }
  HRESULT CreateChild(ZEQImmBaseNode*& /*oChild*/) override { return E_FAIL; }

  // iIndex counts from 1. The children must already be listed, which SetUp ensures through
  // GetChildCount.
  ZEQImmAttributeNode* Child(int iIndex) {
    return static_cast<ZEQImmAttributeNode*>((*_plChildren)[iIndex]);
  }

 protected:
  ~TypeParent() override {
    if (_pType) _pType->Release();
  }

 private:
  ZEQPLMType* _pType;
};

std::string Text(const ZEQUnicodeString* iText) {
  return iText ? iText->ConvertToChar().Std() : "<null>";
}

class AttributeNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZEQStandIn::Reset();
    ZEQStandIn::Install(AttributeModel());
    // Taken before TakeType, so the type's reference, the parent and its nodes must be gone again
    // by the comparison in TearDown.
    _Live = ZEQBaseUnknown::LiveObjectCount();
    _pParent = new TypeParent(TakeType());
    ASSERT_EQ(_pParent->GetChildCount(), 3);
    ZEQStandIn::SetJournal(true);
  }
  void TearDown() override {
    if (_pParent) _pParent->Release();
    EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), _Live);
  }

  TypeParent* _pParent = nullptr;

 private:
  long _Live = 0;
};

TEST_F(AttributeNodeTest, DisplayNameIsAskedAtMostOnce) {
  struct Case {
    int index;
    const char* name;
    const char* nls;
  } cases[] = {
      {1, "V_Name", "Name"},
      {2, "V_Desc", "V_Desc"},  // the service fails: the internal name, for good
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The journal is shared by both cases, so it is emptied to let the count of 1 below apply to
    // this attribute alone.
    ZEQStandIn::ClearJournal();
    ZEQImmAttributeNode* attribute = _pParent->Child(c.index);
    ASSERT_NE(attribute->GetName(), nullptr);
    EXPECT_EQ(attribute->GetName()->Std(), c.name);
    EXPECT_EQ(Text(attribute->GetNLSName()), c.nls);
    // The same pointer twice shows that the node hands out the string it keeps. With the read
    // above, that makes three reads for one service call, also where the call failed.
    ZEQUnicodeString* first = attribute->GetNLSName();
    EXPECT_EQ(attribute->GetNLSName(), first);
    EXPECT_EQ(ZEQStandIn::CallCount(kNLSAttName), 1);
  }
}

// A display name that the service gives empty is no display name: the
// internal name is shown in its place, and the service is not asked again.
TEST_F(AttributeNodeTest, EmptyDisplayNameFromTheServiceShowsTheInternalName) {
  ZEQFault empty;
  empty.operation = kNLSAttName;
  empty.action = ZEQFault::Action::Empty;
  ASSERT_TRUE(ZEQStandIn::AddFault(empty));
  ZEQStandIn::ClearJournal();
  ZEQImmAttributeNode* attribute = _pParent->Child(1);
  EXPECT_EQ(Text(attribute->GetNLSName()), "V_Name");
  // The fault is still active here, so the text alone would not reveal a second request; the call
  // count below does.
  EXPECT_EQ(Text(attribute->GetNLSName()), "V_Name");
  EXPECT_EQ(ZEQStandIn::CallCount(kNLSAttName), 1);
  ZEQStandIn::ClearFaults();
}

TEST_F(AttributeNodeTest, NamelessAttributeNeverAsksAndIsLeftOutOfNameLists) {
  ZEQImmAttributeNode* nameless = _pParent->Child(3);
  // An empty identifier gives a null name rather than an empty string, and with no internal name
  // to ask about, the display name is null as well.
  EXPECT_EQ(nameless->GetName(), nullptr);
  EXPECT_EQ(nameless->GetNLSName(), nullptr);
  EXPECT_EQ(ZEQStandIn::CallCount(kNLSAttName), 0);

  ZEQListValZEQString* names = nullptr;
  // The parent has three children but returns two names, so a position in a name list need not
  // match a child index.
  ASSERT_EQ(_pParent->GetChildNames(names), 2);
  EXPECT_EQ((*names)[2].Std(), "V_Desc");
  ZEQListValZEQUnicodeString* nlsNames = nullptr;
  ASSERT_EQ(_pParent->GetChildNLSNames(nlsNames), 2);
  EXPECT_EQ(Text(&(*nlsNames)[1]), "Name");
}

TEST_F(AttributeNodeTest, WithoutParentTypeTheInternalNameIsShown) {
  ZEQPLMType* type = TakeType();
  ZEQListPtrZEQPLMAttribute* list = nullptr;
  ASSERT_EQ(type->ListAttributes(64, &list), S_OK);
  ZEQPLMAttribute* plmAttribute = (*list)[1];

  // Two ways to have no type: orphan has no parent at all, while adopted has a parent whose
  // GetObject returns E_FAIL. Both fall back to the internal name without calling the service.
  auto* orphan = new ZEQImmAttributeNode(plmAttribute, nullptr);
  auto* objectless = new TypeParent(nullptr);
  auto* adopted = new ZEQImmAttributeNode(plmAttribute, objectless);
  ZEQStandIn::ClearJournal();
  EXPECT_EQ(Text(orphan->GetNLSName()), "V_Name");
  EXPECT_EQ(Text(adopted->GetNLSName()), "V_Name");
  EXPECT_EQ(ZEQStandIn::CallCount(kNLSAttName), 0);

  // The nodes go before the parent that adopted points to, and then the references that came with
  // the list and the type are given back.
  orphan->Release();
  adopted->Release();
  objectless->Release();
  for (ZEQPLMAttribute* attribute : *list) attribute->Release();
  delete list;
  type->Release();
}

TEST_F(AttributeNodeTest, ObjectIsHandedOutWithAReferenceEachTime) {
  auto refs = [](ZEQBaseUnknown* iObject) {
    // AddRef returns the raised count, so one less is the count before the probe: with 3
    // references it returns 4 and the lambda gives 3.
    ULONG count = iObject->AddRef();
    iObject->Release();
    return count - 1;
  };
  ZEQImmAttributeNode* attribute = _pParent->Child(1);
  ZEQBaseUnknown* first = nullptr;
  ZEQBaseUnknown* second = nullptr;
  ASSERT_EQ(attribute->GetObject(first), S_OK);
  ULONG afterFirst = refs(first);
  ASSERT_EQ(attribute->GetObject(second), S_OK);
  ASSERT_EQ(first, second);
  EXPECT_EQ(refs(second), afterFirst + 1);
  first->Release();
  second->Release();
  // If afterFirst is 3, the second GetObject makes it 4 and the two releases leave 2. Reading the
  // count through first still works because the node holds the object.
  EXPECT_EQ(refs(first), afterFirst - 1) << "the node keeps its own reference";

  auto* empty = new ZEQImmAttributeNode(nullptr, _pParent);
  ZEQBaseUnknown* none = nullptr;
  EXPECT_EQ(empty->GetObject(none), E_FAIL);
  EXPECT_EQ(none, nullptr);
  empty->Release();
}

TEST_F(AttributeNodeTest, HasNoChildren) {
  ZEQImmAttributeNode* attribute = _pParent->Child(1);
  EXPECT_EQ(attribute->SetCurrent(1), E_INVALIDARG);
  // BuildChildren fails on an attribute node, so the count stays at -1, not listed, instead of
  // becoming 0.
  EXPECT_EQ(attribute->GetChildCount(), -1);
  EXPECT_EQ(attribute->BuildChildren(), E_FAIL);
  ZEQImmBaseNode* child = nullptr;
  EXPECT_EQ(attribute->GetCurrentChild(child), E_FAIL);
  EXPECT_EQ(attribute->CreateChild(child), E_FAIL);
  // A pointer that is already set is refused with E_INVALIDARG, whereas a null one gets E_FAIL.
  ZEQImmBaseNode* held = _pParent;
  EXPECT_EQ(attribute->CreateChild(held), E_INVALIDARG);

  EXPECT_STREQ(attribute->IsA(), "ZEQImmAttributeNode");
  EXPECT_TRUE(attribute->IsAKindOf("ZEQImmBaseNode"));
  EXPECT_EQ(ZEQImmAttributeNode::MetaObject()->GetBase(), ZEQImmBaseNode::MetaObject());
}

}  // namespace
