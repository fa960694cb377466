/*
 * Starts this program again with posix_spawn, its standard output and error going into two pipes,
 * and reads both until they close or time runs out. The order matters: the parent closes its write
 * ends after the spawn, drains the pipes, kills the child if it is late, and reaps it in either
 * case before the result is filled in.
 */
#include "serve/ChildRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace zeqimm {

namespace {

struct Pipe {
  int ends[2] = {-1, -1};
  // Close-on-exec keeps the pipe ends out of the child; the dup2 copies at 1 and 2 lose the flag
  // and stay open.
  bool Open() { return ::pipe2(ends, O_CLOEXEC) == 0; }
  // May be called twice for one end: the -1 marks it closed, so the destructor does not close a
  // descriptor number that has been reused.
  void Close(int iEnd) {
    if (ends[iEnd] >= 0) ::close(ends[iEnd]);
    ends[iEnd] = -1;
  }
  ~Pipe() {
    Close(0);
    Close(1);
  }
};

// Reads both pipes until both close or the deadline passes; false on
// timeout.
bool Drain(Pipe& ioOut, Pipe& ioErr, ChildResult& oResult,
           std::chrono::steady_clock::time_point iDeadline) {
  char buffer[65536];
  while (ioOut.ends[0] >= 0 || ioErr.ends[0] >= 0) {
    // poll skips a negative descriptor, so a pipe already closed needs no special case.
    pollfd fds[2] = {{ioOut.ends[0], POLLIN, 0}, {ioErr.ends[0], POLLIN, 0}};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        iDeadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // When the time runs out poll returns 0, nothing is read, and the next round finds no time
    // left.
    int ready = ::poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return false;
    Pipe* pipes[2] = {&ioOut, &ioErr};
    std::string* sinks[2] = {&oResult.out, &oResult.err};
    for (int i = 0; i < 2; ++i) {
      // Tests for any event, since a hang-up may come without POLLIN; read then returns 0 and the
      // pipe is closed.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t count = ::read(fds[i].fd, buffer, sizeof(buffer));
      if (count > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        pipes[i]->Close(0);
      }
    }
  }
  return true;
}

}  // namespace

std::string ChildRun::ProgramPath() {
  char path[4096];
  // readlink writes no terminating zero; the length it returns bounds the string.
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return "";
  return std::string(path, static_cast<std::size_t>(length));
}

ChildResult ChildRun::Self(const std::vector<std::string>& iArguments, int iTimeoutSeconds) {
  ChildResult result;
  std::string program = ProgramPath();
  Pipe out, err;
  if (program.empty() || !out.Open() || !err.Open()) {
    result.problem = "cannot prepare a child process";
    return result;
  }
  std::vector<std::string> arguments{program};
  arguments.insert(arguments.end(), iArguments.begin(), iArguments.end());
  std::vector<char*> argv;
  // argv points into the strings of arguments, which must not change before the spawn.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out.ends[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err.ends[1], 2);
  posix_spawnattr_init(&attributes);
  // The server blocks its stop signals in every thread; the child starts
  // with none blocked and default actions.
  sigset_t none, stops;
  sigemptyset(&none);
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &stops);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t child = -1;
  int spawned = ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // Without this the parent would hold the write ends itself and Drain would not see the end of
  // the output.
  out.Close(1);
  err.Close(1);
  if (spawned != 0) {
    result.problem = std::string("cannot start a child process: ") + std::strerror(spawned);
    return result;
  }

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(iTimeoutSeconds);
  bool inTime = Drain(out, err, result, deadline);
  // Must come before waitpid, which has no time limit of its own.
  if (!inTime) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!inTime) {
    result.problem = "the child process took longer than " + std::to_string(iTimeoutSeconds) + " s";
    return result;
  }
  if (!WIFEXITED(status)) {
    result.problem = "the child process ended abnormally";
    return result;
  }
  result.ran = true;
  result.exitStatus = WEXITSTATUS(status);
  return result;
}

}  // namespace zeqimm
