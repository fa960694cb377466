// WebServer is the HTTP side of `zeqimm serve`: it serves the embedded page
// and routes the JSON API to ServeApi, with the safety rules every answer
// follows: read-only GET endpoints (one POST, the reload, which needs a
// header that a page from elsewhere cannot send), exact paths only, a JSON
// error for every failure, small request limits, a restrictive
// Content-Security-Policy and no-sniff headers, and a Host check that keeps
// pages of other sites (DNS rebinding) from reading it. Owns the HTTP
// server; borrows the API.
#ifndef ZEQIMM_TOOL_WEB_SERVER_H
#define ZEQIMM_TOOL_WEB_SERVER_H

#include <atomic>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace zeqimm {

class ServeApi;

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
  // Safe from any thread, also before Serve has begun to listen: the stop
  // then waits for it, since the server ignores a stop while not running.
  void Stop();
  // True once a reload was asked for (the server then stops).
  bool ReloadAsked() const { return _ReloadAsked.load(); }

  static bool IsLoopback(const std::string& iAddress);

 private:
  void Route();
  bool HostAllowed(const std::string& iHost) const;

  ServeApi& _Api;
  std::unique_ptr<httplib::Server> _pServer;
  std::string _Address;
  int _Port = -1;
  std::atomic<bool> _ReloadAsked{false};
  std::atomic<bool> _Served{false};  // Serve has returned
};

}  // namespace zeqimm

#endif
