// WorkQueue runs the server's API work on a few threads of its own, so that
// the connection loop never waits for the library: a bounded queue in front
// of them refuses more work when full (the caller answers 503) rather than
// holding requests without limit. The work itself still enters the library
// one at a time through the LibraryGate. Owns its threads; Stop (or the
// destructor) drops what waits and joins them after their current work.
#ifndef ZEQIMM_TOOL_WORK_QUEUE_H
#define ZEQIMM_TOOL_WORK_QUEUE_H

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zeqimm {

class WorkQueue {
 public:
  WorkQueue(std::size_t iThreads, std::size_t iCapacity);
  ~WorkQueue();
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  // False when iCapacity works already wait (or after Stop).
  bool Push(std::function<void()> iWork);
  void Stop();

 private:
  void Work();

  std::size_t _Capacity;
  std::mutex _Mutex;
  std::condition_variable _Ready;
  std::deque<std::function<void()>> _Waiting;
  bool _Stopping = false;
  std::vector<std::thread> _Threads;
};

}  // namespace zeqimm

#endif
