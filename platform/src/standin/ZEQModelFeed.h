// ZEQModelFeed hands the JSON parser the bytes of a model source, with long
// runs that cannot matter to it cut short: blanks between tokens, and the
// inside of comments. The parser keeps every byte it reads between two
// strings, numbers or literals (for its messages), so that a gigabyte of
// blanks would otherwise be held whole. Runs of up to kKept bytes are handed
// unchanged, so that every ordinary text parses exactly as written. The
// feed also keeps where in the source its last bytes were, so that a place
// the parser names can be found in the source. Not thread-safe.
#ifndef ZEQ_MODEL_FEED_H
#define ZEQ_MODEL_FEED_H

#include <cstddef>
#include <iterator>

#include "standin/ZEQModelSource.h"

class ZEQModelFeed {
 public:
  static constexpr std::size_t kKept = 64;

  explicit ZEQModelFeed(ZEQModelSource& ioSource) : _Cursor(ioSource) {}

  bool AtEnd();
  // The byte at the feed; only when !AtEnd().
  char Peek() const { return _Cursor.Peek(); }
  void Skip();

  // How many bytes were handed.
  std::size_t Handed() const { return _Handed; }
  // The source offset of the byte handed iIndex-th (0-based), known for the
  // latest two; an index past them is the end of what was read.
  std::size_t SourceOffset(std::size_t iIndex) const;

  // An input iterator over the feed, as the JSON parser reads its input; a
  // default one stands for the end.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    Iterator() = default;
    explicit Iterator(ZEQModelFeed& ioFeed) : _Feed(&ioFeed) {}
    char operator*() const { return _Feed->Peek(); }
    Iterator& operator++() {
      _Feed->Skip();
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      _Feed->Skip();
      return before;
    }
    bool operator==(const Iterator& iOther) const { return Done() == iOther.Done(); }
    bool operator!=(const Iterator& iOther) const { return !(*this == iOther); }

   private:
    bool Done() const { return _Feed == nullptr || _Feed->AtEnd(); }
    ZEQModelFeed* _Feed = nullptr;
  };

 private:
  enum class State { Normal, Slash, String, Escape, LineComment, BlockComment, BlockStar };

  bool Skippable(char iByte) const;

  ZEQModelSource::Cursor _Cursor;
  State _State = State::Normal;
  std::size_t _Run = 0;  // skippable bytes handed in a row
  std::size_t _Handed = 0;
  std::size_t _Last = 0, _BeforeLast = 0;
};

#endif
