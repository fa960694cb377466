// The model writer: a file written from a model loads back into the same
// model, keys at their defaults are left out, and catalog directories under
// the file's directory are written relative to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ZEQModelGenerator.h"
#include "ZEQModelLoader.h"
#include "ZEQModelWriter.h"
#include "platform/StandInTestSupport.h"

namespace {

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
    EXPECT_EQ(reloaded.types.size(), model.types.size());
    EXPECT_EQ(reloaded.visibilityDirectories, model.visibilityDirectories);
  }
}

// The text is written an entry at a time; it must be the very text a dump
// of the whole document gives, for every shape of root (none, some or all
// of the long lists; other keys or none).
TEST(ModelWriterTest, StreamedTextIsTheWholeDocumentsDump) {
  ZEQGeneratedModel generated;
  std::string error;
  ASSERT_TRUE(ZEQModelGenerator::Generate({.types = 12, .depth = 2}, generated, error)) << error;
  ZEQModel onlyTypes;
  onlyTypes.types = generated.model.types;
  ZEQModel noLists = generated.model;
  noLists.environments.clear();
  noLists.types.clear();
  noLists.dictTypes.clear();
  ZEQModel onlyDictionary;
  onlyDictionary.dictTypes = generated.model.dictTypes;
  onlyDictionary.hasDictionary = false;
  ZEQModel empty;
  const std::pair<const char*, ZEQModel*> cases[] = {{"empty", &empty},
                                                     {"generated", &generated.model},
                                                     {"only types", &onlyTypes},
                                                     {"no lists", &noLists},
                                                     {"dictionary", &onlyDictionary}};
  for (const auto& [name, model] : cases) {
    SCOPED_TRACE(name);
    std::string text = Written(*model, "");
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(parsed.dump(1) + "\n", text);
  }
}

TEST(ModelWriterTest, DefaultsAreLeftOutAndDirectoriesUnderTheFileAreRelative) {
  ZEQModel model;
  model.visibilityDirectories = {"/repo/catalogs", "/elsewhere/catalogs"};
  model.AddType({.id = "T", .zorbelAttributes = std::vector<ZEQModelAttribute>{}});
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
