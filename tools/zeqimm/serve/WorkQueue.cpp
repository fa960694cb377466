/*
 * A fixed set of threads takes works from one deque in the order they were pushed. The mutex
 * guards the deque and the stop flag, and each work runs outside it, so pushes go on meanwhile.
 */
#include "serve/WorkQueue.h"

namespace zeqimm {

WorkQueue::WorkQueue(std::size_t iThreads, std::size_t iCapacity) : _Capacity(iCapacity) {
  for (std::size_t i = 0; i < iThreads; ++i) _Threads.emplace_back([this]() { Work(); });
}

WorkQueue::~WorkQueue() { Stop(); }

bool WorkQueue::Push(std::function<void()> iWork) {
  {
    std::lock_guard<std::mutex> lock(_Mutex);
    if (_Stopping || _Waiting.size() >= _Capacity) return false;
    _Waiting.push_back(std::move(iWork));
  }
  _Ready.notify_one();
  return true;
}

void WorkQueue::Stop() {
  {
    std::lock_guard<std::mutex> lock(_Mutex);
    _Stopping = true;
    _Waiting.clear();
  }
  _Ready.notify_all();
  for (std::thread& thread : _Threads) {
    // The joinable test lets the destructor call Stop again after an explicit Stop.
    if (thread.joinable()) thread.join();
  }
}

void WorkQueue::Work() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock<std::mutex> lock(_Mutex);
      _Ready.wait(lock, [this]() { return _Stopping || !_Waiting.empty(); });
      // Tested before the deque, so a stop wins over waiting work.
      if (_Stopping) return;
      work = std::move(_Waiting.front());
      _Waiting.pop_front();
    }
    work();
  }
}

}  // namespace zeqimm
