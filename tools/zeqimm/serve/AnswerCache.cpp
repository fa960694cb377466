/*
 * A list in order of use and an index of iterators into it change together under one mutex, so
 * each key in the index has its entry in the list.
 */
#include "serve/AnswerCache.h"

namespace zeqimm {

std::optional<std::string> AnswerCache::Find(const std::string& iKey) {
  std::lock_guard<std::mutex> lock(_Mutex);
  auto found = _Index.find(iKey);
  if (found == _Index.end()) return std::nullopt;
  // Moving the node leaves its iterator valid, so the index needs no update.
  _Used.splice(_Used.begin(), _Used, found->second);
  return found->second->body;
}

void AnswerCache::Keep(const std::string& iKey, const std::string& iBody) {
  std::lock_guard<std::mutex> lock(_Mutex);
  // A key already present keeps its first body and its place in the order.
  if (_Index.count(iKey) != 0 || iKey.size() + iBody.size() > _Budget) return;
  _Used.push_front({iKey, iBody});
  _Index[iKey] = _Used.begin();
  _Bytes += Size(_Used.front());
  // Ends before reaching the new entry at the front, which fits the budget alone.
  while (_Bytes > _Budget) {
    _Bytes -= Size(_Used.back());
    _Index.erase(_Used.back().key);
    _Used.pop_back();
  }
}

std::size_t AnswerCache::Bytes() const {
  std::lock_guard<std::mutex> lock(_Mutex);
  return _Bytes;
}

}  // namespace zeqimm
