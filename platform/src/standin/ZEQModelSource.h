// ZEQModelSource holds the bytes of one model file as the loader reads
// them: a text in memory, or a file read in blocks so that a large file is
// never held whole. The loader reads it forwards with a Cursor (the parse,
// the search for a place) and, on its error path only, reads small windows
// at given offsets. The text or file must stay unchanged while in use; not
// thread-safe.
#ifndef ZEQ_MODEL_SOURCE_H
#define ZEQ_MODEL_SOURCE_H

#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

class ZEQModelSource {
 public:
  struct File {};

  explicit ZEQModelSource(std::string_view iText) : _Text(iText), _InMemory(true) {}
  // Opens the file; IsOpen() tells whether that worked (errno set if not).
  ZEQModelSource(File, const std::string& iPath);

  bool IsOpen() const { return _InMemory || _File.is_open(); }
  // True once a read of the file has failed (not merely ended).
  bool ReadFailed() const { return _ReadFailed; }

  // Up to iSize bytes from iOffset into oBuffer; the count read, 0 at the
  // end.
  std::size_t Read(std::size_t iOffset, char* oBuffer, std::size_t iSize);

  // A forward reader from an offset, buffered for a file.
  class Cursor {
   public:
    explicit Cursor(ZEQModelSource& iSource, std::size_t iOffset = 0);
    bool AtEnd() { return _At == _End && !Fill(); }
    // The byte at the cursor; only when !AtEnd().
    char Peek() const { return *_At; }
    void Skip() { ++_At; }
    // How many bytes lie before the cursor.
    std::size_t Offset() const { return _Base + static_cast<std::size_t>(_At - _Begin); }

   private:
    bool Fill();

    ZEQModelSource& _Source;
    std::vector<char> _Buffer;
    const char* _Begin = nullptr;
    const char* _At = nullptr;
    const char* _End = nullptr;
    std::size_t _Base = 0;
  };

 private:
  std::string_view _Text;
  std::ifstream _File;
  bool _InMemory = false;
  bool _ReadFailed = false;
};

#endif
