#include "commands/ServeCommand.h"

#include <malloc.h>
#include <netdb.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <thread>
#include <vector>

#include "output/Text.h"
#include "output/ToolError.h"
#include "reading/DeepChain.h"
#include "reading/ModelSource.h"
#include "serve/ChildRun.h"
#include "serve/LibraryGate.h"
#include "serve/ServeApi.h"
#include "serve/WebServer.h"

namespace zeqimm {

namespace {

// Why iAddress:iPort cannot be listened on, found by binding a socket of
// its own to it: the HTTP server does not keep the reason.
std::string WhyNotListening(const std::string& iAddress, int iPort) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  std::string port = std::to_string(iPort);
  if (::getaddrinfo(iAddress.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr) {
    return "not an address or a name of a host";
  }
  std::string reason = "address in use or not of this machine";
  int fd = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
  if (fd >= 0) {
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    if (::bind(fd, found->ai_addr, found->ai_addrlen) != 0) {
      if (errno == EADDRINUSE) reason = "the port is in use";
      if (errno == EADDRNOTAVAIL) reason = "not an address of this machine";
      if (errno == EACCES) reason = "no permission for that port";
    }
    ::close(fd);
  }
  ::freeaddrinfo(found);
  return reason;
}

constexpr int kReloadCheckSeconds = 120;

// The one set used to block, to wait for and to unblock the signals, so that the three places
// cannot drift apart.
sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

// Waits for SIGINT or SIGTERM (blocked in every thread, taken here) or for
// a reload asked through the page, and stops the server then.
class StopWatcher {
 public:
  explicit StopWatcher(WebServer& ioServer) : _Server(ioServer), _Thread([this]() { Watch(); }) {}
  // The join can take up to one wait of Watch, about 100 ms, when neither a signal nor a reload
  // has ended the thread.
  ~StopWatcher() {
    _Done = true;
    _Thread.join();
  }
  int Signal() const { return _Signal.load(); }

 private:
  void Watch() {
    sigset_t signals = StopSignals();
    // 100 ms in nanoseconds: the longest time before _Done and a reload request are looked at
    // again.
    timespec wait{0, 100 * 1000 * 1000};
    while (!_Done) {
      // Gives the signal's number, or -1 when the wait runs out or is interrupted; -1 just leads
      // to the next look at the flags.
      int signal = ::sigtimedwait(&signals, nullptr, &wait);
      // Stored before Stop, so that Run finds the signal once Serve has returned because of it.
      if (signal > 0) _Signal = signal;
      if (signal > 0 || _Server.ReloadAsked()) {
        _Server.Stop();
        return;
      }
    }
  }

  WebServer& _Server;
  std::atomic<bool> _Done{false};
  std::atomic<int> _Signal{0};
  // Declared last: members are initialised in this order, and the thread reads the others as soon
  // as it starts.
  std::thread _Thread;
};

}  // namespace

ServeCommand::ServeCommand(CLI::App& ioTool) {
  _pCommand = ioTool.add_subcommand(
      "serve",
      "Serve a local web page that previews what the search screens get: the tree, why a type "
      "is shown or hidden, and the catalog problems");
  _pCommand->add_option("--model", _ModelPath, ModelSource::kOptionHelp)->type_name("FILE");
  _pCommand->add_option("--port", _Port, "Port to listen on; 0 picks a free one (default: 8080)")
      ->type_name("N")
      ->check(CLI::Range(0, 65535));
  _pCommand
      ->add_option("--catalogs", _CatalogsText,
                   "Directories to compare the model's visibility directories with, as diff "
                   "--catalogs does; the page then marks the differences in the tree")
      ->type_name("DIR[,DIR...]");
  _pCommand
      ->add_option("--bind", _Bind, "Address to listen on (default: 127.0.0.1, this machine only)")
      ->type_name("ADDRESS");
  _pCommand->footer(
      "Examples:\n"
      "  zeqimm serve\n"
      "  zeqimm serve --model repository/model.json --port 0\n"
      "  zeqimm serve --catalogs review/catalogs/common,review/catalogs/supplier");
}

bool ServeCommand::Selected() const { return _pCommand->parsed(); }

int ServeCommand::Run() {
  // The page reads the model again (its reloads, its child processes).
  if (_ModelPath == "-" || (_ModelPath.empty() && ModelSource::DefaultPath() == "-")) {
    return ReportError("serve reads the model more than once: give a file, not -");
  }
  ModelSource model;
  std::string error;
  if (!model.Load(_ModelPath, error)) return ReportError(error);
  DeepChain::WarnIfSlow(model.Model());
  std::vector<std::string> catalogs = SplitList(_CatalogsText);
  for (const std::string& directory : catalogs) {
    std::error_code failure;
    if (!std::filesystem::is_directory(directory, failure)) {
      return ReportError("--catalogs: " + directory + " is not a directory");
    }
  }

  // Stop signals are taken by the watcher only: blocked before any thread
  // of the HTTP server starts, so that every thread inherits the mask.
  sigset_t signals = StopSignals();
  ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  // The library is used by one thread at a time; one allocator arena keeps
  // each API thread from holding its own peak (measured: a failing tree of a
  // large model kept about 120 MB per thread).
  ::mallopt(M_ARENA_MAX, 1);

  LibraryGate gate;
  ServeApi api(model, gate, _ModelPath, catalogs);
  WebServer server(api);
  server.SetReloadCheck([this, &gate]() { return gate.Run([this]() { return ReloadProblem(); }); });
  int port = server.Bind(_Bind, _Port);
  if (port < 0) {
    return ReportError("cannot listen on " + _Bind + ":" + std::to_string(_Port) + " (" +
                       WhyNotListening(_Bind, _Port) + ")");
  }
  if (!WebServer::IsLoopback(_Bind)) {
    std::cerr << "zeqimm: warning: listening on " << _Bind
              << ": the page is reachable from other machines\n";
  }
  std::string host = _Bind.find(':') != std::string::npos ? "[" + _Bind + "]" : _Bind;
  std::cout << "Serving " << (_ModelPath.empty() ? "the sample" : model.Path()) << " on http://"
            << host << ":" << port << "/ (Ctrl-C stops)" << std::endl;

  bool served = false;
  int signal = 0;
  {
    StopWatcher watcher(server);
    served = server.Serve();
    signal = watcher.Signal();
  }
  if (server.ReloadAsked()) return Restart(port);
  if (!served && signal == 0) return ReportError("the server stopped unexpectedly");
  std::cout << "Stopped." << std::endl;
  return kExitOk;
}

std::string ServeCommand::ReloadProblem() const {
  for (const std::string& directory : SplitList(_CatalogsText)) {
    std::error_code failure;
    if (!std::filesystem::is_directory(directory, failure)) {
      return "--catalogs: " + directory + " is not a directory";
    }
  }
  // The model is read in a child, as the new state would read it: a file
  // that no longer loads (or crashes its reader) leaves this state serving.
  std::vector<std::string> arguments{"check-catalogs", "--json"};
  if (!_ModelPath.empty()) arguments.insert(arguments.end(), {"--model", _ModelPath});
  ChildResult result = ChildRun::Self(arguments, kReloadCheckSeconds);
  if (!result.ran) return "the model could not be read: " + result.problem;
  if (result.exitStatus <= 1) return "";
  std::string text = result.err.substr(0, 2000);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text.empty()
             ? "the model could not be read (exit status " + std::to_string(result.exitStatus) + ")"
             : text;
}

// Takes the bound port, not _Port: a server started with --port 0 would otherwise come back on
// another port and the open page would lose it.
int ServeCommand::Restart(int iPort) const {
  std::cout << "Reloading: starting again with a fresh state." << std::endl;
  std::vector<std::string> arguments{ChildRun::ProgramPath(), "serve",  "--port",
                                     std::to_string(iPort),   "--bind", _Bind};
  if (!_ModelPath.empty()) arguments.insert(arguments.end(), {"--model", _ModelPath});
  if (!_CatalogsText.empty()) arguments.push_back("--catalogs=" + _CatalogsText);
  // These pointers go into the strings of arguments, which must therefore stay unchanged until
  // execv; the null pointer marks the end of the list.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // A blocked mask and an ignored SIGPIPE both survive execv, so they are undone for the new
  // program to start with the usual handling.
  sigset_t signals = StopSignals();
  ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  ::execv(argv[0], argv.data());
  return ReportError(std::string("cannot start again: ") + std::strerror(errno));
}

}  // namespace zeqimm
