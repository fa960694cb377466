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

// EXPECT_TRUE is used because an ASSERT macro needs a function that returns void. A failed write
// is therefore recorded with the writer's message, and the caller goes on with whatever text
// holds.
std::string Written(const ZEQModel& iModel, const std::string& iBase) {
  std::string text, error;
  EXPECT_TRUE(ZEQModelWriter::ToText(iModel, iBase, text, error)) << error;
  return text;
}

// Compares the text of a second write with that of the first. A field the writer dropped would be
// absent from both texts and go unnoticed, so the type count and the directories are also compared
// directly with the source model; the field-by-field test below covers the rest.
TEST(ModelWriterTest, WrittenModelsLoadBackUnchanged) {
  // Writing and loading must use the same base: a directory made relative to it on writing is
  // resolved against it on loading.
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
  // The generated model adds a case that does not come from a file, with 23 types at depth 3.
  ASSERT_TRUE(ZEQModelGenerator::Generate({.types = 23, .depth = 3}, generated, error)) << error;
  models.emplace_back("generated", std::move(generated.model));

  for (const auto& [name, model] : models) {
    SCOPED_TRACE(name);
    std::string text = Written(model, base);
    ZEQModel reloaded;
    ASSERT_TRUE(ZEQModelLoader::LoadText(text, base, "written.json", reloaded, error)) << error;
    // If loading changed or lost something the writer does write, the second text would differ
    // from the first.
    EXPECT_EQ(Written(reloaded, base), text);
    EXPECT_EQ(reloaded.types.size(), model.types.size());
    EXPECT_EQ(reloaded.visibilityDirectories, model.visibilityDirectories);
  }
}

// Every field away from its default, so that a key the writer leaves out
// shows as a field that came back at its default.
ZEQModel EveryFieldSet() {
  ZEQModel model;
  model.connectedProvider = "Prov";
  // The directories lie outside the /repo base the test writes with, so they stay absolute and
  // compare equal without being resolved. Relative writing has its own test below.
  model.AddProvider({.name = "Prov", .connected = false, .visibilityDirectories = {"/abs/v"}});
  model.visibilityDirectories = {"/abs/w"};
  model.zorbel = true;
  model.newTyping = true;
  model.hasMetaDataService = false;
  model.hasDictionary = false;
  // The reference is last used before another environment could be added, so nothing here depends
  // on whether adding one moves the elements.
  ZEQModelEnvironment& environment =
      model.AddEnvironment({.id = "E", .nls = "Ee", .provider = "Prov", .usableModelers = {"M"}});
  // Usable types are keyed by the pair of modeler and core name, usable extensions by the type's
  // identifier alone. Both kinds of key must survive the trip through text.
  environment.usableTypes[{"M", "PLMCoreReference"}] = {"T"};
  environment.usableExtensions["T"] = {"X"};
  environment.findable = false;
  environment.gettable = false;
  model.AddModeler({.id = "M", .nls = "Em", .types = {"T"}});
  // T has to be the first type added: the field-by-field test compares types[0], while X and D
  // count only towards the size.
  model.AddType(
      {.id = "T",
       .custo = "C",
       .modeler = "M",
       .core = "PLMCoreReference",
       .coreType = 2,
       .nls = "Tee",
       .visible = 0,
       .attributes = {{.id = "a", .nls = "A", .mask = 2}},
       .zorbelAttributes = std::vector<ZEQModelAttribute>{{.id = "z", .nls = "Z", .mask = 4}},
       .extensions = {"X"},
       .autoDeploymentExtensions = {"D"},
       .allExtensions = std::vector<std::string>{"D", "X"},
       .dictType = "DT",
       .adapter = false,
       .extensionAdapter = true,
       .typeIdNamesFail = true});
  model.AddType({.id = "X"});
  model.AddType({.id = "D"});
  // DT comes before P for the same reason as T above: only dictTypes[0] is compared field by
  // field.
  model.AddDictType({.name = "DT",
                     .parent = "P",
                     .plmType = "T",
                     .secondaryPlmType = "X",
                     .package = "Pk",
                     .lateName = "late",
                     .custo = true,
                     .searchable = true,
                     .related = {"P"},
                     .collected = {"P"},
                     .custoSubTypes = {"P"},
                     .secondaryTypes = {"P"},
                     .autoDeploymentTypes = {"P"},
                     .sortOf = {"P"}});
  model.AddDictType({.name = "P"});
  model.packages = {"Pk"};
  model.searchableTypes = std::vector<std::string>{"DT"};
  return model;
}

// The failed ASSERT on the sizes leaves this helper only, not the test that called it. It must
// come before the loop, which indexes both lists by the size of the first.
void ExpectSameAttributes(const std::vector<ZEQModelAttribute>& iActual,
                          const std::vector<ZEQModelAttribute>& iExpected) {
  ASSERT_EQ(iActual.size(), iExpected.size());
  for (std::size_t i = 0; i < iActual.size(); ++i) {
    EXPECT_EQ(iActual[i].id, iExpected[i].id);
    EXPECT_EQ(iActual[i].nls, iExpected[i].nls);
    EXPECT_EQ(iActual[i].mask, iExpected[i].mask);
  }
}

// A field added to the model is covered only once it is set in EveryFieldSet and also compared
// here; doing one without the other tests nothing.
TEST(ModelWriterTest, EveryKeyIsWrittenAndLoadsBackFieldByField) {
  const ZEQModel model = EveryFieldSet();
  std::string text = Written(model, "/repo"), error;
  ZEQModel back;
  ASSERT_TRUE(ZEQModelLoader::LoadText(text, "/repo", "m.json", back, error)) << error << text;

  EXPECT_EQ(back.connectedProvider, model.connectedProvider);
  ASSERT_EQ(back.providers.size(), 1u);
  EXPECT_EQ(back.providers[0].name, "Prov");
  // The flags are compared with literals rather than with the source model, so changing one of
  // them in EveryFieldSet fails here too instead of passing unnoticed.
  EXPECT_EQ(back.providers[0].connected, false);
  EXPECT_EQ(back.providers[0].visibilityDirectories, model.providers[0].visibilityDirectories);
  EXPECT_EQ(back.visibilityDirectories, model.visibilityDirectories);
  EXPECT_EQ(back.zorbel, true);
  EXPECT_EQ(back.newTyping, true);
  EXPECT_EQ(back.hasMetaDataService, false);
  EXPECT_EQ(back.hasDictionary, false);
  EXPECT_EQ(back.packages, model.packages);
  EXPECT_EQ(back.searchableTypes, model.searchableTypes);

  // The size is asserted before element 0 is used, because an EXPECT would carry on and index an
  // empty list.
  ASSERT_EQ(back.environments.size(), 1u);
  const ZEQModelEnvironment& environment = back.environments[0];
  const ZEQModelEnvironment& expected = model.environments[0];
  EXPECT_EQ(environment.id, expected.id);
  EXPECT_EQ(environment.nls, expected.nls);
  EXPECT_EQ(environment.provider, expected.provider);
  EXPECT_EQ(environment.usableModelers, expected.usableModelers);
  EXPECT_EQ(environment.usableTypes, expected.usableTypes);
  EXPECT_EQ(environment.usableExtensions, expected.usableExtensions);
  EXPECT_EQ(environment.findable, false);
  EXPECT_EQ(environment.gettable, false);

  ASSERT_EQ(back.modelers.size(), 1u);
  EXPECT_EQ(back.modelers[0].id, "M");
  EXPECT_EQ(back.modelers[0].nls, "Em");
  EXPECT_EQ(back.modelers[0].types, model.modelers[0].types);

  ASSERT_EQ(back.types.size(), model.types.size());
  const ZEQModelType& type = back.types[0];
  const ZEQModelType& set = model.types[0];
  EXPECT_EQ(type.id, set.id);
  EXPECT_EQ(type.custo, set.custo);
  EXPECT_EQ(type.modeler, set.modeler);
  EXPECT_EQ(type.core, set.core);
  EXPECT_EQ(type.coreType, set.coreType);
  EXPECT_EQ(type.nls, set.nls);
  EXPECT_EQ(type.visible, set.visible);
  ExpectSameAttributes(type.attributes, set.attributes);
  // The optional must be known to hold a list before it is dereferenced on the next line. This
  // also tells a list that was loaded from one that was never set.
  ASSERT_TRUE(type.zorbelAttributes.has_value());
  ExpectSameAttributes(*type.zorbelAttributes, *set.zorbelAttributes);
  EXPECT_EQ(type.extensions, set.extensions);
  EXPECT_EQ(type.autoDeploymentExtensions, set.autoDeploymentExtensions);
  EXPECT_EQ(type.allExtensions, set.allExtensions);
  EXPECT_EQ(type.dictType, set.dictType);
  EXPECT_EQ(type.adapter, set.adapter);
  EXPECT_EQ(type.extensionAdapter, set.extensionAdapter);
  EXPECT_EQ(type.typeIdNamesFail, set.typeIdNamesFail);

  ASSERT_EQ(back.dictTypes.size(), model.dictTypes.size());
  const ZEQModelDictType& dictType = back.dictTypes[0];
  const ZEQModelDictType& dictSet = model.dictTypes[0];
  EXPECT_EQ(dictType.name, dictSet.name);
  EXPECT_EQ(dictType.parent, dictSet.parent);
  EXPECT_EQ(dictType.plmType, dictSet.plmType);
  EXPECT_EQ(dictType.secondaryPlmType, dictSet.secondaryPlmType);
  EXPECT_EQ(dictType.package, dictSet.package);
  EXPECT_EQ(dictType.lateName, dictSet.lateName);
  EXPECT_EQ(dictType.custo, dictSet.custo);
  EXPECT_EQ(dictType.searchable, dictSet.searchable);
  EXPECT_EQ(dictType.related, dictSet.related);
  EXPECT_EQ(dictType.collected, dictSet.collected);
  EXPECT_EQ(dictType.custoSubTypes, dictSet.custoSubTypes);
  EXPECT_EQ(dictType.secondaryTypes, dictSet.secondaryTypes);
  EXPECT_EQ(dictType.autoDeploymentTypes, dictSet.autoDeploymentTypes);
  EXPECT_EQ(dictType.sortOf, dictSet.sortOf);
}

// The text is written an entry at a time; it must be the very text a dump
// of the whole document gives, for every shape of root (none, some or all
// of the long lists; other keys or none).
TEST(ModelWriterTest, StreamedTextIsTheWholeDocumentsDump) {
  ZEQGeneratedModel generated;
  std::string error;
  ASSERT_TRUE(ZEQModelGenerator::Generate({.types = 12, .depth = 2}, generated, error)) << error;
  // The models below are cut from the generated one to vary the root: one has the types list
  // alone, one has its other keys without the three lists cleared here, and one has dictionary
  // types plus a flag set to false.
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
  // Pointers keep the table from copying the models; they stay valid because the models outlive
  // the loop.
  const std::pair<const char*, ZEQModel*> cases[] = {{"empty", &empty},
                                                     {"generated", &generated.model},
                                                     {"only types", &onlyTypes},
                                                     {"no lists", &noLists},
                                                     {"dictionary", &onlyDictionary}};
  for (const auto& [name, model] : cases) {
    SCOPED_TRACE(name);
    std::string text = Written(*model, "");
    // ordered_json keeps the keys in the order of the text. The plain json type sorts them by
    // name, and its dump would then differ from a correct text.
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text);
    // dump(1) indents by one space per level and ends without a newline, hence the one added. An
    // empty root object gives {} and a newline.
    EXPECT_EQ(parsed.dump(1) + "\n", text);
  }
}

// Fixes the exact text: one space of indent per level and the order of the root keys. Environments
// come before types although the type is added first, so the order is the writer's and not that of
// the calls.
TEST(ModelWriterTest, DefaultsAreLeftOutAndDirectoriesUnderTheFileAreRelative) {
  ZEQModel model;
  model.visibilityDirectories = {"/repo/catalogs", "/elsewhere/catalogs"};
  // An optional list that is set but empty is still written, as []. Leaving it out would load back
  // as a list that was never set.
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

// A core type that is no enumerator is written as it is, so that loading
// the file names it rather than taking the type for one without core type.
TEST(ModelWriterTest, CoreTypeOutOfRangeIsWrittenAndRefusedOnLoad) {
  ZEQModel model;
  // Core types run from 0 to 5, so 7 names none of them. Writing still succeeds, which Written
  // checks, and the refusal comes from the loader.
  model.AddType({.id = "T", .coreType = 7});
  std::string text = Written(model, "/repo"), error;
  EXPECT_NE(text.find("\"coreType\": 7"), std::string::npos) << text;
  ZEQModel back;
  EXPECT_FALSE(ZEQModelLoader::LoadText(text, "/repo", "m.json", back, error));
  // The error gives the place as a path into the document, where 0 is the index of the type in the
  // list. Searching for a part leaves the text around it free.
  EXPECT_NE(error.find("/types/0/coreType: core type out of range"), std::string::npos) << error;
}

// Comparing the whole string shows that the message holds the path and the system's reason, with
// no line break at the end. The directory must not exist on the machine that runs the test, and
// the writer must not create it.
TEST(ModelWriterTest, UnwritablePathIsOneLine) {
  std::string error;
  EXPECT_FALSE(ZEQModelWriter::WriteFile(ZEQModel{}, "/nonexistent-dir/m.json", error));
  EXPECT_EQ(error, "/nonexistent-dir/m.json: cannot open for writing: No such file or directory");
}

}  // namespace
