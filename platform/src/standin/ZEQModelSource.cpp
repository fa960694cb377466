#include "standin/ZEQModelSource.h"

#include <algorithm>
#include <ios>

namespace {

constexpr std::size_t kBlock = 1 << 16;

}  // namespace

ZEQModelSource::ZEQModelSource(File, const std::string& iPath) : _File(iPath, std::ios::binary) {}

std::size_t ZEQModelSource::Read(std::size_t iOffset, char* oBuffer, std::size_t iSize) {
  if (_InMemory) {
    if (iOffset >= _Text.size()) return 0;
    std::size_t count = std::min(iSize, _Text.size() - iOffset);
    std::copy_n(_Text.data() + iOffset, count, oBuffer);
    return count;
  }
  if (_ReadFailed || !_File.is_open()) return 0;
  _File.clear();
  if (!_File.seekg(static_cast<std::streamoff>(iOffset))) {
    _ReadFailed = true;
    return 0;
  }
  _File.read(oBuffer, static_cast<std::streamsize>(iSize));
  if (_File.bad()) {
    _ReadFailed = true;
    return 0;
  }
  return static_cast<std::size_t>(_File.gcount());
}

ZEQModelSource::Cursor::Cursor(ZEQModelSource& iSource, std::size_t iOffset)
    : _Source(iSource), _Base(iOffset) {
  if (iSource._InMemory) {
    // The text itself, no copy.
    std::size_t at = std::min(iOffset, iSource._Text.size());
    _Begin = iSource._Text.data();
    _At = _Begin + at;
    _End = _Begin + iSource._Text.size();
    _Base = 0;
  }
}

bool ZEQModelSource::Cursor::Fill() {
  if (_Source._InMemory) return false;
  _Base = Offset();
  _Buffer.resize(kBlock);
  std::size_t count = _Source.Read(_Base, _Buffer.data(), _Buffer.size());
  _Begin = _Buffer.data();
  _At = _Begin;
  _End = _Begin + count;
  return count != 0;
}
