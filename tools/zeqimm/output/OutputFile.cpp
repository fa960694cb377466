/*
 * Redirects file descriptor 1, so that output from std::cout, C's stdio and direct writes alike
 * lands in the chosen file. Open picks a temporary file or, for a device or pipe, the target
 * itself, and Redirect saves the old descriptor and swaps in the new one. Close restores the old
 * one before it renames or removes the temporary file. A non-empty _Temporary or a set _Direct
 * marks the output as open.
 */
#include "output/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

namespace zeqimm {

namespace fs = std::filesystem;

OutputFile::~OutputFile() {
  std::string ignored;
  // Without an earlier Close the output counts as unfinished and its temporary file is removed.
  if (IsOpen()) Close(false, ignored);
}

// Takes over iFd, which is closed on success and on failure alike.
bool OutputFile::Redirect(int iFd, const std::string& iPath, std::string& oError) {
  // Both buffers are emptied first, or text printed earlier would land in the new file.
  std::cout.flush();
  std::fflush(stdout);
  _SavedOutput = ::dup(STDOUT_FILENO);
  if (_SavedOutput >= 0 && ::dup2(iFd, STDOUT_FILENO) >= 0) {
    ::close(iFd);
    return true;
  }
  // Composed before the close calls, which may change errno.
  oError = "--output " + iPath + ": " + std::strerror(errno);
  ::close(iFd);
  if (_SavedOutput >= 0) ::close(_SavedOutput);
  _SavedOutput = -1;
  return false;
}

bool OutputFile::Open(const std::string& iPath, std::string& oError) {
  std::error_code error;
  if (fs::is_directory(iPath, error)) {
    oError = "--output " + iPath + ": is a directory";
    return false;
  }
  // A link is followed: the file it names is the one replaced.
  fs::path path(iPath);
  if (fs::is_symlink(path, error)) {
    fs::path target = fs::canonical(path, error);
    if (!error) path = target;
  }
  // A device or a pipe (/dev/stdout, a FIFO) cannot be replaced: it is
  // written as it is.
  if (fs::exists(path, error) && !fs::is_regular_file(path, error)) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      oError = "--output " + iPath + ": cannot write there: " + std::strerror(errno);
      return false;
    }
    if (!Redirect(fd, iPath, oError)) return false;
    _Path = iPath;
    _Direct = true;
    return true;
  }
  // In the target's own directory, so that the rename stays within one file system: out/a.json
  // gives out/.a.json.XXXXXX.
  std::string pattern =
      (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  // mkstemp replaces the X's in place and needs a writable, null-terminated name.
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    oError = "--output " + iPath + ": cannot write there: " + std::strerror(errno);
    return false;
  }
  // mkstemp makes the file private; the output gets a new file's usual mode.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  if (!Redirect(fd, iPath, oError)) {
    ::unlink(name.data());
    return false;
  }
  _Path = path.string();
  _Temporary = name.data();
  return true;
}

void OutputFile::Remove() {
  ::unlink(_Temporary.c_str());
  // An empty name also makes IsOpen false, so the destructor does not close again.
  _Temporary.clear();
}

bool OutputFile::Close(bool iKeep, std::string& oError) {
  if (!IsOpen()) return true;
  std::cout.flush();
  std::fflush(stdout);
  // Must run while descriptor 1 is still the temporary file. Its errno is saved at once, as
  // restoring the output may change it.
  bool synced = _Direct || ::fsync(STDOUT_FILENO) == 0;
  int syncError = errno;
  if (_SavedOutput >= 0) {
    ::dup2(_SavedOutput, STDOUT_FILENO);
    ::close(_SavedOutput);
    _SavedOutput = -1;
  }
  // What went to a device or pipe is already there, so iKeep makes no difference.
  if (_Direct) {
    _Direct = false;
    _Path.clear();
    return true;
  }
  if (!iKeep) {
    Remove();
    return true;
  }
  if (!synced) {
    oError = "cannot write " + _Path + ": " + std::strerror(syncError);
    Remove();
    return false;
  }
  // rename replaces an existing file in one step, so a reader sees the old content or the new,
  // never a part.
  if (::rename(_Temporary.c_str(), _Path.c_str()) != 0) {
    oError = "cannot write " + _Path + ": " + std::strerror(errno);
    Remove();
    return false;
  }
  _Temporary.clear();
  return true;
}

}  // namespace zeqimm
