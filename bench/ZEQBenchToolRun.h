// End-to-end benchmarks of the zeqimm tool on generated repositories: two
// model files of N types, the second on a copy of the first one's catalogs
// with one catalog changed, or one in ten. `diff` of the two is timed beside
// two runs of `browse`, one on each model (the baseline: what a person would
// run by hand to compare them). The tool runs as its own process, as a
// pipeline would run it; its output goes to /dev/null.
#ifndef ZEQ_BENCH_TOOL_RUN_H
#define ZEQ_BENCH_TOOL_RUN_H

#include <string>
#include <vector>

namespace zeqbench {

// Registers the tool benchmarks for each size (nothing when the program was
// built without the tool).
void RegisterToolBenchmarks(const std::vector<int>& iSizes);

}  // namespace zeqbench

#endif
