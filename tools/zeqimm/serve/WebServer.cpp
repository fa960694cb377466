#include "serve/WebServer.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

#include "serve/ServeApi.h"
#include "serve/WebAssets.h"

namespace zeqimm {

namespace {

constexpr std::size_t kMaxPayload = 1024;
constexpr const char* kJson = "application/json; charset=utf-8";
constexpr const char* kReloadHeader = "X-Zeqimm-Reload";

httplib::Headers SafetyHeaders() {
  return {{"Content-Security-Policy",
           "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
           "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
          {"X-Content-Type-Options", "nosniff"},
          {"X-Frame-Options", "DENY"},
          {"Referrer-Policy", "no-referrer"},
          {"Cross-Origin-Resource-Policy", "same-origin"},
          {"Cache-Control", "no-store"}};
}

void Answer(httplib::Response& oResponse, const ApiResponse& iAnswer) {
  oResponse.status = iAnswer.status;
  oResponse.set_content(iAnswer.body, kJson);
}

}  // namespace

WebServer::WebServer(ServeApi& ioApi) : _Api(ioApi), _pServer(new httplib::Server) { Route(); }

WebServer::~WebServer() = default;

bool WebServer::IsLoopback(const std::string& iAddress) {
  return iAddress == "localhost" || iAddress == "::1" || iAddress.rfind("127.", 0) == 0;
}

bool WebServer::HostAllowed(const std::string& iHost) const {
  // Bound to every address, the server cannot know its names.
  if (!IsLoopback(_Address)) return true;
  std::string port = ":" + std::to_string(_Port);
  for (const std::string& name :
       {std::string("127.0.0.1"), std::string("localhost"), std::string("[::1]"), _Address}) {
    if (iHost == name + port || iHost == name) return true;
  }
  return false;
}

void WebServer::Route() {
  httplib::Server& server = *_pServer;
  // SO_REUSEADDR only: the library's default adds SO_REUSEPORT, with which a
  // second server on the same port starts silently and shares the requests.
  server.set_socket_options([](int iSocket) {
    int yes = 1;
    ::setsockopt(iSocket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    ::fcntl(iSocket, F_SETFD, FD_CLOEXEC);
  });
  server.set_default_headers(SafetyHeaders());
  server.set_payload_max_length(kMaxPayload);
  server.set_read_timeout(5, 0);
  server.set_write_timeout(30, 0);
  server.set_keep_alive_timeout(2);

  server.set_pre_routing_handler(
      [this](const httplib::Request& iRequest, httplib::Response& oResponse) {
        if (HostAllowed(iRequest.get_header_value("Host")))
          return httplib::Server::HandlerResponse::Unhandled;
        Answer(oResponse, ServeApi::Error(400, "this server answers to its loopback address only"));
        return httplib::Server::HandlerResponse::Handled;
      });
  // Every failure, the HTTP library's own included, is a JSON error.
  server.set_error_handler([](const httplib::Request& iRequest, httplib::Response& ioResponse) {
    if (!ioResponse.body.empty()) return;
    // The HTTP library refuses a POST without a length before any route.
    if (ioResponse.status == 400 && iRequest.method == "POST" &&
        !iRequest.has_header("Content-Length")) {
      std::string message = "a POST needs the header Content-Length (0 without a body)";
      if (iRequest.path == "/api/reload") message += std::string(" and ") + kReloadHeader + ": 1";
      return Answer(ioResponse, ServeApi::Error(400, message));
    }
    std::string message = ioResponse.status == 404   ? "no such resource"
                          : ioResponse.status == 405 ? "method not allowed"
                          : ioResponse.status == 413 ? "request too large"
                          : ioResponse.status == 414 ? "request line too long"
                                                     : "bad request";
    Answer(ioResponse, ServeApi::Error(ioResponse.status, message));
  });
  server.set_exception_handler(
      [](const httplib::Request&, httplib::Response& oResponse, std::exception_ptr) {
        Answer(oResponse, ServeApi::Error(500, "internal error"));
      });

  auto asset = [](const std::string& iPath) {
    return [iPath](const httplib::Request&, httplib::Response& oResponse) {
      const WebAsset* found = WebAssets::Find(iPath);
      if (found == nullptr) {
        Answer(oResponse, ServeApi::Error(404, "no such resource"));
        return;
      }
      oResponse.set_content(reinterpret_cast<const char*>(found->data), found->size,
                            found->contentType);
    };
  };
  server.Get("/", asset("/index.html"));
  server.Get("/index.html", asset("/index.html"));
  server.Get("/app.js", asset("/app.js"));
  server.Get("/app.css", asset("/app.css"));

  server.Get("/api/state", [this](const httplib::Request&, httplib::Response& oResponse) {
    Answer(oResponse, _Api.State());
  });
  server.Get("/api/tree", [this](const httplib::Request& iRequest, httplib::Response& oResponse) {
    Answer(oResponse, _Api.Tree(iRequest.params));
  });
  server.Get("/api/explain",
             [this](const httplib::Request& iRequest, httplib::Response& oResponse) {
               Answer(oResponse, _Api.Explain(iRequest.params));
             });
  server.Get("/api/diff", [this](const httplib::Request& iRequest, httplib::Response& oResponse) {
    Answer(oResponse, _Api.Diff(iRequest.params));
  });
  server.Get("/api/problems",
             [this](const httplib::Request& iRequest, httplib::Response& oResponse) {
               if (!iRequest.params.empty())
                 return Answer(oResponse, ServeApi::Error(400, "no parameters"));
               Answer(oResponse, _Api.Problems());
             });
  server.Post(
      "/api/reload", [this](const httplib::Request& iRequest, httplib::Response& oResponse) {
        if (iRequest.get_header_value(kReloadHeader) != "1") {
          return Answer(oResponse, ServeApi::Error(400, std::string("the header ") + kReloadHeader +
                                                            ": 1 is missing"));
        }
        Answer(oResponse, {202, ServeApi::Dump({{"reloading", true}})});
        // The command's watcher stops the server once this answer is on its way.
        _ReloadAsked = true;
      });
}

int WebServer::Bind(const std::string& iAddress, int iPort) {
  _Address = iAddress;
  if (iPort == 0) {
    _Port = _pServer->bind_to_any_port(iAddress);
  } else {
    _Port = _pServer->bind_to_port(iAddress, iPort) ? iPort : -1;
  }
  return _Port;
}

bool WebServer::Serve() {
  bool served = _pServer->listen_after_bind();
  _Served = true;
  return served;
}

void WebServer::Stop() {
  // A signal that comes right after the address is printed may come before
  // the listening loop runs, and a stop then would be lost.
  while (!_pServer->is_running() && !_Served) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  _pServer->stop();
}

}  // namespace zeqimm
