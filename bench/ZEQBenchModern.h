// The type picker's listing through the modern layer beside the same
// picker on the raw interface ("ModernPicker" and its baseline), on the
// generated workload with its visibility cache filled.
#ifndef ZEQ_BENCH_MODERN_H
#define ZEQ_BENCH_MODERN_H

#include <vector>

namespace zeqbench {

void RegisterModernBenchmarks(const std::vector<int>& iSizes);

}  // namespace zeqbench

#endif
