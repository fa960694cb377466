/*
 * Times the tool as a child process against model files generated on demand. A benchmark asks for
 * the workload of its listing and size, which is built on first use and then shared by the
 * benchmarks of that listing and size. Building it writes one set of catalogs, derives two changed
 * copies from it and writes a model file for each of the three. The benchmark then starts the tool
 * on two of those files, reports the measured time by hand and checks the exit status, so that a
 * failed run is not taken for a fast one.
 */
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

#include "ZEQBenchWorkload.h"
#include "ZEQModelGenerator.h"
#include "ZEQModelWriter.h"

extern char** environ;

namespace zeqbench {

namespace {

// The two states of one workload, written once and kept for the program's
// life (in the catalog root, removed at the end).
struct ToolWorkload {
  // Paths of the model files, not their contents. They are to be used only when ok is true.
  std::string oldModel, oneChanged, tenthChanged;
  // Becomes true only once all three model files are written; until then error holds the reason of
  // the first step that failed.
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
  // Directory iteration has no defined order. Sorting makes the choice of changed catalogs depend
  // on their names alone, so it is the same on each run.
  std::sort(catalogs.begin(), catalogs.end());
  int visibility = 0, changed = 0;
  for (const fs::path& catalog : catalogs) {
    fs::path target = fs::path(iTo) / catalog.filename();
    fs::copy_file(catalog, target, fs::copy_options::overwrite_existing, error);
    if (error) {
      oError = "cannot copy " + catalog.string() + ": " + error.message();
      return false;
    }
    // A name that does not start with this prefix is copied unchanged and does not advance the
    // count used to pick catalogs.
    if (catalog.filename().string().rfind("PLMVisibility_", 0) != 0) continue;
    // The count starts at 0, so the first candidate is picked: with iEvery 10 and 25 candidates,
    // numbers 0, 10 and 20 are changed. An iLimit of 0 means no limit; iEvery 1 with iLimit 1
    // changes a single catalog.
    if (visibility++ % iEvery != 0 || (iLimit > 0 && changed >= iLimit)) continue;
    std::ifstream in(catalog);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = text.find("\"queriable\"");
    // A catalog without the value is left as copied and does not count towards iLimit, so the next
    // candidate can take its place.
    if (at == std::string::npos) continue;
    // 11 is the length of the searched text, nine letters and two quotes. Only its first
    // occurrence is replaced.
    text.replace(at, 11, "\"filterable only\"");
    std::ofstream(target, std::ios::trunc) << text;
    ++changed;
  }
  return true;
}

bool WriteState(ZEQModel iModel, const std::string& iDirectory, const std::string& iPath,
                std::string& oError) {
  // iModel is a copy, so the caller's model keeps its directories and can be passed again for the
  // next state. The three files differ only in the catalog directory they name.
  iModel.visibilityDirectories = {iDirectory};
  return ZEQModelWriter::WriteFile(iModel, iPath, oError);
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
  // The copies are both made from the old state, so neither contains the other's changes. The
  // first gets one changed catalog, the second every tenth one.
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
  // A failed workload is kept as well: later benchmarks report the same error instead of
  // generating again. The reference returned stays valid until the program ends.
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
  // The argument list needs writable strings, hence the copy. It is complete before the pointers
  // are taken, and must neither grow nor go away before the spawn call, or they would dangle.
  std::vector<std::string> arguments = iArguments;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only standard output is redirected; error messages of the tool still reach the benchmark's own
  // error stream.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  int started = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  // A signal can interrupt the wait before the child ends, so the wait is repeated in that case.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal has no exit status and also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using Clock = std::chrono::steady_clock;

// `diff OLD NEW`, where NEW has the catalogs changed as iTenth says.
void Diff(benchmark::State& ioState, Listing iListing, int iSize, bool iTenth) {
  // Fetched before the timed loop, so generating the files is not part of the result.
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
    // The two models differ by construction, so 1 is the expected status here; 0, or -1 from
    // RunTool, ends the benchmark with an error.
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
    // The runs follow one another, so the time set below is the sum of both, process start and
    // exit included.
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

void RegisterToolBenchmarks(const std::vector<int>& iSizes) {
#ifndef ZEQIMM_TOOL_PATH
  return;
#endif
  for (Listing listing : {Listing::Classic, Listing::Dictionary}) {
    for (int size : iSizes) {
      std::string suffix = std::string("/") + ListingName(listing) + "/" + std::to_string(size);
      // Gives four benchmarks per listing and size: DiffOne, DiffOneBaseline, DiffTenth and
      // DiffTenthBaseline, each followed by the listing's name and the size.
      for (bool tenth : {false, true}) {
        std::string name = tenth ? "DiffTenth" : "DiffOne";
        // Manual time makes the library use the value given to SetIterationTime. One iteration
        // means that each result is a single pass of the loop, not an average.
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
