// Type lists read from numbered-key catalogs in the visibility directories.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "ZEQImmMetadataEnvServices.h"
#include "ZEQStandIn.h"
#include "lib/VisibilityFixture.h"
#include "support/ZEQTestSupport.h"

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

using Entries = std::vector<std::pair<std::string, std::string>>;

class PreferenceTypesTest : public zeqtest::VisibilityFixture {
 protected:
  void SetUp() override {
    VisibilityFixture::SetUp();
    // The order of dirs is the search order, so d1 is tried before d2 and d3; a test that needs a
    // failed first load leaves d1 without the catalog.
    for (const char* name : {"d1", "d2", "d3"}) dirs.push_back(tmp.Sub(name));
    model.visibilityDirectories = dirs;
  }

  static std::vector<std::string> Texts(const ZEQListValZEQString& iList) {
    std::vector<std::string> texts;
    for (const ZEQString& text : iList) texts.push_back(text.Std());
    return texts;
  }

  std::vector<std::string> dirs;
};

TEST_F(PreferenceTypesTest, ReadsKeysInOrderUpToTheFirstMissingOne) {
  struct Row {
    const char* what;
    Entries entries;
    std::vector<std::string> expected;
  };
  // Reading counts up from 1 and stops at the first absent key: with 1, 2 and 4, key 3 ends it and
  // D is not reached. An empty value is skipped without ending the count, and keys such as 01 or
  // +2 do not stand for 1 or 2.
  const std::vector<Row> rows = {
      {"gap after 2", {{"1", "A"}, {"2", "B"}, {"4", "D"}}, {"A", "B"}},
      {"empty value", {{"1", "A"}, {"2", ""}, {"3", "C"}}, {"A", "C"}},
      {"no key 1", {{"2", "B"}, {"3", "C"}}, {}},
      {"not numbered", {{"01", "X"}, {"1", "A"}, {"+2", "Y"}}, {"A"}},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    // Each row has a catalog of its own, Pref0 to Pref3, so a single Install serves the whole
    // table.
    zeqtest::WriteCatalog(dirs[0], "Pref" + std::to_string(i), rows[i].entries);
  }
  Install();
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].what);
    ZEQListValZEQString types;
    ZEQString name("Pref" + std::to_string(i));
    // A catalog without key 1 still gives S_OK with an empty list, since the catalog itself was
    // found.
    EXPECT_EQ(ZEQImmMetadataEnvServices::GetPreferenceTypesFromRsc(types, name), S_OK);
    EXPECT_THAT(Texts(types), ElementsAreArray(rows[i].expected));
  }
}

TEST_F(PreferenceTypesTest, FirstDirectoryHoldingTheCatalogIsTheOnlyOneRead) {
  // The catalog has one key, so the reader asks for key 1, adds Second, then asks for key 2 and
  // stops; these are the two BuildResource calls expected below.
  zeqtest::WriteCatalog(dirs[1], "PreferredTypes", {{"1", "Second"}});
  zeqtest::WriteCatalog(dirs[2], "PreferredTypes", {{"1", "Third"}});
  Install();

  ZEQListValZEQString types;
  ZEQString name("PreferredTypes");
  EXPECT_EQ(ZEQImmMetadataEnvServices::GetPreferenceTypesFromRsc(types, name), S_OK);
  EXPECT_THAT(Texts(types), ElementsAre("Second"));
  // Unloaded after the failed load only; no other directory, no default location.
  EXPECT_THAT(
      CatalogCalls(),
      ElementsAre(
          AllOf(StartsWith("ZEQRscCatalog::LoadRscCatalog(PreferredTypes"), HasSubstr(dirs[0])),
          StartsWith("ZEQRscCatalog::UnloadRscCatalog(PreferredTypes"),
          AllOf(StartsWith("ZEQRscCatalog::LoadRscCatalog(PreferredTypes"), HasSubstr(dirs[1])),
          StartsWith("ZEQRscCatalog::BuildResource(PreferredTypes, 1"),
          StartsWith("ZEQRscCatalog::BuildResource(PreferredTypes, 2")));
}

TEST_F(PreferenceTypesTest, AppendsToWhatTheListHolds) {
  zeqtest::WriteCatalog(dirs[0], "PreferredTypes", {{"1", "A"}, {"2", "B"}});
  Install();

  ZEQListValZEQString types;
  types.Append(ZEQString("Pre"));
  ZEQString name("PreferredTypes");
  EXPECT_EQ(ZEQImmMetadataEnvServices::GetPreferenceTypesFromRsc(types, name), S_OK);
  // The second call adds the same names again: nothing is cleared and duplicates are kept, which
  // gives Pre, A, B, A, B.
  EXPECT_EQ(ZEQImmMetadataEnvServices::GetPreferenceTypesFromRsc(types, name), S_OK);
  EXPECT_THAT(Texts(types), ElementsAre("Pre", "A", "B", "A", "B"));
}

TEST_F(PreferenceTypesTest, FailuresLeaveTheListUntouched) {
  std::string defaultDir = tmp.Sub("default");
  // A catalog at the default location must not turn the E_FAIL rows into a success, because this
  // lookup does not fall back there.
  zeqtest::WriteCatalog(defaultDir, "PreferredTypes", {{"1", "FromDefault"}});
  setenv("ZEQ_RSC_DEFAULT_DIR", defaultDir.c_str(), 1);
  // Where the name "../PreferredTypes" would lead from the first directory.
  zeqtest::WriteCatalog(tmp.Path(), "PreferredTypes", {{"1", "Outside"}});

  struct Row {
    const char* what;
    const char* catalog;
    bool lookupFails;
    bool noDirectories;
    HRESULT hr;
  };
  const std::vector<Row> rows = {
      {"directory lookup fails", "PreferredTypes", true, false, E_NOTIMPL},
      {"no directory holds it", "PreferredTypes", false, false, E_FAIL},
      {"no directories", "PreferredTypes", false, true, E_FAIL},
      {"name leads out", "../PreferredTypes", false, false, E_FAIL},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A copy, so that emptying the directories for one row does not reach the next.
    ZEQModel rowModel = model;
    if (row.noDirectories) rowModel.visibilityDirectories.clear();
    ZEQStandIn::Install(rowModel);
    ZEQStandIn::ClearJournal();
    if (row.lookupFails) {
      // E_NOTIMPL differs from the E_FAIL of the other rows, which shows that the lookup's own
      // code is handed back.
      ZEQStandIn::AddFault(zeqtest::FailingCall(
          "ZEQPLMSearchDirectoryServices::GetListOfTypesVisibilityDirectories", E_NOTIMPL));
    }
    ZEQListValZEQString types;
    types.Append(ZEQString("Pre"));
    ZEQString name(row.catalog);
    EXPECT_EQ(ZEQImmMetadataEnvServices::GetPreferenceTypesFromRsc(types, name), row.hr);
    EXPECT_THAT(Texts(types), ElementsAre("Pre"));
    for (const std::string& call : CatalogCalls()) {
      // A null directory in a load call would mean the default location, and two dots would mean
      // that the outside name got as far as the catalog class.
      EXPECT_THAT(call, Not(HasSubstr("null")));
      EXPECT_THAT(call, Not(HasSubstr("..")));
    }
    // The fault would otherwise still be armed for the rows that follow.
    ZEQStandIn::ClearFaults();
  }
}

}  // namespace
