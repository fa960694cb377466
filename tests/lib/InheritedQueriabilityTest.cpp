// The inherited visibility check: late-type catalogs, the walk to parent
// types with its -1 cache entries, top types, the settings read once per
// process, the provider name and the exit trace.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ZEQImmMetadataEnvServices.h"
#include "ZEQPLMTypeH.h"
#include "ZEQStandIn.h"
#include "lib/VisibilityFixture.h"
#include "support/ZEQTestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using zeqtest::CacheEntries;

// Written out as bytes because the flag under test is an unsigned char that passes in and out of
// the check.
constexpr unsigned char kTrue = 1;
constexpr unsigned char kFalse = 0;
// The exit trace prints this name after OUT, and the trace test compares whole lines, so the text
// must match to the character.
constexpr const char* kLabel = "ZEQImmMetadataEnvServices::IsTypeQueriableInRsc2";
// Counted once when DerivedT turns to its parent under the new typing, and not at all when the
// environment variable is what lets CustoT inherit.
constexpr const char* kSpecializationTrace =
    "TRACE V2 Modelar type specialization or top type found; takes value from parent type";

// Fills the model and one catalog directory but leaves Install to each test, which can first add
// types, providers or the new typing mode. The cache codes the tests expect are 1 for queriable, 2
// for queriable only, 3 for filterable only, 0 for a refusal, and -1 for a type that has to ask
// its parent.
class InheritedQueriabilityTest : public zeqtest::VisibilityFixture {
 protected:
  // Leaf -> Mid -> Base; only Base has a catalog.
  void SetUp() override {
    VisibilityFixture::SetUp();
    dirA = tmp.Sub("a");
    model.visibilityDirectories = {dirA};
    model.AddDictType(zeqtest::DictType("Base", "", "late_Base"));
    model.AddDictType(zeqtest::DictType("Mid", "Base", "late_Mid"));
    model.AddDictType(zeqtest::DictType("Leaf", "Mid", "late_Leaf"));
    // CustoT is the customized type and DerivedT the plain one. Neither has a late-type name, so
    // their cache keys start with the type name itself, as in CustoT@V2@Conn.
    model.AddDictType(zeqtest::DictType("CustoT", "Base", "", true));
    model.AddDictType(zeqtest::DictType("DerivedT", "Base"));
    // The late-type name appears twice: after PLMVisibility_ in the catalog's name and as the key
    // inside it. A catalog can therefore exist and still lack the key.
    zeqtest::WriteCatalog(dirA, "PLMVisibility_late_Base", {{"late_Base", "queriable"}});
  }

  // iForQuery 1 asks whether the type can be queried, 0 whether it can be filtered on. Some
  // results leave ioFlag as it was, so callers preset it to a value that would expose a missing or
  // an unwanted write.
  HRESULT Check(const std::string& iType, unsigned char& ioFlag, unsigned char iForQuery = 1,
                const ZEQString* iProviderName = nullptr) {
    // Kept in a local so that the handle outlives the call that uses its raw pointer.
    auto handle = HandleOf(iType);
    return ZEQImmMetadataEnvServices::IsTypeQueriableInRsc2(handle.get(), ioFlag, iForQuery,
                                                            iProviderName);
  }

  std::string dirA;
};

TEST_F(InheritedQueriabilityTest, OwnCatalogNamedAfterTheLateTypeName) {
  // One row is one catalog value and one question. "queriable only" is cached as 2, which answers
  // TRUE to a query and FALSE to a filter; "filterable only" is cached as 3 and answers the other
  // way round. Case matters: "QUERIABLE" is no known value and becomes 0, which is FALSE.
  struct Row {
    const char* value;  // null: the catalog lacks the key
    unsigned char forQuery;
    HRESULT hr;
    unsigned char flag;  // from a preset TRUE
    int code;
    unsigned char cachedFlag;
  };
  const std::vector<Row> rows = {
      {"queriable only", 1, S_OK, kTrue, 2, kTrue},
      {"queriable only", 0, S_OK, kFalse, 2, kFalse},
      {"filterable only", 1, S_OK, kFalse, 3, kFalse},
      {"filterable only", 0, S_OK, kTrue, 3, kTrue},
      {"QUERIABLE", 1, S_OK, kFalse, 0, kFalse},
      {nullptr, 1, S_FALSE, kTrue, 0, kFalse},  // first time untouched, then FALSE from cache
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    // The late-type name is used as it is: blanks and dashes stay.
    std::string late = "late T-" + std::to_string(i);
    model.AddDictType(zeqtest::DictType("T" + std::to_string(i), "", late));
    // The extra entry gives the catalog some content even in the null row, so that row tests a
    // missing key and not a missing catalog.
    std::vector<std::pair<std::string, std::string>> entries = {{"other", "queriable"}};
    if (rows[i].value) entries.push_back({late, rows[i].value});
    zeqtest::WriteCatalog(dirA, "PLMVisibility_" + late, entries);
  }
  Install();
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    std::string type = "T" + std::to_string(i);
    unsigned char flag = kTrue;
    EXPECT_EQ(Check(type, flag, rows[i].forQuery), rows[i].hr);
    EXPECT_EQ(flag, rows[i].flag);
    // New entries go to the end of the cache, so the last one belongs to the type just checked.
    EXPECT_EQ(Cache().back(),
              CacheEntries::value_type("late T-" + std::to_string(i) + "@V2@Conn", rows[i].code));

    // The second check must be answered from the cache, so the load count may not move. For the
    // missing key the result also changes: S_FALSE the first time, S_OK with FALSE once the 0 is
    // cached.
    int loads = Loads();
    flag = kTrue;
    EXPECT_EQ(Check(type, flag, rows[i].forQuery), S_OK);
    EXPECT_EQ(flag, rows[i].cachedFlag);
    EXPECT_EQ(Loads(), loads);
  }
}

TEST_F(InheritedQueriabilityTest, TypeWithoutCatalogTakesItsAncestorsAnswer) {
  Install();
  unsigned char flag = kFalse;
  EXPECT_EQ(Check("Leaf", flag), S_OK);
  EXPECT_EQ(flag, kTrue);
  // The ancestor comes first: a level stores its -1 after the level above has stored its own
  // entry, so the order shows how the walk unwinds.
  const CacheEntries expected = {
      {"late_Base@V2@Conn", 1}, {"late_Mid@V2@Conn", -1}, {"late_Leaf@V2@Conn", -1}};
  EXPECT_EQ(Cache(), expected);
  // Each level searches the directories, then the default location; the
  // catalog found is unloaded once read.
  const std::string load = "ZEQRscCatalog::LoadRscCatalog(PLMVisibility_";
  const std::string unload = "ZEQRscCatalog::UnloadRscCatalog(PLMVisibility_";
  // Leaf and Mid cost two loads each and Base one, five in all. A try in a directory is followed
  // by an unload even when it finds nothing; the try in the default location, shown as null, is
  // not. Base is found in the directory, so its default location is left alone.
  EXPECT_THAT(
      CatalogCalls(),
      ElementsAre(load + "late_Leaf, " + dirA + ")", unload + "late_Leaf)",
                  load + "late_Leaf, null)", load + "late_Mid, " + dirA + ")", unload + "late_Mid)",
                  load + "late_Mid, null)", load + "late_Base, " + dirA + ")",
                  StartsWith("ZEQRscCatalog::GetCatalogRsc(late_Base"), unload + "late_Base)"));

  // Later checks go up through the -1 entries without searching.
  int loads = Loads();
  // Base is cached as 1, which allows both uses, so both questions give TRUE. The flag is reset to
  // FALSE each time to prove that it was written.
  for (unsigned char forQuery : {1, 0}) {
    flag = kFalse;
    EXPECT_EQ(Check("Leaf", flag, forQuery), S_OK);
    EXPECT_EQ(flag, kTrue);
  }
  EXPECT_EQ(Loads(), loads);
  EXPECT_EQ(Cache(), expected);
}

TEST_F(InheritedQueriabilityTest, ParentWithoutTheKeyLeavesTheCallersAnswer) {
  model.AddDictType(zeqtest::DictType("KeylessParent"));
  model.AddDictType(zeqtest::DictType("Below", "KeylessParent"));
  zeqtest::WriteCatalog(dirA, "PLMVisibility_KeylessParent", {{"other", "queriable"}});
  Install();

  unsigned char flag = kTrue;
  // The parent's S_FALSE passes down unchanged. A catalog without the key still ends the walk, so
  // the parent gets 0 while the type below, which has no catalog, gets -1.
  EXPECT_EQ(Check("Below", flag), S_FALSE);
  EXPECT_EQ(flag, kTrue);
  EXPECT_EQ(Cache(), (CacheEntries{{"KeylessParent@V2@Conn", 0}, {"Below@V2@Conn", -1}}));

  // From the cache both levels say FALSE.
  flag = kTrue;
  // The parent's cached 0 is now a full answer, so the same question returns S_OK and overwrites
  // the preset TRUE.
  EXPECT_EQ(Check("Below", flag), S_OK);
  EXPECT_EQ(flag, kFalse);
}

TEST_F(InheritedQueriabilityTest, WalkStopsBelowATopType) {
  // The empty name stands for a type without a parent, which must end the same way as a type
  // directly below one of the four top types.
  const std::vector<std::string> parents = {"BusinessType", "RelationType", "PLMCoreReference",
                                            "PLMPort", ""};
  for (size_t i = 0; i < parents.size(); ++i) {
    if (!parents[i].empty()) {
      model.AddDictType(zeqtest::DictType(parents[i]));
      // Never read: a top type is not asked.
      zeqtest::WriteCatalog(dirA, "PLMVisibility_" + parents[i], {{parents[i], "queriable"}});
    }
    model.AddDictType(zeqtest::DictType("Child" + std::to_string(i), parents[i]));
  }
  Install();
  for (size_t i = 0; i < parents.size(); ++i) {
    SCOPED_TRACE(parents[i].empty() ? "no parent" : parents[i]);
    // Each child has to start from an empty cache, or the comparison with a single entry below
    // would also see the children before it.
    ClearCache();
    std::string child = "Child" + std::to_string(i);
    unsigned char flag = kTrue;
    EXPECT_EQ(Check(child, flag), E_NOTIMPL);
    EXPECT_EQ(flag, kTrue);
    EXPECT_EQ(Cache(), (CacheEntries{{child + "@V2@Conn", -1}}));

    // The -1 entry now gives FALSE, still without an answer from above.
    flag = kTrue;
    EXPECT_EQ(Check(child, flag), E_NOTIMPL);
    EXPECT_EQ(flag, kFalse);
    EXPECT_EQ(Cache().size(), 1u);
  }
  // The top types do have catalogs on disk that would answer TRUE. Scanning the calls of the whole
  // test shows that none of those catalogs was even tried.
  for (const std::string& call : CatalogCalls()) {
    for (const std::string& parent : parents) {
      // An empty parent would reduce the search text to PLMVisibility_ alone, which also occurs in
      // the children's own loads.
      if (parent.empty()) continue;
      EXPECT_THAT(call, Not(HasSubstr("PLMVisibility_" + parent)));
    }
  }
}

TEST_F(InheritedQueriabilityTest, WithEnv_NewTypingInheritsOnlyForModelerSpecializations) {
  // The settings are read once per process, so a value read by an earlier test would stick. The
  // body runs only where the helper returns true, here with the variable unset.
  if (!zeqtest::InChildWithEnv({}, {"V2_VISIBILITY_INHERITANCE"})) return;
  model.newTyping = true;
  Install();
  CaptureTrace();

  unsigned char flag = kTrue;
  EXPECT_EQ(Check("CustoT", flag), E_NOTIMPL);
  EXPECT_EQ(flag, kTrue);
  // Under the new typing a customized type without a catalog does not ask its parent. It gets 0
  // instead of -1, and the parent lookup is never made.
  EXPECT_EQ(Cache(), (CacheEntries{{"CustoT@V2@Conn", 0}}));
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQIType::GetParentType"), 0);
  EXPECT_EQ(CountLines(kSpecializationTrace), 0);

  // DerivedT is not customized, so it still takes Base's answer. The FALSE preset shows that the
  // TRUE came from there.
  flag = kFalse;
  EXPECT_EQ(Check("DerivedT", flag), S_OK);
  EXPECT_EQ(flag, kTrue);
  EXPECT_EQ(CountLines(kSpecializationTrace), 1);
  EXPECT_EQ(Cache().back(), CacheEntries::value_type("DerivedT@V2@Conn", -1));
}

TEST_F(InheritedQueriabilityTest, WithEnv_InheritanceVariableMakesEveryTypeInherit) {
  // The variable is defined with an empty value: its presence is what counts, not its content.
  if (!zeqtest::InChildWithEnv({{"V2_VISIBILITY_INHERITANCE", ""}})) return;
  model.newTyping = true;
  Install();
  CaptureTrace();

  unsigned char flag = kFalse;
  EXPECT_EQ(Check("CustoT", flag), S_OK);
  EXPECT_EQ(flag, kTrue);
  // The -1 is the difference from the test above, where the same type under the same typing mode
  // was cached as 0.
  EXPECT_EQ(Cache().back(), CacheEntries::value_type("CustoT@V2@Conn", -1));
  EXPECT_EQ(CountLines(kSpecializationTrace), 0);
}

TEST_F(InheritedQueriabilityTest, WithEnv_SettingsAreReadOnceAtTheFirstTypeWithoutCatalog) {
  if (!zeqtest::InChildWithEnv({}, {"V2_VISIBILITY_INHERITANCE"})) return;
  Install();

  // A type with a catalog reads no setting.
  unsigned char flag = kFalse;
  // Base finds its own catalog and never needs to know whether types inherit, so the typing mode
  // is not asked for.
  EXPECT_EQ(Check("Base", flag), S_OK);
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQZorbelLevel::NewTyping"), 0);

  flag = kFalse;
  EXPECT_EQ(Check("DerivedT", flag), S_OK);
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQZorbelLevel::NewTyping"), 1);

  // Switching the typing mode and defining the variable afterwards change
  // nothing: the customized type still inherits as in the classic mode.
  ZEQStandIn::SetNewTyping(true);
  // Done after DerivedT has already triggered the reading of the settings. Before that point
  // either change could have altered the outcome for CustoT.
  setenv("V2_VISIBILITY_INHERITANCE", "", 1);
  flag = kFalse;
  EXPECT_EQ(Check("CustoT", flag), S_OK);
  EXPECT_EQ(flag, kTrue);
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQZorbelLevel::NewTyping"), 1);
  // In the classic mode a type inherits without being asked whether it is customized, so a call
  // here would mean that the new typing had taken effect.
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQTykPLMNavCustoAccessPublicServices::IsACustoType"), 0);
}

TEST_F(InheritedQueriabilityTest, ProviderNameChoosesDirectoriesAndCacheKey) {
  std::string dirP = tmp.Sub("p");
  ZEQModelProvider provider;
  provider.name = "P1";
  provider.visibilityDirectories = {dirP};
  model.AddProvider(provider);
  model.AddDictType(zeqtest::DictType("Prov", "", "late_Prov"));
  model.AddDictType(zeqtest::DictType("ProvChild", "Prov"));
  // The same catalog exists in both directories with opposite answers to a query, so the flag
  // alone tells which directory was searched: FALSE for dirA, TRUE for dirP.
  zeqtest::WriteCatalog(dirA, "PLMVisibility_late_Prov", {{"late_Prov", "filterable only"}});
  zeqtest::WriteCatalog(dirP, "PLMVisibility_late_Prov", {{"late_Prov", "queriable"}});
  Install();

  const ZEQString p1("P1"), empty, unknown("Unknown");
  struct Row {
    const char* what;
    const ZEQString* provider;
    unsigned char flag;
    const char* key;
    const char* lookupArgument;  // as the directory lookup received it
    int connectedCalls;
  };
  // Null and empty names both take the connected provider for the cache key, at the cost of one
  // call. An unknown name stays in the key as given, yet its answer comes from dirA. In all four
  // rows the directory lookup receives the caller's argument as it was, not the connected name.
  const std::vector<Row> rows = {
      {"null", nullptr, kFalse, "late_Prov@V2@Conn", "(null)", 1},
      {"named", &p1, kTrue, "late_Prov@V2@P1", "(P1)", 0},
      {"empty", &empty, kFalse, "late_Prov@V2@Conn", "()", 1},
      {"unknown", &unknown, kFalse, "late_Prov@V2@Unknown", "(Unknown)", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ClearCache();
    auto handle = HandleOf("Prov");
    // Cleared after the handle is made, so that the counts below cover the check alone.
    ZEQStandIn::ClearJournal();
    // Neither TRUE nor FALSE, so a flag left untouched would fail the comparison.
    unsigned char flag = 7;
    EXPECT_EQ(ZEQImmMetadataEnvServices::IsTypeQueriableInRsc2(handle.get(), flag, 1, row.provider),
              S_OK);
    EXPECT_EQ(flag, row.flag);
    // A TRUE flag goes with code 1 from dirP, a FALSE one with code 3 from dirA.
    EXPECT_EQ(Cache(), (CacheEntries{{row.key, row.flag ? 1 : 3}}));
    EXPECT_EQ(ZEQStandIn::CallCount("ZEQLRXNavConnectionServices::GetConnectedProvider"),
              row.connectedCalls);
    std::vector<std::string> lookups;
    for (const std::string& entry : ZEQStandIn::Journal()) {
      if (entry.starts_with("ZEQPLMSearchDirectoryServices::GetListOfTypesVisibilityDirectories"))
        lookups.push_back(entry);
    }
    EXPECT_THAT(lookups, ElementsAre(EndsWith(row.lookupArgument)));
  }

  // The walk to the parent keeps the provider.
  ClearCache();
  // ProvChild has no catalog, so TRUE can only come from Prov's catalog in dirP. If the walk
  // dropped the name, dirA would answer FALSE and the parent's key would end in Conn.
  unsigned char flag = kFalse;
  EXPECT_EQ(Check("ProvChild", flag, 1, &p1), S_OK);
  EXPECT_EQ(flag, kTrue);
  EXPECT_EQ(Cache(), (CacheEntries{{"late_Prov@V2@P1", 1}, {"ProvChild@V2@P1", -1}}));
}

TEST_F(InheritedQueriabilityTest, ExitTraceOnEveryLevelAndWithoutHandle) {
  Install();
  CaptureTrace();
  const std::string out = std::string("OUT ") + kLabel + " ";

  unsigned char flag = kFalse;
  // A null handle and a handle without a type fail alike. The flag stays as preset, and the exit
  // trace prints that preset value: FALSE here, TRUE in the next call.
  EXPECT_EQ(ZEQImmMetadataEnvServices::IsTypeQueriableInRsc2(nullptr, flag, 1, nullptr), E_FAIL);
  // The cast selects the constructor that takes a type pointer; a bare nullptr would not say which
  // pointer is meant.
  ZEQPLMTypeH noType(static_cast<ZEQIType*>(nullptr));
  flag = kTrue;
  EXPECT_EQ(ZEQImmMetadataEnvServices::IsTypeQueriableInRsc2(&noType, flag, 1, nullptr), E_FAIL);
  EXPECT_EQ(flag, kTrue);
  EXPECT_THAT(lines, ElementsAre(out + "HR= E_FAIL, oIsQueriable=FALSE",
                                 out + "HR= E_FAIL, oIsQueriable=TRUE"));
  EXPECT_THAT(Cache(), IsEmpty());

  lines.clear();
  flag = kFalse;
  // Leaf and Mid each write one TRACE line on the way up, then all three levels write their OUT
  // line on the way back, which makes five lines.
  EXPECT_EQ(Check("Leaf", flag), S_OK);
  EXPECT_THAT(lines,
              ElementsAre("TRACE Custo type not found; get info from modeler type",
                          "TRACE Custo type not found; get info from modeler type",
                          out + "HR= S_OK, oIsQueriable=TRUE", out + "HR= S_OK, oIsQueriable=TRUE",
                          out + "HR= S_OK, oIsQueriable=TRUE"));
}

TEST_F(InheritedQueriabilityTest, ParentChainThatLoopsBackEnds) {
  model.AddDictType(zeqtest::DictType("LoopA", "LoopB"));
  model.AddDictType(zeqtest::DictType("LoopB", "LoopA"));
  model.AddDictType(zeqtest::DictType("Self", "Self"));
  Install();

  unsigned char flag = kTrue;
  // The walk goes LoopA, LoopB, then meets LoopA again and ends as if there were no parent:
  // E_NOTIMPL, flag untouched, and -1 for both types.
  EXPECT_EQ(Check("LoopA", flag), E_NOTIMPL);
  EXPECT_EQ(flag, kTrue);
  EXPECT_EQ(Cache(), (CacheEntries{{"LoopB@V2@Conn", -1}, {"LoopA@V2@Conn", -1}}));
  EXPECT_EQ(Check("LoopA", flag), E_NOTIMPL);  // through the -1 entries
  EXPECT_EQ(flag, kFalse);

  flag = kTrue;
  EXPECT_EQ(Check("Self", flag), E_NOTIMPL);
  EXPECT_EQ(flag, kTrue);
  EXPECT_EQ(Check("Self", flag), E_NOTIMPL);
  // LoopB, LoopA and Self. The repeated checks went through existing entries and added none.
  EXPECT_EQ(Cache().size(), 3u);
}

// Short walks search their own levels for a name already on the walk, long
// ones a table of names: a loop is found at the same step either way, and a
// walk after a long one is not misled by the names that one left behind.
TEST_F(InheritedQueriabilityTest, LoopIsFoundAtTheSameStepWhateverItsLength) {
  struct Row {
    int tail;  // types before the loop
    int ring;  // types round the loop
  };
  // Tail plus ring gives walks of 1, 2, 16, 17, 17, 18, 25, 41 and 41 types, so short and long
  // walks are both covered, with the loop closing at the first type or further up.
  const std::vector<Row> rows = {{0, 1},  {0, 2},  {0, 16}, {0, 17}, {3, 14},
                                 {3, 15}, {20, 5}, {1, 40}, {40, 1}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string prefix = "L" + std::to_string(i) + "_";
    const int count = rows[i].tail + rows[i].ring;
    // prefix0 -> prefix1 -> ... -> prefix<count-1> -> prefix<tail>
    for (int level = 0; level < count; ++level) {
      // With tail 3 and ring 14 there are 17 types, 0 to 16. Type 16 points back to type 3, so
      // types 3 to 16 form the ring.
      const int parent = level + 1 < count ? level + 1 : rows[i].tail;
      model.AddDictType(
          zeqtest::DictType(prefix + std::to_string(level), prefix + std::to_string(parent)));
    }
  }
  // A chain of 40 that reaches Base, walked after each loop.
  for (int level = 0; level < 40; ++level) {
    model.AddDictType(zeqtest::DictType("C" + std::to_string(level),
                                        level + 1 < 40 ? "C" + std::to_string(level + 1) : "Base"));
  }
  Install();

  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("tail " + std::to_string(rows[i].tail) + ", ring " + std::to_string(rows[i].ring));
    const std::string prefix = "L" + std::to_string(i) + "_";
    // The cache and the call counts are not cleared between rows, so the checks below compare
    // differences.
    const std::size_t before = Cache().size();
    const int parentCalls = ZEQStandIn::CallCount("ZEQIType::GetParentType");
    unsigned char flag = kTrue;
    EXPECT_EQ(Check(prefix + "0", flag), E_NOTIMPL);
    EXPECT_EQ(flag, kTrue);
    // Every type of the tail and the ring once, each asked for its parent once.
    const int count = rows[i].tail + rows[i].ring;
    EXPECT_EQ(Cache().size() - before, static_cast<std::size_t>(count));
    // The last type is asked too: its parent is the name already on the walk, and that is what
    // ends it. Hence the calls equal the types exactly.
    EXPECT_EQ(ZEQStandIn::CallCount("ZEQIType::GetParentType") - parentCalls, count);

    flag = kFalse;
    // None of the chain's names repeats, so it must reach Base whatever the loop before it left
    // behind. After the first row it climbs through its own -1 entries.
    EXPECT_EQ(Check("C0", flag), S_OK);
    EXPECT_EQ(flag, kTrue);
  }
}

// The edges of the names on the walk: a loop back onto the last level
// searched one by one (tails 14 to 17), and walks that grow the table of
// names past 64 levels while they loop back onto one of its first entries.
// Each type is visited once, as round a short loop, in a fresh process and
// again after a deep walk has left its table behind.
TEST_F(InheritedQueriabilityTest, LoopsAtTheEdgesOfTheNameTableVisitEachTypeOnce) {
  struct Row {
    int tail;
    int ring;
  };
  std::vector<Row> rows;
  for (int tail = 14; tail <= 17; ++tail) {
    for (int ring : {1, 2, 3, 17, 40}) rows.push_back({tail, ring});
  }
  for (Row row : {Row{0, 65}, Row{0, 66}, Row{31, 40}, Row{15, 60}, Row{1, 130}, Row{31, 200}}) {
    rows.push_back(row);
  }
  auto name = [](std::size_t iRow, int iLevel) {
    return "R" + std::to_string(iRow) + "_" + std::to_string(iLevel);
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int count = rows[i].tail + rows[i].ring;
    for (int level = 0; level < count; ++level) {
      const int parent = level + 1 < count ? level + 1 : rows[i].tail;
      model.AddDictType(zeqtest::DictType(name(i, level), name(i, parent)));
    }
  }
  constexpr int kDeep = 300;  // a chain that reaches Base
  for (int level = 0; level < kDeep; ++level) {
    model.AddDictType(
        zeqtest::DictType("Deep" + std::to_string(level),
                          level + 1 < kDeep ? "Deep" + std::to_string(level + 1) : "Base"));
  }
  Install();

  for (const char* when : {"fresh", "after a deep walk"}) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(std::string(when) + ": tail " + std::to_string(rows[i].tail) + ", ring " +
                   std::to_string(rows[i].ring));
      ClearCache();
      const int count = rows[i].tail + rows[i].ring;
      const int parentCalls = ZEQStandIn::CallCount("ZEQIType::GetParentType");
      unsigned char flag = kTrue;
      EXPECT_EQ(Check(name(i, 0), flag), E_NOTIMPL);
      EXPECT_EQ(flag, kTrue);
      EXPECT_EQ(ZEQStandIn::CallCount("ZEQIType::GetParentType") - parentCalls, count);
      // Stored as the levels end, deepest first, each -1.
      CacheEntries expected;
      for (int level = count - 1; level >= 0; --level) {
        expected.emplace_back(name(i, level) + "@V2@Conn", -1);
      }
      EXPECT_EQ(Cache(), expected);
    }
    unsigned char flag = kFalse;
    ClearCache();
    EXPECT_EQ(Check("Deep0", flag), S_OK);
    EXPECT_EQ(flag, kTrue);
    EXPECT_EQ(Cache().size(), static_cast<std::size_t>(kDeep + 1));
  }
}

// A walk far deeper than the ordinary ones gives its table of names, its
// levels and their map back: the heap afterwards holds only the cache
// entries it stored (and a fixed sum, whatever the depth).
TEST_F(InheritedQueriabilityTest, DeepWalkKeepsNothingButItsCacheEntries) {
  constexpr int kDeep = 4000;
  constexpr int kOrdinary = 63;  // the deepest walk whose storage is kept
  auto chain = [this](const std::string& iPrefix, int iCount) {
    for (int level = 0; level < iCount; ++level) {
      model.AddDictType(
          zeqtest::DictType(iPrefix + std::to_string(level),
                            level + 1 < iCount ? iPrefix + std::to_string(level + 1) : "Base"));
    }
  };
  chain("Deep", kDeep);
  chain("Ordinary", kOrdinary);
  // As many single types, for as many cache entries as the deep walk's.
  for (int level = 0; level <= kDeep; ++level) {
    model.AddDictType(zeqtest::DictType("Flat" + std::to_string(level)));
  }
  Install();
  ZEQStandIn::SetJournal(false);
  auto heap = [] { return static_cast<long>(mallinfo2().uordblks); };

  // The storage of an ordinary walk, and the cache lists grown to the deep
  // walk's size then emptied: what stays is theirs.
  unsigned char flag = kFalse;
  EXPECT_EQ(Check("Ordinary0", flag), S_OK);
  ClearCache();
  for (int level = 0; level <= kDeep; ++level) Check("Flat" + std::to_string(level), flag);
  ClearCache();
  const long before = heap();
  EXPECT_EQ(Check("Deep0", flag), S_OK);
  EXPECT_EQ(Cache().size(), static_cast<std::size_t>(kDeep + 1));
  ClearCache();
  const long kept = heap() - before;
  EXPECT_LT(kept, 4096) << "bytes kept after the walk";
}

TEST_F(InheritedQueriabilityTest, LateTypeNameLeadingOutOfTheDirectoryIsNoCatalog) {
  // Both catalogs lie where plain joining of names would lead. "../x" gives PLMVisibility_../x,
  // and "/../x" gives PLMVisibility_/../x, which is x in dirA and resolves only if this directory
  // exists.
  tmp.Sub("a/PLMVisibility_");
  // Makes the default location the same directory, so the second place searched would find the
  // files as well.
  setenv("ZEQ_RSC_DEFAULT_DIR", dirA.c_str(), 1);
  zeqtest::WriteCatalog(dirA + "/PLMVisibility_..", "x", {{"../x", "queriable"}});
  zeqtest::WriteCatalog(dirA, "x", {{"/../x", "queriable"}});
  model.AddDictType(zeqtest::DictType("Up", "", "../x"));
  model.AddDictType(zeqtest::DictType("Root", "", "/../x"));
  Install();

  for (const char* type : {"Up", "Root"}) {
    SCOPED_TRACE(type);
    unsigned char flag = kFalse;
    EXPECT_EQ(Check(type, flag), E_NOTIMPL);
    EXPECT_EQ(flag, kFalse);
  }
  // The names are turned down before any load is tried. Without a catalog or a parent, the result
  // is the usual E_NOTIMPL with the flag untouched.
  EXPECT_EQ(Loads(), 0);
}

}  // namespace
