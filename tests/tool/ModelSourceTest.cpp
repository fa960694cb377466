// The model a command works on is the one installed in the stand-in, held
// once: ModelSource shares it rather than keeping a copy, and replacing the
// catalog directories installs the changed model in its place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZEQStandIn.h"
#include "reading/ModelSource.h"
#include "support/ZEQTestSupport.h"

namespace {

// Each test gets its own directory with three catalog folders and a model file that names two of
// them. "first" stands both at the top level and under the provider, which lets the tests see how
// repeats are handled.
class ModelSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(_Dir.Path() + "/first");
    std::filesystem::create_directories(_Dir.Path() + "/second");
    std::filesystem::create_directories(_Dir.Path() + "/other");
    _Path = _Dir.Path() + "/model.json";
    zeqtest::WriteFile(_Path, R"({"connectedProvider": "P", "visibilityDirectories": ["first"],
        "providers": [{"name": "P", "visibilityDirectories": ["second", "first"]}],
        "types": [{"id": "T"}]})");
  }
  // The installed model is reached through static calls and would otherwise outlive the test that
  // loaded it.
  void TearDown() override { ZEQStandIn::Reset(); }

  zeqtest::TempDir _Dir;
  std::string _Path;
};

TEST_F(ModelSourceTest, TheModelIsTheInstalledOneAndAFailedLoadKeepsIt) {
  zeqimm::ModelSource source;
  std::string error;
  ASSERT_TRUE(source.Load(_Path, error)) << error;
  ASSERT_NE(ZEQStandIn::Current(), nullptr);
  // The addresses are compared, not the contents, because an equal copy would not prove sharing.
  EXPECT_EQ(&source.Model(), ZEQStandIn::Current().get());
  EXPECT_EQ(source.Model().types.size(), 1u);

  const ZEQModel* loaded = &source.Model();
  zeqtest::WriteFile(_Dir.Path() + "/bad.json", R"({"types": [{"id": 1}]})");
  EXPECT_FALSE(source.Load(_Dir.Path() + "/bad.json", error));
  // The position is that of the offending value: in this one-line text the number 1 is the 19th
  // character.
  EXPECT_EQ(error, _Dir.Path() + "/bad.json:1:19: /types/0/id: expected a string");
  // The pointer taken before the failed load must still be the current one, so a refused file may
  // not even swap in an equal model.
  EXPECT_EQ(&source.Model(), loaded);
  EXPECT_EQ(ZEQStandIn::Current().get(), loaded);
  EXPECT_EQ(source.Path(), _Path);
}

TEST_F(ModelSourceTest, ReplacedDirectoriesAreInstalledInThePlaceOfTheModel) {
  zeqimm::ModelSource source;
  std::string error;
  ASSERT_TRUE(source.Load(_Path, error)) << error;
  const std::string first = _Dir.Path() + "/first", second = _Dir.Path() + "/second";
  // The three entries in the file give two directories: the top level comes first, and the
  // provider's repeat of "first" is dropped. The relative names come back joined to the model
  // file's folder.
  ASSERT_EQ(source.VisibilityDirectories(), (std::vector<std::string>{first, second}));

  const std::string other = _Dir.Path() + "/other";
  // New directories match the listed ones by position: first becomes other and second becomes
  // first. The provider's second, first must therefore turn into first, other; replacing one name
  // after the other could change an entry twice and give other, other.
  ASSERT_TRUE(source.ReplaceVisibilityDirectories({other, first}, error)) << error;
  EXPECT_EQ(&source.Model(), ZEQStandIn::Current().get());
  EXPECT_EQ(source.Model().visibilityDirectories, (std::vector<std::string>{other}));
  EXPECT_EQ(source.Model().providers[0].visibilityDirectories,
            (std::vector<std::string>{first, other}));
  EXPECT_EQ(source.Model().types.size(), 1u);

  EXPECT_FALSE(source.ReplaceVisibilityDirectories({other}, error));
  EXPECT_EQ(error,
            "--catalogs gives 1 directory but model.json has 2 (other, first): give one for "
            "each, in that order");
  EXPECT_FALSE(source.ReplaceVisibilityDirectories({other, _Dir.Path() + "/absent"}, error));
  EXPECT_EQ(error, "--catalogs: " + _Dir.Path() + "/absent: no such directory");
  // Both refused calls must leave the directories of the last good replacement.
  EXPECT_EQ(source.Model().visibilityDirectories, (std::vector<std::string>{other}));
}

}  // namespace
