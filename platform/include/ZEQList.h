// 1-based lists of the platform.
//
// ZEQValList<T> holds values; ZEQPtrList<T> holds pointers it does not own.
// Positions run from 1 to Size(); a lookup that finds nothing gives 0. An
// index out of range never touches memory outside the list: reads give a
// default value and writes land in a spare element that is reset before
// each such access.
//
// Locate from position 1 is answered from an index kept beside the values
// (for hashable element types), so that repeated lookups in long lists stay
// linear overall. The index maps each value to its first position; Append
// keeps it current and every other change drops it, to be rebuilt on the
// next lookup. A reference obtained from operator[] may be written through
// only until the next call on the list (as with the references of a
// std::vector), since a lookup in between would index the old value.
#ifndef ZEQ_LIST_H
#define ZEQ_LIST_H

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

template <class T>
concept ZEQHashable = requires(const T& iValue) {
  { std::hash<T>{}(iValue) } -> std::convertible_to<std::size_t>;
};

template <class T>
class ZEQValList {
 public:
  ZEQValList() = default;
  explicit ZEQValList(int iInitialCapacity) {
    if (iInitialCapacity > 0) _Values.reserve(static_cast<std::size_t>(iInitialCapacity));
  }
  ZEQValList(const ZEQValList& iOther) : _Values(iOther._Values) {}
  // The source is left empty and without an index: an index kept beside
  // emptied values would answer for positions that no longer exist.
  ZEQValList(ZEQValList&& iOther) noexcept : _Values(std::move(iOther._Values)) {
    iOther._Values.clear();
    iOther._pIndex.reset();
  }
  ZEQValList& operator=(const ZEQValList& iOther) {
    if (this != &iOther) {
      _Values = iOther._Values;
      _pIndex.reset();
    }
    return *this;
  }
  ZEQValList& operator=(ZEQValList&& iOther) noexcept {
    if (this == &iOther) return *this;
    _Values = std::move(iOther._Values);
    _pIndex.reset();
    iOther._Values.clear();
    iOther._pIndex.reset();
    return *this;
  }
  virtual ~ZEQValList() = default;

  int Size() const { return static_cast<int>(_Values.size()); }

  const T& operator[](int iPosition) const {
    if (!InRange(iPosition)) return Spare();
    return _Values[static_cast<std::size_t>(iPosition - 1)];
  }
  T& operator[](int iPosition) {
    if (!InRange(iPosition)) return Spare();
    _pIndex.reset();  // the caller may write through the reference
    return _Values[static_cast<std::size_t>(iPosition - 1)];
  }

  // Appends; gives the new size.
  int Append(const T& iValue) {
    _Values.push_back(iValue);
    if (_pIndex) _pIndex->try_emplace(_Values.back(), Size());
    return Size();
  }
  // By position and up to the size on entry, so that appending a list to
  // itself doubles it instead of reading through moved storage.
  void Append(const ZEQValList& iOther) {
    const std::size_t count = iOther._Values.size();
    _Values.reserve(_Values.size() + count);
    for (std::size_t i = 0; i < count; ++i) Append(iOther._Values[i]);
  }

  // Inserts at iPosition (1 to Size()+1); 1 when done, 0 when out of range.
  int InsertAt(int iPosition, const T& iValue) {
    if (iPosition < 1 || iPosition > Size() + 1) return 0;
    _Values.insert(_Values.begin() + (iPosition - 1), iValue);
    _pIndex.reset();
    return 1;
  }

  // 1 when removed, 0 when out of range.
  int RemovePosition(int iPosition) {
    if (!InRange(iPosition)) return 0;
    _Values.erase(_Values.begin() + (iPosition - 1));
    _pIndex.reset();
    return 1;
  }

  void RemoveAll() {
    _Values.clear();
    _pIndex.reset();
  }

  // Exchanges two positions; nothing happens when either is out of range.
  void Swap(int iA, int iB) {
    if (!InRange(iA) || !InRange(iB) || iA == iB) return;
    std::swap(_Values[static_cast<std::size_t>(iA - 1)], _Values[static_cast<std::size_t>(iB - 1)]);
    _pIndex.reset();
  }

  // First position at or after iFrom holding iValue, 0 when absent.
  int Locate(const T& iValue, int iFrom = 1) const {
    if (iFrom < 1) iFrom = 1;
    if constexpr (ZEQHashable<T>) {
      if (iFrom == 1 && _Values.size() >= kIndexThreshold) {
        const auto& index = Index();
        auto found = index.find(iValue);
        return found == index.end() ? 0 : found->second;
      }
    }
    for (int position = iFrom; position <= Size(); ++position) {
      if (_Values[static_cast<std::size_t>(position - 1)] == iValue) return position;
    }
    return 0;
  }

  // Removes the first occurrence; gives its former position, 0 when absent.
  int RemoveValue(const T& iValue) {
    int position = Locate(iValue);
    if (position > 0) RemovePosition(position);
    return position;
  }

  // Keeps the first occurrence of every value, in order.
  void RemoveDuplicates() {
    std::vector<T> kept;
    kept.reserve(_Values.size());
    if constexpr (ZEQHashable<T>) {
      std::unordered_set<T> seen;
      for (T& value : _Values) {
        if (seen.insert(value).second) kept.push_back(std::move(value));
      }
    } else {
      for (T& value : _Values) {
        bool present = false;
        for (const T& other : kept) present = present || other == value;
        if (!present) kept.push_back(std::move(value));
      }
    }
    _Values = std::move(kept);
    _pIndex.reset();
  }

  // oResult receives the elements of iA that iB also holds, in the order of
  // iA, each once. oResult is emptied first.
  static void Intersection(const ZEQValList& iA, const ZEQValList& iB, ZEQValList& oResult) {
    ZEQValList common;
    for (const T& value : iA._Values) {
      if (iB.Locate(value) > 0 && common.Locate(value) == 0) common.Append(value);
    }
    oResult = std::move(common);
  }

  friend bool operator==(const ZEQValList& iA, const ZEQValList& iB) {
    return iA._Values == iB._Values;
  }
  friend bool operator!=(const ZEQValList& iA, const ZEQValList& iB) { return !(iA == iB); }

  // Read-only view for range loops.
  typename std::vector<T>::const_iterator begin() const { return _Values.begin(); }
  typename std::vector<T>::const_iterator end() const { return _Values.end(); }

 private:
  static constexpr std::size_t kIndexThreshold = 16;

  bool InRange(int iPosition) const { return iPosition >= 1 && iPosition <= Size(); }

  T& Spare() const {
    _Spare = T();
    return _Spare;
  }

  const auto& Index() const requires ZEQHashable<T> {
    if (!_pIndex) {
      _pIndex = std::make_unique<std::unordered_map<T, int>>();
      _pIndex->reserve(_Values.size());
      for (std::size_t i = 0; i < _Values.size(); ++i) {
        _pIndex->try_emplace(_Values[i], static_cast<int>(i + 1));
      }
    }
    return *_pIndex;
  }

  struct NoIndex {
    void reset() {}
    explicit operator bool() const { return false; }
    NoIndex* operator->() { return this; }
    template <class... A>
    void try_emplace(A&&...) {}
  };
  using IndexPtr =
      std::conditional_t<ZEQHashable<T>, std::unique_ptr<std::unordered_map<T, int>>, NoIndex>;

  std::vector<T> _Values;
  mutable IndexPtr _pIndex{};
  mutable T _Spare{};
};

template <class T>
class ZEQPtrList {
 public:
  ZEQPtrList() = default;
  explicit ZEQPtrList(int iInitialCapacity) {
    if (iInitialCapacity > 0) _Items.reserve(static_cast<std::size_t>(iInitialCapacity));
  }
  ZEQPtrList(const ZEQPtrList&) = default;
  ZEQPtrList& operator=(const ZEQPtrList&) = default;
  virtual ~ZEQPtrList() = default;

  int Size() const { return static_cast<int>(_Items.size()); }

  T* operator[](int iPosition) const {
    return InRange(iPosition) ? _Items[static_cast<std::size_t>(iPosition - 1)] : nullptr;
  }
  T*& operator[](int iPosition) {
    if (!InRange(iPosition)) {
      _Spare = nullptr;
      return _Spare;
    }
    return _Items[static_cast<std::size_t>(iPosition - 1)];
  }

  int Append(T* iItem) {
    _Items.push_back(iItem);
    return Size();
  }
  int InsertAt(int iPosition, T* iItem) {
    if (iPosition < 1 || iPosition > Size() + 1) return 0;
    _Items.insert(_Items.begin() + (iPosition - 1), iItem);
    return 1;
  }
  int RemovePosition(int iPosition) {
    if (!InRange(iPosition)) return 0;
    _Items.erase(_Items.begin() + (iPosition - 1));
    return 1;
  }
  void RemoveAll() { _Items.clear(); }
  int Locate(const T* iItem, int iFrom = 1) const {
    for (int position = iFrom < 1 ? 1 : iFrom; position <= Size(); ++position) {
      if (_Items[static_cast<std::size_t>(position - 1)] == iItem) return position;
    }
    return 0;
  }

  typename std::vector<T*>::const_iterator begin() const { return _Items.begin(); }
  typename std::vector<T*>::const_iterator end() const { return _Items.end(); }

 private:
  bool InRange(int iPosition) const { return iPosition >= 1 && iPosition <= Size(); }

  std::vector<T*> _Items;
  T* _Spare = nullptr;
};

#endif
