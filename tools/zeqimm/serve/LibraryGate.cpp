/*
 * Counts callers in and out, and raises the highest count with a compare-and-swap loop that
 * reloads most when another thread changed it.
 */
#include "serve/LibraryGate.h"

namespace zeqimm {

LibraryGate::Inside::Inside(LibraryGate& ioGate) : gate(ioGate) {
  int now = ++gate._Inside;
  int most = gate._MostAtOnce.load();
  while (now > most && !gate._MostAtOnce.compare_exchange_weak(most, now)) {
  }
  ++gate._Uses;
}

LibraryGate::Inside::~Inside() { --gate._Inside; }

}  // namespace zeqimm
