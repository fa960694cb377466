// AnswerCache keeps the server's answers within a state, bounded in bytes:
// the answers used longest ago are dropped first when a new one needs room,
// and an answer larger than the whole bound is not kept. Requests with
// endless distinct settings then cost a rebuild each, never memory without
// end. Thread-safe; owns copies of the answers.
#ifndef ZEQIMM_TOOL_ANSWER_CACHE_H
#define ZEQIMM_TOOL_ANSWER_CACHE_H

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace zeqimm {

class AnswerCache {
 public:
  explicit AnswerCache(std::size_t iBytes) : _Budget(iBytes) {}

  std::optional<std::string> Find(const std::string& iKey);
  void Keep(const std::string& iKey, const std::string& iBody);
  std::size_t Bytes() const;

 private:
  struct Entry {
    std::string key, body;
  };
  static std::size_t Size(const Entry& iEntry) { return iEntry.key.size() + iEntry.body.size(); }

  mutable std::mutex _Mutex;
  std::size_t _Budget;
  std::size_t _Bytes = 0;
  std::list<Entry> _Used;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> _Index;
};

}  // namespace zeqimm

#endif
