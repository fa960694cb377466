#include "serve/WebServer.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "serve/HttpParser.h"
#include "serve/ServeApi.h"
#include "serve/WebAssets.h"
#include "serve/WorkQueue.h"

namespace zeqimm {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr const char* kReloadHeader = "X-Zeqimm-Reload";
// What a closing connection reads and drops after its answer, so that the
// answer is not lost to a reset while the peer still sends.
constexpr std::size_t kDrainBytes = 65536;
constexpr int kDrainMilliseconds = 1000;
constexpr int kStopMilliseconds = 2000;

constexpr const char* kSafetyHeaders =
    "Content-Security-Policy: default-src 'none'; script-src 'self'; style-src 'self'; "
    "img-src 'self'; connect-src 'self'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'\r\n"
    "X-Content-Type-Options: nosniff\r\n"
    "X-Frame-Options: DENY\r\n"
    "Referrer-Policy: no-referrer\r\n"
    "Cross-Origin-Resource-Policy: same-origin\r\n"
    "Cache-Control: no-store\r\n";

const char* Reason(int iStatus) {
  switch (iStatus) {
    case 200:
      return "OK";
    case 202:
      return "Accepted";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 413:
      return "Content Too Large";
    case 414:
      return "URI Too Long";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Error";
  }
}

WebServer::Reply Json(const ApiResponse& iAnswer) { return {iAnswer.status, kJson, iAnswer.body}; }

WebServer::Reply Error(int iStatus, const std::string& iMessage) {
  return Json(ServeApi::Error(iStatus, iMessage));
}

std::string ResponseText(const WebServer::Reply& iReply, bool iHead, bool iClose) {
  std::string text = "HTTP/1.1 " + std::to_string(iReply.status) + " " + Reason(iReply.status) +
                     "\r\nContent-Type: " + iReply.contentType +
                     "\r\nContent-Length: " + std::to_string(iReply.body.size()) + "\r\n" +
                     kSafetyHeaders;
  if (iClose) text += "Connection: close\r\n";
  text += "\r\n";
  if (!iHead) text += iReply.body;
  return text;
}

std::string Lower(std::string iText) {
  std::transform(iText.begin(), iText.end(), iText.begin(),
                 [](unsigned char iChar) { return static_cast<char>(std::tolower(iChar)); });
  return iText;
}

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

bool QueryParams(const std::string& iQuery, ApiParams& oParams) {
  std::size_t start = 0;
  while (start <= iQuery.size()) {
    std::size_t end = iQuery.find('&', start);
    if (end == std::string::npos) end = iQuery.size();
    std::string piece = iQuery.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) continue;
    std::size_t equals = piece.find('=');
    std::string name, value;
    if (!Decoded(piece.substr(0, equals), name)) return false;
    if (equals != std::string::npos && !Decoded(piece.substr(equals + 1), value)) return false;
    oParams.emplace(std::move(name), std::move(value));
  }
  return true;
}

}  // namespace

struct WebServer::Connection {
  std::uint64_t id = 0;
  int socket = -1;
  std::string in;
  HttpParser parser;
  std::string out;
  std::size_t written = 0;
  bool busy = false;        // its request is with the API work
  bool head = false;        // the request being answered is a HEAD
  bool closeAfter = false;  // closes once its answer is out
  bool peerClosed = false;  // the peer sends no more
  bool draining = false;    // answer sent, reading what the peer still sends
  bool closed = false;
  std::size_t drained = 0;
  Clock::time_point requestStart{};  // first byte of the request being read
  Clock::time_point lastActivity{};  // for idle, write and drain limits
};

WebServer::WebServer(ServeApi& ioApi)
    : _Api(ioApi), _Wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WebServer::~WebServer() {
  for (auto& [id, connection] : _Connections) {
    if (connection->socket >= 0) ::close(connection->socket);
  }
  if (_pWork) _pWork->Stop();
  if (_Listener >= 0) ::close(_Listener);
  if (_Wake >= 0) ::close(_Wake);
}

bool WebServer::IsLoopback(const std::string& iAddress) {
  return iAddress == "localhost" || iAddress == "::1" || iAddress.rfind("127.", 0) == 0;
}

bool WebServer::HostAllowed(const std::string& iHost) const {
  // Bound to every address, the server cannot know its names.
  if (!IsLoopback(_Address)) return true;
  std::string port = ":" + std::to_string(_Port);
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
  if (iRequest.Count("Origin") > 1 || iRequest.Count("Sec-Fetch-Site") > 1) return false;
  std::string site = Lower(iRequest.Header("Sec-Fetch-Site"));
  std::string origin = iRequest.Header("Origin");
  std::string own = "http://" + iRequest.Header("Host");
  if (site == "cross-site") return false;
  if (site == "same-site" && origin != own) return false;
  return origin.empty() || origin == own;
}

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
  sockaddr_storage bound{};
  socklen_t length = sizeof(bound);
  ::getsockname(_Listener, reinterpret_cast<sockaddr*>(&bound), &length);
  _Port = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                      : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  return _Port;
}

void WebServer::Stop() {
  _Stopping = true;
  std::uint64_t one = 1;
  ssize_t unused = ::write(_Wake, &one, sizeof(one));
  (void)unused;
}

bool WebServer::Serve() {
  if (_Listener < 0 || _Wake < 0) return false;
  _pWork = std::make_unique<WorkQueue>(ServeLimits::kWorkers, ServeLimits::kQueue);
  Clock::time_point stopBy{};
  std::vector<pollfd> fds;
  std::vector<Connection*> polled;
  for (;;) {
    Clock::time_point now = Clock::now();
    if (_Stopping) {
      TakeDone();
      // Answers on their way (the reload's 202) get a moment to leave.
      if (stopBy == Clock::time_point{})
        stopBy = now + std::chrono::milliseconds(kStopMilliseconds);
      bool sending = std::any_of(_Connections.begin(), _Connections.end(),
                                 [](const auto& iEntry) { return !iEntry.second->out.empty(); });
      if (!sending || now >= stopBy) break;
    }
    fds.clear();
    polled.clear();
    fds.push_back({_Wake, POLLIN, 0});
    bool accepting =
        !_Stopping && static_cast<int>(_Connections.size()) < ServeLimits::kConnections;
    fds.push_back({_Listener, static_cast<short>(accepting ? POLLIN : 0), 0});
    for (auto& [id, connection] : _Connections) {
      short events = 0;
      if (!connection->out.empty()) events |= POLLOUT;
      bool reading = connection->draining ||
                     (!connection->busy && connection->out.empty() && !connection->peerClosed &&
                      connection->in.size() < ServeLimits::kBuffer);
      if (reading) events |= POLLIN;
      // A hung-up peer whose answer is still being worked on is left out:
      // poll would report its hang-up on every turn.
      bool waiting = connection->peerClosed && events == 0;
      fds.push_back({waiting ? -1 : connection->socket, events, 0});
      polled.push_back(connection.get());
    }
    int ready = ::poll(fds.data(), fds.size(), 250);
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0) {
      if (fds[0].revents != 0) TakeDone();
      if (fds[1].revents != 0) Accept();
      for (std::size_t i = 0; i < polled.size(); ++i) {
        Connection& connection = *polled[i];
        short revents = fds[i + 2].revents;
        if (connection.closed || revents == 0) continue;
        if ((revents & POLLOUT) != 0) Flush(connection);
        if (!connection.closed && (revents & (POLLIN | POLLHUP | POLLERR)) != 0) Read(connection);
      }
    }
    now = Clock::now();
    for (auto& [id, connection] : _Connections) {
      if (!connection->closed) Expire(*connection, now);
    }
    for (auto entry = _Connections.begin(); entry != _Connections.end();) {
      entry = entry->second->closed ? _Connections.erase(entry) : std::next(entry);
    }
  }
  _pWork->Stop();
  for (auto& [id, connection] : _Connections) Close(*connection);
  _Connections.clear();
  return true;
}

void WebServer::Accept() {
  for (;;) {
    int socket = ::accept4(_Listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (socket < 0) return;
    if (static_cast<int>(_Connections.size()) >= ServeLimits::kConnections) {
      std::string busy = ResponseText(Error(503, "too many connections: try again"), false, true);
      ssize_t unused = ::send(socket, busy.data(), busy.size(), MSG_NOSIGNAL);
      (void)unused;
      ::close(socket);
      continue;
    }
    auto connection = std::make_unique<Connection>();
    connection->id = _NextId++;
    connection->socket = socket;
    connection->lastActivity = Clock::now();
    _Connections.emplace(connection->id, std::move(connection));
  }
}

void WebServer::Close(Connection& ioConnection) {
  if (ioConnection.socket >= 0) ::close(ioConnection.socket);
  ioConnection.socket = -1;
  ioConnection.closed = true;
}

void WebServer::Read(Connection& ioConnection) {
  char buffer[16384];
  if (ioConnection.draining) {
    ssize_t count = ::recv(ioConnection.socket, buffer, sizeof(buffer), 0);
    if (count < 0 && (errno == EAGAIN || errno == EINTR)) return;
    ioConnection.drained += count > 0 ? static_cast<std::size_t>(count) : 0;
    if (count <= 0 || ioConnection.drained > kDrainBytes) Close(ioConnection);
    return;
  }
  std::size_t room = ServeLimits::kBuffer - std::min(ServeLimits::kBuffer, ioConnection.in.size());
  if (room == 0) return;
  ssize_t count = ::recv(ioConnection.socket, buffer, std::min(room, sizeof(buffer)), 0);
  if (count < 0) {
    if (errno == EAGAIN || errno == EINTR) return;
    Close(ioConnection);
    return;
  }
  if (count == 0) {
    ioConnection.peerClosed = true;
  } else {
    if (ioConnection.in.empty() && ioConnection.parser.Idle()) {
      ioConnection.requestStart = Clock::now();
    }
    ioConnection.in.append(buffer, static_cast<std::size_t>(count));
  }
  Advance(ioConnection);
}

// Reads the requests of a connection one after the other: the next is read
// once the answer to the one before has left (pipelining, in order).
void WebServer::Advance(Connection& ioConnection) {
  while (!ioConnection.closed && !ioConnection.busy && ioConnection.out.empty() &&
         !ioConnection.draining) {
    if (ioConnection.in.empty() && ioConnection.parser.Idle()) {
      // A half-closed connection has had every answer it asked for.
      if (ioConnection.peerClosed) Close(ioConnection);
      return;
    }
    if (ioConnection.requestStart == Clock::time_point{}) ioConnection.requestStart = Clock::now();
    HttpParser::Result result = ioConnection.parser.Feed(ioConnection.in);
    if (result == HttpParser::Result::kMore) {
      // Part of a request, and nothing more will come.
      if (ioConnection.peerClosed) Close(ioConnection);
      return;
    }
    if (result == HttpParser::Result::kFailed) {
      ioConnection.closeAfter = true;
      ioConnection.head = false;
      Deliver(ioConnection, Error(ioConnection.parser.Status(), ioConnection.parser.Message()));
      return;
    }
    HttpRequest request = std::move(ioConnection.parser.Request());
    ioConnection.parser.Reset();
    ioConnection.requestStart = ioConnection.in.empty() ? Clock::time_point{} : Clock::now();
    if (!request.keepAlive) ioConnection.closeAfter = true;
    Handle(ioConnection, request);
  }
}

void WebServer::Handle(Connection& ioConnection, HttpRequest& ioRequest) {
  ioConnection.head = ioRequest.method == "HEAD";
  if (ioRequest.Count("Host") != 1) {
    return Deliver(ioConnection, Error(400, "a request needs exactly one Host header"));
  }
  if (!HostAllowed(ioRequest.Header("Host"))) {
    return Deliver(ioConnection, Error(400, "this server answers to its loopback address only"));
  }
  if (!SameOrigin(ioRequest)) {
    return Deliver(ioConnection, Error(403, "requests from other sites are refused"));
  }
  bool get = ioRequest.method == "GET" || ioRequest.method == "HEAD";
  const std::string& path = ioRequest.path;
  if (get && (path == "/" || WebAssets::Find(path) != nullptr)) {
    const WebAsset* asset = WebAssets::Find(path == "/" ? "/index.html" : path);
    if (asset == nullptr) return Deliver(ioConnection, Error(404, "no such resource"));
    return Deliver(ioConnection,
                   {200, asset->contentType,
                    std::string(reinterpret_cast<const char*>(asset->data), asset->size)});
  }
  if (get && path == "/api/state") return Deliver(ioConnection, Json(_Api.State()));

  ApiParams params;
  bool api = get && (path == "/api/tree" || path == "/api/explain" || path == "/api/diff" ||
                     path == "/api/problems");
  bool reload = ioRequest.method == "POST" && path == "/api/reload";
  if (!api && !reload) return Deliver(ioConnection, Error(404, "no such resource"));
  if (!QueryParams(ioRequest.query, params)) {
    return Deliver(ioConnection, Error(400, "malformed query"));
  }
  if (path == "/api/tree") {
    Queue(ioConnection, [this, params]() { return Json(_Api.Tree(params)); });
  } else if (path == "/api/explain") {
    Queue(ioConnection, [this, params]() { return Json(_Api.Explain(params)); });
  } else if (path == "/api/diff") {
    Queue(ioConnection, [this, params]() { return Json(_Api.Diff(params)); });
  } else if (path == "/api/problems") {
    if (!params.empty()) return Deliver(ioConnection, Error(400, "no parameters"));
    Queue(ioConnection, [this]() { return Json(_Api.Problems()); });
  } else {
    if (ioRequest.Header(kReloadHeader) != "1" || ioRequest.Count(kReloadHeader) != 1) {
      return Deliver(ioConnection,
                     Error(400, std::string("the header ") + kReloadHeader + ": 1 is missing"));
    }
    Queue(ioConnection, [this]() -> Reply {
      std::string problem = _ReloadCheck ? _ReloadCheck() : "";
      _Api.ReloadFailed(problem);
      if (!problem.empty()) {
        return Error(409,
                     "the server cannot start again, it goes on with the state it has: " + problem);
      }
      return Json({202, ServeApi::Dump({{"reloading", true}})});
    });
  }
}

// The work goes to the API threads; its answer comes back through TakeDone.
bool WebServer::Queue(Connection& ioConnection, std::function<Reply()> iWork) {
  std::uint64_t id = ioConnection.id;
  bool queued = _pWork->Push([this, id, work = std::move(iWork)]() {
    Reply reply = work();
    bool reloading = reply.status == 202;
    {
      std::lock_guard<std::mutex> lock(_DoneMutex);
      _Done.emplace_back(id, std::move(reply));
    }
    // Asked after the answer is queued: the stop lets it leave first.
    if (reloading) _ReloadAsked = true;
    std::uint64_t one = 1;
    ssize_t unused = ::write(_Wake, &one, sizeof(one));
    (void)unused;
  });
  if (!queued) {
    Deliver(ioConnection, Error(503, "the server is busy: try again"));
    return false;
  }
  ioConnection.busy = true;
  return true;
}

void WebServer::TakeDone() {
  std::uint64_t count = 0;
  ssize_t unused = ::read(_Wake, &count, sizeof(count));
  (void)unused;
  std::vector<std::pair<std::uint64_t, Reply>> done;
  {
    std::lock_guard<std::mutex> lock(_DoneMutex);
    done.swap(_Done);
  }
  for (auto& [id, reply] : done) {
    auto found = _Connections.find(id);
    // The peer may have gone meanwhile.
    if (found == _Connections.end() || found->second->closed) continue;
    found->second->busy = false;
    Deliver(*found->second, reply);
  }
}

void WebServer::Deliver(Connection& ioConnection, const Reply& iReply) {
  ioConnection.busy = false;
  ioConnection.out = ResponseText(iReply, ioConnection.head, ioConnection.closeAfter);
  ioConnection.written = 0;
  ioConnection.lastActivity = Clock::now();
  Flush(ioConnection);
}

void WebServer::Flush(Connection& ioConnection) {
  while (ioConnection.written < ioConnection.out.size()) {
    ssize_t count = ::send(ioConnection.socket, ioConnection.out.data() + ioConnection.written,
                           ioConnection.out.size() - ioConnection.written, MSG_NOSIGNAL);
    if (count < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (count <= 0) {
      Close(ioConnection);
      return;
    }
    ioConnection.written += static_cast<std::size_t>(count);
    ioConnection.lastActivity = Clock::now();
  }
  ioConnection.out.clear();
  ioConnection.out.shrink_to_fit();
  ioConnection.written = 0;
  // A request read ahead (pipelined) has its own time from now on.
  ioConnection.requestStart = ioConnection.in.empty() ? Clock::time_point{} : Clock::now();
  if (ioConnection.closeAfter) {
    if (ioConnection.peerClosed) {
      Close(ioConnection);
      return;
    }
    ::shutdown(ioConnection.socket, SHUT_WR);
    ioConnection.draining = true;
    ioConnection.in.clear();
    return;
  }
  Advance(ioConnection);
}

void WebServer::Expire(Connection& ioConnection, Clock::time_point iNow) {
  auto since = [&](Clock::time_point iThen) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(iNow - iThen).count();
  };
  if (ioConnection.draining) {
    if (since(ioConnection.lastActivity) > kDrainMilliseconds) Close(ioConnection);
    return;
  }
  if (!ioConnection.out.empty()) {
    if (since(ioConnection.lastActivity) > ServeLimits::kWriteSeconds * 1000) Close(ioConnection);
    return;
  }
  if (ioConnection.busy) return;
  bool reading = !ioConnection.in.empty() || !ioConnection.parser.Idle();
  if (reading && since(ioConnection.requestStart) > ServeLimits::kRequestSeconds * 1000) {
    // However slowly it came, a request has this long to arrive whole.
    ioConnection.closeAfter = true;
    ioConnection.head = false;
    Deliver(ioConnection, Error(408, "the request took too long to arrive"));
    return;
  }
  if (!reading && since(ioConnection.lastActivity) > ServeLimits::kIdleSeconds * 1000) {
    Close(ioConnection);
  }
}

}  // namespace zeqimm
