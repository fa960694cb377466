/*
 * Reads files and standard input into memory under a size limit, and reads streams line by line
 * under a limit the caller gives. Check and Read share OpenChecked, which accepts regular files
 * only, and both bulk readers share ReadAll. Failures come back as a message that begins with the
 * path or name.
 */
#include "reading/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zeqimm {

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

const char* KindOf(mode_t iMode) {
  if (S_ISDIR(iMode)) return "a directory";
  if (S_ISFIFO(iMode)) return "a named pipe";
  if (S_ISSOCK(iMode)) return "a socket";
  if (S_ISCHR(iMode) || S_ISBLK(iMode)) return "a device";
  return "not a plain file";
}

std::string TooLarge(const std::string& iPath) {
  return iPath + ": file larger than " + std::to_string(InputFile::kMaxSize) +
         " bytes, the most the tool reads";
}

// Opens iPath for reading when it is a regular file of bounded size, with
// its size in oSize; -1 with oError set otherwise.
int OpenChecked(const std::string& iPath, long long& oSize, std::string& oError) {
  // Non-blocking, so that opening a FIFO without a writer returns at once.
  Descriptor file{::open(iPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) {
    oError = iPath + ": cannot open file: " + std::strerror(errno);
    return -1;
  }
  struct stat info {};
  // Asks about the open descriptor, not the path, so the file examined is the one read later even
  // if the path is replaced meanwhile.
  if (::fstat(file.fd, &info) != 0) {
    oError = iPath + ": cannot read file: " + std::strerror(errno);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    oError = iPath + ": " + KindOf(info.st_mode) + ", not a regular file";
    return -1;
  }
  if (info.st_size > InputFile::kMaxSize) {
    oError = TooLarge(iPath);
    return -1;
  }
  oSize = static_cast<long long>(info.st_size);
  int fd = file.fd;
  // Hands the descriptor to the caller: without this the destructor would close it on return.
  file.fd = -1;
  return fd;
}

}  // namespace

bool InputFile::Check(const std::string& iPath, std::string& oError) {
  long long size = 0;
  Descriptor file{OpenChecked(iPath, size, oError)};
  return file.fd >= 0;
}

namespace {

bool ReadAll(int iFd, const std::string& iPath, std::string& oText, std::string& oError) {
  char chunk[65536];
  for (;;) {
    ssize_t count = ::read(iFd, chunk, sizeof(chunk));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      oError = iPath + ": cannot read file: " + std::strerror(errno);
      return false;
    }
    if (count == 0) return true;
    oText.append(chunk, static_cast<std::size_t>(count));
    // A file that grows while it is read is held to the same bound.
    if (static_cast<long long>(oText.size()) > InputFile::kMaxSize) {
      // oText keeps what was read before the failure, so callers must go by the result.
      oError = TooLarge(iPath);
      return false;
    }
  }
}

}  // namespace

bool InputFile::Read(const std::string& iPath, std::string& oText, std::string& oError) {
  long long size = 0;
  Descriptor file{OpenChecked(iPath, size, oError)};
  if (file.fd < 0) return false;
  oText.clear();
  // The size only avoids reallocations; reading goes on to the real end of file.
  oText.reserve(static_cast<std::size_t>(size));
  return ReadAll(file.fd, iPath, oText, oError);
}

bool InputFile::ReadStandardInput(const std::string& iName, std::string& oText,
                                  std::string& oError) {
  // Standard input may be a pipe of unknown length, so only the bound in ReadAll applies.
  oText.clear();
  return ReadAll(STDIN_FILENO, iName, oText, oError);
}

// ioRead runs on across calls, so iLimit bounds the whole input, line ends included. With a limit
// of 4, "ab\ncd" gives "ab" (3 bytes counted), then TooLarge at the 'd'.
InputFile::LineRead InputFile::ReadLine(std::istream& ioInput, std::string& oLine,
                                        long long& ioRead, long long iLimit) {
  oLine.clear();
  std::streambuf* buffer = ioInput.rdbuf();
  if (buffer == nullptr) return LineRead::End;
  bool any = false;
  while (true) {
    int byte = buffer->sbumpc();
    if (byte == std::char_traits<char>::eof()) {
      // Reading from the buffer directly bypasses the stream's state, so end of file is recorded
      // by hand. A last line without a line end still counts as a line.
      ioInput.setstate(std::ios::eofbit);
      return any ? LineRead::Line : LineRead::End;
    }
    any = true;
    if (++ioRead > iLimit) return LineRead::TooLarge;
    if (byte == '\n') return LineRead::Line;
    oLine += static_cast<char>(byte);
  }
}

std::string InputFile::TooLargeInput(const std::string& iName, long long iLimit) {
  return iName + ": input larger than " + std::to_string(iLimit) +
         " bytes, the most the tool reads";
}

}  // namespace zeqimm
