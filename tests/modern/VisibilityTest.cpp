// The visibility services and the builders as free functions, against the
// raw services: each case is asked of the raw service for one modeler and of
// the layer for a twin modeler with the same catalog, since the services'
// cache would answer a second question about the same type differently.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZEQIAdpType.h"
#include "ZEQImmMetadataEnv.h"
#include "ZEQImmMetadataEnvServices.h"
#include "ZEQLists.h"
#include "ZEQPLMType.h"
#include "modern/ModernFixture.h"
#include "modern/Visibility.h"
#include "support/ZEQTestSupport.h"

namespace {

using moderntest::IdOf;
using zeqimm::Level;
using zeqimm::Tree;
using zeqimm::TypeNames;
using zeqimm::Use;

struct QueryCase {
  // More than a trace label: the test compares it with "key missing" to decide which catalog to
  // write, so renaming that row changes what it tests.
  const char* what;
  const char* catalogValue;  // null: no catalog
  const char* type;          // the third name
  Use use;
  // The value of the flag before the call. The service takes it by reference, so it may be both
  // input and answer.
  bool preset;
};

class VisibilityTest : public moderntest::ModernTest {
 protected:
  // Replaces the base class's set-up and points both the first provider and the model at the
  // temporary directory. The live-object baseline is taken after Install, so objects made by
  // installing are not counted against a test.
  void SetUp() override {
    ZEQModel model = moderntest::Repository();
    model.providers[0].visibilityDirectories = {_Dir.Path()};
    model.visibilityDirectories = {_Dir.Path()};
    ZEQStandIn::Install(model);
    _LiveAtStart = ZEQBaseUnknown::LiveObjectCount();
  }

  // googletest creates a new fixture object for each test, so every test starts with its own
  // directory and sees no catalog of another.
  zeqtest::TempDir _Dir;
};

TEST_F(VisibilityTest, ChecksGiveTheServicesAnswerWithUndecidedApartFromFailed) {
  const QueryCase cases[] = {
      {"key present", "queriable", "PLMCoreReference", Use::Query, false},
      {"filter only, for a query", "filterable only", "PLMCoreReference", Use::Query, true},
      {"filter only, for a filter", "filterable only", "PLMCoreReference", Use::Filter, false},
      {"key missing", nullptr, "PLMCoreReference", Use::Query, true},
      {"no catalog", nullptr, "PLMCoreReference", Use::Query, true},
      {"no catalog, preset false", nullptr, "PLMCoreReference", Use::Query, false},
      {"empty type name", "queriable", "", Use::Query, true},
      {"unknown type name", "queriable", "NotAType", Use::Query, true},
  };
  int i = 0;
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The row number makes the modeler names unique, for example Raw0 and Lay0 and then Raw1 and
    // Lay1, so no row meets an answer cached for an earlier one.
    const std::string raw = "Raw" + std::to_string(i), layer = "Lay" + std::to_string(i);
    ++i;
    // This row has a null catalogValue like the "no catalog" rows but does get a catalog, with a
    // key that the query does not ask for: Raw3.Other where Raw3.PLMCoreReference is looked up.
    const bool keyMissing = std::string(c.what) == "key missing";
    for (const std::string& modeler : {raw, layer}) {
      if (c.catalogValue || keyMissing) {
        zeqtest::WriteCatalog(_Dir.Path(), "PLMVisibility_" + modeler,
                              {{modeler + (keyMissing ? ".Other" : ".PLMCoreReference"),
                                c.catalogValue ? c.catalogValue : "queriable"}});
      }
    }
    const ZEQString names[3] = {ZEQString(""), ZEQString(raw), ZEQString(c.type)};
    unsigned char flag = c.preset ? 1 : 0;
    HRESULT hr = ZEQImmMetadataEnvServices::IsTypeQueriableInRsc(
        names, flag, c.use == Use::Query ? 1 : 0, nullptr, nullptr);
    auto answer = zeqimm::IsTypeQueriable({"", layer, c.type}, c.use, c.preset);
    // E_NOTIMPL is a failure code by its sign, but here it means "not decided". The layer returns
    // it as an answer with decided false, so it has to be taken out before the error checks.
    if (FAILED(hr) && hr != E_NOTIMPL) {
      ASSERT_FALSE(answer.ok());
      EXPECT_EQ(answer.error().hr, hr);
      EXPECT_EQ(answer.error().level, Level::Services);
      EXPECT_STREQ(answer.error().call, "IsTypeQueriableInRsc");
      continue;
    }
    ASSERT_TRUE(answer.ok()) << std::hex << answer.error().hr;
    EXPECT_EQ(answer->code, hr);
    // Compared for undecided answers too, so the layer must hand back the flag just as the service
    // left it for the given preset.
    EXPECT_EQ(answer->queriable, flag != 0);
    EXPECT_EQ(answer->decided, hr != E_NOTIMPL);
  }
  // Without a handle the inherited check has nothing to read.
  auto inherited = zeqimm::IsTypeQueriableInherited(nullptr, Use::Query, true);
  ASSERT_FALSE(inherited.ok());
  EXPECT_EQ(inherited.error().hr, E_FAIL);
  EXPECT_STREQ(inherited.error().call, "IsTypeQueriableInRsc2");
}

TEST_F(VisibilityTest, PreferenceTypesAreTheCatalogsValuesInKeyOrder) {
  // The entries are written out of order and with a gap. The result is A, B by key; D, whose key 4
  // comes after the missing 3, is not in it.
  zeqtest::WriteCatalog(_Dir.Path(), "Prefs", {{"2", "B"}, {"1", "A"}, {"4", "D"}});
  auto types = zeqimm::PreferenceTypes("Prefs");
  ASSERT_TRUE(types.ok());
  ZEQListValZEQString raw;
  ZEQString name("Prefs");
  ASSERT_EQ(ZEQImmMetadataEnvServices::GetPreferenceTypesFromRsc(raw, name), S_OK);
  std::vector<std::string> expected;
  for (const ZEQString& type : raw) expected.push_back(type.Std());
  EXPECT_EQ(types.value(), expected);
  EXPECT_EQ(types.value(), (std::vector<std::string>{"A", "B"}));
  auto missing = zeqimm::PreferenceTypes("NoSuchCatalog");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().hr, E_FAIL);
  EXPECT_STREQ(missing.error().call, "GetPreferenceTypesFromRsc");
}

TEST_F(VisibilityTest, BuildersWorkOnTreesAndReadIdentifiers) {
  auto opened = Tree::Open("Screen");
  ASSERT_TRUE(opened.ok());
  // Only a reference into the result, so opened must outlive every use of tree below.
  Tree& tree = opened.value();
  ASSERT_TRUE(tree.Select(Level::Environment, "E1").ok());
  ASSERT_TRUE(tree.Select(Level::Type, "T").ok());
  EXPECT_EQ(zeqimm::CurrentTypeIds(tree).value(), std::vector<std::string>{"T"});
  ASSERT_TRUE(tree.Select(Level::Extension, "X").ok());
  // With an extension selected the type stays in the answer and comes first.
  EXPECT_EQ(zeqimm::CurrentTypeIds(tree).value(), (std::vector<std::string>{"T", "X"}));

  // A tree built from T's adapter view has T selected, as the raw builder's.
  auto adapter = tree.AdapterType();
  ASSERT_TRUE(adapter.ok());
  auto built = zeqimm::BuildFromAdpType(adapter->Get(), false, true);
  ZEQImmMetadataEnv* raw = nullptr;
  // Both builders must agree on success before either result is used; the raw arguments 0 and 1
  // correspond to false and true in the layer's call.
  ASSERT_EQ(ZEQImmMetadataEnvServices::BuildFromAdpType(adapter->Get(), raw, 0, 1) >= 0,
            built.ok());
  ASSERT_TRUE(built.ok());
  ZEQString* rawType = nullptr;
  ASSERT_EQ(raw->GetType(rawType), S_OK);
  EXPECT_EQ(built->Current(Level::Type).value()->name, rawType->Std());
  // The raw builder hands over a reference that this test must release; the built tree takes care
  // of its own.
  raw->Release();
  auto none = zeqimm::BuildFromAdpType(nullptr, false, true);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().hr, E_INVALIDARG);

  // Synchronizing to V, which only E2 offers, moves the environment.
  auto other = Tree::Open("Screen");
  ASSERT_TRUE(other.ok());
  ASSERT_TRUE(other->Select(Level::Environment, "E2").ok());
  ASSERT_TRUE(other->Select(Level::Type, "V").ok());
  auto v = other->Object(Level::Type);
  ASSERT_TRUE(v.ok());
  // The cast adds no reference: vType is valid only as long as v holds the object.
  auto* vType = dynamic_cast<ZEQPLMType*>(v->Get());
  ASSERT_NE(vType, nullptr);
  // Before this call tree stands on E1 with T and X selected. One call must move both the
  // environment and the type.
  EXPECT_TRUE(zeqimm::Synchronize(tree, vType).ok());
  EXPECT_EQ(tree.Current(Level::Environment).value()->name, "E2");
  EXPECT_EQ(tree.Current(Level::Type).value()->name, "V");
  auto missing = zeqimm::Synchronize(tree, nullptr);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().hr, E_INVALIDARG);
  EXPECT_STREQ(missing.error().call, "SynchronizeFromPLMTypes");

  // Identifiers: of a type by its names, and of a list of objects.
  auto id = zeqimm::PlmTypeId(tree, {"", "M1", "PLMCoreReference"});
  ZEQPLMTypeId rawId;
  HRESULT hr = ZEQImmMetadataEnvServices::GetPLMType(tree.Raw().Get(), "", "M1", "PLMCoreReference",
                                                     rawId, nullptr, nullptr, nullptr);
  // The raw service decides whether this identifier exists; the identifiers are compared only if
  // both sides found one.
  ASSERT_EQ(id.ok(), SUCCEEDED(hr));
  if (id.ok()) {
    EXPECT_TRUE(id.value() == rawId);
  }
  EXPECT_EQ(zeqimm::PlmTypeId(tree, {"", "M1", "NotACore"}).error().hr, E_INVALIDARG);
  // Null entries are skipped and repeated ones kept, so three pointers give two identifiers.
  ZEQBaseUnknown* objects[] = {v->Get(), nullptr, v->Get()};
  EXPECT_EQ(zeqimm::ObjectIds(objects), (std::vector<std::string>{"V", "V"}));
  EXPECT_EQ(IdOf(v->Get()), "V");
}

}  // namespace
