// Benchmarks of the tool end to end: the zeqimm program run as a user runs
// it, on generated model files, each run with its wall time and peak memory
// from one harness (RunTool); the load of the same file measured apart, in
// this process; and `diff` of two states of a generated repository (the
// second on a copy of the first one's catalogs with one catalog changed, or
// one in ten) beside two runs of `browse`, one on each state (what a person
// would run by hand to compare them). The tool's output goes to /dev/null.
#ifndef ZEQ_BENCH_TOOL_H
#define ZEQ_BENCH_TOOL_H

#include <string>
#include <vector>

namespace zeqbench {

// The tool's commands measured, as "ToolBrowse", ... with their arguments.
struct ToolCommand {
  const char* name;
  const char* label;
  bool listsTypes;  // asks the library for the listings and navigation
};
extern const ToolCommand kToolCommands[4];

// One run of the tool.
struct ToolRun {
  double seconds = 0;    // wall time, from its start to its end
  double peakBytes = 0;  // peak resident memory
  int status = -1;       // exit status; -1 when it did not start or exit
};

// The process that starts the tool, forked while this one is still small
// (call first in main), and its end.
void StartToolSpawner();
void StopToolSpawner();

// Runs the built tool with iArguments (false when there is no tool or no
// spawner), its output to /dev/null.
bool RunTool(const std::vector<std::string>& iArguments, ToolRun& oRun);

// Registers the tool's benchmarks for each size: the diffs beside their two
// browses, then each command beside the model's load.
void RegisterToolBenchmarks(const std::vector<int>& iSizes);

}  // namespace zeqbench

#endif
