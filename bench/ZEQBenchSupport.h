// Helpers shared by the benchmarks: heap accounting through the benchmark
// program's own operator new, and running a timed body in a forked child,
// for workloads that must start from an empty process-wide cache.
#ifndef ZEQ_BENCH_SUPPORT_H
#define ZEQ_BENCH_SUPPORT_H

#include <cstddef>
#include <functional>
#include <string>

namespace zeqbench {

// Bytes held by live heap blocks (usable sizes) while counting is on. Off by
// default, so that the timed benchmarks pay one branch per allocation.
class HeapCounter {
 public:
  static void SetCounting(bool iOn);
  static long LiveBytes();
};

// Forks; the child runs iBody with the write end of a pipe and exits without
// running destructors or exit handlers. The parent gives back everything the
// child wrote, and false when the child did not exit with 0.
bool RunInChild(const std::function<int(int iFd)>& iBody, std::string& oOutput);

// Writes all of iText to iFd; false on a write error.
bool WriteAll(int iFd, const void* iData, std::size_t iSize);

}  // namespace zeqbench

#endif
