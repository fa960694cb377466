/*
 * Builds a synthetic repository model of a chosen size and writes the visibility catalogs that go
 * with it. Generate checks the options, lets Build fill a local result, writes the catalogs from
 * its type ids, and hands the result over only when all of that has succeeded. Type numbers drive
 * everything: modeler, core type, dictionary parent and catalog are computed from the index, so
 * equal options give an equal model. The types that receive a catalog are the same ones that head
 * the groups of parent chains.
 */
#include "ZEQModelGenerator.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace {

constexpr int kCoreTypes = 6;
constexpr int kPreferredTypes = 5;

// In ZEQPLMCoreType order, so that a position is also the enumerator.
constexpr const char* kCoreNames[kCoreTypes] = {"PLMCoreReference",    "PLMCoreInstance",
                                                "PLMCoreRepReference", "PLMCoreRepInstance",
                                                "PLMConnection",       "PLMPort"};

constexpr const char* kAttributes[ZEQModelGenerator::kAttributesPerType][2] = {
    {"V_Name", "Name"},          {"V_description", "Description"},
    {"V_user", "Owner"},         {"V_maturity", "Maturity"},
    {"V_version", "Revision"},   {"V_project", "Project"},
    {"V_organization", "Team"},  {"V_modified", "Modified on"},
    {"V_created", "Created on"}, {"V_discipline", "Discipline"}};

std::string ModelerId(const std::string& iPrefix, int iModeler) {
  return iPrefix + "_Modeler" + std::to_string(iModeler);
}

bool WriteText(const std::string& iPath, const std::string& iText, std::string& oError) {
  std::ofstream file(iPath, std::ios::binary | std::ios::trunc);
  file << iText;
  // Closing flushes the buffer, so the one test below covers a failed open, write or flush.
  // Without it a full disk could go unnoticed.
  file.close();
  if (file) return true;
  oError = "cannot write " + iPath;
  return false;
}

std::vector<ZEQModelAttribute> Attributes() {
  std::vector<ZEQModelAttribute> attributes;
  attributes.reserve(ZEQModelGenerator::kAttributesPerType);
  for (const auto& attribute : kAttributes) {
    attributes.push_back({.id = attribute[0], .nls = attribute[1], .mask = 64});
  }
  return attributes;
}

// Dictionary parent of the type at iIndex; chains of iDepth hang from the
// group's head.
std::string ParentOf(const ZEQGeneratorOptions& iOptions, int iIndex, int iCore) {
  const int position = iIndex % iOptions.catalogEvery;
  if (position == 0) return kCoreNames[iCore];
  const int head = iIndex - position;
  const bool startsChain = (position - 1) % iOptions.depth == 0;
  return ZEQModelGenerator::TypeId(iOptions.prefix, startsChain ? head : iIndex - 1);
}

// Expects Build to have added the modelers and the environment already, since it indexes both
// without a check.
void AddType(const ZEQGeneratorOptions& iOptions, ZEQGeneratedModel& ioResult, int iIndex,
             const std::string& iExtension) {
  const std::string& prefix = iOptions.prefix;
  const int block = iIndex / ZEQModelGenerator::kBlockSize;
  const int modeler = block % ZEQModelGenerator::kModelers;
  const int core = block % kCoreTypes;
  std::string id = ZEQModelGenerator::TypeId(prefix, iIndex);

  ioResult.model.AddType({.id = id,
                          .custo = id,
                          .modeler = ModelerId(prefix, modeler),
                          .core = kCoreNames[core],
                          .coreType = core,
                          .nls = "Product " + std::to_string(iIndex),
                          .attributes = Attributes(),
                          .extensions = {iExtension},
                          .dictType = id});
  ioResult.model.AddDictType({.name = id,
                              .parent = ParentOf(iOptions, iIndex, core),
                              .plmType = id,
                              .package = prefix + "_Package" + std::to_string(modeler),
                              .searchable = true});
  ioResult.model.modelers[static_cast<std::size_t>(modeler)].types.push_back(id);
  ioResult.model.environments[0]
      .usableTypes[{ModelerId(prefix, modeler), kCoreNames[core]}]
      .push_back(id);
  // Comes last because it moves id away. The position in typeIds equals the type's index, which
  // WriteCatalogs relies on.
  ioResult.typeIds.push_back(std::move(id));
}

// Without directories nothing is written and the call succeeds. After a failure, the files written
// before it stay on disk.
bool WriteCatalogs(const ZEQGeneratorOptions& iOptions, const ZEQGeneratedModel& iResult,
                   std::string& oError) {
  const auto& directories = iOptions.catalogDirectories;
  if (directories.empty()) return true;
  for (const std::string& directory : directories) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
      oError = "cannot create " + directory + ": " + error.message();
      return false;
    }
  }
  const std::string header = iOptions.catalogHeader + "\n";
  // Visits the head of each group and deals the catalogs out to the directories in turn. With 25
  // types, catalogEvery 10 and two directories, types 0 and 20 go to the first and type 10 to the
  // second.
  for (int index = 0; index < iOptions.types; index += iOptions.catalogEvery) {
    const std::string& directory =
        directories[static_cast<std::size_t>(index / iOptions.catalogEvery) % directories.size()];
    const std::string& type = iResult.typeIds[static_cast<std::size_t>(index)];
    if (!WriteText(directory + "/PLMVisibility_" + type + ".catalog",
                   header + type + " = \"queriable\";\n", oError)) {
      return false;
    }
  }
  if (!iOptions.dictionaryListing) return true;
  std::string preferred = header;
  // Lists the types from the last one backwards, so with 25 types entry 1 is type 24 and entry 5
  // is type 20. A smaller repository gives fewer entries.
  for (int k = 1; k <= kPreferredTypes && k <= iOptions.types; ++k) {
    preferred += std::to_string(k) + " = \"" +
                 iResult.typeIds[static_cast<std::size_t>(iOptions.types - k)] + "\";\n";
  }
  return WriteText(directories.back() + "/PreferredTypes.catalog", preferred, oError);
}

// Reports the first bad option. Depth and catalogEvery are divisors in ParentOf, and catalogEvery
// is also the loop step in WriteCatalogs, so zero must not get past here.
bool CheckOptions(const ZEQGeneratorOptions& iOptions, std::string& oError) {
  if (iOptions.types < 0) {
    oError = "the number of types must be 0 or more";
  } else if (iOptions.depth < 1) {
    oError = "the depth must be 1 or more";
  } else if (iOptions.catalogEvery < 1) {
    oError = "one catalog every K types needs K of 1 or more";
  } else if (iOptions.prefix.empty()) {
    oError = "the prefix must not be empty";
  } else if (iOptions.provider.empty()) {
    oError = "the provider name must not be empty";
  } else {
    return true;
  }
  return false;
}

// Expects an empty oResult. Modelers and the environment come before the types because AddType
// looks them up by position.
void Build(const ZEQGeneratorOptions& iOptions, ZEQGeneratedModel& oResult) {
  const std::string& prefix = iOptions.prefix;
  oResult.environment = prefix + "_Environment";
  ZEQModel& model = oResult.model;
  model.connectedProvider = iOptions.provider;
  model.visibilityDirectories = iOptions.catalogDirectories;
  if (iOptions.listProvider) {
    model.AddProvider(
        {.name = iOptions.provider, .visibilityDirectories = iOptions.catalogDirectories});
  }
  model.zorbel = iOptions.dictionaryListing;
  model.newTyping = false;  // classic typing: every type without catalog inherits
  for (int modeler = 0; modeler < ZEQModelGenerator::kModelers; ++modeler) {
    model.AddModeler({.id = ModelerId(prefix, modeler)});
    model.packages.push_back(prefix + "_Package" + std::to_string(modeler));
  }
  ZEQModelEnvironment& environment =
      model.AddEnvironment({.id = oResult.environment, .nls = iOptions.environmentName});
  for (int modeler = 0; modeler < ZEQModelGenerator::kModelers; ++modeler) {
    environment.usableModelers.push_back(ModelerId(prefix, modeler));
  }
  // The core types as dictionary types, where every parent chain ends.
  for (const char* core : kCoreNames) model.AddDictType({.name = core});

  const std::string extension = prefix + "_Extension";
  const auto size = static_cast<std::size_t>(iOptions.types);
  // One extra place is for the extension, which is added after the loop.
  model.types.reserve(size + 1);
  model.dictTypes.reserve(size + kCoreTypes);
  oResult.typeIds.reserve(size);
  for (int index = 0; index < iOptions.types; ++index) {
    AddType(iOptions, oResult, index, extension);
  }
  // The generated types name the extension by its id, so it can follow them. It is not put in
  // typeIds and therefore gets no catalog and no preferred entry.
  model.AddType({.id = extension,
                 .core = kCoreNames[0],
                 .coreType = 0,
                 .nls = "Extension",
                 .attributes = Attributes()});
}

}  // namespace

// Pads the number to six digits, so 42 gives "_Product000042" after the prefix and ids sort in
// numeric order up to 999999. Larger numbers simply grow longer.
std::string ZEQModelGenerator::TypeId(const std::string& iPrefix, int iIndex) {
  char number[16];
  std::snprintf(number, sizeof(number), "%06d", iIndex);
  return iPrefix + "_Product" + number;
}

// On failure oResult is left as it was and oError holds the reason. Standard exceptions, such as
// running out of memory on a huge model, are turned into an error text too.
bool ZEQModelGenerator::Generate(const ZEQGeneratorOptions& iOptions, ZEQGeneratedModel& oResult,
                                 std::string& oError) {
  if (!CheckOptions(iOptions, oError)) return false;
  try {
    ZEQGeneratedModel result;
    Build(iOptions, result);
    if (!WriteCatalogs(iOptions, result, oError)) return false;
    oResult = std::move(result);
    oError.clear();
    return true;
  } catch (const std::exception& error) {
    oError = std::string("cannot generate the repository: ") + error.what();
    return false;
  }
}
