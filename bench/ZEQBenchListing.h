// The benchmarks of the library's main paths, each registered beside the
// baseline it is compared with. Names are "<Workload>/<listing>/<N>", with
// the baselines named "<Workload>Baseline/<listing>/<N>".
#ifndef ZEQ_BENCH_LISTING_H
#define ZEQ_BENCH_LISTING_H

#include <vector>

namespace zeqbench {

void RegisterBenchmarks(const std::vector<int>& iSizes);

}  // namespace zeqbench

#endif
