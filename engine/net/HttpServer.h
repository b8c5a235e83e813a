// An HTTP(S) server for JSON services: routes by method and path pattern, bounded bodies, TLS.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct HttpRequest {
  std::string method;
  std::string path;
  std::string body;
  std::string remoteAddr;  // the peer's address (no port): the socket's, or a trusted proxy's word
  std::vector<std::string> params;  // the pattern's captured groups, in order
  std::string Header(const std::string& name) const;
  std::vector<std::pair<std::string, std::string>> headers;
};

struct HttpResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  int retryAfterS = 0;  // > 0: a Retry-After header
};

class HttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;

  struct Options {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: the system picks one (see Port())
    std::string certFile;  // both set: HTTPS; both empty: plain HTTP, on loopback only
    std::string keyFile;
    size_t maxBodyBytes = 16 * 1024;
    int threads = 32;  // long polls hold a thread each
    int readTimeoutS = 10;
    // Reverse proxies in front of this server (exact addresses): a request from one of them is
    // taken to come from the last address its X-Forwarded-For names, the one the proxy added.
    // Anyone else's header is ignored, so a client cannot choose the address it counts under.
    std::vector<std::string> trustedProxies;
  };

  // Binds at once, so a caller knows the port before serving. Refuses plain HTTP on an address
  // other than loopback: everything the lobby carries (tokens, keys) must not cross a network
  // in the clear. nullptr and a message in *error on failure.
  static std::unique_ptr<HttpServer> Create(const Options& options, std::string* error);
  virtual ~HttpServer() = default;

  // Pattern: a regular expression for the whole path; its groups land in HttpRequest::params.
  // maxBodyBytes: this route's own bound on bodies when it needs more than the server's (a score
  // submission carries three replays); 0: the server's. A larger body is answered 413.
  virtual void Route(const std::string& method, const std::string& pattern, Handler handler,
                     size_t maxBodyBytes = 0) = 0;
  virtual int Port() const = 0;
  virtual bool IsTls() const = 0;
  // Serves until Stop(); returns false if the server could not run.
  virtual bool Serve() = 0;
  virtual void Stop() = 0;
};

// Whether a textual address is a loopback one (127.0.0.0/8, ::1, "localhost").
bool IsLoopbackHost(const std::string& host);

}  // namespace engine
