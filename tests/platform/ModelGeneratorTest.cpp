// The shared generator of synthetic repositories: the shape of what it
// builds (parents, catalogs, listing order) and the options it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ZEQModelGenerator.h"

namespace {

// Binary mode keeps line ends as written, so the result can be compared byte for byte. A file that
// cannot be opened reads as "", which then fails the comparison.
std::string ReadFile(const std::filesystem::path& iPath) {
  std::ifstream in(iPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const ZEQModelDictType* FindDictType(const ZEQModel& iModel, const std::string& iName) {
  for (const ZEQModelDictType& type : iModel.dictTypes) {
    // The pointer refers into iModel and is valid as long as that model lives and its dictTypes
    // are not changed.
    if (type.name == iName) return &type;
  }
  return nullptr;
}

// The parent of the generated type iIndex, or "" when it has none.
std::string ParentOf(const ZEQGeneratedModel& iGenerated, int iIndex) {
  const ZEQModelDictType* type =
      FindDictType(iGenerated.model, iGenerated.typeIds[static_cast<std::size_t>(iIndex)]);
  // "?" marks a type the dictionary lacks, so it cannot be mistaken for a type without a parent.
  return type ? type->parent : "?";
}

// Gives each test its own directory under the system's temporary one and removes it afterwards.
// The directory itself is not created, so the generator has to make the catalog directories,
// parents included.
class ModelGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture do not share files.
    _Root = std::filesystem::temp_directory_path() /
            ("zeqgen-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left; otherwise old catalogs could satisfy the
    // checks for existing files.
    std::filesystem::remove_all(_Root);
  }
  void TearDown() override { std::filesystem::remove_all(_Root); }

  std::filesystem::path _Root;
};

TEST_F(ModelGeneratorTest, GroupsHaveAHeadWithACatalogAndChainsOfTheDepthBelowIt) {
  ZEQGeneratorOptions options;
  options.types = 25;
  // With 25 types and one catalog every 10, the heads are 0, 10 and 20, and the last group is a
  // short one of five.
  options.depth = 3;
  options.catalogEvery = 10;
  options.prefix = "G";
  options.catalogDirectories = {(_Root / "a").string(), (_Root / "b").string()};
  ZEQGeneratedModel generated;
  std::string error;
  ASSERT_TRUE(ZEQModelGenerator::Generate(options, generated, error)) << error;

  ASSERT_EQ(generated.typeIds.size(), 25u);
  EXPECT_EQ(generated.typeIds[0], "G_Product000000");
  EXPECT_EQ(generated.typeIds[24], "G_Product000024");
  // Heads derive from the core type of their block; chains of three hang
  // from the head: 1 <- 2 <- 3, then 4 <- 5 <- 6 from the head again.
  EXPECT_EQ(ParentOf(generated, 0), "PLMCoreReference");
  // The core type changes with the block: the first takes PLMCoreReference and the second
  // PLMCoreInstance.
  EXPECT_EQ(ParentOf(generated, 10), "PLMCoreInstance");
  EXPECT_EQ(ParentOf(generated, 1), "G_Product000000");
  EXPECT_EQ(ParentOf(generated, 2), "G_Product000001");
  EXPECT_EQ(ParentOf(generated, 3), "G_Product000002");
  // Within a group the place after the head, modulo the depth, decides the parent. For 4, (4 - 1)
  // % 3 is 0, so it hangs from the head; for 9, (9 - 1) % 3 is 2, so its parent is 8.
  EXPECT_EQ(ParentOf(generated, 4), "G_Product000000");
  EXPECT_EQ(ParentOf(generated, 9), "G_Product000008");
  EXPECT_EQ(ParentOf(generated, 21), "G_Product000020");

  // Heads take the directories in turn; the others have no catalog.
  EXPECT_EQ(ReadFile(_Root / "a/PLMVisibility_G_Product000000.catalog"),
            "# Generated synthetic repository.\nG_Product000000 = \"queriable\";\n");
  // Group 0 writes to a, group 1 to b and group 2 to a again.
  EXPECT_TRUE(std::filesystem::exists(_Root / "b/PLMVisibility_G_Product000010.catalog"));
  EXPECT_TRUE(std::filesystem::exists(_Root / "a/PLMVisibility_G_Product000020.catalog"));
  EXPECT_FALSE(std::filesystem::exists(_Root / "a/PLMVisibility_G_Product000001.catalog"));
  // The preferred types are written when dictionaryListing is set, and it is not set here.
  EXPECT_FALSE(std::filesystem::exists(_Root / "b/PreferredTypes.catalog"));

  const ZEQModel& model = generated.model;
  EXPECT_EQ(model.visibilityDirectories, options.catalogDirectories);
  EXPECT_EQ(model.connectedProvider, "GeneratedRepository");
  EXPECT_FALSE(model.zorbel);
  ASSERT_EQ(model.environments.size(), 1u);
  EXPECT_EQ(model.environments[0].id, generated.environment);
  // Types list in model order, one block of ten per modeler and core type.
  const auto& usable = model.environments[0].usableTypes;
  // The key pairs modeler and core type; types 10 to 19 are the second block, hence G_Modeler1
  // with PLMCoreInstance.
  auto block = usable.find({"G_Modeler1", "PLMCoreInstance"});
  ASSERT_NE(block, usable.end());
  EXPECT_EQ(block->second.size(), 10u);
  EXPECT_EQ(block->second.front(), "G_Product000010");
  EXPECT_EQ(model.types.size(), 26u);  // and the shared extension
  EXPECT_EQ(model.types[0].attributes.size(),
            static_cast<std::size_t>(ZEQModelGenerator::kAttributesPerType));
  EXPECT_EQ(model.types[0].extensions, std::vector<std::string>{"G_Extension"});
}

// The last types, last first, five at most.
TEST_F(ModelGeneratorTest, DictionaryListingWritesThePreferredTypesOfTheLastTypes) {
  struct Case {
    int types;
    std::string catalog;
  };
  // Entry 1 is the newest type. Three types give 2, 1, 0; with seven the list stops after five
  // entries, at type 2. The prefix is not set, so the names also pin its default, Gen.
  const Case cases[] = {
      {3,
       "# Generated synthetic repository.\n1 = \"Gen_Product000002\";\n"
       "2 = \"Gen_Product000001\";\n3 = \"Gen_Product000000\";\n"},
      {7,
       "# Generated synthetic repository.\n1 = \"Gen_Product000006\";\n"
       "2 = \"Gen_Product000005\";\n3 = \"Gen_Product000004\";\n"
       "4 = \"Gen_Product000003\";\n5 = \"Gen_Product000002\";\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.types);
    ZEQGeneratorOptions options;
    options.types = c.types;
    options.dictionaryListing = true;
    // One directory per case, so the second cannot pass or fail on the file of the first.
    const std::string directory = "only" + std::to_string(c.types);
    options.catalogDirectories = {(_Root / directory).string()};
    ZEQGeneratedModel generated;
    std::string error;
    ASSERT_TRUE(ZEQModelGenerator::Generate(options, generated, error)) << error;
    EXPECT_TRUE(generated.model.zorbel);
    EXPECT_EQ(ReadFile(_Root / directory / "PreferredTypes.catalog"), c.catalog);
  }
}

TEST_F(ModelGeneratorTest, RefusesBadOptionsAndUnwritableDirectories) {
  struct Case {
    const char* what;
    ZEQGeneratorOptions options;
    std::string error;
  };
  // The fixture leaves the root uncreated, and the plain file below needs it to exist.
  std::filesystem::create_directories(_Root);
  // The stream is a temporary, so the file is closed and on disk when the statement ends.
  std::ofstream((_Root / "file").string()) << "x";
  // Each row sets one bad value and leaves the other options at their defaults or valid, so the
  // expected message can come from one check. In the last row "file" is a regular file, and
  // creating a directory below it fails with the system's own text.
  const std::vector<Case> cases = {
      {"negative size", {.types = -1}, "the number of types must be 0 or more"},
      {"depth 0", {.types = 1, .depth = 0}, "the depth must be 1 or more"},
      {"no groups",
       {.types = 1, .catalogEvery = 0},
       "one catalog every K types needs K of 1 or more"},
      {"empty prefix", {.types = 1, .prefix = ""}, "the prefix must not be empty"},
      {"directory under a file",
       {.types = 1, .catalogDirectories = {(_Root / "file/sub").string()}},
       "cannot create " + (_Root / "file/sub").string() + ": Not a directory"},
  };
  for (const Case& c : cases) {
    ZEQGeneratedModel generated;
    // A marker: a refused call must leave the output as it was, so a caller can keep using its
    // earlier model.
    generated.environment = "untouched";
    std::string error;
    EXPECT_FALSE(ZEQModelGenerator::Generate(c.options, generated, error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(generated.environment, "untouched") << c.what;
  }
}

// Zero types is valid, in contrast to -1 above, and so is having no directory to write to.
TEST_F(ModelGeneratorTest, NoDirectoryMeansNoCatalogAndAnEmptyRepositoryIsAllowed) {
  ZEQGeneratedModel generated;
  std::string error;
  ASSERT_TRUE(ZEQModelGenerator::Generate({.types = 0}, generated, error)) << error;
  EXPECT_TRUE(generated.typeIds.empty());
  EXPECT_TRUE(generated.model.visibilityDirectories.empty());
  // The shared extension does not depend on the number of types, which is also why 25 types gave
  // 26 entries earlier.
  EXPECT_EQ(generated.model.types.size(), 1u);  // the extension alone
}

}  // namespace
