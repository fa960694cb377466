// Situations the model states beyond one answer per call: attribute lists
// per typing mode, sorts beyond the ancestors, a type identifier whose names
// fail, environments that only one of the two services finds, separate
// adapter views and explicit orders (tests/data/models/situations.json).
#include <gtest/gtest.h>

#include "ZEQIAdpExtType.h"
#include "ZEQIAdpType.h"
#include "ZEQIPLMCompMetaDataService.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQModelLoader.h"
#include "ZEQPLMComponentServices.h"
#include "ZEQPLMEnvironment.h"
#include "ZEQPLMRepositoryName.h"
#include "ZEQPLMTypeId.h"
#include "ZEQStandIn.h"
#include "ZEQTykTypeProtectedServices.h"
#include "platform/StandInTestSupport.h"
#include "support/ZEQTestSupport.h"

namespace {

using zeqtest::Text;

// googletest builds a new fixture for each test, so every body starts from a fresh installation of
// the model file and no change carries over to the next test. Types, attributes and environments a
// body obtains are its own to release.
class StandInSituationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure here makes googletest skip the test body, so no test runs against a model
    // that did not load; TearDown still runs.
    ASSERT_TRUE(ZEQStandIn::InstallFile(zeqtest::ModelPath("situations.json"), error)) << error;
  }
  void TearDown() override { ZEQStandIn::Reset(); }

  // Every type of the file is the modeler's.
  static ZEQPLMType* Type(const char* iId) {
    // The caller owns the type it gets and must release it; null means no entry has this
    // identifier. The platform lists count from 1, hence the loop bounds.
    ZEQListPtrZEQPLMType all;
    ZEQLRXNavMetadataServices::GetTypesFromModeler("ModA", all, nullptr);
    ZEQPLMType* found = nullptr;
    for (int i = 1; i <= all.Size(); ++i) {
      // Only the first match keeps the reference that the listing gave. Any other non-null entry,
      // a second match included, falls to the release below; without the test on found, a
      // duplicate would overwrite the pointer and leak the earlier type.
      if (!found && zeqtest::IdOf(all[i]) == iId) {
        found = all[i];
      } else if (all[i]) {
        all[i]->Release();
      }
    }
    return found;
  }
};

TEST_F(StandInSituationsTest, EachTypingModeListsItsOwnAttributesAndTheirLister) {
  ZEQPLMType* part = Type("Part");
  ZEQPLMType* other = Type("Other");
  ASSERT_TRUE(part && other);
  ZEQListPtrZEQPLMAttribute* classic = nullptr;
  ZEQListPtrZEQPLMAttribute* zorbel = nullptr;
  ASSERT_EQ(part->ListAttributes(64, &classic), S_OK);
  ASSERT_EQ(ZEQLRXNavMetadataServices::ListAttributesForZorbel(part, 64, &zorbel), S_OK);
  // Two attributes of one identifier from two types: each tells its lister.
  ZEQListPtrZEQPLMAttribute* others = nullptr;
  ASSERT_EQ(other->ListAttributes(64, &others), S_OK);
  std::string lister;
  // The lister has to be asked before the Text calls further down, because those release the
  // attributes and delete the lists.
  EXPECT_TRUE(ZEQStandIn::AttributeListedBy((*zorbel)[1], lister));
  EXPECT_EQ(lister, "Part");
  EXPECT_TRUE(ZEQStandIn::AttributeListedBy((*others)[1], lister));
  EXPECT_EQ(lister, "Other");
  // lister still holds "Other" from the query before, so the empty text afterwards shows that a
  // failed query clears its output.
  EXPECT_FALSE(ZEQStandIn::AttributeListedBy(nullptr, lister));
  EXPECT_EQ(lister, "");

  // Both lists come from the one type Part: V_Name is in each, V_Classic only in the list of
  // ListAttributes and V_New only in that of ListAttributesForZorbel.
  EXPECT_EQ(Text(classic), "[V_Name, V_Classic]");
  EXPECT_EQ(Text(zorbel), "[V_Name, V_New]");
  EXPECT_EQ(Text(others), "[V_Name]");
  // A type without a list of its own gives the same one in both modes.
  ZEQListPtrZEQPLMAttribute* otherZorbel = nullptr;
  ZEQLRXNavMetadataServices::ListAttributesForZorbel(other, 64, &otherZorbel);
  EXPECT_EQ(Text(otherZorbel), "[V_Name]");
  part->Release();
  other->Release();
}

TEST_F(StandInSituationsTest, SortsBeyondTheAncestorsAreInheritedDownwards) {
  struct Case {
    const char* type;
    const char* name;
    unsigned char sortOf;
  };
  // A type is a sort of itself, of its ancestor and of a further name such as BusinessType. That
  // name holds for Part and for SubPart but not for PLMCoreReference, so it passes down the tree
  // and not up. The last row differs from the fourth only in letter case and gives 0, so names are
  // compared with regard to case.
  const Case cases[] = {
      {"Part", "Part", 1},
      {"Part", "PLMCoreReference", 1},
      {"Part", "BusinessType", 1},
      {"SubPart", "BusinessType", 1},
      {"Part", "RelationType", 0},
      {"PLMCoreReference", "BusinessType", 0},
      {"SubPart", "businesstype", 0},
  };
  for (const Case& c : cases) {
    ZEQIType_var type;
    ASSERT_EQ(ZEQLRXNavMetadataServices::GetDctTypeFromType(c.type, type), S_OK) << c.type;
    // 7 is neither of the expected values, so a call that returns S_OK without writing its output
    // fails the comparison, even where 0 is expected.
    unsigned char sortOf = 7;
    EXPECT_EQ(ZEQTykTypeProtectedServices::IsaSortOf(type, c.name, sortOf), S_OK);
    EXPECT_EQ(sortOf, c.sortOf) << c.type << " " << c.name;
  }
}

TEST_F(StandInSituationsTest, NamesOfATypeIdentifierFailOnTheirOwnAndAreJournaled) {
  ZEQPLMType* broken = Type("Broken");
  ASSERT_NE(broken, nullptr);
  // Switched on only after the lookup, so that the calls Type makes stay out of the exact list
  // compared at the end.
  ZEQStandIn::SetJournal(true);
  ZEQPLMTypeId id;
  EXPECT_EQ(broken->GetTypeId(&id), S_OK);
  ZEQString custo("keep"), modeler, core;
  // GetTypeId succeeds and the error appears only when the names are read. The output must then
  // stay as it was, which the preset "keep" makes visible.
  EXPECT_EQ(id.GetNames(custo, modeler, core), E_FAIL);
  EXPECT_EQ(custo.Std(), "keep");
  // The same identifier names given by hand read as usual.
  ZEQPLMTypeId plain("PLMCoreReference", "ModA", "");
  // The constructor takes the core name first, whereas GetNames gives it last. Success with these
  // names ties the failure above to the identifier obtained from the type, not to the names
  // themselves.
  EXPECT_EQ(plain.GetNames(custo, modeler, core), S_OK);
  EXPECT_EQ(core.Std(), "PLMCoreReference");
  // The failing GetNames call is journaled just like the one that succeeds, with the same text.
  // Each entry ends in a slash because the third name is empty.
  EXPECT_EQ(ZEQStandIn::Journal(),
            (std::vector<std::string>{"ZEQPLMType::GetTypeId(Broken)",
                                      "ZEQPLMTypeId::GetNames(PLMCoreReference/ModA/)",
                                      "ZEQPLMTypeId::GetNames(PLMCoreReference/ModA/)"}));
  broken->Release();
}

TEST_F(StandInSituationsTest, FindAndGetFindEnvironmentsApart) {
  ZEQIPLMCompMetaDataService* service = nullptr;
  ASSERT_EQ(ZEQPLMComponentServices::GetMetaDataService(service), S_OK);
  struct Case {
    const char* id;
    const char* provider;
    HRESULT find, get;
  };
  // Elsewhere is found by FindEnvironment only when PLM2 is named, and Main is no longer found
  // once PLM2 is named. GetEnvironment gives both in either case, so here the repository narrows
  // Find alone.
  const Case cases[] = {
      {"Main", nullptr, S_OK, S_OK},
      {"Unfindable", nullptr, E_FAIL, S_OK},
      {"Ungettable", nullptr, S_OK, E_FAIL},
      {"Elsewhere", nullptr, E_FAIL, S_OK},  // another repository's: Get only
      {"Elsewhere", "PLM2", S_OK, S_OK},
      {"Main", "PLM2", E_FAIL, S_OK},
  };
  for (const Case& c : cases) {
    ZEQPLMRepositoryName repository(c.provider);
    ZEQPLMEnvironment* environment = nullptr;
    EXPECT_EQ(service->FindEnvironment(c.id, environment, repository), c.find) << c.id;
    EXPECT_EQ(environment != nullptr, c.find == S_OK) << c.id;
    if (environment) environment->Release();
    // The pointer is not cleared after the release above. For Ungettable it still holds the
    // address from the successful Find, so the null check that follows passes only if
    // GetEnvironment sets the pointer to null itself when it fails.
    EXPECT_EQ(service->GetEnvironment(c.id, environment, repository), c.get) << c.id;
    EXPECT_EQ(environment != nullptr, c.get == S_OK) << c.id;
    if (environment) environment->Release();
  }
  // Listing is unchanged by either flag.
  ZEQListValZEQString names;
  ZEQListValZEQUnicodeString nlsNames;
  service->ListEnvironments(names, nlsNames, ZEQPLMRepositoryName(nullptr));
  EXPECT_EQ(zeqtest::TextOfValues(names), "[Main, Unfindable, Ungettable]");
  service->Release();
}

TEST_F(StandInSituationsTest, AdapterViewsAreSetApartPerType) {
  struct Case {
    const char* type;
    HRESULT adapter, extension;
  };
  // The rows cover both directions: Part has an adapter view without an extension view,
  // ExtViewOnly the reverse, so neither can be inferred from the other.
  const Case cases[] = {
      {"Part", S_OK, E_NOINTERFACE},         // listed by nobody as an extension
      {"Ext", S_OK, E_NOINTERFACE},          // an extension whose model says no extension view
      {"Dep", S_OK, S_OK},                   // only an automatic deployment extension
      {"ExtViewOnly", E_NOINTERFACE, S_OK},  // an extension view without an adapter view
      {"Plain", S_OK, E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    ZEQPLMType* type = Type(c.type);
    ASSERT_NE(type, nullptr) << c.type;
    for (const IID* iid : {&IID_ZEQIAdpType, &IID_ZEQIAdpExtType}) {
      void* view = nullptr;
      // Comparing addresses is enough here, because the loop runs over the addresses of these very
      // two identifiers.
      HRESULT expected = iid == &IID_ZEQIAdpType ? c.adapter : c.extension;
      EXPECT_EQ(type->QueryInterface(*iid, &view), expected) << c.type;
      if (view) static_cast<ZEQBaseUnknown*>(static_cast<ZEQIAdpType*>(view))->Release();
    }
    type->Release();
  }
}

TEST_F(StandInSituationsTest, OrdersOfSearchableTypesAndOfAllExtensionsComeFromTheModel) {
  ZEQListValZEQIType_var searchable;
  ASSERT_EQ(ZEQLRXNavMetadataServices::ListAllSearchableTypes({}, searchable), S_OK);
  // The whole text is compared, so the order counts: SubPart has to come before Part.
  EXPECT_EQ(Text(searchable), "[SubPart, Part]");
  ZEQPLMType* part = Type("Part");
  ZEQListPtrZEQPLMType all;
  ZEQLRXNavMetadataServices::GetExtensions(part, all);
  EXPECT_EQ(Text(all), "[Dep, Ext]");
  part->Release();
}

}  // namespace
