// WebServer is the HTTP side of `zeqimm serve`: it serves the embedded page
// and routes the JSON API to ServeApi, with the safety rules every answer
// follows: read-only GET endpoints (one POST, the reload, which needs a
// header that a page from elsewhere cannot send), exact paths only, a JSON
// error for every failure, a Host check that keeps pages of other sites
// (DNS rebinding) from reading it, cross-site requests refused, and a
// restrictive Content-Security-Policy and no-sniff headers.
//
// One thread runs every connection (poll), so that slow or idle senders hold
// no worker: each connection's bytes are bounded as they arrive
// (HttpParser), each request has a deadline, and the API work goes to a
// bounded WorkQueue; the page's files and /api/state are answered by the
// connection thread at once. Owns its sockets and threads; borrows the API.
#ifndef ZEQIMM_TOOL_WEB_SERVER_H
#define ZEQIMM_TOOL_WEB_SERVER_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zeqimm {

class ServeApi;
class WorkQueue;
struct HttpRequest;

struct ServeLimits {
  static constexpr int kConnections = 512;       // more are answered 503 and closed
  static constexpr int kRequestSeconds = 10;     // first byte to last of one request: 408
  static constexpr int kIdleSeconds = 5;         // a kept-alive connection that sends nothing
  static constexpr int kWriteSeconds = 10;       // an answer that makes no progress
  static constexpr std::size_t kWorkers = 4;     // threads of the API work
  static constexpr std::size_t kQueue = 64;      // API requests waiting for one: 503 above
  static constexpr std::size_t kBuffer = 65536;  // bytes read ahead on one connection
};

class WebServer {
 public:
  explicit WebServer(ServeApi& ioApi);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Binds iAddress:iPort (0: a free port); the port bound, or -1.
  int Bind(const std::string& iAddress, int iPort);
  // Serves until Stop; false when it could not serve.
  bool Serve();
  // Safe from any thread, also before Serve has begun.
  void Stop();
  // True once a reload was asked for and its check passed (the server then
  // stops).
  bool ReloadAsked() const { return _ReloadAsked.load(); }
  // Run on a reload before the server stops: "" when the new state can
  // start, otherwise why not (the server then goes on serving).
  void SetReloadCheck(std::function<std::string()> iCheck) { _ReloadCheck = std::move(iCheck); }

  static bool IsLoopback(const std::string& iAddress);

  struct Connection;
  struct Reply {
    int status = 200;
    std::string contentType;
    std::string body;
  };

 private:
  using Clock = std::chrono::steady_clock;

  bool HostAllowed(const std::string& iHost) const;
  bool SameOrigin(const HttpRequest& iRequest) const;
  void Handle(Connection& ioConnection, HttpRequest& ioRequest);
  bool Queue(Connection& ioConnection, std::function<Reply()> iWork);
  void Accept();
  void Read(Connection& ioConnection);
  void Advance(Connection& ioConnection);
  void Deliver(Connection& ioConnection, const Reply& iReply);
  void Flush(Connection& ioConnection);
  void Close(Connection& ioConnection);
  void TakeDone();
  void Expire(Connection& ioConnection, Clock::time_point iNow);

  ServeApi& _Api;
  std::unique_ptr<WorkQueue> _pWork;
  std::function<std::string()> _ReloadCheck;
  std::string _Address;
  int _Port = -1;
  int _Listener = -1;
  int _Wake = -1;  // eventfd: work done, or stop
  std::uint64_t _NextId = 1;
  std::map<std::uint64_t, std::unique_ptr<Connection>> _Connections;
  std::mutex _DoneMutex;
  std::vector<std::pair<std::uint64_t, Reply>> _Done;
  std::atomic<bool> _Stopping{false};
  std::atomic<bool> _ReloadAsked{false};
};

}  // namespace zeqimm

#endif
