// LibraryGate lets one thread at a time into the library and the platform:
// the library keeps process-wide state (its visibility cache, the platform's
// settings) and must be used from one thread at a time, whatever threads the
// HTTP server runs its handlers on. Every handler's library use goes through
// Run. It also counts how many callers were ever inside at once, so that a
// test can see the serialization hold. Owns nothing but its mutex.
#ifndef ZEQIMM_TOOL_LIBRARY_GATE_H
#define ZEQIMM_TOOL_LIBRARY_GATE_H

#include <atomic>
#include <mutex>

namespace zeqimm {

class LibraryGate {
 public:
  template <class Work>
  auto Run(Work&& iWork) {
    std::lock_guard<std::mutex> lock(_Mutex);
    Inside inside(*this);
    return iWork();
  }

  long Uses() const { return _Uses.load(); }
  // The most callers inside at one time: 1 once used, as long as the gate
  // holds.
  int MostAtOnce() const { return _MostAtOnce.load(); }

 private:
  struct Inside {
    explicit Inside(LibraryGate& ioGate);
    ~Inside();
    LibraryGate& gate;
  };

  std::mutex _Mutex;
  std::atomic<int> _Inside{0};
  std::atomic<int> _MostAtOnce{0};
  std::atomic<long> _Uses{0};
};

}  // namespace zeqimm

#endif
