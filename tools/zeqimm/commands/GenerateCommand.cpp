/*
 * Checks the target directory, has ZEQModelGenerator build a synthetic repository for it, writes
 * the resulting model to model.json and tells what was made, as text or JSON. The parsed options
 * are copied into a ZEQGeneratorOptions, which also serves to work out which existing files are
 * about to be replaced. The checks and the notices about replaced files come before generation, so
 * a refusal leaves the directory as it was.
 */
#include "commands/GenerateCommand.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

#include "ZEQModelGenerator.h"
#include "ZEQModelWriter.h"
#include "output/JsonDocument.h"
#include "output/Text.h"
#include "output/ToolError.h"

namespace zeqimm {

namespace fs = std::filesystem;

// The lower limits are relied on later: --catalog-every is a divisor in Run and the loop step in
// Existing, so 0 would divide by zero or never end. --types may be 0. The upper limits keep the
// int sums in range: 100000000 + 100000000 - 1 is still below the largest 32-bit int.
GenerateCommand::GenerateCommand(CLI::App& ioTool) {
  _pCommand = ioTool.add_subcommand(
      "generate",
      "Write a synthetic repository (model.json and its visibility catalogs) into a new "
      "directory, for trying scale");
  _pCommand->add_option("--types", _Types, "Number of listed types")
      ->type_name("N")
      ->required()
      ->check(CLI::Range(0, 100000000));
  _pCommand
      ->add_option("--depth", _Depth,
                   "Parent steps from the deepest type of a group to its head (default 1)")
      ->type_name("D")
      ->check(CLI::Range(1, 100000000));
  _pCommand
      ->add_option("--catalog-every", _CatalogEvery,
                   "One type in K heads a group and has a visibility catalog (default 10)")
      ->type_name("K")
      ->check(CLI::Range(1, 100000000));
  _pCommand->add_option("OUTDIR", _Directory, "Directory to create (or an empty one)")->required();
  _pCommand->add_flag("--force", _Force,
                      "Write into a directory that is not empty, replacing the files of the "
                      "repository it already holds (each one told on standard error)");
  _pCommand->add_flag("--json", _Json, "Print JSON instead of text");
  _pCommand->footer(
      "Examples:\n"
      "  zeqimm generate --types 100000 /tmp/big\n"
      "  zeqimm generate --types 1000 --depth 1000 --catalog-every 100000 /tmp/deep\n"
      "  zeqimm browse --model /tmp/big/model.json");
}

bool GenerateCommand::Selected() const { return _pCommand->parsed(); }

namespace {

// The files of the repository that are there already, in the order they are
// written.
std::vector<std::string> Existing(const std::string& iDirectory,
                                  const ZEQGeneratorOptions& iOptions) {
  // The names built here must agree with those the generator writes, or the notices would name the
  // wrong files. The catalog directory must already be set in the options.
  std::vector<std::string> paths = {(fs::path(iDirectory) / "model.json").string()};
  // Each group's head has the index of a multiple of catalogEvery: 25 types with one in 10 give 0,
  // 10 and 20, so three catalogs.
  for (int index = 0; index < iOptions.types; index += iOptions.catalogEvery) {
    paths.push_back(iOptions.catalogDirectories[0] + "/PLMVisibility_" +
                    ZEQModelGenerator::TypeId(iOptions.prefix, index) + ".catalog");
  }
  std::vector<std::string> existing;
  std::error_code error;
  for (std::string& path : paths) {
    // symlink_status does not follow links, so a link whose target is gone still counts as there.
    // A path whose status cannot be read has type none, not not_found, and is listed too.
    if (fs::symlink_status(path, error).type() != fs::file_type::not_found) {
      existing.push_back(std::move(path));
    }
  }
  return existing;
}

}  // namespace

int GenerateCommand::Run() {
  // An empty name would write into the current directory.
  if (_Directory.empty()) return ReportError("OUTDIR is empty; give a new or empty directory");
  // Nothing is overwritten unless --force: the directory is new or empty.
  std::error_code error;
  bool filled = false;
  // A path that does not exist gives false with no error set and is accepted as new. The else
  // branch below catches the other case, where the path could not be examined at all.
  if (fs::exists(_Directory, error)) {
    if (!fs::is_directory(_Directory, error)) {
      return ReportError(ShownInput(_Directory) + ": exists and is not a directory");
    }
    // is_empty returns false on failure, so a directory that cannot be read counts as filled and
    // is refused without --force.
    filled = !fs::is_empty(_Directory, error);
    if ((filled || error) && !_Force) {
      return ReportError(ShownInput(_Directory) +
                         ": directory is not empty; give a new or empty one, or --force");
    }
  } else if (error) {
    return ReportError(ShownInput(_Directory) + ": " + error.message());
  }
  ZEQGeneratorOptions options;
  options.types = _Types;
  options.depth = _Depth;
  options.catalogEvery = _CatalogEvery;
  // One catalog directory, inside the target: /tmp/big gives /tmp/big/catalogs. The first element
  // is read again for the notices and for the final report, so the list must not be empty.
  options.catalogDirectories = {(fs::path(_Directory) / "catalogs").string()};
  // Told before they are replaced, so that an interrupted run has said so.
  if (filled) {
    // Only files this run would name are told. Other files in the directory are not mentioned.
    for (const std::string& path : Existing(_Directory, options)) {
      std::cerr << "zeqimm: replacing " << ShownInput(path) << "\n";
    }
  }
  ZEQGeneratedModel generated;
  std::string problem;
  // Generation has to succeed before the model is written, because WriteFile takes the model it
  // fills in. On failure of either step the problem text is reported and no summary is printed.
  if (!ZEQModelGenerator::Generate(options, generated, problem)) return ReportError(problem);
  const std::string modelPath = (fs::path(_Directory) / "model.json").string();
  if (!ZEQModelWriter::WriteFile(generated.model, modelPath, problem)) {
    return ReportError(problem);
  }
  // Division rounded up, to match the indexes counted in Existing: 25 types with one in 10 give 34
  // / 10 = 3, 20 give 29 / 10 = 2, and 0 types give 9 / 10 = 0.
  const int catalogs = (_Types + _CatalogEvery - 1) / _CatalogEvery;
  if (_Json) {
    nlohmann::ordered_json settings{{"directory", _Directory},
                                    {"types", _Types},
                                    {"depth", _Depth},
                                    {"catalogEvery", _CatalogEvery}};
    nlohmann::ordered_json document = JsonDocument::Begin("generate", std::move(settings));
    document["model"] = modelPath;
    document["environment"] = generated.environment;
    document["catalogs"] = catalogs;
    document["catalogDirectory"] = options.catalogDirectories[0];
    // A failed write is reported once, by the command line, when the tool ends.
    JsonDocument::Write(std::cout, document);
    return kExitOk;
  }
  std::cout << "wrote " << ShownInput(modelPath) << ": " << _Types << " types in environment "
            << generated.environment << ", " << catalogs << " visibility catalog"
            << (catalogs == 1 ? "" : "s") << " in " << ShownInput(options.catalogDirectories[0])
            << "\n";
  return kExitOk;
}

}  // namespace zeqimm
