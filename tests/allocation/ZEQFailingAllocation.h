// Failing allocations for the tests of allocation failures.
//
// Linking ZEQFailingAllocation.cpp into a test program replaces the nothrow
// forms of operator new for the whole program (the libraries it loads
// included). Unarmed, they only forward to the ordinary operator new, so the
// program's other tests see no difference. One thread only.
#ifndef ZEQ_FAILING_ALLOCATION_H
#define ZEQ_FAILING_ALLOCATION_H

namespace zeqtest {

class FailingAllocation {
 public:
  // Counts the nothrow allocations from now on; the one numbered iFailAt
  // (from 1) gives null, none when iFailAt is 0.
  static void Start(long iFailAt);
  // Stops counting and gives how many allocations were counted.
  static long Stop();
};

}  // namespace zeqtest

#endif  // ZEQ_FAILING_ALLOCATION_H
