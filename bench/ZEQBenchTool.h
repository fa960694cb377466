// Benchmarks of the tool end to end: the zeqimm program run as a user runs
// it, on generated model files, with its wall time and peak memory; and the
// load of the same file measured apart, in this process.
#ifndef ZEQ_BENCH_TOOL_H
#define ZEQ_BENCH_TOOL_H

#include <vector>

namespace zeqbench {

// The tool's commands measured, as "ToolBrowse", ... with their arguments.
struct ToolCommand {
  const char* name;
  const char* label;
  bool listsTypes;  // asks the library for the listings and navigation
};
extern const ToolCommand kToolCommands[4];

// The process that starts the tool, forked while this one is still small
// (call first in main), and its end.
void StartToolSpawner();
void StopToolSpawner();
void RegisterToolCommandBenchmarks(const std::vector<int>& iSizes);

}  // namespace zeqbench

#endif
