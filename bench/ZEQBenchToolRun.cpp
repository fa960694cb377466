#include "ZEQBenchToolRun.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "ZEQBenchWorkload.h"
#include "ZEQModelGenerator.h"

extern char** environ;

namespace zeqbench {

namespace {

using Json = nlohmann::ordered_json;

Json AttributesJson(const std::vector<ZEQModelAttribute>& iAttributes) {
  Json list = Json::array();
  for (const ZEQModelAttribute& attribute : iAttributes) {
    list.push_back({{"id", attribute.id}, {"nls", attribute.nls}, {"mask", attribute.mask}});
  }
  return list;
}

Json ModelJson(const ZEQModel& iModel) {
  Json model;
  model["connectedProvider"] = iModel.connectedProvider;
  // A model file names every provider it refers to, the connected one too.
  Json providers = Json::array();
  bool connectedListed = iModel.connectedProvider.empty();
  for (const ZEQModelProvider& provider : iModel.providers) {
    providers.push_back({{"name", provider.name},
                         {"connected", provider.connected},
                         {"visibilityDirectories", provider.visibilityDirectories}});
    connectedListed = connectedListed || provider.name == iModel.connectedProvider;
  }
  if (!connectedListed) providers.push_back({{"name", iModel.connectedProvider}});
  model["providers"] = providers;
  model["visibilityDirectories"] = iModel.visibilityDirectories;
  model["zorbel"] = iModel.zorbel;
  model["newTyping"] = iModel.newTyping;
  model["packages"] = iModel.packages;
  Json modelers = Json::array();
  for (const ZEQModelModeler& modeler : iModel.modelers) {
    modelers.push_back({{"id", modeler.id}, {"nls", modeler.nls}, {"types", modeler.types}});
  }
  model["modelers"] = modelers;
  Json environments = Json::array();
  for (const ZEQModelEnvironment& environment : iModel.environments) {
    Json usable = Json::array();
    for (const auto& [pair, types] : environment.usableTypes) {
      usable.push_back({{"modeler", pair.first}, {"core", pair.second}, {"types", types}});
    }
    environments.push_back({{"id", environment.id},
                            {"nls", environment.nls},
                            {"usableModelers", environment.usableModelers},
                            {"usableTypes", usable}});
  }
  model["environments"] = environments;
  Json types = Json::array();
  for (const ZEQModelType& type : iModel.types) {
    types.push_back({{"id", type.id},
                     {"custo", type.custo},
                     {"modeler", type.modeler},
                     {"core", type.core},
                     {"coreType", type.coreType},
                     {"nls", type.nls},
                     {"attributes", AttributesJson(type.attributes)},
                     {"extensions", type.extensions},
                     {"dictType", type.dictType}});
  }
  model["types"] = types;
  Json dictTypes = Json::array();
  for (const ZEQModelDictType& type : iModel.dictTypes) {
    dictTypes.push_back({{"name", type.name},
                         {"parent", type.parent},
                         {"plmType", type.plmType},
                         {"package", type.package},
                         {"searchable", type.searchable}});
  }
  model["dictTypes"] = dictTypes;
  return model;
}

// The two states of one workload, written once and kept for the program's
// life (in the catalog root, removed at the end).
struct ToolWorkload {
  std::string oldModel, oneChanged, tenthChanged;
  bool ok = false;
  std::string error;
};

// Copies iFrom to iTo, then gives every iEvery-th catalog of a group head
// (in name order) the value "filterable only".
bool CopyChanged(const std::string& iFrom, const std::string& iTo, int iEvery, int iLimit,
                 std::string& oError) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(iTo, error);
  std::vector<fs::path> catalogs;
  for (const fs::directory_entry& entry : fs::directory_iterator(iFrom, error)) {
    catalogs.push_back(entry.path());
  }
  std::sort(catalogs.begin(), catalogs.end());
  int visibility = 0, changed = 0;
  for (const fs::path& catalog : catalogs) {
    fs::path target = fs::path(iTo) / catalog.filename();
    fs::copy_file(catalog, target, fs::copy_options::overwrite_existing, error);
    if (error) {
      oError = "cannot copy " + catalog.string() + ": " + error.message();
      return false;
    }
    if (catalog.filename().string().rfind("PLMVisibility_", 0) != 0) continue;
    if (visibility++ % iEvery != 0 || (iLimit > 0 && changed >= iLimit)) continue;
    std::ifstream in(catalog);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = text.find("\"queriable\"");
    if (at == std::string::npos) continue;
    text.replace(at, 11, "\"filterable only\"");
    std::ofstream(target, std::ios::trunc) << text;
    ++changed;
  }
  return true;
}

bool WriteState(ZEQModel iModel, const std::string& iDirectory, const std::string& iPath,
                std::string& oError) {
  iModel.visibilityDirectories = {iDirectory};
  return WriteModelFile(iModel, iPath, oError);
}

ToolWorkload MakeToolWorkload(Listing iListing, int iSize) {
  ToolWorkload workload;
  std::string root =
      DefaultCatalogDirectory() + "/../tool-" + ListingName(iListing) + "-" + std::to_string(iSize);
  ZEQGeneratorOptions options;
  options.types = iSize;
  options.dictionaryListing = iListing == Listing::Dictionary;
  options.prefix = std::string("Tool") + (iListing == Listing::Dictionary ? "D" : "C");
  options.catalogDirectories = {root + "/old"};
  ZEQGeneratedModel generated;
  std::string& error = workload.error;
  if (!ZEQModelGenerator::Generate(options, generated, error)) return workload;
  if (!CopyChanged(root + "/old", root + "/one", 1, 1, error) ||
      !CopyChanged(root + "/old", root + "/tenth", 10, 0, error)) {
    return workload;
  }
  workload.oldModel = root + "/old.json";
  workload.oneChanged = root + "/one.json";
  workload.tenthChanged = root + "/tenth.json";
  workload.ok = WriteState(generated.model, root + "/old", workload.oldModel, error) &&
                WriteState(generated.model, root + "/one", workload.oneChanged, error) &&
                WriteState(generated.model, root + "/tenth", workload.tenthChanged, error);
  return workload;
}

const ToolWorkload& Workload(Listing iListing, int iSize) {
  static std::map<std::pair<int, int>, std::unique_ptr<ToolWorkload>> workloads;
  auto& slot = workloads[{static_cast<int>(iListing), iSize}];
  if (!slot) slot = std::make_unique<ToolWorkload>(MakeToolWorkload(iListing, iSize));
  return *slot;
}

// Runs the tool with iArguments, output to /dev/null; its exit status, or
// -1 when it could not be started.
int RunTool(const std::vector<std::string>& iArguments) {
  std::vector<char*> argv;
#ifdef ZEQIMM_TOOL_PATH
  std::string program = ZEQIMM_TOOL_PATH;
#else
  std::string program = "zeqimm";
#endif
  argv.push_back(program.data());
  std::vector<std::string> arguments = iArguments;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  int started = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using Clock = std::chrono::steady_clock;

// `diff OLD NEW`, where NEW has the catalogs changed as iTenth says.
void Diff(benchmark::State& ioState, Listing iListing, int iSize, bool iTenth) {
  const ToolWorkload& workload = Workload(iListing, iSize);
  if (!workload.ok) {
    ioState.SkipWithError(workload.error.c_str());
    return;
  }
  const std::string& changed = iTenth ? workload.tenthChanged : workload.oneChanged;
  for (auto _ : ioState) {
    Clock::time_point start = Clock::now();
    int status = RunTool({"diff", workload.oldModel, changed});
    ioState.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (status != 1) {
      ioState.SkipWithError("diff did not report the differences (exit status not 1)");
      return;
    }
  }
  ioState.counters["ok"] = 1;
}

// `browse` on each of the two models.
void TwoBrowses(benchmark::State& ioState, Listing iListing, int iSize, bool iTenth) {
  const ToolWorkload& workload = Workload(iListing, iSize);
  if (!workload.ok) {
    ioState.SkipWithError(workload.error.c_str());
    return;
  }
  const std::string& changed = iTenth ? workload.tenthChanged : workload.oneChanged;
  for (auto _ : ioState) {
    Clock::time_point start = Clock::now();
    int first = RunTool({"browse", "--model", workload.oldModel});
    int second = RunTool({"browse", "--model", changed});
    ioState.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (first != 0 || second != 0) {
      ioState.SkipWithError("browse failed");
      return;
    }
  }
  ioState.counters["ok"] = 1;
}

}  // namespace

bool WriteModelFile(const ZEQModel& iModel, const std::string& iPath, std::string& oError) {
  std::ofstream file(iPath, std::ios::trunc);
  file << ModelJson(iModel).dump() << '\n';
  file.close();
  if (!file) {
    oError = "cannot write " + iPath;
    return false;
  }
  return true;
}

void RegisterToolBenchmarks(const std::vector<int>& iSizes) {
#ifndef ZEQIMM_TOOL_PATH
  return;
#endif
  for (Listing listing : {Listing::Classic, Listing::Dictionary}) {
    for (int size : iSizes) {
      std::string suffix = std::string("/") + ListingName(listing) + "/" + std::to_string(size);
      for (bool tenth : {false, true}) {
        std::string name = tenth ? "DiffTenth" : "DiffOne";
        benchmark::RegisterBenchmark((name + suffix).c_str(), Diff, listing, size, tenth)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark((name + "Baseline" + suffix).c_str(), TwoBrowses, listing,
                                     size, tenth)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
      }
    }
  }
}

}  // namespace zeqbench
