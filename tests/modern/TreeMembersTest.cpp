// Opening a Tree with its settings, removal, the type mask and the adapter
// and dictionary views, against the raw interface; and the owners' release
// rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZEQIAdpExtType.h"
#include "ZEQIType.h"
#include "ZEQImmMetadataEnv.h"
#include "ZEQLists.h"
#include "modern/ModernFixture.h"
#include "modern/Tree.h"

namespace {

using moderntest::IdOf;
using moderntest::ModernTest;
using zeqimm::Level;
using zeqimm::Options;
using zeqimm::Owned;
using zeqimm::Selection;
using zeqimm::Tree;
using Env = ZEQImmMetadataEnv;

// Copies the texts out in list order, so that two lists can be compared by value and a mismatch is
// printed element by element.
std::vector<std::string> Strings(const ZEQListValZEQString& iList) {
  std::vector<std::string> strings;
  for (const ZEQString& text : iList) strings.push_back(text.Std());
  return strings;
}

// The raw object gets each setting through its own setter, the tree gets the same values through
// Options, and both must then give the same core types. The literal checks beside the comparisons
// keep two equally wrong sides from passing.
TEST_F(ModernTest, OptionsAreTheSettingsOfTheRawObjectGivenBeforeAnyListing) {
  Options options;
  options.defaultCoreTypesForCusto = std::vector<int>{0};
  options.coreTypes = std::vector<std::string>{"PLMCoreReference"};
  options.modelers = std::vector<std::string>{"M1"};
  options.explicitTypes = {"T"};
  // A first tree fills the process-wide visibility cache, so that both
  // sides below find it filled.
  ASSERT_TRUE(Tree::Open("Screen", options).ok());
  // This test does not call Open(), so both lambdas leave their parameter unused and fill the
  // fixture's _pRaw and _Tree themselves.
  Same(
      "open with settings",
      [&](Env*&) {
        _pRaw = new Env(ZEQString("Screen"));
        Env& iEnv = *_pRaw;
        ZEQRawCollint defaults;
        defaults.Append(0);
        ZEQListValZEQString cores, modelers;
        cores.Append(ZEQString("PLMCoreReference"));
        modelers.Append(ZEQString("M1"));
        ZEQString type("T");
        EXPECT_EQ(iEnv.SetDefaultCoreTypesForCusto(&defaults), S_OK);
        EXPECT_EQ(iEnv.SetCoreTypes(cores), S_OK);
        EXPECT_EQ(iEnv.SetModelers(modelers), S_OK);
        EXPECT_EQ(iEnv.SetDctType(type), S_OK);
      },
      [&](std::optional<Tree>&) {
        auto tree = Tree::Open("Screen", options);
        ASSERT_TRUE(tree.ok());
        // Moves the tree out of the result, so that the fixture's _Tree holds it after the
        // lambda's local result is gone.
        _Tree.emplace(std::move(tree).value());
      });
  ZEQListValZEQString raw, layer;
  // The two return values are compared with each other, then the texts; the literal list after
  // that rules out two empty lists that merely agree.
  ASSERT_EQ(_pRaw->GetCoreTypes(raw), _Tree->Raw()->GetCoreTypes(layer));
  EXPECT_EQ(Strings(layer), Strings(raw));
  EXPECT_EQ(Strings(layer), std::vector<std::string>{"PLMCoreReference"});
  // The explicit type is already the current one: no Select call was made on this tree.
  EXPECT_EQ(_Tree->Current(Level::Type).value()->name, "T");
  EXPECT_EQ(_Tree->Raw()->GetZorbelStage(), 1);
  auto dictionary = _Tree->DictionaryType();
  ASSERT_TRUE(dictionary.ok());
  EXPECT_EQ(dictionary->Get()->GetTypeName(), ZEQUnicodeString(u"T"));
}

// The constructor that the options choose, and settings that fail.
TEST_F(ModernTest, OpeningChoosesTheConstructorAndAFailedSettingLeavesNothingAlive) {
  Options provider;
  provider.provider = "Repo";
  auto withProvider = Tree::Open("Screen", provider);
  ASSERT_TRUE(withProvider.ok());
  EXPECT_EQ(withProvider->Raw()->GetProviderInContextName(), ZEQString("Repo"));
  EXPECT_EQ(withProvider->Raw()->IsDeploymentExtSupported(), 0);

  Options deployment;
  deployment.deploymentExtensions = true;
  auto withDeployment = Tree::Open("Screen", deployment);
  ASSERT_TRUE(withDeployment.ok());
  EXPECT_EQ(withDeployment->Raw()->IsDeploymentExtSupported(), 1);

  // deployment still has deploymentExtensions set from above, so this assignment asks for both at
  // once. The error names "Options" as its call, since the combination is refused as a whole and
  // not by one setter.
  deployment.provider = "Repo";  // no constructor takes both
  auto both = Tree::Open("Screen", deployment);
  ASSERT_FALSE(both.ok());
  EXPECT_EQ(both.error().hr, E_INVALIDARG);
  EXPECT_STREQ(both.error().call, "Options");

  Options unknown;
  // Here the name is what fails: the error carries the setter that refused it and Level::Tree,
  // because no single level of the path was being read.
  unknown.explicitTypes = {"Nope"};
  auto failed = Tree::Open("Screen", unknown);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().hr, E_FAIL);
  EXPECT_EQ(failed.error().level, Level::Tree);
  EXPECT_STREQ(failed.error().call, "SetDctType");
}

struct RemoveCase {
  const char* what;
  Level level;
  const char* name;
};

TEST_F(ModernTest, RemovalsAnswerAsTheInterfaceTrueFalseOrTheError) {
  // The rows run in order on the same two objects, so their order matters: an "again" row needs
  // the row before it to have removed the name already.
  const RemoveCase cases[] = {
      {"environment", Level::Environment, "E3"},
      {"environment again", Level::Environment, "E3"},
      {"environment, empty", Level::Environment, ""},
      {"type before its names", Level::Type, "N"},
      {"extension before its names", Level::Extension, "Y"},
      {"attribute", Level::Attribute, "t1"},
      {"attribute again", Level::Attribute, "t1"},
      {"extension attribute", Level::ExtensionAttribute, "x1"},
  };
  Open();
  // Sets the cursors on the raw object and on the one inside the tree with identical calls, so
  // that a later difference can only come from the removals.
  for (Env* env : {_pRaw, _Tree->Raw().Get()}) {
    env->SetEnvironment(1);
    env->SetType(2);  // T, selected by index: the type names are not made
    env->SetExtension(1);
  }
  for (const RemoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    HRESULT raw = S_OK;
    // layer starts as an error, so a lambda that never assigned it would fail the ok() check below
    // instead of passing by default.
    zeqimm::Result<bool> layer = zeqimm::Error{};
    const ZEQString name(c.name);
    Same(
        c.what,
        [&](Env& iEnv) {
          switch (c.level) {
            case Level::Environment:
              raw = iEnv.RemoveEnvironment(name);
              break;
            case Level::Type:
              raw = iEnv.RemoveType(name);
              break;
            case Level::Attribute:
              raw = iEnv.RemoveAttribute(name);
              break;
            case Level::Extension:
              raw = iEnv.RemoveExtension(name);
              break;
            // ExtensionAttribute is the one level in the table without its own case; a new row for
            // another level would land here too.
            default:
              raw = iEnv.RemoveExtensionAttribute(name);
          }
        },
        [&](Tree& iTree) { layer = iTree.Remove(c.level, c.name); });
    // Three outcomes are folded: a failure code becomes an error with the same code and level,
    // S_OK becomes true, and another success code such as S_FALSE becomes false.
    if (FAILED(raw)) {
      ASSERT_FALSE(layer.ok());
      EXPECT_EQ(layer.error().hr, raw);
      EXPECT_EQ(layer.error().level, c.level);
      continue;
    }
    ASSERT_TRUE(layer.ok());
    EXPECT_EQ(layer.value(), raw == S_OK);
  }
  // Three rows address environments, but the repeated and the empty name must take nothing more
  // away, so two environments remain.
  EXPECT_EQ(_Tree->Count(Level::Environment).value(), 2);
  EXPECT_EQ(_Tree->Current(Level::Attribute).value(), std::nullopt);
  // Once listed, the type is found and removed.
  ASSERT_TRUE(_Tree->List(Level::Type).ok());
  EXPECT_TRUE(_Tree->Remove(Level::Type, "N").value());
}

TEST_F(ModernTest, MaskAndAdapterViewsAnswerAsTheInterface) {
  Open();
  for (Env* env : {_pRaw, _Tree->Raw().Get()}) {
    env->SetEnvironment(1);
    env->SetType(ZEQString("T"));
    env->SetExtension(ZEQString("X"));
  }
  // On a freshly opened object 64 counts as no change, S_FALSE on the raw side and Unchanged on
  // the layer. The value 1 then counts as a change on both.
  EXPECT_EQ(_Tree->SetTypeMask(64).value(), Selection::Unchanged);
  EXPECT_EQ(_pRaw->SetTypeMask(64), S_FALSE);
  Same(
      "a new mask", [](Env& iEnv) { EXPECT_EQ(iEnv.SetTypeMask(1), S_OK); },
      [](Tree& iTree) { EXPECT_EQ(iTree.SetTypeMask(1).value(), Selection::Changed); });

  ZEQIAdpType* rawType = nullptr;
  HRESULT hr = _pRaw->GetAdpType(rawType);
  auto type = _Tree->AdapterType();
  // A success code alone is not enough: the layer must report an error when the interface succeeds
  // but hands out a null pointer.
  ASSERT_EQ(type.ok(), SUCCEEDED(hr) && rawType);
  // The raw pointer carries a reference that must be released by hand; the layer's result releases
  // its own.
  if (rawType) rawType->Release();

  ZEQIAdpExtType* rawExtension = nullptr;
  hr = _pRaw->GetAdpExtType(rawExtension);
  auto extension = _Tree->AdapterExtensionType();
  ASSERT_EQ(extension.ok(), SUCCEEDED(hr) && rawExtension);
  // Either outcome is accepted as long as both sides agree; on failure the layer must pass the
  // interface's code through.
  if (!extension.ok()) {
    EXPECT_EQ(extension.error().hr, hr);
    EXPECT_EQ(extension.error().level, Level::Extension);
  }
  if (rawExtension) rawExtension->Release();

  // No explicit type: no dictionary type.
  auto dictionary = _Tree->DictionaryType();
  ASSERT_FALSE(dictionary.ok());
  EXPECT_STREQ(dictionary.error().call, "GetDctType");
}

TEST_F(ModernTest, OwnersReleaseExactlyOnce) {
  Open();
  ASSERT_TRUE(_Tree->SelectIndex(Level::Environment, 1).ok());
  ASSERT_TRUE(_Tree->Select(Level::Type, "T").ok());
  // Taken after the selections, so that whatever they keep alive belongs to the baseline and only
  // the owners below can move the count.
  const long before = ZEQBaseUnknown::LiveObjectCount();
  {
    auto object = _Tree->Object(Level::Type);
    ASSERT_TRUE(object.ok());
    Owned<ZEQBaseUnknown> moved = std::move(object).value();
    Owned<ZEQBaseUnknown> other = std::move(moved);
    EXPECT_FALSE(moved);  // NOLINT(bugprone-use-after-move): the moved-from owner is empty
    EXPECT_EQ(IdOf(other.Get()), "T");
    // The alias makes the next assignment a self-move. An owner that released its old object
    // before taking the new one would lose the object here.
    Owned<ZEQBaseUnknown>& same = other;
    other = std::move(same);  // a self-move keeps the one reference
    EXPECT_TRUE(other);       // NOLINT(bugprone-use-after-move)
    // Detach gives up the reference without releasing it and Adopt takes it over without adding
    // one, so the count returns to the baseline after one release. The second Reset finds an empty
    // owner and must do nothing.
    ZEQBaseUnknown* detached = other.Detach();
    EXPECT_FALSE(other);
    Owned<ZEQBaseUnknown> adopted = Owned<ZEQBaseUnknown>::Adopt(detached);
    adopted.Reset();
    adopted.Reset();
  }
  EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), before);
  // A tree moved from owns nothing; the one moved to releases the object.
  Tree moved = std::move(*_Tree);
  // Destroys the emptied tree while the local one still holds the raw object; a second release
  // from here would show as a count below the baseline.
  _Tree.reset();
  EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), before);
}

// Needs no repository, hence a plain TEST. EXPECT_DEATH runs its statement in a child process, so
// the abort does not end the test run, and the empty pattern accepts whatever is printed.
TEST(ModernResultTest, ReadingTheWrongSideStopsTheProcess) {
  zeqimm::Result<int> failed = zeqimm::Error{E_FAIL, Level::Type, "GetTypesCount", true};
  EXPECT_EQ(failed.value_or(7), 7);
  EXPECT_DEATH((void)failed.value(), "");
  zeqimm::Result<int> fine = 3;
  EXPECT_DEATH((void)fine.error(), "");
}

}  // namespace

namespace {

TEST(ModernEntryTest, LabelsConvertAsThePlatform) {
  const std::u16string texts[] = {
      u"",
      u"Pump",
      u"Pompe \u00e0 eau",
      u"\u6c34\u6cf5",
      u"\U0001F527 tool",
      u"lone \xD800 high",
      u"lone \xDC00 low",
      u"\xD800",
      u"end \xDBFF",
  };
  for (const std::u16string& text : texts) {
    // The name "n" differs from every text, so a label that fell back to the name, for the empty
    // text too, would be noticed.
    zeqimm::Entry entry{"n", text, 1};
    EXPECT_EQ(entry.Label(), ZEQUnicodeString(text).ConvertToChar().Std());
  }
}

}  // namespace
