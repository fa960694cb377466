// The environment object beyond navigation, end to end over the stand-in:
// explicit type sets, the root's list settings, the attribute mask, dynamic
// extensions, deployment attributes and the adapter views.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ZEQIAdpExtType.h"
#include "ZEQIAdpType.h"
#include "ZEQImmMetadataEnv.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQModel.h"
#include "ZEQPLMBaseObject.h"
#include "ZEQStandIn.h"
#include "support/ZEQTestSupport.h"

namespace {

// Drives ZEQImmMetadataEnv through its less common calls and checks both the answer and the state
// each call leaves behind. SetUp installs the model from TypeSetModel and then notes the live
// object count; NewEnv creates environment objects and records them in _Envs, and TearDown
// releases them and compares the count again. EnvOnType goes further and makes E1 and a named type
// current, which the mask, extension, adapter and deployment calls need. Objects that such calls
// hand out belong to the test, which has to release them before it ends. The default attribute
// mask of 64 matches the mask a type starts with, so attributes built without one are listed.
ZEQModelAttribute Attribute(const std::string& iId, const std::string& iNLS, int iMask = 64) {
  ZEQModelAttribute attribute;
  attribute.id = iId;
  attribute.nls = iNLS;
  attribute.mask = iMask;
  return attribute;
}

// Modeler M1 and PLMCoreReference are fixed here because TypeSetModel's environments list their
// usable types under exactly that pair. The dictionary type has the same name, so a lookup by
// either name leads to the same type.
ZEQModelType Type(const std::string& iId, std::vector<ZEQModelAttribute> iAttributes = {}) {
  ZEQModelType type;
  type.id = iId;
  type.modeler = "M1";
  type.core = "PLMCoreReference";
  type.coreType = 0;
  type.nls = "Type " + iId;
  type.attributes = std::move(iAttributes);
  type.dictType = iId;
  return type;
}

// Parent and package stay unset: the tests bring these types into a dictionary listing by naming
// them through SetDctType or SetTypes.
ZEQModelDictType DictType(const std::string& iName) {
  ZEQModelDictType type;
  type.name = iName;
  type.plmType = iName;
  return type;
}

// Two environments that list Part and Tool. Part has an extension type and
// an automatic deployment extension whose second attribute has no
// identifier; Tool has no adapter view; PartCusto is Part's customized
// sub-type, listed only when Part is an explicit type.
ZEQModel TypeSetModel() {
  ZEQModel model = zeqtest::ConnectedModel();
  ZEQModelModeler modeler;
  modeler.id = "M1";
  model.AddModeler(modeler);
  for (const char* id : {"E1", "E2"}) {
    ZEQModelEnvironment environment;
    environment.id = id;
    environment.provider = "Repo";
    environment.usableModelers = {"M1"};
    environment.usableTypes[{"M1", "PLMCoreReference"}] = {"Part", "Tool"};
    model.AddEnvironment(environment);
  }

  // An attribute is listed when its mask shares a bit with the type's mask. Mask 64 gives V_Name
  // and V_Mass, mask 1 gives V_Mass and V_Code, as 65 is 64 + 1.
  model
      .AddType(Type("Part", {Attribute("V_Name", "Name", 64), Attribute("V_Mass", "Mass", 65),
                             Attribute("V_Code", "Code", 1)}))
      .extensions = {"PartExt"};
  model.AddType(Type("PartCusto"));
  model.AddType(Type("Tool")).adapter = false;
  model.AddType(Type("PartExt", {Attribute("E_Color", "Color")}));
  model.AddType(Type(
      "Deployed", {Attribute("D_One", "One"), Attribute("", ""), Attribute("D_Three", "Three")}));

  // Both fields are filled before the loop adds further entries, so the reference does not have to
  // stay valid across those calls.
  ZEQModelDictType& part = model.AddDictType(DictType("Part"));
  part.custoSubTypes = {"PartCusto"};
  part.autoDeploymentTypes = {"Deployed"};
  for (const char* name : {"PartCusto", "Tool", "PartExt", "Deployed"}) {
    model.AddDictType(DictType(name));
  }
  return model;
}

// A null pointer gets its own text, so it cannot pass for an empty name.
std::string Text(const ZEQString* iText) { return iText ? iText->Std() : "<null>"; }

std::vector<std::string> Texts(const ZEQListValZEQString& iList) {
  std::vector<std::string> texts;
  for (const ZEQString& text : iList) texts.push_back(text.Std());
  return texts;
}

std::vector<std::string> Texts(const ZEQListValZEQUnicodeString& iList) {
  std::vector<std::string> texts;
  for (const ZEQUnicodeString& text : iList) texts.push_back(text.ConvertToChar().Std());
  return texts;
}

// The marker keeps a null or foreign object apart from a PLM object whose identifier is empty,
// which the deployment test really has. The caller keeps its reference.
std::string IdOf(ZEQBaseUnknown* iObject) {
  auto* object = dynamic_cast<ZEQPLMBaseObject*>(iObject);
  ZEQString id;
  if (object) object->GetId(id);
  return object ? id.Std() : "<not a PLM object>";
}

// Gives back one reference per entry and then empties the list, so no released pointer stays in
// it.
void ReleaseAll(ZEQListPtrZEQBaseUnknown& ioList) {
  for (ZEQBaseUnknown* object : ioList) {
    if (object) object->Release();
  }
  ioList.RemoveAll();
}

// Needs the model installed by SetUp. The lookup's result is not checked here, so a test that
// depends on the handle has to check it.
ZEQIType_var DctType(const char* iName) {
  ZEQIType_var type;
  ZEQLRXNavMetadataServices::GetDctTypeFromType(ZEQString(iName), type);
  return type;
}

class TypeSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZEQStandIn::Install(TypeSetModel());
    // Counted after Install, so that objects belonging to the installed model are not taken for
    // leaks.
    _LiveAtStart = ZEQBaseUnknown::LiveObjectCount();
  }

  void TearDown() override {
    // The environments must go before the count is compared. Handles local to a test body are
    // already destroyed by now, so what remains above the starting count is a reference nobody
    // gave back.
    for (ZEQImmMetadataEnv* env : _Envs) env->Release();
    EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), _LiveAtStart);
    ZEQStandIn::Reset();
  }

  ZEQImmMetadataEnv& NewEnv(unsigned char iDeploymentExtSupported = 0) {
    auto* env = new ZEQImmMetadataEnv(ZEQString("Screen"), iDeploymentExtSupported);
    // Recorded at once, so the object is released even when a later assertion ends the test early.
    // Callers must not release it themselves.
    _Envs.push_back(env);
    return *env;
  }

  // An environment with E1 and iType current (classic listing).
  ZEQImmMetadataEnv& EnvOnType(const char* iType, unsigned char iDeploymentExtSupported = 0) {
    ZEQImmMetadataEnv& env = NewEnv(iDeploymentExtSupported);
    // The environment is chosen first because SetType looks among the types of the current one.
    // EXPECT is used since ASSERT needs a function returning void.
    EXPECT_EQ(env.SetEnvironment(1), S_OK);
    EXPECT_EQ(env.SetType(ZEQString(iType)), S_OK);
    return env;
  }

  static std::string CurrentTypeName(ZEQImmMetadataEnv& iEnv) {
    ZEQString* name = nullptr;
    if (FAILED(iEnv.GetType(name))) return "<none>";
    return Text(name);
  }

  static std::vector<std::string> AttributeNames(ZEQImmMetadataEnv& iEnv) {
    ZEQListValZEQString* names = nullptr;
    if (iEnv.GetAttributes(names) <= 0 || !names) return {};
    return Texts(*names);
  }

  std::vector<ZEQImmMetadataEnv*> _Envs;
  long _LiveAtStart = 0;
};

// The three root list setters share one contract: a first list is stored,
// the same list changes nothing, and a different list answers E_FAIL while
// being in force and clearing the tree below the root.
TEST_F(TypeSetTest, RootListSettersStoreKeepOrReplaceTheirList) {
  ZEQListValZEQString coreA, coreB, modelersA, modelersB;
  coreA.Append(ZEQString("PLMCoreReference"));
  coreB.Append(ZEQString("PLMPort"));
  modelersA.Append(ZEQString("M1"));
  modelersB.Append(ZEQString("M2"));
  ZEQRawCollint custoA, custoB;
  custoA.Append(0);
  custoB.Append(4);

  // Wraps setters that take different list types behind one signature, so that a single loop can
  // check them all. The lambdas refer to the lists above, which outlive the loop.
  struct Setter {
    const char* name;
    std::function<HRESULT(ZEQImmMetadataEnv&, bool)> set;  // false: list A, true: list B
  };
  const std::vector<Setter> setters = {
      {"SetCoreTypes",
       [&](ZEQImmMetadataEnv& iEnv, bool iB) { return iEnv.SetCoreTypes(iB ? coreB : coreA); }},
      {"SetModelers", [&](ZEQImmMetadataEnv& iEnv,
                          bool iB) { return iEnv.SetModelers(iB ? modelersB : modelersA); }},
      {"SetDefaultCoreTypesForCusto",
       [&](ZEQImmMetadataEnv& iEnv, bool iB) {
         return iEnv.SetDefaultCoreTypesForCusto(iB ? &custoB : &custoA);
       }},
  };
  for (const Setter& setter : setters) {
    SCOPED_TRACE(setter.name);
    // A fresh object for each setter, so that list A is truly its first list.
    ZEQImmMetadataEnv& env = NewEnv();
    // The environment cursor serves as the probe: 2 means that the tree was left alone, -1 that it
    // was cleared.
    ASSERT_EQ(env.SetEnvironment(2), S_OK);
    EXPECT_EQ(setter.set(env, false), S_OK);
    EXPECT_EQ(env.GetEnvironment(), 2) << "a first list clears nothing";
    EXPECT_EQ(setter.set(env, false), S_FALSE);
    EXPECT_EQ(env.GetEnvironment(), 2);
    EXPECT_EQ(setter.set(env, true), E_FAIL);
    EXPECT_EQ(env.GetEnvironment(), -1) << "replacing a list clears the tree";
    EXPECT_EQ(setter.set(env, true), S_FALSE) << "the new list is the one in force";
  }

  // The loop shows only the answers; here the lists are read back to show that B took the place of
  // A and was not appended to it.
  ZEQImmMetadataEnv& env = NewEnv();
  env.SetCoreTypes(coreA);
  env.SetCoreTypes(coreB);
  ZEQListValZEQString core;
  EXPECT_EQ(env.GetCoreTypes(core), S_OK);
  EXPECT_EQ(Texts(core), std::vector<std::string>{"PLMPort"});
  env.SetModelers(modelersA);
  env.SetModelers(modelersB);
  ZEQListValZEQString modelers;
  EXPECT_EQ(env.GetModelers(modelers), S_OK);
  EXPECT_EQ(Texts(modelers), std::vector<std::string>{"M2"});

  // This setter takes a pointer, so null is possible and is refused as an argument error.
  EXPECT_EQ(env.SetDefaultCoreTypesForCusto(nullptr), E_INVALIDARG);
}

TEST_F(TypeSetTest, GettersOfUnsetListsUseTheDefaultsAndThePlatform) {
  ZEQImmMetadataEnv& env = NewEnv();
  ZEQListValZEQString core;
  EXPECT_EQ(env.GetCoreTypes(core), S_OK);
  EXPECT_EQ(Texts(core),
            (std::vector<std::string>{"PLMCoreReference", "PLMCoreRepReference", "PLMCoreInstance",
                                      "PLMCoreRepInstance", "PLMPort", "PLMConnection"}))
      << "without business and relation types";
  ZEQListValZEQString modelers;
  // With no list set, the answer comes from the platform, where the model has the single modeler
  // M1.
  EXPECT_EQ(env.GetModelers(modelers), S_OK);
  EXPECT_EQ(Texts(modelers), std::vector<std::string>{"M1"});
}

TEST_F(TypeSetTest, SetDctTypeRestrictsTheTreeAndSelectsTheType) {
  ZEQImmMetadataEnv& env = NewEnv();
  EXPECT_EQ(env.GetZorbelStage(), 0);
  ZEQString part("Part");
  EXPECT_EQ(env.SetDctType(part), S_OK);
  // No environment was chosen beforehand: naming an explicit type makes the first one current.
  EXPECT_EQ(env.GetEnvironment(), 1);
  EXPECT_EQ(CurrentTypeName(env), "Part");
  EXPECT_EQ(env.GetZorbelStage(), 1) << "an explicit type puts the tree in the new stage";
  // The dictionary listing of explicit types: Part and its customized sub-type.
  ZEQListValZEQString* types = nullptr;
  ASSERT_EQ(env.GetTypes(types), 2);
  EXPECT_EQ(Texts(*types), (std::vector<std::string>{"Part", "PartCusto"}));

  // The same name again changes nothing: the attribute cursor survives.
  ASSERT_EQ(env.SetAttribute(2), S_OK);
  // The journal starts only now, so the lookup made by the first SetDctType is not counted. Zero
  // calls afterwards show that a repeated name is recognized without asking the dictionary.
  ZEQStandIn::SetJournal(true);
  EXPECT_EQ(env.SetDctType(part), S_FALSE);
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQLRXNavMetadataServices::GetDctTypeFromType"), 0);
  EXPECT_EQ(env.GetAttribute(), 2);
  EXPECT_EQ(CurrentTypeName(env), "Part");
}

TEST_F(TypeSetTest, SetDctTypeWithAHandleUsesTheDictionaryTypeName) {
  ZEQImmMetadataEnv& env = NewEnv();
  ZEQIType_var none;
  EXPECT_EQ(env.SetDctType(none), E_FAIL);
  EXPECT_EQ(env.GetZorbelStage(), 0) << "a null handle changes nothing";

  ZEQIType_var tool = DctType("Tool");
  // DctType does not report a failed lookup, so the handle is checked before it is used.
  ASSERT_TRUE(tool);
  EXPECT_EQ(env.SetDctType(tool), S_OK);
  EXPECT_EQ(CurrentTypeName(env), "Tool");
  ZEQIType_var current;
  EXPECT_EQ(env.GetDctType(current), S_OK);
  ASSERT_TRUE(current);
  EXPECT_EQ(current->GetTypeName().ConvertToChar(), "Tool");
}

TEST_F(TypeSetTest, SetTypesSkipsNullHandlesAndSelectsTheLastType) {
  ZEQImmMetadataEnv& env = NewEnv();
  ZEQListValZEQIType_var empty;
  EXPECT_EQ(env.SetTypes(empty), E_FAIL);
  ZEQListValZEQIType_var noType;
  // A list holding only null handles must fail just as an empty one does.
  noType.Append(ZEQIType_var());
  noType.Append(ZEQIType_var());
  EXPECT_EQ(env.SetTypes(noType), E_FAIL);
  EXPECT_EQ(env.GetEnvironment(), -1) << "nothing was listed or selected";
  EXPECT_EQ(env.GetZorbelStage(), 0);

  ZEQListValZEQIType_var types;
  types.Append(DctType("Tool"));
  // The null sits between two real types to show that it is skipped without ending the walk: Part,
  // after it, still becomes current.
  types.Append(ZEQIType_var());
  types.Append(DctType("Part"));
  EXPECT_EQ(env.SetTypes(types), S_OK);
  EXPECT_EQ(CurrentTypeName(env), "Part");

  ZEQListValZEQIType_var explicitTypes;
  EXPECT_EQ(env.GetTypes(explicitTypes), S_OK);
  // Two entries out of three, as the null was never stored. These lists count from 1.
  ASSERT_EQ(explicitTypes.Size(), 2);
  EXPECT_EQ(explicitTypes[1]->GetTypeName().ConvertToChar(), "Tool");
  EXPECT_EQ(explicitTypes[2]->GetTypeName().ConvertToChar(), "Part");
}

TEST_F(TypeSetTest, GetDctTypeAnswersOnlyForAnExplicitCurrentType) {
  ZEQString name;
  ZEQIType_var type;
  // Part is current here, but through the classic listing, and that does not make it explicit.
  ZEQImmMetadataEnv& classic = EnvOnType("Part");
  EXPECT_EQ(classic.GetDctType(name), E_FAIL) << "no explicit type at all";
  EXPECT_EQ(classic.GetDctType(type), E_FAIL);

  ZEQImmMetadataEnv& env = NewEnv();
  ZEQString part("Part");
  ASSERT_EQ(env.SetDctType(part), S_OK);
  EXPECT_EQ(env.GetDctType(name), S_OK);
  EXPECT_EQ(name, "Part");
  // Listed because Part is explicit, but not explicit itself.
  ASSERT_EQ(env.SetType(ZEQString("PartCusto")), S_OK);
  ZEQString other;
  EXPECT_EQ(env.GetDctType(other), E_FAIL);
  EXPECT_EQ(env.GetDctType(type), E_FAIL);
  EXPECT_FALSE(type);
}

TEST_F(TypeSetTest, GetTypesAppendsTheKnownExplicitTypesAndGivesTheLastLookup) {
  ZEQImmMetadataEnv& env = NewEnv();
  ZEQListValZEQIType_var types;
  EXPECT_EQ(env.GetTypes(types), E_FAIL) << "no explicit type";

  ZEQString part("Part"), ghost("Ghost");
  env.SetDctType(part);
  // Unknown to the dictionary: added all the same, but cannot be selected.
  EXPECT_EQ(env.SetDctType(ghost), E_FAIL);
  types.Append(DctType("Tool"));  // appended to, not emptied
  EXPECT_LT(env.GetTypes(types), 0) << "the lookup of Ghost, the last name, failed";
  // One entry is the Tool appended by the test, the other is Part; Ghost has no handle and leaves
  // no entry.
  ASSERT_EQ(types.Size(), 2);
  EXPECT_EQ(types[1]->GetTypeName().ConvertToChar(), "Tool");
  EXPECT_EQ(types[2]->GetTypeName().ConvertToChar(), "Part");
}

TEST_F(TypeSetTest, TypeMaskIsReadAndChangedOnTheCurrentType) {
  short mask = 0;
  // Without a current type there is no mask to read or change.
  ZEQImmMetadataEnv& none = NewEnv();
  EXPECT_EQ(none.GetTypeMask(mask), E_FAIL);
  EXPECT_EQ(none.SetTypeMask(1), E_FAIL);

  ZEQImmMetadataEnv& env = EnvOnType("Part");
  EXPECT_EQ(env.GetTypeMask(mask), S_OK);
  EXPECT_EQ(mask, 64);
  EXPECT_EQ(AttributeNames(env), (std::vector<std::string>{"V_Name", "V_Mass"}));
  // Setting the mask already in force answers S_FALSE, a success code that tells the caller
  // nothing changed.
  EXPECT_EQ(env.SetTypeMask(64), S_FALSE);

  EXPECT_EQ(env.SetTypeMask(1), S_OK);
  EXPECT_EQ(env.GetTypeMask(mask), S_OK);
  EXPECT_EQ(mask, 1);
  EXPECT_EQ(AttributeNames(env), (std::vector<std::string>{"V_Mass", "V_Code"}))
      << "the attributes are listed again under the new mask";
}

TEST_F(TypeSetTest, AddDynamicExtensionMakesTheNewExtensionCurrent) {
  ZEQIType_var partExt = DctType("PartExt");
  int merge = 0;
  ZEQUnicodeString display(u"My colours");
  ZEQIType_var none;
  ZEQImmMetadataEnv& noType = NewEnv();
  EXPECT_EQ(noType.AddDynamicExtension(partExt, merge, display), E_FAIL);

  // Tool has no extension in the model, so the one added must be number 1 of 1.
  ZEQImmMetadataEnv& env = EnvOnType("Tool");
  EXPECT_EQ(env.AddDynamicExtension(none, merge, display), E_FAIL);
  // The refused null handle must leave no extension current.
  EXPECT_EQ(env.GetExtension(), -1);

  EXPECT_EQ(env.AddDynamicExtension(partExt, merge, display), S_OK);
  EXPECT_EQ(env.GetExtensionsCount(), 1);
  EXPECT_EQ(env.GetExtension(), 1);
  ZEQString* name = nullptr;
  ASSERT_EQ(env.GetExtension(name), S_OK);
  EXPECT_EQ(Text(name), "PartExt");
  ZEQUnicodeString* nlsName = nullptr;
  ASSERT_EQ(env.GetExtension(nlsName), S_OK);
  // The display name passed in wins over the type's own, which would be "Type PartExt".
  EXPECT_EQ(nlsName->ConvertToChar(), "My colours");
  // Both arguments are passed as variables, so the test also checks that the call leaves them as
  // they were.
  EXPECT_EQ(merge, 0);
  EXPECT_EQ(display.ConvertToChar(), "My colours");
}

TEST_F(TypeSetTest, AdapterViewsOfTheCurrentTypeAndExtension) {
  ZEQIAdpType* adapter = nullptr;
  ZEQIAdpExtType* extAdapter = nullptr;
  EXPECT_EQ(NewEnv().GetAdpType(adapter), E_FAIL) << "no current type";

  ZEQImmMetadataEnv& env = EnvOnType("Part");
  ASSERT_EQ(env.GetAdpType(adapter), S_OK);
  ASSERT_NE(adapter, nullptr);
  ZEQString name;
  adapter->GetTypeName(name);
  EXPECT_EQ(name, "Part");
  // The view comes with a reference for the caller; keeping it would upset the count in TearDown.
  adapter->Release();

  // A current type alone is not enough for the extension view; an extension has to be selected
  // too.
  EXPECT_EQ(env.GetAdpExtType(extAdapter), E_FAIL) << "no current extension";
  ASSERT_EQ(env.SetExtension(ZEQString("PartExt")), S_OK);
  ASSERT_EQ(env.GetAdpExtType(extAdapter), S_OK);
  ASSERT_NE(extAdapter, nullptr);
  extAdapter->GetTypeName(name);
  EXPECT_EQ(name, "PartExt");
  extAdapter->Release();

  // Tool has no adapter view; Part, added as an extension, is no extension
  // type, so it has no extension view.
  ZEQImmMetadataEnv& tool = EnvOnType("Tool");
  // Reset because the pointer still holds the released view; only then does the null check below
  // say something about the failing call.
  adapter = nullptr;
  EXPECT_LT(tool.GetAdpType(adapter), 0);
  EXPECT_EQ(adapter, nullptr);
  ZEQIType_var part = DctType("Part");
  int merge = 0;
  ZEQUnicodeString display;
  // The addition itself succeeds and makes Part the current extension, so the error that follows
  // is about the view and not about a missing extension.
  ASSERT_EQ(tool.AddDynamicExtension(part, merge, display), S_OK);
  extAdapter = nullptr;
  EXPECT_EQ(tool.GetAdpExtType(extAdapter), E_NOINTERFACE);
  EXPECT_EQ(extAdapter, nullptr);
}

// The four output lists stay in step even for an attribute without
// identifier, which the name lists of a node leave out.
TEST_F(TypeSetTest, DeploymentAttributesKeepTheirListsInStep) {
  ZEQImmMetadataEnv& env = EnvOnType("Part", 1);
  ZEQListValZEQString names;
  ZEQListValZEQUnicodeString nlsNames;
  ZEQListPtrZEQBaseUnknown attributes, types;
  // Entries placed beforehand show that the call appends. They also shift the name lists by one
  // against the object lists, which start empty.
  names.Append(ZEQString("kept"));
  nlsNames.Append(ZEQUnicodeString(u"kept"));

  // The answer is 1 although three attributes are appended, so it must not be read as the number
  // of entries.
  EXPECT_EQ(env.GetDeploymentAttributes(names, nlsNames, attributes, types), 1);
  EXPECT_EQ(Texts(names), (std::vector<std::string>{"kept", "D_One", "", "D_Three"}));
  EXPECT_EQ(Texts(nlsNames), (std::vector<std::string>{"kept", "One", "", "Three"}));
  ASSERT_EQ(attributes.Size(), 3);
  ASSERT_EQ(types.Size(), 3);
  for (int k = 1; k <= 3; ++k) {
    // For k = 2 the identifier is empty and is compared with names[3]. IdOf's marker makes sure
    // that a real object stands behind the empty text.
    EXPECT_EQ(IdOf(attributes[k]), names[k + 1].Std());
    // The owning type is repeated for each attribute, so one index serves both object lists.
    EXPECT_EQ(IdOf(types[k]), "Deployed");
  }

  // A second call appends the same entries again.
  EXPECT_EQ(env.GetDeploymentAttributes(names, nlsNames, attributes, types), 1);
  // 1 kept entry and twice 3 attributes make 7 names, against 6 in each object list.
  EXPECT_EQ(names.Size(), 7);
  EXPECT_EQ(attributes.Size(), 6);
  EXPECT_EQ(types.Size(), 6);
  // Each entry carries its own reference, including the repeats from the second call.
  ReleaseAll(attributes);
  ReleaseAll(types);
}

TEST_F(TypeSetTest, DeploymentAttributesNeedSupportAndACurrentType) {
  ZEQListValZEQString names;
  ZEQListValZEQUnicodeString nlsNames;
  ZEQListPtrZEQBaseUnknown attributes, types;
  // No current type answers -1, whereas missing support and a type without deployment extensions
  // both answer 0.
  EXPECT_EQ(NewEnv(1).GetDeploymentAttributes(names, nlsNames, attributes, types), -1);
  ZEQImmMetadataEnv& unsupported = EnvOnType("Part", 0);
  EXPECT_EQ(unsupported.GetDeploymentAttributes(names, nlsNames, attributes, types), 0);
  ZEQImmMetadataEnv& withoutDeployment = EnvOnType("Tool", 1);
  EXPECT_EQ(withoutDeployment.GetDeploymentAttributes(names, nlsNames, attributes, types), 0);
  // The sum covers the three calls above: none of them may have appended anything.
  EXPECT_EQ(names.Size() + nlsNames.Size() + attributes.Size() + types.Size(), 0);
}

TEST_F(TypeSetTest, ConstructionSettingsAreReadBack) {
  ZEQImmMetadataEnv& plain = NewEnv(0);
  ZEQImmMetadataEnv& deployment = NewEnv(1);
  auto* withProvider = new ZEQImmMetadataEnv(ZEQString("Screen"), ZEQString("Repo"));
  // NewEnv does not use this constructor, so the object is recorded by hand for TearDown to
  // release.
  _Envs.push_back(withProvider);

  EXPECT_EQ(plain.IsDeploymentExtSupported(), 0);
  EXPECT_EQ(deployment.IsDeploymentExtSupported(), 1);
  EXPECT_EQ(plain.GetProviderInContextName(), "");
  EXPECT_EQ(withProvider->GetProviderInContextName(), "Repo");
  // Dump takes the level as a variable; an arbitrary 7 shows that it comes back unchanged.
  int level = 7;
  withProvider->Dump(level);
  EXPECT_EQ(level, 7);
}

TEST_F(TypeSetTest, ZorbelStageFollowsTheTypingModeWithoutExplicitTypes) {
  // Must precede NewEnv, because the stage is fixed when the object is built: switching the mode
  // off later changes only objects created after that.
  ZEQStandIn::SetZorbelActivated(true);
  ZEQImmMetadataEnv& env = NewEnv();
  EXPECT_EQ(env.GetZorbelStage(), 1);
  ZEQStandIn::SetZorbelActivated(false);
  EXPECT_EQ(env.GetZorbelStage(), 1) << "the mode seen at construction";
  EXPECT_EQ(NewEnv().GetZorbelStage(), 0);
}

}  // namespace
