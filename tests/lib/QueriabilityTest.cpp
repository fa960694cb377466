// The classic visibility check: names to catalog and key, catalog search,
// the cache, the fallback of customized types and the trace lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ZEQImmMetadataEnvServices.h"
#include "ZEQPLMCoreType.h"
#include "ZEQStandIn.h"
#include "lib/VisibilityFixture.h"
#include "services/ZEQImmServicesAccess.h"
#include "support/ZEQTestSupport.h"

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using zeqtest::CacheEntries;

constexpr unsigned char kTrue = 1;
constexpr unsigned char kFalse = 0;
// One of the core type names IsCoreType accepts. As third name it needs a modeler before it;
// without one the check is refused, see RefusedNames.
constexpr const char* kCore = "PLMCoreReference";

// The three names in the order the check reads them: customized name, modeler, then core type or
// plain type name. An empty string means the name is absent.
struct Names {
  ZEQString n[3];
};

Names TypeNames(const std::string& iCusto, const std::string& iModeler, const std::string& iThird) {
  return {{ZEQString(iCusto), ZEQString(iModeler), ZEQString(iThird)}};
}

// Tests first write catalogs and change the model, then call Install(), and only then check. The
// model lists dirA before dirB, so a catalog found in dirA ends the search before dirB is tried.
class QueriabilityTest : public zeqtest::VisibilityFixture {
 protected:
  void SetUp() override {
    VisibilityFixture::SetUp();
    dirA = tmp.Sub("a");
    dirB = tmp.Sub("b");
    model.visibilityDirectories = {dirA, dirB};
  }

  // ioFlag goes in and out: several outcomes leave the caller's value in place, so tests preset it
  // on purpose. Without iTypeH the classic catalogs answer; with it the inherited check is asked
  // first.
  HRESULT Check(const Names& iNames, unsigned char& ioFlag, unsigned char iForQuery,
                ZEQPLMTypeH* iTypeH = nullptr) {
    return ZEQImmMetadataEnvServices::IsTypeQueriableInRsc(iNames.n, ioFlag, iForQuery, iTypeH,
                                                           nullptr);
  }

  std::string dirA, dirB;
};

// Value words are matched exactly, case and trailing blanks included. An unknown word still counts
// as found: the check returns S_OK, writes FALSE and caches code 0.
TEST_F(QueriabilityTest, ValueWordsGiveCodeAndFlagForBothUses) {
  struct Row {
    const char* value;
    int code;
    unsigned char forQuery, forFilter;
  };
  const std::vector<Row> rows = {
      {"queriable", 1, kTrue, kTrue},        {"queriable only", 2, kTrue, kFalse},
      {"filterable only", 3, kFalse, kTrue}, {"Queriable", 0, kFalse, kFalse},
      {"QUERIABLE ONLY", 0, kFalse, kFalse}, {"queriable only ", 0, kFalse, kFalse},
      {"filterable", 0, kFalse, kFalse},     {"", 0, kFalse, kFalse},
  };
  // Each row gets a modeler and catalog of its own, so no row can be answered from the cache entry
  // of another.
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string modeler = "Mod" + std::to_string(i);
    zeqtest::WriteCatalog(dirA, "PLMVisibility_" + modeler,
                          {{modeler + "." + kCore, rows[i].value}});
  }
  Install();

  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(std::string("value \"") + rows[i].value + "\"");
    std::string modeler = "Mod" + std::to_string(i);
    unsigned char flag = 7;  // neither answer: shows that the flag was written
    EXPECT_EQ(Check(TypeNames("", modeler, kCore), flag, 1), S_OK);
    EXPECT_EQ(flag, rows[i].forQuery);
    ASSERT_FALSE(Cache().empty());
    // The cache key joins the names without separators and adds "@Conn". Row 1 gives
    // Mod1PLMCoreReference@Conn with code 2. The code stands for the word, not for the answer to
    // one use, which is why the other use can share the entry.
    EXPECT_EQ(Cache().back(), CacheEntries::value_type(modeler + kCore + "@Conn", rows[i].code));

    // The other use is answered from the same cache entry.
    int loads = Loads();
    flag = 7;
    EXPECT_EQ(Check(TypeNames("", modeler, kCore), flag, 0), S_OK);
    EXPECT_EQ(flag, rows[i].forFilter);
    EXPECT_EQ(Loads(), loads);
  }
  // Two checks per row but one entry per row: a hit adds nothing.
  EXPECT_EQ(Cache().size(), rows.size());
}

// The use is 1 for the query listing and 0 for the filter: any other value
// is neither, for the restricted words, on the catalog read and on the hit.
TEST_F(QueriabilityTest, UseOtherThanQueryOrFilterMatchesNeitherRestriction) {
  struct Row {
    const char* value;
    unsigned char forQuery;
    unsigned char flag;
  };
  const std::vector<Row> rows = {
      {"queriable only", 1, kTrue},   {"queriable only", 0, kFalse},
      {"queriable only", 2, kFalse},  {"queriable only", 255, kFalse},
      {"filterable only", 0, kTrue},  {"filterable only", 1, kFalse},
      {"filterable only", 2, kFalse}, {"filterable only", 255, kFalse},
  };
  // Each word is stored twice: under ModQ.PLMCoreReference for the classic path, and under late_Q,
  // reached through the dictionary type DictQ, for the inherited path. The F names do the same for
  // the other word.
  for (const char* value : {"queriable only", "filterable only"}) {
    const std::string name = value[0] == 'q' ? "Q" : "F";
    zeqtest::WriteCatalog(dirA, "PLMVisibility_Mod" + name, {{"Mod" + name + "." + kCore, value}});
    zeqtest::WriteCatalog(dirA, "PLMVisibility_late_" + name, {{"late_" + name, value}});
    model.AddDictType(zeqtest::DictType("Dict" + name, "", "late_" + name));
  }
  Install();

  for (const Row& row : rows) {
    const std::string name = row.value[0] == 'q' ? "Q" : "F";
    for (bool inherited : {false, true}) {
      // Entries from earlier rows would answer the first pass, so the cache is emptied before each
      // pair. The pass order matters: the first check reads the catalog and fills the cache for
      // the second.
      ClearCache();
      for (const char* pass : {"catalog", "cache"}) {
        SCOPED_TRACE(std::string(row.value) + ", use " + std::to_string(row.forQuery) +
                     (inherited ? ", inherited, " : ", classic, ") + pass);
        // Preset to the opposite of the expected answer, so a check that does not write the flag
        // is noticed.
        unsigned char flag = row.flag ? kFalse : kTrue;
        if (inherited) {
          auto handle = HandleOf("Dict" + name);
          EXPECT_EQ(ZEQImmMetadataEnvServices::IsTypeQueriableInRsc2(handle.get(), flag,
                                                                     row.forQuery, nullptr),
                    S_OK);
        } else {
          EXPECT_EQ(Check(TypeNames("", "Mod" + name, kCore), flag, row.forQuery), S_OK);
        }
        EXPECT_EQ(flag, row.flag);
      }
    }
  }
}

// The catalog exists but lacks ModA.PLMCoreReference. That settles the type as FALSE with code 0,
// unlike a catalog that is not found, which caches nothing.
TEST_F(QueriabilityTest, MissingKeyGivesFalseThenComesFromCache) {
  zeqtest::WriteCatalog(dirA, "PLMVisibility_ModA", {{"ModA.Other", "queriable"}});
  Install();
  CaptureTrace();

  unsigned char flag = kTrue;
  EXPECT_EQ(Check(TypeNames("", "ModA", kCore), flag, 1), S_FALSE);
  EXPECT_EQ(flag, kFalse);
  EXPECT_EQ(CountLines("VAL No key found: "), 1);
  EXPECT_EQ(Cache(), (CacheEntries{{"ModAPLMCoreReference@Conn", 0}}));

  flag = kTrue;
  // The result code differs between the two checks: S_FALSE when the catalog is read, S_OK when
  // the cached code 0 answers. The flag is FALSE both times, so callers should not expect S_FALSE
  // to come back on a hit.
  EXPECT_EQ(Check(TypeNames("", "ModA", kCore), flag, 1), S_OK);
  EXPECT_EQ(flag, kFalse);
  EXPECT_EQ(Loads(), 1);
  EXPECT_EQ(CountLines("TRACE Type found in cache"), 1);
}

TEST_F(QueriabilityTest, CatalogSearchTriesDirectoriesInOrderAndUnloads) {
  zeqtest::WriteCatalog(dirB, "PLMVisibility_ModA", {{"ModA.PLMCoreReference", "queriable"}});
  Install();

  unsigned char flag = kFalse;
  EXPECT_EQ(Check(TypeNames("", "ModA", kCore), flag, 1), S_OK);
  EXPECT_EQ(flag, kTrue);
  // The catalog is only in dirB. The load that fails in dirA is followed by an unload too, so the
  // journal shows two load and unload pairs, with the key read only in the second.
  EXPECT_THAT(
      CatalogCalls(),
      ElementsAre(
          AllOf(StartsWith("ZEQRscCatalog::LoadRscCatalog(PLMVisibility_ModA"), HasSubstr(dirA)),
          StartsWith("ZEQRscCatalog::UnloadRscCatalog(PLMVisibility_ModA"),
          AllOf(StartsWith("ZEQRscCatalog::LoadRscCatalog(PLMVisibility_ModA"), HasSubstr(dirB)),
          StartsWith("ZEQRscCatalog::GetCatalogRsc(ModA.PLMCoreReference"),
          StartsWith("ZEQRscCatalog::UnloadRscCatalog(PLMVisibility_ModA")));
}

TEST_F(QueriabilityTest, DefaultLocationIsTriedLast) {
  std::string defaultDir = tmp.Sub("default");
  zeqtest::WriteCatalog(defaultDir, "PLMVisibility_ModA", {{"ModA.PLMCoreReference", "queriable"}});
  // With this variable set, a load that is given no directory finds its catalog in defaultDir.
  setenv("ZEQ_RSC_DEFAULT_DIR", defaultDir.c_str(), 1);

  for (bool lookupFails : {false, true}) {
    SCOPED_TRACE(lookupFails ? "directory lookup fails" : "no directory holds the catalog");
    Install();
    // The first round caches the type; without this the second round would hit that entry and load
    // nothing.
    ClearCache();
    if (lookupFails) {
      ZEQStandIn::AddFault(zeqtest::FailingCall(
          "ZEQPLMSearchDirectoryServices::GetListOfTypesVisibilityDirectories", E_FAIL));
    }
    unsigned char flag = kFalse;
    EXPECT_EQ(Check(TypeNames("", "ModA", kCore), flag, 1), S_OK);
    EXPECT_EQ(flag, kTrue);
    // Three loads are dirA, dirB and the default location. When the directory lookup fails there
    // is no directory to try, so the default location is the only load.
    EXPECT_EQ(Loads(), lookupFails ? 1 : 3);
    std::vector<std::string> calls = CatalogCalls();
    ASSERT_GE(calls.size(), 3u);
    // The last three calls are load, key read and unload, so the third from the end is the load
    // that succeeded. Its null directory marks the default location.
    EXPECT_EQ(calls[calls.size() - 3], "ZEQRscCatalog::LoadRscCatalog(PLMVisibility_ModA, null)");
    EXPECT_THAT(calls.back(), StartsWith("ZEQRscCatalog::UnloadRscCatalog(PLMVisibility_ModA"));
    ZEQStandIn::ClearFaults();
  }
}

// At the default location any non-zero result counts as loaded, a negative
// one too: the key is then read from an instance that holds no catalog, so
// the type is located without its key (FALSE, S_FALSE, cached as code 0).
// A result of 0 there is "not located".
TEST_F(QueriabilityTest, NegativeLoadAtTheDefaultLocationCountsAsLoaded) {
  std::string defaultDir = tmp.Sub("default");
  zeqtest::WriteCatalog(defaultDir, "PLMVisibility_ModA", {{"ModA.PLMCoreReference", "queriable"}});
  setenv("ZEQ_RSC_DEFAULT_DIR", defaultDir.c_str(), 1);
  model.visibilityDirectories.clear();  // the default location is the only place
  struct Case {
    const char* what;
    ZEQFault::Action action;
    HRESULT result;
    unsigned char flag;
    CacheEntries cache;
  };
  const Case cases[] = {
      {"negative result",
       ZEQFault::Action::Fail,
       S_FALSE,
       kFalse,
       {{"ModAPLMCoreReference@Conn", 0}}},
      {"zero result", ZEQFault::Action::Empty, E_NOTIMPL, kTrue, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install();
    // The negative case leaves a code 0 entry, which would otherwise answer the zero case before
    // any load.
    ClearCache();
    ZEQFault fault = zeqtest::FailingCall("ZEQRscCatalog::LoadRscCatalog", E_FAIL);
    // The same fault serves both cases: Fail makes the load return the negative E_FAIL, Empty
    // makes it return 0.
    fault.action = c.action;
    ASSERT_TRUE(ZEQStandIn::AddFault(fault));
    unsigned char flag = kTrue;
    EXPECT_EQ(Check(TypeNames("", "ModA", kCore), flag, 1), c.result);
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(Cache(), c.cache);
    // The key is read only when the load counted as done: once after the negative result, not at
    // all after 0.
    EXPECT_EQ(ZEQStandIn::CallCount("ZEQRscCatalog::GetCatalogRsc"), c.result == S_FALSE ? 1 : 0);
    ZEQStandIn::ClearFaults();
  }
}

// When no catalog is found for the customized name, the check starts again with that name emptied.
// CustoX thus ends at ModA.PLMCoreReference, "queriable only": TRUE for the query, FALSE for the
// filter. The customized key in the same catalog would give the opposite answers, so the flags
// show which key was read.
TEST_F(QueriabilityTest, CustomizedTypeFallsBackToItsModelerCatalog) {
  // The modeler's catalog also holds a key in the customized form: not used.
  zeqtest::WriteCatalog(dirA, "PLMVisibility_ModA",
                        {{"ModA.PLMCoreReference", "queriable only"},
                         {"CustoX.ModA.PLMCoreReference", "filterable only"}});
  zeqtest::WriteCatalog(dirB, "PLMVisibility_CustoY",
                        {{"CustoY.ModA.PLMCoreReference", "queriable"}});
  Install();
  CaptureTrace();

  unsigned char flag = kFalse;
  EXPECT_EQ(Check(TypeNames("CustoX", "ModA", kCore), flag, 1), S_OK);
  EXPECT_EQ(flag, kTrue);
  EXPECT_EQ(CountLines("TRACE Custo type not found; get info from modeler type"), 1);
  // The entry is stored under the modeler's names, without CustoX. Later checks of the plain
  // modeler type can share it.
  EXPECT_EQ(Cache(), (CacheEntries{{"ModAPLMCoreReference@Conn", 2}}));

  // Nothing is cached under the customized key: its catalog is searched again
  // and the modeler's answer then comes from the cache.
  int loads = Loads();
  flag = kTrue;
  EXPECT_EQ(Check(TypeNames("CustoX", "ModA", kCore), flag, 0), S_OK);
  EXPECT_EQ(flag, kFalse);
  EXPECT_GT(Loads(), loads);
  EXPECT_EQ(CountLines("TRACE Type found in cache"), 1);

  // A customized type with a catalog of its own reads it with its full key.
  flag = kFalse;
  // The use is 0 here. ModA's own value would give FALSE, so TRUE can only come from the CustoY
  // catalog, found in dirB after dirA was tried.
  EXPECT_EQ(Check(TypeNames("CustoY", "ModA", kCore), flag, 0), S_OK);
  EXPECT_EQ(flag, kTrue);
  EXPECT_EQ(Cache().back(), CacheEntries::value_type("CustoYModAPLMCoreReference@Conn", 1));
}

TEST_F(QueriabilityTest, NoCatalogAnywhereLeavesFlagAndCacheAlone) {
  Install();
  CaptureTrace();
  for (unsigned char preset : {kTrue, kFalse}) {
    for (const Names& names : {TypeNames("", "ModZ", kCore), TypeNames("CustoZ", "ModZ", kCore)}) {
      unsigned char flag = preset;
      int loads = Loads();
      // E_NOTIMPL means that no answer was reached; the caller's preset then stands, whether TRUE
      // or FALSE.
      EXPECT_EQ(Check(names, flag, 1), E_NOTIMPL);
      EXPECT_EQ(flag, preset);
      EXPECT_GT(Loads(), loads);  // searched again every time
    }
  }
  EXPECT_THAT(Cache(), IsEmpty());
  // Two presets times two name sets make four checks. The customized ones also search for the
  // modeler's catalog, yet each check writes this line only once.
  EXPECT_EQ(CountLines("VAL No catalog found: "), 4);
}

TEST_F(QueriabilityTest, RefusedNames) {
  // The core type is put in the dictionary on purpose: a core type name without a modeler is
  // refused even when the dictionary knows it.
  model.AddDictType(zeqtest::DictType(kCore));
  Install();
  const std::vector<Names> rows = {
      TypeNames("", "", ""),         TypeNames("C", "M", ""),
      TypeNames("", "", kCore),      TypeNames("", "", "PLMPort"),
      TypeNames("C", "", "PLMPort"), TypeNames("", "", "NotInDictionary"),
  };
  for (const Names& names : rows) {
    SCOPED_TRACE(names.n[0].Std() + "|" + names.n[1].Std() + "|" + names.n[2].Std());
    for (unsigned char preset : {kTrue, kFalse}) {
      unsigned char flag = preset;
      // Refusal comes before any search: the flag keeps its preset, and the counts below show no
      // load and no cache entry.
      EXPECT_EQ(Check(names, flag, 1), E_INVALIDARG);
      EXPECT_EQ(flag, preset);
    }
  }
  unsigned char flag = kTrue;
  EXPECT_EQ(ZEQImmMetadataEnvServices::IsTypeQueriableInRsc(nullptr, flag, 1, nullptr, nullptr),
            E_INVALIDARG);
  EXPECT_EQ(flag, kTrue);
  EXPECT_EQ(Loads(), 0);
  EXPECT_THAT(Cache(), IsEmpty());
}

// Without a modeler the third name is a plain type name, which must be in the dictionary. Each
// blank and each hyphen becomes one underscore, with no merging: "x  y--z" gives x__y__z. The
// result is both the end of the catalog name and the key inside it.
TEST_F(QueriabilityTest, PlainTypeNameIsNormalisedForCatalogAndKey) {
  struct Row {
    const char* custo;
    const char* third;
    const char* normalised;
  };
  const std::vector<Row> rows = {
      {"", "My Type-A", "My_Type_A"},
      {"Custo", "Other Type", "Other_Type"},  // a customized name is ignored
      {"", "x  y--z", "x__y__z"},
  };
  for (const Row& row : rows) {
    model.AddDictType(zeqtest::DictType(row.third));
    zeqtest::WriteCatalog(dirA, std::string("PLMVisibility_") + row.normalised,
                          {{row.normalised, "queriable"}});
  }
  Install();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.third);
    unsigned char flag = kFalse;
    EXPECT_EQ(Check(TypeNames(row.custo, "", row.third), flag, 1), S_OK);
    EXPECT_EQ(flag, kTrue);
    // The cache key keeps the names as given.
    EXPECT_EQ(Cache().back(),
              CacheEntries::value_type(std::string(row.custo) + row.third + "@Conn", 1));
  }
}

// The inherited answer stands when it leaves the flag TRUE, otherwise the classic catalogs are
// read. In the last row "filterable only" gives FALSE for the query, so the modeler's "queriable
// only" is read and gives TRUE.
TEST_F(QueriabilityTest, InheritedAnswerComesFirst) {
  struct Row {
    const char* lateValue;  // null: the late-type catalog lacks the key
    unsigned char preset;
    unsigned char expected;
    bool classicRead;
  };
  const std::vector<Row> rows = {
      {"queriable", kFalse, kTrue, false},
      {nullptr, kTrue, kTrue, false},  // S_FALSE with the caller's TRUE is accepted
      {"filterable only", kFalse, kTrue, true},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string name = "Typed" + std::to_string(i);
    model.AddDictType(zeqtest::DictType(name, "", "late" + name));
    // The unrelated key makes the catalog exist even in the row without a late value, so that row
    // meets a missing key and not a missing catalog.
    std::vector<std::pair<std::string, std::string>> entries = {{"other", "queriable"}};
    if (rows[i].lateValue) entries.push_back({"late" + name, rows[i].lateValue});
    zeqtest::WriteCatalog(dirA, "PLMVisibility_late" + name, entries);
    zeqtest::WriteCatalog(dirA, "PLMVisibility_Mod" + name,
                          {{"Mod" + name + "." + kCore, "queriable only"}});
  }
  Install();
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    std::string name = "Typed" + std::to_string(i);
    auto handle = HandleOf(name);
    // Installing and creating the handle may leave calls behind; the scan below must see only
    // those of this check.
    ZEQStandIn::ClearJournal();
    unsigned char flag = rows[i].preset;
    EXPECT_EQ(Check(TypeNames("", "Mod" + name, kCore), flag, 1, handle.get()), S_OK);
    EXPECT_EQ(flag, rows[i].expected);
    // The expected flag is TRUE in all rows, and the classic catalog would also say TRUE. Only the
    // journal shows which path gave the answer.
    bool classicRead = false;
    for (const std::string& call : CatalogCalls()) {
      classicRead =
          classicRead || call.starts_with("ZEQRscCatalog::LoadRscCatalog(PLMVisibility_Mod");
    }
    EXPECT_EQ(classicRead, rows[i].classicRead);
  }
}

TEST_F(QueriabilityTest, WithEnv_NewTypingModeNeverReadsClassicCatalogs) {
  // The body runs only where this returns true; otherwise the test ends here.
  if (!zeqtest::InChildWithEnv({}, {"V2_VISIBILITY_INHERITANCE"})) return;
  model.newTyping = true;
  model.AddDictType(zeqtest::DictType("CustoType", "", "", true));
  zeqtest::WriteCatalog(dirA, "PLMVisibility_ModA", {{"ModA.PLMCoreReference", "queriable"}});
  Install();

  unsigned char flag = kTrue;
  // Without a type handle the new typing mode has nothing to ask: E_FAIL, flag untouched, although
  // dirA holds a matching classic catalog.
  EXPECT_EQ(Check(TypeNames("", "ModA", kCore), flag, 1), E_FAIL);
  EXPECT_EQ(flag, kTrue);

  // The inherited check's own answer is the result.
  auto handle = HandleOf("CustoType");
  flag = kFalse;
  // With a handle the inherited check finds no catalog, and its E_NOTIMPL is returned as it is. In
  // classic mode the same outcome would go on to ModA's catalog.
  EXPECT_EQ(Check(TypeNames("", "ModA", kCore), flag, 1, handle.get()), E_NOTIMPL);
  EXPECT_EQ(flag, kFalse);
  for (const std::string& call : CatalogCalls()) {
    EXPECT_THAT(call, Not(HasSubstr("PLMVisibility_ModA")));
  }
}

TEST_F(QueriabilityTest, TraceLinesOfEntryAndExit) {
  zeqtest::WriteCatalog(dirA, "PLMVisibility_ModA", {{"ModA.PLMCoreReference", "filterable only"}});
  Install();

  // Off: nothing is written.
  ZEQTraceSink::Set(
      [this](std::string_view, std::string_view iText) { lines.emplace_back(iText); });
  // A sink is set but tracing is not yet switched on, so this check must leave the lines empty.
  unsigned char flag = kTrue;
  Check(TypeNames("", "ModZ", kCore), flag, 1);
  EXPECT_THAT(lines, IsEmpty());

  CaptureTrace();
  flag = kTrue;
  EXPECT_EQ(Check(TypeNames("CustoX", "ModA", kCore), flag, 1), S_OK);
  const std::string label = "ZEQImmMetadataEnvServices::IsTypeQueriableInRsc";
  // The fallback is a nested call, so there are two IN and two OUT lines, and the inner IN has an
  // empty first name. The last word of an IN line is the flag as it came in, not the use: the
  // check below has use 1 and a FALSE flag, and its line ends in FALSE.
  EXPECT_THAT(lines, ElementsAre("IN " + label + " CustoX, ModA, PLMCoreReference, TRUE",
                                 "TRACE Custo type not found; get info from modeler type",
                                 "IN " + label + " , ModA, PLMCoreReference, TRUE",
                                 "OUT " + label + " HR= S_OK, oIsQueriable=FALSE",
                                 "OUT " + label + " HR= S_OK, oIsQueriable=FALSE"));

  // Names reach the trace as text, never as a format.
  lines.clear();
  flag = kFalse;
  EXPECT_EQ(Check(TypeNames("", "Mod%s%n", kCore), flag, 1), E_NOTIMPL);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "IN " + label + " , Mod%s%n, PLMCoreReference, FALSE");
  EXPECT_EQ(lines.back(), "OUT " + label + " HR= E_NOTIMPL, oIsQueriable=FALSE");
}

// Restores the cache lists that a test took away.
class CacheListsAway {
 public:
  // Both pointers are saved before either is cleared, and the accessors return references, so
  // assigning to them changes the shared lists themselves. Each list can be taken away on its own.
  CacheListsAway(bool iKeys, bool iCodes)
      : _pKeys(ZEQImmServicesAccess::TypeKey()), _pCodes(ZEQImmServicesAccess::TypeInfo()) {
    if (iKeys) ZEQImmServicesAccess::TypeKey() = nullptr;
    if (iCodes) ZEQImmServicesAccess::TypeInfo() = nullptr;
  }
  ~CacheListsAway() {
    ZEQImmServicesAccess::TypeKey() = _pKeys;
    ZEQImmServicesAccess::TypeInfo() = _pCodes;
  }

 private:
  // Borrowed: the lists are put back, not deleted here.
  ZEQListValZEQString* _pKeys;
  ZEQRawCollint* _pCodes;
};

// The cache needs both lists. If either is null, a check neither looks up nor stores, so each of
// the two checks loads the catalog once.
TEST_F(QueriabilityTest, WithoutCacheListsEveryCheckReadsTheCatalog) {
  zeqtest::WriteCatalog(dirA, "PLMVisibility_ModA", {{"ModA.PLMCoreReference", "queriable"}});
  Install();
  CaptureTrace();
  const std::vector<std::pair<bool, bool>> rows = {{true, false}, {false, true}, {true, true}};
  for (auto [keys, codes] : rows) {
    SCOPED_TRACE(std::string(keys ? "no key list " : "") + (codes ? "no code list" : ""));
    {
      // The inner block ends before the sizes are read: the lists must be back by then, since both
      // pointers are dereferenced.
      CacheListsAway away(keys, codes);
      for (int i = 0; i < 2; ++i) {
        int loads = Loads();
        unsigned char flag = kFalse;
        EXPECT_EQ(Check(TypeNames("", "ModA", kCore), flag, 1), S_OK);
        EXPECT_EQ(flag, kTrue);
        EXPECT_EQ(Loads(), loads + 1);
      }
    }
    // A list that stayed in place was not appended to either. Adding to one alone would shift keys
    // against codes, as the two are matched by position.
    EXPECT_EQ(ZEQImmServicesAccess::TypeKey()->Size(), 0);
    EXPECT_EQ(ZEQImmServicesAccess::TypeInfo()->Size(), 0);
  }
  EXPECT_EQ(CountLines("TRACE Type found in cache"), 0);
}

// Keys and codes are parallel lists: the code at a key's position is its answer. With 40 fillers
// the searched key sits at positions 40 and 41 with codes 3 and 1; the first wins, and code 3 is
// FALSE for the query. With a single key at 40 and only 40 codes there is no code for it, so the
// catalog is read and gives TRUE.
TEST_F(QueriabilityTest, CacheLookupTakesFirstKeyWithACode) {
  zeqtest::WriteCatalog(dirA, "PLMVisibility_ModA", {{"ModA.PLMCoreReference", "queriable"}});
  Install();
  const std::string key = "ModAPLMCoreReference@Conn";
  struct Row {
    const char* what;
    int fillers;             // other keys before the searched one (16 or more: indexed lookup)
    std::vector<int> codes;  // codes after the fillers' codes
    int keyCopies;
    bool hit;
    unsigned char flag;
  };
  const std::vector<Row> rows = {
      {"first of two keys wins", 0, {3, 1}, 2, true, kFalse},
      {"first of two keys wins, indexed", 40, {3, 1}, 2, true, kFalse},
      {"key beyond the codes", 0, {}, 1, false, kTrue},
      {"key beyond the codes, indexed", 40, {}, 1, false, kTrue},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ClearCache();
    for (int i = 0; i < row.fillers; ++i) {
      // Fillers are added to both lists in step, so the searched key and its code start at the
      // same position.
      ZEQImmServicesAccess::TypeKey()->Append(ZEQString("filler" + std::to_string(i)));
      ZEQImmServicesAccess::TypeInfo()->Append(1);
    }
    for (int i = 0; i < row.keyCopies; ++i) ZEQImmServicesAccess::TypeKey()->Append(ZEQString(key));
    for (int code : row.codes) ZEQImmServicesAccess::TypeInfo()->Append(code);

    int loads = Loads();
    unsigned char flag = 7;
    EXPECT_EQ(Check(TypeNames("", "ModA", kCore), flag, 1), S_OK);
    EXPECT_EQ(flag, row.flag);
    // The load count separates a hit from a catalog read, which return the same S_OK.
    EXPECT_EQ(Loads(), row.hit ? loads : loads + 1);
  }
}

TEST_F(QueriabilityTest, NamesLeadingOutOfTheDirectoryAreNoCatalog) {
  // Each name would reach a file that says "queriable"; none may be read.
  std::string dir = tmp.Sub("c");
  // This directory must exist for a path through PLMVisibility_/../x to resolve to the file x in
  // dir.
  tmp.Sub("c/PLMVisibility_");
  model.visibilityDirectories = {dir};
  // The default location is the same directory, so these names would find the files there as well.
  setenv("ZEQ_RSC_DEFAULT_DIR", dir.c_str(), 1);
  zeqtest::WriteCatalog(dir + "/PLMVisibility_..", "x", {{"../x", "queriable"}});
  zeqtest::WriteCatalog(dir, "x", {{"/../x", "queriable"}, {"x", "queriable"}});
  zeqtest::WriteCatalog(dir, "PLMVisibility_ModA", {{"ModA.PLMCoreReference", "queriable"}});
  for (const char* name : {"../x", "/../x", "..\\x", "a/b"})
    model.AddDictType(zeqtest::DictType(name));
  Install();

  for (const char* name : {"../x", "/../x", "..\\x", "a/b"}) {
    SCOPED_TRACE(name);
    unsigned char flag = kFalse;
    // The names are in the dictionary, so they are not refused as arguments; they end like a type
    // without a catalog, and no load is even tried.
    EXPECT_EQ(Check(TypeNames("", "", name), flag, 1), E_NOTIMPL);
    EXPECT_EQ(flag, kFalse);
  }
  EXPECT_EQ(Loads(), 0);

  // A customized name that leads out falls back to its modeler's catalog.
  unsigned char flag = kFalse;
  // Only the customized part is dropped. ModA's catalog is then read as usual, and no catalog call
  // carries the dots.
  EXPECT_EQ(Check(TypeNames("../x", "ModA", kCore), flag, 1), S_OK);
  EXPECT_EQ(flag, kTrue);
  for (const std::string& call : CatalogCalls()) EXPECT_THAT(call, Not(HasSubstr("..")));
}

// The key is present, but reading it fails. The outcome equals a missing key, cached code 0
// included, so the failure also decides later checks that hit this entry.
TEST_F(QueriabilityTest, FailedKeyReadCountsAsMissingKey) {
  zeqtest::WriteCatalog(dirA, "PLMVisibility_ModA", {{"ModA.PLMCoreReference", "queriable"}});
  Install();
  ZEQStandIn::AddFault(zeqtest::FailingCall("ZEQRscCatalog::GetCatalogRsc", E_FAIL));
  unsigned char flag = kTrue;
  EXPECT_EQ(Check(TypeNames("", "ModA", kCore), flag, 1), S_FALSE);
  EXPECT_EQ(flag, kFalse);
  EXPECT_EQ(Cache(), (CacheEntries{{"ModAPLMCoreReference@Conn", 0}}));
}

TEST(CoreTypeNames, IdentifiersAndEnumerators) {
  const std::vector<std::pair<ZEQPLMCoreType, const char*>> cores = {
      {ZEQPLMCoreType_Reference, "PLMCoreReference"},
      {ZEQPLMCoreType_Instance, "PLMCoreInstance"},
      {ZEQPLMCoreType_RepReference, "PLMCoreRepReference"},
      {ZEQPLMCoreType_RepInstance, "PLMCoreRepInstance"},
      {ZEQPLMCoreType_Connection, "PLMConnection"},
      {ZEQPLMCoreType_Port, "PLMPort"},
  };
  for (const auto& [coreType, name] : cores) {
    EXPECT_EQ(ZEQImmServicesAccess::GetCoreType(coreType), ZEQString(name));
    EXPECT_EQ(ZEQImmServicesAccess::IsCoreType(ZEQString(name)), S_OK);
  }
  // Values without a core type name give an empty string, not an error.
  EXPECT_TRUE(ZEQImmServicesAccess::GetCoreType(static_cast<ZEQPLMCoreType>(6)).IsEmpty());
  EXPECT_TRUE(ZEQImmServicesAccess::GetCoreType(static_cast<ZEQPLMCoreType>(7)).IsEmpty());

  // The match is exact: other case, a trailing blank, a mere beginning and a longer name are all
  // turned down.
  for (const char* other : {"plmcorereference", "PLMCoreReference ", "PLMCore", "PLMPortX"}) {
    EXPECT_EQ(ZEQImmServicesAccess::IsCoreType(ZEQString(other)), S_FALSE) << other;
  }
  // The length of 9 keeps the null character and the X in the string. A comparison that stopped at
  // the null would see PLMPort and accept it.
  EXPECT_EQ(ZEQImmServicesAccess::IsCoreType(ZEQString(std::string("PLMPort\0X", 9))), S_FALSE);
  // An empty name is an invalid argument, distinct from the S_FALSE of a name that is not a core
  // type.
  EXPECT_EQ(ZEQImmServicesAccess::IsCoreType(ZEQString()), E_INVALIDARG);
}

}  // namespace
