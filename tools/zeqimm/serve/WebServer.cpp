/*
 * Serves the tool's page and its JSON answers over HTTP with libmicrohttpd. Bind opens the
 * listening socket and must come before Serve, which blocks until Stop is called. For a request,
 * OnRequestLine allocates a Request, OnRequest checks the head, counts the body and hands over to
 * Handle, and OnCompleted frees it. Quick answers leave from the connection thread; slower ones go
 * through Queue, which suspends the connection until a worker has stored the reply and resumed it.
 * _Mutex guards _Stopping and _Waiting, the suspended requests, so that a worker and a stop cannot
 * both answer one request.
 */
#include "serve/WebServer.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <new>
#include <optional>

#include "serve/HttpRequest.h"
#include "serve/ServeApi.h"
#include "serve/WebAssets.h"
#include "serve/WorkQueue.h"

namespace zeqimm {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr const char* kReloadHeader = "X-Zeqimm-Reload";

// Send puts these on each response it builds, errors included. The policy admits scripts and
// styles from this server only, so inline script or style added to the page would not run.
constexpr std::pair<const char*, const char*> kSafetyHeaders[] = {
    {"Content-Security-Policy",
     "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
     "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
    {"X-Content-Type-Options", "nosniff"},
    {"X-Frame-Options", "DENY"},
    {"Referrer-Policy", "no-referrer"},
    {"Cross-Origin-Resource-Policy", "same-origin"},
    {"Cache-Control", "no-store"},
};

WebServer::Reply Json(const ApiResponse& iAnswer) { return {iAnswer.status, kJson, iAnswer.body}; }

WebServer::Reply Error(int iStatus, const std::string& iMessage) {
  return Json(ServeApi::Error(iStatus, iMessage));
}

// A refusal after which the rest of the request is not read.
WebServer::Reply Closing(int iStatus, const std::string& iMessage) {
  WebServer::Reply reply = Error(iStatus, iMessage);
  reply.close = true;
  return reply;
}

// Called by the library once per header field. The value is null for a field without one and is
// kept as an empty string; repeated fields stay separate entries, which the checks on repeated
// headers rely on.
MHD_Result Collect(void* ioRequest, MHD_ValueKind, const char* iName, std::size_t iNameSize,
                   const char* iValue, std::size_t iValueSize) {
  auto* request = static_cast<HttpRequest*>(ioRequest);
  request->headers.emplace_back(
      std::string(iName, iNameSize),
      iValue == nullptr ? std::string() : std::string(iValue, iValueSize));
  return MHD_YES;
}

// At most 18 digits, so the largest accepted value is below 10^18 and std::stoull cannot overflow
// on it.
bool Digits(const std::string& iText) {
  return !iText.empty() && iText.size() <= 18 &&
         std::all_of(iText.begin(), iText.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string Lower(std::string iText) {
  std::transform(iText.begin(), iText.end(), iText.begin(),
                 [](unsigned char iChar) { return static_cast<char>(std::tolower(iChar)); });
  return iText;
}

// -1 marks a character that is no hex digit.
int HexValue(char iChar) {
  if (iChar >= '0' && iChar <= '9') return iChar - '0';
  if (iChar >= 'a' && iChar <= 'f') return iChar - 'a' + 10;
  if (iChar >= 'A' && iChar <= 'F') return iChar - 'A' + 10;
  return -1;
}

// Form decoding ('+' a space, %XX a byte); false for a broken escape or a
// NUL byte, which no name of a model holds.
bool Decoded(const std::string& iText, std::string& oText) {
  oText.clear();
  for (std::size_t i = 0; i < iText.size(); ++i) {
    char c = iText[i];
    if (c == '+') {
      c = ' ';
    } else if (c == '%') {
      // An escape needs two more characters: "%4" ends too early and fails, while "%41" gives 4 *
      // 16 + 1 = 65, the letter A.
      if (i + 2 >= iText.size()) return false;
      int high = HexValue(iText[i + 1]);
      int low = HexValue(iText[i + 2]);
      if (high < 0 || low < 0) return false;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    if (c == '\0') return false;
    oText.push_back(c);
  }
  return true;
}

// Splits first and decodes afterwards, so an escaped & or = (%26, %3D) stays part of its name or
// value. "a=1&&b" gives a with "1" and b with an empty value; the empty piece is skipped. A
// repeated name is kept each time. After false, oParams may hold the pairs read before the broken
// one.
bool QueryParams(const std::string& iQuery, ApiParams& oParams) {
  std::size_t start = 0;
  while (start <= iQuery.size()) {
    std::size_t end = iQuery.find('&', start);
    if (end == std::string::npos) end = iQuery.size();
    std::string piece = iQuery.substr(start, end - start);
    // For the last piece end is the size, so start goes one past it and ends the loop.
    start = end + 1;
    if (piece.empty()) continue;
    std::size_t equals = piece.find('=');
    std::string name, value;
    // Without '=', equals is npos and substr takes the whole piece as the name.
    if (!Decoded(piece.substr(0, equals), name)) return false;
    if (equals != std::string::npos && !Decoded(piece.substr(equals + 1), value)) return false;
    oParams.emplace(std::move(name), std::move(value));
  }
  return true;
}

}  // namespace

// What the server keeps of one request, from its request line to its end.
struct WebServer::Request {
  // Progress goes from started to working to answered. The reply is filled in by a worker or by
  // ResumeAll, and the OnRequest call that follows the resume sends it.
  HttpRequest http;
  std::size_t body = 0;  // bytes of body read
  bool started = false;  // the head was checked
  bool working = false;  // its work is queued or running; the connection is suspended
  bool answered = false;
  bool reload = false;  // a reload was accepted: the server stops once it is answered
  MHD_Connection* connection = nullptr;
  Reply reply;
};

WebServer::WebServer(ServeApi& ioApi) : _Api(ioApi) {}

WebServer::~WebServer() {
  // The queue exists only once Serve has been entered. It stops before the members that its work
  // uses are destroyed.
  if (_pWork) _pWork->Stop();
  if (_Listener >= 0) ::close(_Listener);
}

bool WebServer::IsLoopback(const std::string& iAddress) {
  return iAddress == "localhost" || iAddress == "::1" || iAddress.rfind("127.", 0) == 0;
}

// On a loopback address only loopback names are served, with or without the port: for port 8080,
// "localhost:8080" and "localhost" pass, "example.test:8080" does not. This turns away a page
// whose own host name was made to resolve to this machine, since the browser still sends that name
// as Host.
bool WebServer::HostAllowed(const std::string& iHost) const {
  // Bound to every address, the server cannot know its names.
  if (!IsLoopback(_Address)) return true;
  std::string port = ":" + std::to_string(_Port);
  // An IPv6 address stands in brackets in a Host header, so that its colons are not taken for the
  // port's.
  std::string bound = _Address.find(':') != std::string::npos ? "[" + _Address + "]" : _Address;
  for (const std::string& name :
       {std::string("127.0.0.1"), std::string("localhost"), std::string("[::1]"), bound}) {
    if (iHost == name + port || iHost == name) return true;
  }
  return false;
}

// A page of another site may send requests here (the browser adds these
// headers); none of them is served, whatever it asks.
bool WebServer::SameOrigin(const HttpRequest& iRequest) const {
  // Each of the two headers is judged by a single value, so a repeated one is refused rather than
  // choosing between them.
  if (iRequest.Count("Origin") > 1 || iRequest.Count("Sec-Fetch-Site") > 1) return false;
  std::string site = Lower(iRequest.Header("Sec-Fetch-Site"));
  std::string origin = iRequest.Header("Origin");
  std::string own = "http://" + iRequest.Header("Host");
  if (site == "cross-site") return false;
  if (site == "same-site" && origin != own) return false;
  // Clients that send neither header, such as command line tools, pass here.
  return origin.empty() || origin == own;
}

// Takes the first resolved address that can be bound and listened on. Returns the port, or -1 when
// the name does not resolve or no address works.
int WebServer::Bind(const std::string& iAddress, int iPort) {
  _Address = iAddress;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (::getaddrinfo(iAddress.c_str(), std::to_string(iPort).c_str(), &hints, &found) != 0)
    return -1;
  for (addrinfo* address = found; address != nullptr && _Listener < 0; address = address->ai_next) {
    int listener = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                            address->ai_protocol);
    if (listener < 0) continue;
    // SO_REUSEADDR only: with SO_REUSEPORT a second server on the same port
    // would start silently and share the requests.
    int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    if (::bind(listener, address->ai_addr, address->ai_addrlen) == 0 &&
        ::listen(listener, SOMAXCONN) == 0) {
      _Listener = listener;
    } else {
      ::close(listener);
    }
  }
  ::freeaddrinfo(found);
  if (_Listener < 0) return -1;
  // The port is read back from the socket, because with iPort 0 the system chooses one;
  // HostAllowed compares against this real port.
  sockaddr_storage bound{};
  socklen_t length = sizeof(bound);
  ::getsockname(_Listener, reinterpret_cast<sockaddr*>(&bound), &length);
  _Port = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                      : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  return _Port;
}

// The flag is set under the mutex that Serve waits with, so a stop between its test and its sleep
// is not missed. As it locks, it must not be called from a signal handler.
void WebServer::Stop() {
  {
    std::lock_guard<std::mutex> lock(_Mutex);
    _Stopping = true;
  }
  _Stopped.notify_all();
}

// False when Bind has not succeeded or the daemon does not start; true after an orderly stop.
bool WebServer::Serve() {
  if (_Listener < 0) return false;
  _pWork = std::make_unique<WorkQueue>(ServeLimits::kWorkers, ServeLimits::kQueue);
  // epoll rather than poll: polled, a half-closed connection whose answer
  // is still worked on is closed as soon as it is resumed, its answer lost.
  unsigned int flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME;
  // The port argument is 0 because the daemon is given the socket that Bind opened. The pointer
  // OnRequestLine returns becomes the per-request pointer that OnRequest and OnCompleted receive.
  MHD_Daemon* daemon = MHD_start_daemon(
      flags, 0, nullptr, nullptr, &WebServer::OnRequest, this, MHD_OPTION_LISTEN_SOCKET, _Listener,
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, ServeLimits::kMemory, MHD_OPTION_CONNECTION_LIMIT,
      static_cast<unsigned int>(ServeLimits::kConnections), MHD_OPTION_CONNECTION_TIMEOUT,
      static_cast<unsigned int>(ServeLimits::kIdleSeconds), MHD_OPTION_URI_LOG_CALLBACK,
      &WebServer::OnRequestLine, this, MHD_OPTION_NOTIFY_COMPLETED, &WebServer::OnCompleted, this,
      MHD_OPTION_END);
  if (daemon == nullptr) return false;
  {
    std::unique_lock<std::mutex> lock(_Mutex);
    _Stopped.wait(lock, [this]() { return _Stopping; });
  }
  // No new connection; the listening socket stays ours to close.
  MHD_quiesce_daemon(daemon);
  // The work running is finished, what waits is dropped: every connection
  // that waited for it is resumed with a 503 before the daemon closes it.
  _pWork->Stop();
  // Must come before MHD_stop_daemon, which requires that no connection is still suspended. Queue
  // refuses once _Stopping is set, so _Waiting gains no entry after this.
  ResumeAll();
  MHD_stop_daemon(daemon);
  return true;
}

// Clearing the set under the lock tells a late worker that its request is taken.
void WebServer::ResumeAll() {
  std::lock_guard<std::mutex> lock(_Mutex);
  for (Request* request : _Waiting) {
    request->reply = Closing(503, "the server is stopping");
    request->working = false;
    request->answered = true;
    MHD_resume_connection(request->connection);
  }
  _Waiting.clear();
}

// The target as sent, before the library decodes it: the rules and the
// query's decoding read it so.
void* WebServer::OnRequestLine(void*, const char* iTarget, MHD_Connection* iConnection) {
  // The callback is entered from C code, so no exception may leave it: a failed allocation gives
  // null, and OnRequest then closes the connection.
  auto* request = new (std::nothrow) Request();
  if (request == nullptr) return nullptr;
  request->connection = iConnection;
  try {
    request->http.target = iTarget;
  } catch (...) {
    delete request;
    return nullptr;
  }
  return request;
}

// The one place where a request that reached the library is freed, whether its answer was sent or
// the connection broke.
void WebServer::OnCompleted(void* iServer, MHD_Connection*, void** ioRequest,
                            MHD_RequestTerminationCode) {
  auto* request = static_cast<Request*>(*ioRequest);
  *ioRequest = nullptr;
  if (request == nullptr) return;
  // Asked once its answer has left (or its peer has gone): the stop lets
  // the 202 reach the page.
  if (request->reload) static_cast<WebServer*>(iServer)->_ReloadAsked = true;
  delete request;
}

// The library calls this several times for one request: first with the head only, then for each
// part of the body, then with no data left, and again after a resume. Returning MHD_YES without a
// queued response means there is more to come; MHD_NO closes the connection.
MHD_Result WebServer::OnRequest(void* iServer, MHD_Connection* iConnection, const char*,
                                const char* iMethod, const char* iVersion, const char*,
                                std::size_t* ioDataSize, void** ioRequest) {
  auto& server = *static_cast<WebServer*>(iServer);
  auto* request = static_cast<Request*>(*ioRequest);
  if (request == nullptr) return MHD_NO;
  try {
    if (!request->started) {
      request->started = true;
      request->http.method = iMethod;
      MHD_get_connection_values_n(iConnection, MHD_HEADER_KIND, &Collect, &request->http);
      Reply refusal;
      if (server.Refused(request->http, iVersion, refusal))
        return server.Send(iConnection, refusal);
      return MHD_YES;
    }
    if (*ioDataSize > 0) {
      // Sized or chunked, the body is counted as it comes and never kept.
      request->body += *ioDataSize;
      *ioDataSize = 0;
      // Content-Length was checked with the head, but a chunked body announces no size, so its
      // limit can only be applied to what has arrived.
      if (request->body > ServeLimits::kBody) {
        return server.Send(iConnection, Closing(413, "request too large"));
      }
      return MHD_YES;
    }
    if (request->working) return MHD_YES;
    // Reached after the resume: the stored reply is sent and Handle is not run a second time.
    if (request->answered) return server.Send(iConnection, request->reply);
    Reply reply;
    // False means the request is queued. A worker may fill it in from then on, so it is not
    // touched again in this call.
    if (!server.Handle(*request, iConnection, reply)) return MHD_YES;
    return server.Send(iConnection, reply);
  } catch (...) {
    return MHD_NO;
  }
}

// Checks the head before any of the body is taken. The refusals close the connection, as an unread
// body could otherwise be read as the next request.
bool WebServer::Refused(const HttpRequest& iRequest, const std::string& iVersion,
                        Reply& oReply) const {
  const std::string& target = iRequest.target;
  // The 4 stands for the two spaces and the line end: "GET /api/state HTTP/1.1" counts 3 + 10 + 8
  // + 4 = 25 bytes.
  std::size_t head = iRequest.method.size() + target.size() + iVersion.size() + 4;
  if (head > ServeLimits::kRequestLine) {
    oReply = Closing(414, "request line too long");
    return true;
  }
  if (iRequest.headers.size() > ServeLimits::kHeaderCount) {
    oReply = Closing(431, "too many header fields");
    return true;
  }
  for (const auto& [name, value] : iRequest.headers) {
    // Here the 4 is the colon, a space and the line end. head goes on from the request line, so
    // kHead limits the whole head.
    std::size_t line = name.size() + value.size() + 4;
    head += line;
    if (line > ServeLimits::kHeaderLine || head > ServeLimits::kHead) {
      oReply = Closing(431, "request header fields too large");
      return true;
    }
  }
  // Origin form only: the path as this server names it.
  if (target.empty() || target[0] != '/') {
    oReply = Closing(400, "malformed request target");
    return true;
  }
  int lengths = iRequest.Count("Content-Length");
  int encodings = iRequest.Count("Transfer-Encoding");
  // Two ways to size one body is how requests are smuggled past a proxy.
  if (lengths > 1 || encodings > 1 || (lengths == 1 && encodings == 1)) {
    oReply = Closing(400, "the body's length is given more than once");
    return true;
  }
  if (encodings == 1 && (iVersion != MHD_HTTP_VERSION_1_1 ||
                         Lower(iRequest.Header("Transfer-Encoding")) != "chunked")) {
    oReply = Closing(400, "only the chunked transfer encoding is read");
    return true;
  }
  if (lengths == 1) {
    std::string length = iRequest.Header("Content-Length");
    if (!Digits(length)) {
      oReply = Closing(400, "malformed Content-Length");
      return true;
    }
    if (std::stoull(length) > ServeLimits::kBody) {
      oReply = Closing(413, "request too large");
      return true;
    }
  }
  return false;
}

// True when oReply holds the answer, false when the work is queued and the answer comes later.
// Host is checked before SameOrigin, which builds this server's own origin from it.
bool WebServer::Handle(Request& ioRequest, MHD_Connection* iConnection, Reply& oReply) {
  HttpRequest& http = ioRequest.http;
  std::size_t mark = http.target.find('?');
  // The path stays undecoded and must match exactly: "/%61pp.js" is not "/app.js" and gets a 404.
  // Without a '?', substr takes the whole target.
  http.path = http.target.substr(0, mark);
  if (mark != std::string::npos) http.query = http.target.substr(mark + 1);
  if (http.Count("Host") != 1) {
    oReply = Error(400, "a request needs exactly one Host header");
    return true;
  }
  if (!HostAllowed(http.Header("Host"))) {
    oReply = Error(400, "this server answers to its loopback address only");
    return true;
  }
  if (!SameOrigin(http)) {
    oReply = Error(403, "requests from other sites are refused");
    return true;
  }
  bool get = http.method == "GET" || http.method == "HEAD";
  const std::string& path = http.path;
  if (get && (path == "/" || WebAssets::Find(path) != nullptr)) {
    const WebAsset* asset = WebAssets::Find(path == "/" ? "/index.html" : path);
    if (asset == nullptr) {
      oReply = Error(404, "no such resource");
      return true;
    }
    // The page carries its first view; made once a state, by the work
    // threads (it reads the tree), and then answered at once.
    if (path == "/" || path == "/index.html") {
      std::string type = asset->contentType;
      if (std::optional<std::string> page = _Api.KeptPage()) {
        oReply = {200, type, std::move(*page)};
        return true;
      }
      // type is captured by value because the work runs after Handle has returned. If the queue
      // takes no more, control falls through to the plain page below instead of a 503.
      if (Queue(ioRequest, iConnection, [this, type]() -> Reply {
            return {200, type, _Api.Page()};
          })) {
        return false;
      }
    }
    oReply = {200, asset->contentType,
              std::string(reinterpret_cast<const char*>(asset->data), asset->size)};
    return true;
  }
  if (get && path == "/api/state") {
    oReply = Json(_Api.State());
    return true;
  }
  ApiParams params;
  bool api = get && (path == "/api/tree" || path == "/api/explain" || path == "/api/diff" ||
                     path == "/api/problems");
  bool reload = http.method == "POST" && path == "/api/reload";
  if (!api && !reload) {
    oReply = Error(404, "no such resource");
    return true;
  }
  if (!QueryParams(http.query, params)) {
    oReply = Error(400, "malformed query");
    return true;
  }
  if (path == "/api/problems" && !params.empty()) {
    oReply = Error(400, "no parameters");
    return true;
  }
  // A browser lets a page of another origin send a custom header only after a preflight OPTIONS
  // request allows it, and here OPTIONS gets a 404. The header therefore keeps a plain form or
  // link elsewhere from starting a reload.
  if (reload && (http.Header(kReloadHeader) != "1" || http.Count(kReloadHeader) != 1)) {
    oReply = Error(400, std::string("the header ") + kReloadHeader + ": 1 is missing");
    return true;
  }
  std::function<Reply()> work;
  if (path == "/api/tree") {
    // The parameters are copied into the work, as the local ones are gone when it runs.
    work = [this, params]() { return Json(_Api.Tree(params)); };
  } else if (path == "/api/explain") {
    work = [this, params]() { return Json(_Api.Explain(params)); };
  } else if (path == "/api/diff") {
    work = [this, params]() { return Json(_Api.Diff(params)); };
  } else if (path == "/api/problems") {
    work = [this]() { return Json(_Api.Problems()); };
  } else {
    work = [this]() -> Reply {
      // Without a check set, the problem is empty and the reload is accepted. ReloadFailed is
      // called in both cases, so a success clears the problem of an earlier try.
      std::string problem = _ReloadCheck ? _ReloadCheck() : "";
      _Api.ReloadFailed(problem);
      if (!problem.empty()) {
        return Error(409,
                     "the server cannot start again, it goes on with the state it has: " + problem);
      }
      return Json({202, ServeApi::Dump({{"reloading", true}})});
    };
  }
  if (Queue(ioRequest, iConnection, std::move(work))) return false;
  oReply = Error(503, "the server is busy: try again");
  return true;
}

// The connection is suspended while the work runs, so that the connection
// thread goes on with the others; the work resumes it with its answer.
bool WebServer::Queue(Request& ioRequest, MHD_Connection* iConnection,
                      std::function<Reply()> iWork) {
  Request* request = &ioRequest;
  // Held until the request is in _Waiting: a worker that finishes at once waits for this lock, and
  // so cannot look for the request before it is there.
  std::lock_guard<std::mutex> lock(_Mutex);
  if (_Stopping) return false;
  MHD_suspend_connection(iConnection);
  request->working = true;
  bool queued = _pWork->Push([this, request, work = std::move(iWork)]() {
    Reply reply = work();
    std::lock_guard<std::mutex> done(_Mutex);
    // At a stop, ResumeAll may have answered it already.
    if (_Waiting.erase(request) == 0) return;
    request->reply = std::move(reply);
    // 202 is what the reload work answers when it accepts; OnCompleted reads the mark once the
    // request has ended.
    request->reload = request->reply.status == 202;
    request->working = false;
    request->answered = true;
    MHD_resume_connection(request->connection);
  });
  if (queued) {
    _Waiting.insert(request);
    return true;
  }
  // The work was not taken, so the suspension is undone and the caller answers instead.
  request->working = false;
  MHD_resume_connection(iConnection);
  return false;
}

MHD_Result WebServer::Send(MHD_Connection* iConnection, const Reply& iReply) {
  // The response owns its own copy of the body, which may still be going out after iReply is gone;
  // the callback deletes it with the response.
  auto* body = new (std::nothrow) std::string(iReply.body);
  if (body == nullptr) return MHD_NO;
  MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
      body->size(), body->data(), [](void* iBody) { delete static_cast<std::string*>(iBody); },
      body);
  if (response == nullptr) {
    // Without a response there is no callback to free the copy.
    delete body;
    return MHD_NO;
  }
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, iReply.contentType.c_str());
  for (const auto& [name, value] : kSafetyHeaders) MHD_add_response_header(response, name, value);
  if (iReply.close) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
  MHD_Result queued =
      MHD_queue_response(iConnection, static_cast<unsigned int>(iReply.status), response);
  // Gives up this function's reference only; a queued response lives on until the library has sent
  // it.
  MHD_destroy_response(response);
  return queued;
}

}  // namespace zeqimm
