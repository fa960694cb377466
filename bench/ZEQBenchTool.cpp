/*
 * Times the zeqimm program from outside and the model loader from inside. RunTool sends an
 * argument list down a pipe to a small process forked early by StartToolSpawner, which forks and
 * executes the program, then sends back a ToolRun with time, peak memory and exit status. The
 * benchmark bodies prepare their model files before the timed loop, keep them in function-local
 * statics, and report the measured seconds as manual time. The spawner has to be started before
 * RunTool is used, and a request is answered before the next is sent.
 */
#include "ZEQBenchTool.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ZEQBenchWorkload.h"
#include "ZEQModelGenerator.h"
#include "ZEQModelLoader.h"
#include "ZEQModelWriter.h"

#ifndef ZEQ_BENCH_TOOL
#define ZEQ_BENCH_TOOL ""
#endif

namespace zeqbench {

// ArgumentsOf compares these names as strings to choose the command line, so a name changed here
// must be changed there too.
const ToolCommand kToolCommands[4] = {{"ToolBrowse", "browse", true},
                                      {"ToolBrowseJson", "browse --json", true},
                                      {"ToolCheckCatalogs", "check-catalogs", false},
                                      {"ToolExplain", "explain (one type)", true}};

namespace {

// The model file of N types with its catalogs, written once per size.
struct ToolModel {
  int size = 0;
  std::string path;
  // The type that `explain` is asked about. MakeToolModel stores the last generated id here, or an
  // empty string when no id was generated.
  std::string firstType;
  double fileBytes = 0;
};

// Keeps one model at a time: a call with the same size returns the stored one, a call with another
// size drops it and generates again. The pointer is therefore valid only until a call with a
// different size. On failure it returns null and leaves the slot empty, so the next call tries
// again.
const ToolModel* MakeToolModel(int iSize) {
  static std::unique_ptr<ToolModel> s_Model;
  if (s_Model && s_Model->size == iSize) return s_Model.get();
  s_Model.reset();
  const std::string root = DefaultCatalogDirectory() + "/../tool" + std::to_string(iSize);
  ZEQGeneratorOptions options;
  options.types = iSize;
  options.prefix = "T" + std::to_string(iSize);
  options.provider = kConnectedProvider;
  options.catalogDirectories = {root + "/catalogs/first", root + "/catalogs/second"};
  ZEQGeneratedModel generated;
  std::string error;
  if (!ZEQModelGenerator::Generate(options, generated, error)) return nullptr;
  auto model = std::make_unique<ToolModel>();
  model->size = iSize;
  model->path = root + "/model.json";
  model->firstType = generated.typeIds.empty() ? "" : generated.typeIds.back();
  if (!ZEQModelWriter::WriteFile(generated.model, model->path, error)) return nullptr;
  std::error_code sizeError;
  model->fileBytes = static_cast<double>(std::filesystem::file_size(model->path, sizeError));
  s_Model = std::move(model);
  return s_Model.get();
}

// The process that starts the tool: forked before the benchmarks grow this
// process's heap, so that the tool's peak memory (which counts the pages a
// forked child starts with) and its start are those of a small parent, as
// from a shell. Requests come as argument lists over a pipe.
struct Spawner {
  // A negative pid means that no spawner is running; RunTool and StopToolSpawner test it before
  // touching the pipes.
  pid_t pid = -1;
  int requests = -1;  // written by this process
  int answers = -1;   // read by this process
};

Spawner& GetSpawner() {
  static Spawner s_Spawner;
  return s_Spawner;
}

// Loops because a pipe may deliver fewer bytes than asked for. End of file also gives false, which
// is how ServeRequests learns that the other side has closed the pipe.
bool ReadFull(int iFd, void* oData, std::size_t iSize) {
  char* data = static_cast<char*>(oData);
  while (iSize > 0) {
    ssize_t count = ::read(iFd, data, iSize);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    data += count;
    iSize -= static_cast<std::size_t>(count);
  }
  return true;
}

// The counterpart of ReadFull: a write may take only part of the data or be interrupted by a
// signal, so it continues from where the last one stopped.
bool WriteFull(int iFd, const void* iData, std::size_t iSize) {
  const char* data = static_cast<const char*>(iData);
  while (iSize > 0) {
    ssize_t count = ::write(iFd, data, iSize);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    data += count;
    iSize -= static_cast<std::size_t>(count);
  }
  return true;
}

// In the spawner: runs one request (arguments separated by NUL bytes).
ToolRun Spawn(const std::string& iRequest) {
  std::vector<std::string> arguments;
  std::size_t start = 0;
  // Each NUL ends an argument, so "tool\0diff\0a\0" gives three. Text after the last NUL would be
  // dropped, which is why RunTool puts one after the last argument as well. Empty arguments are
  // kept.
  for (std::size_t end; (end = iRequest.find('\0', start)) != std::string::npos; start = end + 1) {
    arguments.push_back(iRequest.substr(start, end - start));
  }
  std::vector<char*> argv;
  // The pointers lead into the strings of `arguments`, so they are taken only once that vector is
  // complete: growing it later could move the strings and leave argv dangling.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  ToolRun answer;
  // The clock starts before the fork, so the time covers creating the process, loading the
  // program, running it and waiting for its end.
  auto begin = std::chrono::steady_clock::now();
  pid_t child = ::fork();
  if (child < 0) return answer;
  if (child == 0) {
    // From here to _exit the code runs in the new child. If execv fails, the child ends with
    // status 127, which the benchmark bodies treat as a failed run; _exit keeps it from running
    // exit handlers copied from its parent.
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  // wait4 gives the resource usage of this one child. getrusage with RUSAGE_CHILDREN would give
  // the largest peak of the children waited for so far, and a small run after a large one would
  // show the wrong figure.
  while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  answer.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  // Linux reports ru_maxrss in units of 1024 bytes, so 2048 becomes 2,097,152 bytes.
  answer.peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
  // A program ended by a signal has no exit status and gets -1, the same value as when the fork
  // fails.
  answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return answer;
}

// Handles one request at a time: a 32-bit length, that many bytes, then the ToolRun as raw memory.
// Raw memory works because both ends are the same program image and ToolRun holds only plain
// numbers. It leaves through _exit when a pipe closes, so this forked copy never returns into the
// benchmark program's code.
[[noreturn]] void ServeRequests(int iRequests, int iAnswers) {
  for (;;) {
    std::uint32_t size = 0;
    if (!ReadFull(iRequests, &size, sizeof(size))) ::_exit(0);
    std::string request(size, '\0');
    if (!ReadFull(iRequests, request.data(), size)) ::_exit(0);
    ToolRun answer = Spawn(request);
    if (!WriteFull(iAnswers, &answer, sizeof(answer))) ::_exit(0);
  }
}

std::vector<std::string> ArgumentsOf(const char* iName, const ToolModel& iModel) {
  std::string name = iName;
  std::vector<std::string> arguments;
  if (name == "ToolBrowse" || name == "ToolBrowseJson") arguments = {"browse"};
  if (name == "ToolBrowseJson") arguments.push_back("--json");
  if (name == "ToolCheckCatalogs") arguments = {"check-catalogs"};
  if (name == "ToolExplain") arguments = {"explain", iModel.firstType};
  // The commands other than check-catalogs get the six core types. ToolExplain, for example,
  // becomes: explain ID --default-core-types 0,1,2,3,4,5 --model PATH --quiet.
  if (name != "ToolCheckCatalogs") {
    arguments.push_back("--default-core-types");
    arguments.push_back("0,1,2,3,4,5");
  }
  arguments.push_back("--model");
  arguments.push_back(iModel.path);
  arguments.push_back("--quiet");
  return arguments;
}

void CommandRun(benchmark::State& ioState, const char* iName, int iSize) {
  const ToolModel* model = MakeToolModel(iSize);
  if (!model || std::string(ZEQ_BENCH_TOOL).empty()) {
    ioState.SkipWithError("the model file or the tool is missing");
    return;
  }
  ToolRun run;
  for (auto _ : ioState) {
    // Status 1 is accepted beside 0 as a completed run; -1 (not started, or ended by a signal) and
    // 127 (not executed) stop the benchmark.
    if (!RunTool(ArgumentsOf(iName, *model), run) || (run.status != 0 && run.status != 1)) {
      ioState.SkipWithError("the tool failed");
      return;
    }
    // The time is the one measured in the spawner, so the pipe traffic and the building of the
    // argument list are left out.
    ioState.SetIterationTime(run.seconds);
  }
  // The peak is that of the last iteration, since `run` is overwritten by each one.
  ioState.counters["peak_bytes"] = run.peakBytes;
  ioState.counters["file_bytes"] = model->fileBytes;
  ioState.counters["ok"] = 1;
}

// The two states of one workload, written once and kept for the program's
// life (in the catalog root, removed at the end).
struct ToolWorkload {
  // Paths of three model files with the same types; they differ in the catalog directory they
  // name.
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
  // Directory iteration has no defined order; sorting makes the same catalogs change on every run.
  std::sort(catalogs.begin(), catalogs.end());
  int visibility = 0, changed = 0;
  for (const fs::path& catalog : catalogs) {
    fs::path target = fs::path(iTo) / catalog.filename();
    fs::copy_file(catalog, target, fs::copy_options::overwrite_existing, error);
    if (error) {
      oError = "cannot copy " + catalog.string() + ": " + error.message();
      return false;
    }
    // Other files are copied as they are and do not count towards iEvery.
    if (catalog.filename().string().rfind("PLMVisibility_", 0) != 0) continue;
    // With iEvery 10 and iLimit 0, the visibility catalogs at positions 0, 10, 20 and so on are
    // chosen; with 1 and 1, changing stops after the first success. A limit of 0 means no limit.
    if (visibility++ % iEvery != 0 || (iLimit > 0 && changed >= iLimit)) continue;
    std::ifstream in(catalog);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = text.find("\"queriable\"");
    // A catalog without this text stays a plain copy and does not use up iLimit, so a later one
    // can still be changed.
    if (at == std::string::npos) continue;
    // 11 is the length of the searched text with its two quotes. Only the first occurrence is
    // replaced.
    text.replace(at, 11, "\"filterable only\"");
    std::ofstream(target, std::ios::trunc) << text;
    ++changed;
  }
  return true;
}

// Takes the model by value, so that pointing it at another catalog directory leaves the caller's
// model as it was for the next state.
bool WriteState(ZEQModel iModel, const std::string& iDirectory, const std::string& iPath,
                std::string& oError) {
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
  // An alias into the result: whatever message a failing step writes is returned with the
  // workload, whose `ok` is then still false.
  std::string& error = workload.error;
  if (!ZEQModelGenerator::Generate(options, generated, error)) return workload;
  // The first copy changes one catalog, the second one in ten of the visibility catalogs: out of
  // 100 of them, 10.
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

// Builds a workload on first use and keeps it, failed ones included: a failure is not tried again,
// and the benchmarks sharing that listing and size report the same error. The references stay
// valid because the entries are never removed.
const ToolWorkload& Workload(Listing iListing, int iSize) {
  static std::map<std::pair<int, int>, std::unique_ptr<ToolWorkload>> workloads;
  auto& slot = workloads[{static_cast<int>(iListing), iSize}];
  if (!slot) slot = std::make_unique<ToolWorkload>(MakeToolWorkload(iListing, iSize));
  return *slot;
}

// `diff OLD NEW`, where NEW has the catalogs changed as iTenth says.
void Diff(benchmark::State& ioState, Listing iListing, int iSize, bool iTenth) {
  const ToolWorkload& workload = Workload(iListing, iSize);
  if (!workload.ok) {
    ioState.SkipWithError(workload.error.c_str());
    return;
  }
  const std::string& changed = iTenth ? workload.tenthChanged : workload.oneChanged;
  ToolRun run;
  for (auto _ : ioState) {
    // Here exit status 1 is the expected result, the two models being different. Status 0 would
    // mean that no difference was found, and counts as a failure.
    if (!RunTool({"diff", workload.oldModel, changed}, run) || run.status != 1) {
      ioState.SkipWithError("diff did not report the differences (exit status not 1)");
      return;
    }
    ioState.SetIterationTime(run.seconds);
  }
  ioState.counters["peak_bytes"] = run.peakBytes;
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
    ToolRun first, second;
    if (!RunTool({"browse", "--model", workload.oldModel}, first) || first.status != 0 ||
        !RunTool({"browse", "--model", changed}, second) || second.status != 0) {
      ioState.SkipWithError("browse failed");
      return;
    }
    // The two runs follow one another and their times are added, which is the figure to hold
    // against a single `diff`.
    ioState.SetIterationTime(first.seconds + second.seconds);
  }
  ioState.counters["ok"] = 1;
}

// `zeqimm generate --types N` into a new directory: its peak memory against
// the model file it writes (streamed, so within twice the file).
void ToolGenerate(benchmark::State& ioState, int iSize) {
  if (std::string(ZEQ_BENCH_TOOL).empty()) {
    ioState.SkipWithError("the tool is missing");
    return;
  }
  const std::string directory = DefaultCatalogDirectory() + "/../generate" + std::to_string(iSize);
  double peak = 0, fileBytes = 0;
  for (auto _ : ioState) {
    std::error_code error;
    // Clears what the previous iteration wrote, so that each run starts from a missing directory.
    // The removal is not timed, because only the tool's own seconds are reported.
    std::filesystem::remove_all(directory, error);
    ToolRun run;
    if (!RunTool({"generate", "--types", std::to_string(iSize), directory}, run) ||
        run.status != 0) {
      ioState.SkipWithError("the tool failed");
      return;
    }
    ioState.SetIterationTime(run.seconds);
    peak = run.peakBytes;
    // Read inside the loop, since the directory is deleted once the loop ends.
    fileBytes = static_cast<double>(std::filesystem::file_size(directory + "/model.json", error));
  }
  std::error_code error;
  std::filesystem::remove_all(directory, error);
  ioState.counters["peak_bytes"] = peak;
  ioState.counters["file_bytes"] = fileBytes;
  ioState.counters["ok"] = 1;
}

// The load of the model file alone: parsing it into a model.
void ToolLoad(benchmark::State& ioState, int iSize) {
  const ToolModel* model = MakeToolModel(iSize);
  if (!model) {
    ioState.SkipWithError("the model file is missing");
    return;
  }
  for (auto _ : ioState) {
    // A fresh model for each iteration. It is destroyed after the time has been taken, so freeing
    // it is not part of the result.
    ZEQModel loaded;
    std::string error;
    auto start = std::chrono::steady_clock::now();
    bool ok = ZEQModelLoader::LoadFile(model->path, loaded, error);
    ioState.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!ok) {
      ioState.SkipWithError("the model does not load");
      return;
    }
  }
  ioState.counters["file_bytes"] = model->fileBytes;
  ioState.counters["ok"] = 1;
}

}  // namespace

// On any failure the spawner keeps its negative pid, and RunTool then returns false instead of
// using a pipe.
void StartToolSpawner() {
  int requests[2], answers[2];
  if (::pipe(requests) != 0) return;
  if (::pipe(answers) != 0) {
    ::close(requests[0]);
    ::close(requests[1]);
    return;
  }
  pid_t pid = ::fork();
  // The child must close its copy of the request pipe's write end. If it kept it, its read would
  // never see end of file, and StopToolSpawner would wait for it forever.
  if (pid == 0) {
    ::close(requests[1]);
    ::close(answers[0]);
    ServeRequests(requests[0], answers[1]);
  }
  ::close(requests[0]);
  ::close(answers[1]);
  if (pid < 0) {
    ::close(requests[1]);
    ::close(answers[0]);
    return;
  }
  GetSpawner() = {pid, requests[1], answers[0]};
}

// The pipes are closed before the wait, because the closed request pipe is what makes the child
// exit. The reset at the end makes a second call do nothing.
void StopToolSpawner() {
  Spawner& spawner = GetSpawner();
  if (spawner.pid < 0) return;
  ::close(spawner.requests);
  ::close(spawner.answers);
  int status = 0;
  while (::waitpid(spawner.pid, &status, 0) < 0 && errno == EINTR) {
  }
  spawner = Spawner();
}

// True means that an answer came back, not that the tool succeeded: callers must also look at
// oRun.status. oRun is reset first, so a call that cannot send its request leaves status -1.
bool RunTool(const std::vector<std::string>& iArguments, ToolRun& oRun) {
  oRun = ToolRun();
  Spawner& spawner = GetSpawner();
  if (spawner.pid < 0 || std::string(ZEQ_BENCH_TOOL).empty()) return false;
  std::string request = std::string(ZEQ_BENCH_TOOL) + '\0';
  for (const std::string& argument : iArguments) request += argument + '\0';
  auto size = static_cast<std::uint32_t>(request.size());
  // The length goes first so that the spawner knows how much to read. The answer is awaited here,
  // which keeps requests and answers in step without any numbering.
  return WriteFull(spawner.requests, &size, sizeof(size)) &&
         WriteFull(spawner.requests, request.data(), request.size()) &&
         ReadFull(spawner.answers, &oRun, sizeof(oRun));
}

void RegisterToolBenchmarks(const std::vector<int>& iSizes) {
  if (std::string(ZEQ_BENCH_TOOL).empty()) return;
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
  // ToolLoad and the commands of one size are registered together. Run in that order, they share
  // the single model MakeToolModel keeps; mixing the sizes would generate the files again at each
  // change.
  for (int size : iSizes) {
    std::string suffix = "/" + std::to_string(size);
    benchmark::RegisterBenchmark(("ToolLoad" + suffix).c_str(), ToolLoad, size)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    auto* generate =
        benchmark::RegisterBenchmark(("ToolGenerate" + suffix).c_str(), ToolGenerate, size);
    generate->Unit(benchmark::kMillisecond)->UseManualTime();
    if (size >= 100000) generate->Iterations(1)->Repetitions(1);
    for (const ToolCommand& command : kToolCommands) {
      // The registered benchmark keeps the name as a pointer, which stays valid because
      // kToolCommands holds string literals.
      auto* run = benchmark::RegisterBenchmark((std::string(command.name) + suffix).c_str(),
                                               CommandRun, command.name, size);
      run->Unit(benchmark::kMillisecond)->UseManualTime();
      // A 100,000-type run takes seconds: once is enough there.
      if (size >= 100000) run->Iterations(1)->Repetitions(1);
    }
  }
}

}  // namespace zeqbench
