// Parent chains far deeper than any stack would hold: the inherited check
// walks them in a loop, to the catalog at the top or back round a loop, and
// a listing through the tree gets the same answer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ZEQImmMetadataEnv.h"
#include "ZEQImmMetadataEnvServices.h"
#include "ZEQPLMTypeH.h"
#include "ZEQStandIn.h"
#include "lib/VisibilityFixture.h"

namespace {

// Levels run from 0 at the top to kDepth - 1 = 99999 at the bottom. The expected cache sizes
// follow from this too, one entry for each level.
constexpr int kDepth = 100000;
constexpr unsigned char kTrue = 1;
constexpr unsigned char kFalse = 0;

std::string Name(const std::string& iPrefix, int iLevel) {
  return iPrefix + std::to_string(iLevel);
}

// AddChain only fills the fixture's model, so a test must install the model after its last change
// and before its first check.
class DeepParentChainTest : public zeqtest::VisibilityFixture {
 protected:
  // iPrefix0 <- iPrefix1 <- ... <- iPrefix<kDepth-1>; the top's parent is iTopParent.
  void AddChain(const std::string& iPrefix, const std::string& iTopParent) {
    // The top is added apart since its parent lies outside the numbering. The loop then starts at
    // 1, so each later level names a parent that has already been added.
    model.AddDictType(zeqtest::DictType(Name(iPrefix, 0), iTopParent));
    for (int level = 1; level < kDepth; ++level) {
      model.AddDictType(zeqtest::DictType(Name(iPrefix, level), Name(iPrefix, level - 1)));
    }
  }

  HRESULT Check(const std::string& iType, unsigned char& ioFlag) {
    // Kept in a local variable so that the pointer taken from it stays valid during the call.
    auto handle = HandleOf(iType);
    return ZEQImmMetadataEnvServices::IsTypeQueriableInRsc2(handle.get(), ioFlag, 1, nullptr);
  }
};

TEST_F(DeepParentChainTest, BottomOfTheChainTakesTheTopsAnswerColdAndFromTheCache) {
  const std::string dir = tmp.Sub("a");
  model.visibilityDirectories = {dir};
  AddChain("Deep", "PLMCoreReference");
  // Only the top, Deep0, has a catalog entry, so the answer for Deep99999 has to come from 99999
  // steps further up.
  zeqtest::WriteCatalog(dir, "PLMVisibility_Deep0", {{"Deep0", "queriable"}});
  ZEQStandIn::Install(model);

  const std::string bottom = Name("Deep", kDepth - 1);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "cold" : "through the -1 entries");
    // Set back to false in each pass, so that a true flag must have been written by the call of
    // that pass.
    unsigned char flag = kFalse;
    EXPECT_EQ(Check(bottom, flag), S_OK);
    EXPECT_EQ(flag, kTrue);
  }
  const zeqtest::CacheEntries cache = Cache();
  // The second pass must not add entries. The check is fatal because the lines below index into
  // the cache.
  ASSERT_EQ(cache.size(), static_cast<std::size_t>(kDepth));
  // Each level stores its entry once its parent has answered: the top first.
  EXPECT_EQ(cache.front(), (std::pair<std::string, int>{"Deep0@V2@Conn", 1}));
  // -1 marks a level without an answer of its own, which sends the second pass on to the parent
  // until it meets the 1 of Deep0.
  EXPECT_EQ(cache[1], (std::pair<std::string, int>{"Deep1@V2@Conn", -1}));
  EXPECT_EQ(cache.back(), (std::pair<std::string, int>{bottom + "@V2@Conn", -1}));
}

TEST_F(DeepParentChainTest, ChainThatLoopsBackToItsBottomEndsWithoutAnswer) {
  // The parent of Ring0 is Ring99999, which closes the loop. A check from Ring50000 goes up to
  // Ring0, on to Ring99999 and back to Ring50001, so it meets each level once, which gives the
  // kDepth cache entries expected below.
  AddChain("Ring", Name("Ring", kDepth - 1));
  ZEQStandIn::Install(model);

  unsigned char flag = kTrue;
  EXPECT_EQ(Check(Name("Ring", kDepth / 2), flag), E_NOTIMPL);
  // The first walk leaves the flag as the caller set it, while the repeat from the cache sets it
  // to false. Both return E_NOTIMPL, so the flag means nothing unless the call succeeds.
  EXPECT_EQ(flag, kTrue);
  EXPECT_EQ(Cache().size(), static_cast<std::size_t>(kDepth));
  EXPECT_EQ(Check(Name("Ring", kDepth / 2), flag), E_NOTIMPL);  // round again from the cache
  EXPECT_EQ(flag, kFalse);
}

TEST_F(DeepParentChainTest, ListingShowsTheDeepestTypeAfterItsWalk) {
  const std::string dir = tmp.Sub("a");
  model.visibilityDirectories = {dir};
  AddChain("Tree", "PLMCoreReference");
  zeqtest::WriteCatalog(dir, "PLMVisibility_Tree0", {{"Tree0", "queriable"}});
  const std::string bottom = Name("Tree", kDepth - 1);
  model.AddModeler({.id = "Mod"});
  ZEQModelType type;
  type.id = bottom;
  type.modeler = "Mod";
  type.core = "PLMCoreReference";
  type.dictType = bottom;
  model.AddType(type);
  // This relies on the bottom being the last dictionary type added, so nothing may be added
  // between AddChain and this line. It completes the link that type.dictType makes in the other
  // direction.
  model.dictTypes.back().plmType = bottom;
  ZEQModelEnvironment& environment = model.AddEnvironment({.id = "Env", .nls = "Env"});
  environment.usableModelers = {"Mod"};
  environment.usableTypes[{"Mod", "PLMCoreReference"}] = {bottom};
  ZEQStandIn::Install(model);

  auto* env = new ZEQImmMetadataEnv(ZEQString("Search"));
  ZEQListValZEQString modelers;
  modelers.Append(ZEQString("Mod"));
  env->SetModelers(modelers);
  ZEQRawCollint coreTypes;
  coreTypes.Append(0);
  env->SetDefaultCoreTypesForCusto(&coreTypes);
  EXPECT_EQ(env->SetEnvironment(ZEQString("Env")), S_OK);
  // The one usable type has no catalog entry of its own; only Tree0, at the top, is marked
  // queriable.
  EXPECT_EQ(env->GetTypesCount(), 1);
  env->Release();
  EXPECT_EQ(Cache().size(), static_cast<std::size_t>(kDepth));
}

}  // namespace
