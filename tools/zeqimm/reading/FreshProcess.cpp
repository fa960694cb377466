/*
 * Forks a child that runs the work and sends its text back through a pipe, while the parent
 * collects it and then checks the exit status.
 */
#include "reading/FreshProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

namespace zeqimm {

bool FreshProcess::WriteAll(int iFd, const std::string& iText) {
  std::size_t written = 0;
  while (written < iText.size()) {
    // write may accept only part of the text, so the loop goes on from what was taken.
    ssize_t count = ::write(iFd, iText.data() + written, iText.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    written += static_cast<std::size_t>(count);
  }
  return true;
}

std::string FreshProcess::ReadAll(int iFd) {
  std::string text;
  char buffer[65536];
  while (true) {
    ssize_t count = ::read(iFd, buffer, sizeof(buffer));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  return text;
}

bool FreshProcess::InFreshProcess(const std::function<std::string()>& iWork, std::string& oResult) {
  int ends[2];
  if (::pipe(ends) != 0) return false;
  // Text still buffered at the fork would be copied into the child and could come out twice.
  std::cout.flush();
  std::cerr.flush();
  pid_t child = ::fork();
  if (child < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return false;
  }
  if (child == 0) {
    ::close(ends[0]);
    bool written = WriteAll(ends[1], iWork());
    ::close(ends[1]);
    ::_exit(written ? 0 : 1);
  }
  ::close(ends[1]);
  // Reading must come before waitpid: a child with more text than the pipe holds would block, and
  // both would wait forever.
  oResult = ReadAll(ends[0]);
  ::close(ends[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace zeqimm
