// The model writer: a file written from a model loads back into the same
// model, keys at their defaults are left out, and catalog directories under
// the file's directory are written relative to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ZEQModelGenerator.h"
#include "ZEQModelLoader.h"
#include "ZEQModelWriter.h"
#include "platform/StandInTestSupport.h"

namespace {

// Checks the model writer by its text: models from files and from the generator are written,
// loaded back and written again, and both texts must match. The base directory passed to the
// writer and the loader must be the same, since directories below it are stored relative to it.
// The other tests pin the exact text for a small model and the error for a path that cannot be
// opened.
std::string Written(const ZEQModel& iModel, const std::string& iBase) {
  std::string text, error;
  EXPECT_TRUE(ZEQModelWriter::ToText(iModel, iBase, text, error)) << error;
  return text;
}

TEST(ModelWriterTest, WrittenModelsLoadBackUnchanged) {
  const std::string base = zeqtest::ModelPath("");
  std::vector<std::pair<std::string, ZEQModel>> models;
  for (const char* file : {"small.json", "situations.json"}) {
    ZEQModel model;
    std::string error;
    ASSERT_TRUE(ZEQModelLoader::LoadFile(zeqtest::ModelPath(file), model, error)) << error;
    models.emplace_back(file, std::move(model));
  }
  ZEQGeneratedModel generated;
  std::string error;
  ASSERT_TRUE(ZEQModelGenerator::Generate({.types = 23, .depth = 3}, generated, error)) << error;
  models.emplace_back("generated", std::move(generated.model));

  for (const auto& [name, model] : models) {
    SCOPED_TRACE(name);
    std::string text = Written(model, base);
    ZEQModel reloaded;
    ASSERT_TRUE(ZEQModelLoader::LoadText(text, base, "written.json", reloaded, error)) << error;
    EXPECT_EQ(Written(reloaded, base), text);
    // Equal texts alone would not reveal something the writer drops both times, so these compare
    // the reloaded model with the first one directly.
    EXPECT_EQ(reloaded.types.size(), model.types.size());
    EXPECT_EQ(reloaded.visibilityDirectories, model.visibilityDirectories);
  }
}

TEST(ModelWriterTest, DefaultsAreLeftOutAndDirectoriesUnderTheFileAreRelative) {
  ZEQModel model;
  model.visibilityDirectories = {"/repo/catalogs", "/elsewhere/catalogs"};
  // An attribute list that is set but empty differs from one that is not set: it is written as [],
  // while the other empty lists of the type are left out.
  model.AddType({.id = "T", .zorbelAttributes = std::vector<ZEQModelAttribute>{}});
  // The flag appears in the text because false is not its default.
  model.AddEnvironment({.id = "E", .findable = false});
  std::string text = Written(model, "/repo");
  EXPECT_EQ(text,
            "{\n"
            " \"visibilityDirectories\": [\n  \"catalogs\",\n  \"/elsewhere/catalogs\"\n ],\n"
            " \"environments\": [\n  {\n   \"id\": \"E\",\n   \"findable\": false\n  }\n ],\n"
            " \"types\": [\n  {\n   \"id\": \"T\",\n   \"zorbelAttributes\": []\n  }\n ]\n"
            "}\n");
}

TEST(ModelWriterTest, UnwritablePathIsOneLine) {
  std::string error;
  EXPECT_FALSE(ZEQModelWriter::WriteFile(ZEQModel{}, "/nonexistent-dir/m.json", error));
  EXPECT_EQ(error, "/nonexistent-dir/m.json: cannot open for writing: No such file or directory");
}

}  // namespace
