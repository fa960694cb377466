// WebServer is the HTTP side of `zeqimm serve`: it serves the embedded page
// and routes the JSON API to ServeApi, with the safety rules every answer
// follows: read-only GET endpoints (one POST, the reload, which needs a
// header that a page from elsewhere cannot send), exact paths only, a JSON
// error for every failure, a Host check that keeps pages of other sites
// (DNS rebinding) from reading it, cross-site requests refused, and a
// restrictive Content-Security-Policy and no-sniff headers.
//
// The HTTP itself is libmicrohttpd's, on one thread of its own that polls
// every connection, so that slow or idle senders hold no worker; it bounds
// each connection's memory (request line and headers), the connections and
// their idle time. The rules of this server are checked on each request as
// the library hands it over: the sizes of the request line and the headers,
// one Host, one way to size a body, the body counted as it comes (sized or
// chunked) and refused past its limit. The API work goes to a bounded
// WorkQueue while its connection is suspended; the page's files and
// /api/state are answered by the connection thread at once. Owns its
// listening socket, the daemon and the work threads; borrows the API.
#ifndef ZEQIMM_TOOL_WEB_SERVER_H
#define ZEQIMM_TOOL_WEB_SERVER_H

#include <microhttpd.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace zeqimm {

class ServeApi;
class WorkQueue;
struct HttpRequest;

struct ServeLimits {
  static constexpr int kConnections = 512;           // more are closed at once
  static constexpr int kIdleSeconds = 5;             // no byte read or written: closed
  static constexpr std::size_t kMemory = 32768;      // the library's buffer of one connection
  static constexpr std::size_t kRequestLine = 8192;  // 414 above
  static constexpr std::size_t kHeaderLine = 8192;   // 431 above
  static constexpr std::size_t kHeaderCount = 100;   // 431 above
  static constexpr std::size_t kHead = 16384;        // request line and headers: 431
  static constexpr std::size_t kBody = 1024;         // 413 above, sized or chunked
  static constexpr std::size_t kWorkers = 4;         // threads of the API work
  static constexpr std::size_t kQueue = 64;          // API requests waiting for one: 503 above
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
  // True once a reload was asked for, its check passed and its answer left
  // (the server is then to stop).
  bool ReloadAsked() const { return _ReloadAsked.load(); }
  // Run on a reload before the server stops: "" when the new state can
  // start, otherwise why not (the server then goes on serving).
  void SetReloadCheck(std::function<std::string()> iCheck) { _ReloadCheck = std::move(iCheck); }

  static bool IsLoopback(const std::string& iAddress);

  struct Request;
  struct Reply {
    int status = 200;
    std::string contentType;
    std::string body;
    bool close = false;  // the connection closes after it
  };

  // The library's callbacks (C linkage in all but name).
  static void* OnRequestLine(void* iServer, const char* iTarget, MHD_Connection* iConnection);
  static MHD_Result OnRequest(void* iServer, MHD_Connection* iConnection, const char* iUrl,
                              const char* iMethod, const char* iVersion, const char* iData,
                              std::size_t* ioDataSize, void** ioRequest);
  static void OnCompleted(void* iServer, MHD_Connection* iConnection, void** ioRequest,
                          MHD_RequestTerminationCode iCode);

 private:
  bool HostAllowed(const std::string& iHost) const;
  bool SameOrigin(const HttpRequest& iRequest) const;
  // The reply to a request whose head broke a rule (before its body).
  bool Refused(const HttpRequest& iRequest, const std::string& iVersion, Reply& oReply) const;
  // The reply, or false when it is queued as work (the connection waits).
  bool Handle(Request& ioRequest, MHD_Connection* iConnection, Reply& oReply);
  bool Queue(Request& ioRequest, MHD_Connection* iConnection, std::function<Reply()> iWork);
  MHD_Result Send(MHD_Connection* iConnection, const Reply& iReply);
  void ResumeAll();

  ServeApi& _Api;
  std::unique_ptr<WorkQueue> _pWork;
  std::function<std::string()> _ReloadCheck;
  std::string _Address;
  int _Port = -1;
  int _Listener = -1;
  std::mutex _Mutex;
  std::condition_variable _Stopped;
  bool _Stopping = false;
  // Suspended while their work runs; resumed by it, or at the stop.
  std::set<Request*> _Waiting;
  std::atomic<bool> _ReloadAsked{false};
};

}  // namespace zeqimm

#endif
