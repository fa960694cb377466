// The benchmark program: replaces operator new to account for the heap,
// runs the benchmarks and prints one table of every figure beside its
// baseline, and the growth of each workload's cost with N.
//
// Own options, taken before Google Benchmark's:
//   --zeq_sizes=1000,10000,100000   the N of the workloads, in increasing order
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "ZEQBenchListing.h"
#include "ZEQBenchModern.h"
#include "ZEQBenchSupport.h"
#include "ZEQBenchTool.h"
#include "ZEQBenchWorkload.h"

namespace zeqbench {

// Loops because write on a pipe may take only part of the data: 100000 bytes accepted as 65536
// leave 34464 for the next turn. A signal that interrupts the call before a byte is written
// (EINTR) is retried; other errors, or a write of nothing, end it with false, by which time part
// of the data may already be out. A size of zero writes nothing and returns true.
bool WriteAll(int iFd, const void* iData, std::size_t iSize) {
  const char* data = static_cast<const char*>(iData);
  while (iSize > 0) {
    ssize_t written = ::write(iFd, data, iSize);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    iSize -= static_cast<std::size_t>(written);
  }
  return true;
}

// The child's output is whatever iBody writes to the descriptor, and its exit status is the int
// that iBody returns, so iBody has to return 0 for success. oOutput is cleared at the start and
// filled as data arrives, so after a false result it may hold a part of the output and should not
// be used.
bool RunInChild(const std::function<int(int iFd)>& iBody, std::string& oOutput) {
  oOutput.clear();
  int fds[2];
  if (::pipe(fds) != 0) return false;
  // Pending stdio text is written out before the fork. Otherwise the child would own a copy of the
  // buffers and could print the same text a second time.
  std::fflush(nullptr);
  // Free heap pages go back to the system first, so that the child gets
  // fresh pages as a new process would, instead of copying the parent's.
  malloc_trim(0);
  pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  // The child leaves through _exit, so the benchmark program's static destructors and exit
  // handlers run once, in the parent. The parent in turn has to close its own copy of the write
  // end before reading, because read reports the end of the data only when no process holds that
  // end open.
  if (child == 0) {
    ::close(fds[0]);
    int status = iBody(fds[1]);
    ::close(fds[1]);
    ::_exit(status);
  }
  ::close(fds[1]);
  char buffer[65536];
  // The pipe is drained before waiting for the child. A pipe holds a limited amount, so with the
  // two steps swapped a child with much to write would block in write while the parent blocked in
  // waitpid.
  for (;;) {
    ssize_t count = ::read(fds[0], buffer, sizeof(buffer));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    oOutput.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal has no exit status, so WIFEXITED is tested first and such a child
  // counts as failed.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace zeqbench

// --- The table -------------------------------------------------------------

namespace {

// One benchmark's figures as the tables use them. ok stays false until a run has finished without
// error and set its "ok" counter, and Find hides results without it.
struct Result {
  double milliseconds = 0;  // per iteration
  std::map<std::string, double> counters;
  bool ok = false;
};

// Keeps each benchmark's figure (the median when repetitions are asked for)
// while the console reporter prints as usual.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  // Called by the library with groups of finished runs. With repetitions the single runs and their
  // aggregates share one function name, so each later single run replaces the earlier one, and the
  // median replaces them all. The other aggregates, such as mean and standard deviation, are
  // passed over here but still reach the console through the base class.
  void ReportRuns(const std::vector<Run>& iRuns) override {
    for (const Run& run : iRuns) {
      bool aggregate = run.run_type == Run::RT_Aggregate;
      if (aggregate && run.aggregate_name != "median") continue;
      // function_name is the name given at registration, without the parts the library appends for
      // settings such as fixed iterations or manual time. The lookups by "ToolLoad/100000" and the
      // like depend on that.
      std::string name = run.run_name.function_name;
      // Once a median is stored, a single run of the same name may not overwrite it.
      if (!aggregate && _Medians.count(name)) continue;
      Result& result = _Results[name];
      result.milliseconds = ToMilliseconds(run.GetAdjustedRealTime(), run.time_unit);
      // The entry may still hold the counters of an earlier repetition, and one that this run did
      // not set would otherwise survive.
      result.counters.clear();
      for (const auto& [key, counter] : run.counters) result.counters[key] = counter.value;
      // Benchmarks set "ok" as their last step, so a run that stopped early lacks the counter even
      // if it left other figures behind.
      result.ok = !run.error_occurred && result.counters.count("ok") > 0;
      if (aggregate) _Medians.insert({name, true});
    }
    ConsoleReporter::ReportRuns(iRuns);
  }

  const std::map<std::string, Result>& Results() const { return _Results; }

 private:
  // Brings times to one unit, since each benchmark chooses its own: 2500000 ns, 2500 us and 0.0025
  // s all become 2.5. The return after the switch serves only values outside the listed units.
  static double ToMilliseconds(double iValue, benchmark::TimeUnit iUnit) {
    switch (iUnit) {
      case benchmark::kNanosecond:
        return iValue / 1e6;
      case benchmark::kMicrosecond:
        return iValue / 1e3;
      case benchmark::kMillisecond:
        return iValue;
      case benchmark::kSecond:
        return iValue * 1e3;
    }
    return iValue;
  }

  std::map<std::string, Result> _Results;
  // Used as a set: the names whose stored result is already a median.
  std::map<std::string, bool> _Medians;
};

// Builds the name a benchmark was registered under, for example "ColdListing/classic/1000". A
// spelling that differs from the registration is not reported as such; the row just reads "not run
// or failed".
std::string Key(const char* iWorkload, const char* iListing, int iSize) {
  return std::string(iWorkload) + "/" + iListing + "/" + std::to_string(iSize);
}

// Gives null both for a benchmark that never ran, for instance because a filter left it out, and
// for one that failed, so callers treat the two alike. The pointer leads into the map and stays
// good as long as the entry is not erased; the tables are printed after the last run.
const Result* Find(const std::map<std::string, Result>& iResults, const std::string& iKey) {
  auto found = iResults.find(iKey);
  return found != iResults.end() && found->second.ok ? &found->second : nullptr;
}

struct TimedWorkload {
  const char* name;   // benchmark name; the baseline adds "Baseline"
  const char* label;  // as printed
  double target;      // largest ratio to the baseline, 0 for none
};

constexpr TimedWorkload kTimed[] = {
    {"ColdListing", "cold listing", 1.5},
    {"WarmListing", "warm listing", 5.0},
    {"Navigation", "navigation", 0.0},
    // The type picker on the modern layer beside the same picker on the raw
    // interface (warm).
    {"ModernPicker", "picker, layer", 1.1},
    // zeqimm diff of two models beside zeqimm browse on each (1 catalog, and
    // 1 in 10, changed).
    {"DiffOne", "diff 1 catalog", 1.5},
    {"DiffTenth", "diff 1/10", 1.5},
};

constexpr const char* kListings[] = {"classic", "dictionary"};

const char* Verdict(bool iMet) { return iMet ? "yes" : "NO"; }

void PrintTimes(const std::map<std::string, Result>& iResults, const std::vector<int>& iSizes,
                bool& ioAllMet) {
  std::printf("\n%-14s %-10s %7s  %11s %9s  %11s %9s  %6s %6s %4s\n", "workload", "listing", "N",
              "time ms", "ns/type", "baseline ms", "ns/type", "ratio", "target", "met");
  for (const TimedWorkload& workload : kTimed) {
    for (const char* listing : kListings) {
      for (int size : iSizes) {
        const Result* figure = Find(iResults, Key(workload.name, listing, size));
        std::string baselineName = std::string(workload.name) + "Baseline";
        const Result* baseline = Find(iResults, Key(baselineName.c_str(), listing, size));
        if (!figure || !baseline) {
          std::printf("%-14s %-10s %7d  %s\n", workload.label, listing, size, "not run or failed");
          if (workload.target > 0) ioAllMet = false;
          continue;
        }
        // A benchmark that times its figure and baseline in pairs gives the
        // median of the pairs' ratios, which the load of the machine moves
        // less than the ratio of the two medians.
        auto paired = figure->counters.find("pair_ratio");
        double ratio = paired != figure->counters.end() && paired->second > 0
                           ? paired->second
                           : figure->milliseconds / baseline->milliseconds;
        std::string target = workload.target > 0 ? std::to_string(workload.target) : "-";
        target.resize(workload.target > 0 ? 4 : 1);
        bool met = workload.target <= 0 || ratio <= workload.target;
        ioAllMet = ioAllMet && met;
        std::printf("%-14s %-10s %7d  %11.3f %9.0f  %11.3f %9.0f  %6.2f %6s %4s\n", workload.label,
                    listing, size, figure->milliseconds, figure->milliseconds * 1e6 / size,
                    baseline->milliseconds, baseline->milliseconds * 1e6 / size, ratio,
                    target.c_str(), workload.target > 0 ? Verdict(met) : "-");
      }
    }
  }
}

// A counter the benchmark did not set reads as 0, which the tables then print as an ordinary
// figure.
double Counter(const Result& iResult, const char* iName) {
  auto found = iResult.counters.find(iName);
  return found != iResult.counters.end() ? found->second : 0;
}

// Informative only: it takes no ioAllMet, so neither a high ratio nor a missing run here changes
// the final verdict. The growth of memory is judged in PrintLinearity, from other counters of the
// same "Memory" runs.
void PrintMemory(const std::map<std::string, Result>& iResults, const std::vector<int>& iSizes) {
  std::printf(
      "\nHeap bytes per node after a full listing (platform objects held by the nodes apart)\n");
  std::printf("%-10s %7s  %9s %9s %9s %6s  %9s %9s %9s %6s  %9s %6s\n", "listing", "N", "type node",
              "platform", "minimum", "ratio", "attr node", "platform", "minimum", "ratio",
              "cache/type", "left");
  for (const char* listing : kListings) {
    for (int size : iSizes) {
      const Result* memory = Find(iResults, Key("Memory", listing, size));
      if (!memory) {
        std::printf("%-10s %7d  %s\n", listing, size, "not run or failed");
        continue;
      }
      double typeNode = Counter(*memory, "type_node");
      double typeMinimum = Counter(*memory, "type_minimum");
      double attrNode = Counter(*memory, "attr_node");
      double attrMinimum = Counter(*memory, "attr_minimum");
      std::printf("%-10s %7d  %9.1f %9.1f %9.1f %6.2f  %9.1f %9.1f %9.1f %6.2f  %9.1f %6.0f\n",
                  listing, size, typeNode, Counter(*memory, "type_platform"), typeMinimum,
                  typeNode / typeMinimum, attrNode, Counter(*memory, "attr_platform"), attrMinimum,
                  attrNode / attrMinimum, Counter(*memory, "cache"), Counter(*memory, "left"));
    }
  }
}

constexpr double kAttributes = zeqbench::kAttributesPerType;

// Cost at each N over the cost at the N before; the target allows 1.2 times
// the growth of N (12 for a tenfold N).
void PrintLinearity(const std::map<std::string, Result>& iResults, const std::vector<int>& iSizes,
                    bool& ioAllMet) {
  // Growth needs two sizes. With one there is no table and nothing that could miss a target.
  if (iSizes.size() < 2) return;
  std::printf("\nGrowth with N (cost at N over cost at the N before; target: 1.2 x growth of N)\n");
  std::printf("%-14s %-10s %15s  %7s %7s %4s\n", "workload", "listing", "N", "growth", "target",
              "met");
  struct Figure {
    const char* name;
    const char* label;
  };
  const Figure figures[] = {{"ColdListing", "cold listing"},
                            {"WarmListing", "warm listing"},
                            {"Navigation", "navigation"},
                            {"Memory", "memory"}};
  for (const Figure& figure : figures) {
    for (const char* listing : kListings) {
      // Each size is compared with the one listed before it, so three sizes give two rows. The
      // comparison relies on the sizes being given in increasing order.
      for (std::size_t i = 1; i < iSizes.size(); ++i) {
        const Result* before = Find(iResults, Key(figure.name, listing, iSizes[i - 1]));
        const Result* after = Find(iResults, Key(figure.name, listing, iSizes[i]));
        std::string sizes = std::to_string(iSizes[i - 1]) + "->" + std::to_string(iSizes[i]);
        if (!before || !after) {
          std::printf("%-14s %-10s %15s  %s\n", figure.label, listing, sizes.c_str(),
                      "not run or failed");
          ioAllMet = false;
          continue;
        }
        // The string_view makes this a comparison of the text; comparing the two char pointers
        // would compare addresses.
        bool memory = std::string_view(figure.name) == "Memory";
        // Memory: the whole tree's bytes, per-node figures times N.
        double costBefore =
            memory
                ? (Counter(*before, "type_total") + kAttributes * Counter(*before, "attr_total")) *
                      iSizes[i - 1]
                : before->milliseconds;
        double costAfter =
            memory ? (Counter(*after, "type_total") + kAttributes * Counter(*after, "attr_total")) *
                         iSizes[i]
                   : after->milliseconds;
        double growth = costAfter / costBefore;
        // Starting with 1.2 keeps the whole expression in floating point. From 1000 to 10000 the
        // target is 12, from 1000 to 1500 it is 1.8, where an integer division of the sizes would
        // have given 1. For memory, equal per-node bytes at both sizes give a growth of exactly
        // the growth of N, well under the target.
        double target = 1.2 * iSizes[i] / iSizes[i - 1];
        bool met = growth <= target;
        ioAllMet = ioAllMet && met;
        std::printf("%-14s %-10s %15s  %7.2f %7.1f %4s\n", figure.label, listing, sizes.c_str(),
                    growth, target, Verdict(met));
      }
    }
  }
}

// The second warm baseline: the platform calls a listing must make for each
// type, made directly, and one node allocation; the least any listing over
// this platform can do.
void PrintPlatformBaseline(const std::map<std::string, Result>& iResults,
                           const std::vector<int>& iSizes, bool& ioAllMet) {
  // This limit is fixed at 1.5 and separate from the one WarmListing has in PrintTimes, where it
  // is set against another baseline. With 3.0 ms for the listing and 2.5 ms for the platform calls
  // the ratio is 1.2 and the target is met. Both measurements have to be present, or the row
  // counts as a miss.
  std::printf(
      "\nWarm listing against the platform calls it must make (made directly, plus one node "
      "allocation)\n");
  std::printf("%-14s %-10s %7s  %11s %9s  %11s %9s  %6s %6s %4s\n", "workload", "listing", "N",
              "time ms", "ns/type", "platform ms", "ns/type", "ratio", "target", "met");
  for (const char* listing : {"classic", "dictionary"}) {
    for (int size : iSizes) {
      const Result* figure = Find(iResults, Key("WarmListing", listing, size));
      const Result* baseline = Find(iResults, Key("WarmListingPlatform", listing, size));
      if (!figure || !baseline) {
        std::printf("%-14s %-10s %7d  %s\n", "warm listing", listing, size, "not run or failed");
        ioAllMet = false;
        continue;
      }
      double ratio = figure->milliseconds / baseline->milliseconds;
      bool met = ratio <= 1.5;
      ioAllMet = ioAllMet && met;
      std::printf("%-14s %-10s %7d  %11.3f %9.0f  %11.3f %9.0f  %6.2f %6s %4s\n", "warm listing",
                  listing, size, figure->milliseconds, figure->milliseconds * 1e6 / size,
                  baseline->milliseconds, baseline->milliseconds * 1e6 / size, ratio, "1.50",
                  Verdict(met));
    }
  }
}

// A parent chain of N types whose deepest type is listed: one walk of N
// levels, first with a catalog search at each level (cold), then through
// the cache's -1 entries (warm), beside the platform calls of the warm walk
// made directly.
void PrintDeepChain(const std::map<std::string, Result>& iResults, const std::vector<int>& iSizes,
                    bool& ioAllMet) {
  // The ratio in the last column is warm over platform; the cold time is shown without one. No
  // limit is applied to these figures, so only a missing measurement clears ioAllMet here. How the
  // chain's cost grows with depth is judged in PrintOtherGrowth.
  std::printf("\nDeep parent chain: the deepest of N types listed, one catalog at the top\n");
  std::printf("%-6s %7s  %11s %9s  %11s %9s  %11s %9s  %6s\n", "", "depth", "cold ms", "ns/level",
              "warm ms", "ns/level", "platform ms", "ns/level", "ratio");
  for (int size : iSizes) {
    const Result* cold = Find(iResults, "DeepChainCold/classic/" + std::to_string(size));
    const Result* warm = Find(iResults, "DeepChainWarm/classic/" + std::to_string(size));
    const Result* platform =
        Find(iResults, "DeepChainWarmPlatform/classic/" + std::to_string(size));
    if (!cold || !warm || !platform) {
      std::printf("%-6s %7d  %s\n", "", size, "not run or failed");
      ioAllMet = false;
      continue;
    }
    std::printf("%-6s %7d  %11.3f %9.0f  %11.3f %9.0f  %11.3f %9.0f  %6.2f\n", "", size,
                cold->milliseconds, cold->milliseconds * 1e6 / size, warm->milliseconds,
                warm->milliseconds * 1e6 / size, platform->milliseconds,
                platform->milliseconds * 1e6 / size, warm->milliseconds / platform->milliseconds);
  }
}

// The reference a command of the tool is held to: the model's load plus the
// library's own work that the command asks for (a cold and a warm listing,
// as the query and filter listings are, and the navigation of every type).
double ToolReference(const std::map<std::string, Result>& iResults,
                     const zeqbench::ToolCommand& iCommand, int iSize, double iLoad) {
  // A command that lists no types is held to the load alone. With a load of 100 ms, a cold listing
  // of 40, a warm one of 10 and navigation of 20, such a command gets 100, ToolExplain gets 150
  // and the other listing commands get 170.
  if (!iCommand.listsTypes) return iLoad;
  const std::string n = "/classic/" + std::to_string(iSize);
  const Result* cold = Find(iResults, "ColdListing" + n);
  const Result* warm = Find(iResults, "WarmListing" + n);
  const Result* navigation = Find(iResults, "Navigation" + n);
  // Zero stands for a reference that cannot be worked out. PrintTool tests for it before dividing.
  if (!cold || !warm || !navigation) return 0;
  double reference = iLoad + cold->milliseconds + warm->milliseconds;
  if (std::string_view(iCommand.name) != "ToolExplain") reference += navigation->milliseconds;
  return reference;
}

void PrintTool(const std::map<std::string, Result>& iResults, const std::vector<int>& iSizes,
               bool& ioAllMet) {
  std::printf(
      "\nThe tool end to end (the program on a generated model file; reference: the model's "
      "load\nplus the library's listings and navigation the command asks for, measured above)\n");
  std::printf("%-19s %7s  %10s %9s %12s %6s %6s %4s  %8s %8s %6s %6s %4s\n", "command", "N",
              "time ms", "load ms", "reference ms", "ratio", "target", "met", "peak MB", "file MB",
              "ratio", "target", "met");
  for (const zeqbench::ToolCommand& command : zeqbench::kToolCommands) {
    for (int size : iSizes) {
      const Result* run = Find(iResults, std::string(command.name) + "/" + std::to_string(size));
      const Result* load = Find(iResults, "ToolLoad/" + std::to_string(size));
      double reference =
          run && load ? ToolReference(iResults, command, size, load->milliseconds) : 0;
      if (!run || !load || reference <= 0) {
        std::printf("%-19s %7d  %s\n", command.label, size, "not run or failed");
        ioAllMet = false;
        continue;
      }
      double ratio = run->milliseconds / reference;
      double peak = Counter(*run, "peak_bytes"), file = Counter(*run, "file_bytes");
      double memory = peak / file;
      bool timeMet = ratio <= 2.0, memoryMet = memory <= 4.0;
      ioAllMet = ioAllMet && timeMet && memoryMet;
      std::printf("%-19s %7d  %10.1f %9.1f %12.1f %6.2f %6s %4s  %8.1f %8.1f %6.2f %6s %4s\n",
                  command.label, size, run->milliseconds, load->milliseconds, reference, ratio,
                  "2.00", Verdict(timeMet), peak / 1048576.0, file / 1048576.0, memory, "4.00",
                  Verdict(memoryMet));
    }
  }
  // generate writes as it makes: its peak within twice the file it writes,
  // held from 100,000 types on, where the file outweighs the program's own
  // few tens of MB.
  for (int size : iSizes) {
    const Result* run = Find(iResults, "ToolGenerate/" + std::to_string(size));
    double file = run ? Counter(*run, "file_bytes") : 0;
    if (file <= 0) {
      std::printf("%-19s %7d  %s\n", "generate", size, "not run or failed");
      ioAllMet = false;
      continue;
    }
    double peak = Counter(*run, "peak_bytes");
    bool held = size >= 100000;
    bool met = peak / file <= 2.0;
    if (held) ioAllMet = ioAllMet && met;
    std::printf("%-19s %7d  %10.1f %9s %12s %6s %6s %4s  %8.1f %8.1f %6.2f %6s %4s\n", "generate",
                size, run->milliseconds, "-", "-", "-", "-", "-", peak / 1048576.0,
                file / 1048576.0, peak / file, held ? "2.00" : "-", held ? Verdict(met) : "-");
  }
}

// Growth of the figures that are not per listing: the deep chain by depth,
// the tool by N.
void PrintOtherGrowth(const std::map<std::string, Result>& iResults, const std::vector<int>& iSizes,
                      bool& ioAllMet) {
  // name is everything before the last slash of the benchmark name, so that "/" and N complete it:
  // "DeepChainCold/classic" becomes "DeepChainCold/classic/1000", and "ToolLoad" becomes
  // "ToolLoad/1000".
  struct Figure {
    std::string name;
    std::string label;
    const char* kind;
    bool held = true;  // a baseline's growth is shown, not held to the target
  };
  std::vector<Figure> figures = {
      {"DeepChainCold/classic", "deep chain", "cold"},
      {"DeepChainWarm/classic", "deep chain", "warm"},
      {"DeepChainWarmPlatform/classic", "deep chain platform", "warm", false},
      {"ToolLoad", "tool: model load", "-"}};
  // The commands come from the same array that registers their benchmarks, so one added there gets
  // its growth rows without a change here.
  for (const zeqbench::ToolCommand& command : zeqbench::kToolCommands) {
    figures.push_back({command.name, std::string("tool: ") + command.label, "-"});
  }
  for (const Figure& figure : figures) {
    const char* kind = figure.kind;
    for (std::size_t i = 1; i < iSizes.size(); ++i) {
      const Result* before = Find(iResults, figure.name + "/" + std::to_string(iSizes[i - 1]));
      const Result* after = Find(iResults, figure.name + "/" + std::to_string(iSizes[i]));
      std::string sizes = std::to_string(iSizes[i - 1]) + "->" + std::to_string(iSizes[i]);
      // This applies to the baseline too: its growth is not judged, but its absence still counts
      // as a miss.
      if (!before || !after) {
        std::printf("%-24s %-4s %15s  %s\n", figure.label.c_str(), kind, sizes.c_str(),
                    "not run or failed");
        ioAllMet = false;
        continue;
      }
      double growth = after->milliseconds / before->milliseconds;
      double target = 1.2 * iSizes[i] / iSizes[i - 1];
      bool met = growth <= target;
      if (!figure.held) {
        std::printf("%-24s %-4s %15s  %7.2f %7s %4s\n", figure.label.c_str(), kind, sizes.c_str(),
                    growth, "-", "-");
        continue;
      }
      ioAllMet = ioAllMet && met;
      std::printf("%-24s %-4s %15s  %7.2f %7.1f %4s\n", figure.label.c_str(), kind, sizes.c_str(),
                  growth, target, Verdict(met));
    }
  }
}

// Takes --zeq_sizes=... out of the arguments.
std::vector<int> TakeSizes(int& ioArgc, char** ioArgv) {
  // The default holds only while the option is absent. Each occurrence of the option clears the
  // list, so the last one wins, and one without a usable size leaves the list empty, which main
  // turns into an error.
  std::vector<int> sizes = {1000, 10000, 100000};
  constexpr std::string_view kOption = "--zeq_sizes=";
  int kept = 1;
  for (int i = 1; i < ioArgc; ++i) {
    std::string_view argument(ioArgv[i]);
    if (argument.substr(0, kOption.size()) != kOption) {
      // The arguments that stay are moved down in place over the removed ones. kept never exceeds
      // i, so no argument is overwritten before it has been looked at.
      ioArgv[kept++] = ioArgv[i];
      continue;
    }
    sizes.clear();
    std::string list(argument.substr(kOption.size()));
    // strtok writes into the string it splits, hence the copy in list. It also skips empty items,
    // so "1000,,10000" gives two sizes.
    for (char* item = std::strtok(list.data(), ","); item; item = std::strtok(nullptr, ",")) {
      int size = std::atoi(item);
      // Sizes below kGroupSize are dropped without a message. Text that atoi cannot read counts as
      // 0.
      if (size >= zeqbench::kGroupSize) sizes.push_back(size);
    }
  }
  ioArgc = kept;
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  zeqbench::StartToolSpawner();
  std::vector<int> sizes = TakeSizes(argc, argv);
  if (sizes.empty()) {
    std::fprintf(stderr, "--zeq_sizes needs sizes of at least %d\n", zeqbench::kGroupSize);
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

  zeqbench::SetUpCatalogRoot();
  zeqbench::RegisterBenchmarks(sizes);
  zeqbench::RegisterModernBenchmarks(sizes);
  zeqbench::RegisterToolBenchmarks(sizes);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  zeqbench::StopToolSpawner();
  zeqbench::RemoveCatalogRoot();

  bool allMet = true;
  PrintTimes(reporter.Results(), sizes, allMet);
  PrintPlatformBaseline(reporter.Results(), sizes, allMet);
  PrintMemory(reporter.Results(), sizes);
  PrintDeepChain(reporter.Results(), sizes, allMet);
  PrintTool(reporter.Results(), sizes, allMet);
  PrintLinearity(reporter.Results(), sizes, allMet);
  PrintOtherGrowth(reporter.Results(), sizes, allMet);
  std::printf("\nAll targets met: %s\n", allMet ? "yes" : "no");
  return 0;
}
