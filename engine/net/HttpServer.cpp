// The HTTP(S) server over cpp-httplib: one thread pool, JSON errors for what no route answers.
#include "engine/net/HttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

// Names match without regard to letter case, and the first match wins when a header is repeated. A
// missing header and an empty one both give an empty string. The size check comes first because
// std::equal reads as many characters from name as k has.
std::string HttpRequest::Header(const std::string& name) const {
  for (const auto& [k, v] : headers) {
    if (k.size() == name.size() &&
        std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return v;
  }
  return {};
}

bool IsLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "::1" || host == "[::1]") return true;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  return host.rfind("127.", 0) == 0;
}

namespace {

// No escaping is needed, since the inserted text is one of the literals below or a number. Status
// 404 gives {"error":"not_found","status":404}; a status without a case keeps the code "error".
std::string ErrorJson(int status) {
  const char* code = "error";
  switch (status) {
    case 400: code = "bad_request"; break;
    case 404: code = "not_found"; break;
    case 405: code = "method_not_allowed"; break;
    case 413: code = "body_too_large"; break;
    case 414: code = "uri_too_long"; break;
    case 500: code = "internal_error"; break;
    default: break;
  }
  return std::string("{\"error\":\"") + code + "\",\"status\":" + std::to_string(status) + "}";
}

class HttplibServer final : public HttpServer {
 public:
  HttplibServer(std::unique_ptr<httplib::Server> server, bool tls, const Options& o)
      : _server(std::move(server)), _tls(tls), _trustedProxies(o.trustedProxies), _maxBody(o.maxBodyBytes), _readBound(o.maxBodyBytes) {
    const int threads = std::max(2, o.threads);
    // The library owns and deletes the pool this returns. The count is captured by value because
    // the factory runs later, when serving starts.
    _server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    _server->set_payload_max_length(o.maxBodyBytes);
    _server->set_read_timeout(o.readTimeoutS, 0);
    _server->set_write_timeout(o.readTimeoutS, 0);
    _server->set_keep_alive_max_count(100);
    // An idle kept-alive connection holds a worker; a short wait also lets Stop end in a second.
    _server->set_keep_alive_timeout(1);
    // Small JSON answers: without this each one waits for the peer's delayed acknowledgement.
    _server->set_tcp_nodelay(true);
    // Routes answer with their own bodies; this fills in the ones the library makes (404, 413, ...).
    _server->set_error_handler([](const httplib::Request&, httplib::Response& res) {
      // A body already present stays, so an error a route worded itself reaches the client
      // unchanged.
      if (res.body.empty()) res.set_content(ErrorJson(res.status), "application/json");
    });
    // Catches what a route handler throws. The exception's text goes to the log only; the client
    // gets the general 500 body. Rethrowing is the way to get at the text, and something not
    // derived from std::exception is logged as "unknown".
    _server->set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
      std::string what = "unknown";
      try {
        if (ep) std::rethrow_exception(ep);
      } catch (const std::exception& e) {
        what = e.what();
      } catch (...) {
      }
      Log::Error("http: ", req.method, " ", req.path, " failed: ", what);
      res.status = 500;
      res.set_content(ErrorJson(500), "application/json");
    });
  }

  bool Bind(const std::string& host, int port, std::string* error) {
    // The socket calls want an IPv6 address without its URL brackets, so "[::1]" is bound as
    // "::1". Error messages keep the host as it was given.
    const std::string h = (host.size() > 2 && host.front() == '[' && host.back() == ']') ? host.substr(1, host.size() - 2) : host;
    if (port == 0) {
      // Returns the port the system picked, or a negative value on failure; Port() then reports
      // the picked one.
      _port = _server->bind_to_any_port(h);
      if (_port <= 0) {
        if (error) *error = "cannot bind " + host + ": " + std::strerror(errno);
        return false;
      }
    } else {
      if (!_server->bind_to_port(h, port)) {
        if (error) *error = "cannot bind " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
        return false;
      }
      _port = port;
    }
    return true;
  }

  void Route(const std::string& method, const std::string& pattern, Handler handler, size_t maxBodyBytes) override {
    const size_t bound = maxBodyBytes > 0 ? maxBodyBytes : _maxBody;
    // The library reads bodies up to one bound for all routes: the largest any route allows; each
    // route then holds its own.
    if (bound > _readBound) {
      // The bound only grows. With a server default of 16384, a route asking for 65536 raises the
      // library's limit to 65536, while a route that passed 0 still refuses 16385 bytes in its own
      // wrapper.
      _readBound = bound;
      _server->set_payload_max_length(bound);
    }
    auto wrap = [this, handler = std::move(handler), bound](const httplib::Request& req, httplib::Response& res) {
      // Needed because the library may have let through a body sized for a more generous route.
      // The handler is not called for it.
      if (req.body.size() > bound) {
        res.status = 413;
        res.set_content(ErrorJson(413), "application/json");
        return;
      }
      HttpRequest r;
      r.method = req.method;
      r.path = req.path;
      r.body = req.body;
      r.remoteAddr = ClientAddress(req);
      // Match 0 is the whole path, so the groups start at 1: the pattern "/item/(.*)" on
      // "/item/42" gives params[0] = "42".
      for (size_t i = 1; i < req.matches.size(); ++i) r.params.push_back(req.matches[i].str());
      // A repeated header keeps an entry for each occurrence.
      for (const auto& [k, v] : req.headers) r.headers.emplace_back(k, v);
      HttpResponse out = handler(r);
      res.status = out.status;
      if (out.retryAfterS > 0) res.set_header("Retry-After", std::to_string(out.retryAfterS));
      // Set on each answer a handler gives, so that no cache replays it to a later request.
      res.set_header("Cache-Control", "no-store");
      res.set_content(out.body, out.contentType.c_str());
    };
    if (method == "GET") _server->Get(pattern, wrap);
    else if (method == "POST") _server->Post(pattern, wrap);
    else if (method == "PUT") _server->Put(pattern, wrap);
    else if (method == "DELETE") _server->Delete(pattern, wrap);
    else Log::Error("http: route with unsupported method ", method);
  }

  int Port() const override { return _port; }

  // The forwarded header counts only when the socket's peer equals a listed proxy exactly, as
  // text. Whenever the header yields nothing usable, the result falls back to the peer's own
  // address.
  std::string ClientAddress(const httplib::Request& req) const {
    if (std::find(_trustedProxies.begin(), _trustedProxies.end(), req.remote_addr) == _trustedProxies.end())
      return req.remote_addr;
    std::string forwarded = req.get_header_value("X-Forwarded-For");
    // Earlier entries may come from the client itself, so only the text after the last comma is
    // used: "x, y" leaves " y". Without a comma the whole value is taken.
    const auto comma = forwarded.rfind(',');
    std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
    const auto first = last.find_first_not_of(" \t");
    const auto end = last.find_last_not_of(" \t");
    // A blank entry has no first character, and substr would throw on npos, so it becomes empty
    // here. For " y", first and end are both 1, giving a length of 1.
    last = first == std::string::npos ? std::string{} : last.substr(first, end - first + 1);
    // Only an address is taken: the text is a key of the rate limits and goes into logs.
    if (last.empty() || last.size() > 45 || last.find_first_not_of("0123456789abcdefABCDEF.:") != std::string::npos)
      return req.remote_addr;
    return last;
  }
  bool IsTls() const override { return _tls; }
  // Blocks the calling thread, and relies on the socket that Bind opened during Create.
  bool Serve() override { return _server->listen_after_bind(); }
  void Stop() override { _server->stop(); }

 private:
  std::unique_ptr<httplib::Server> _server;
  bool _tls;
  std::vector<std::string> _trustedProxies;
  // _maxBody is the default for routes without a bound of their own; _readBound is the largest
  // bound so far and never falls below it.
  size_t _maxBody, _readBound;
  int _port = 0;
};

}  // namespace

// Each failure returns nullptr before a server is handed out, so a caller only ever holds one that
// is bound. The error pointer may be null.
std::unique_ptr<HttpServer> HttpServer::Create(const Options& o, std::string* error) {
  // One file is enough to choose TLS, so a half-filled configuration is refused below rather than
  // served as plain HTTP.
  const bool tls = !o.certFile.empty() || !o.keyFile.empty();
  std::unique_ptr<httplib::Server> server;
  if (tls) {
    if (o.certFile.empty() || o.keyFile.empty()) {
      if (error) *error = "HTTPS needs both a certificate and a key";
      return nullptr;
    }
    auto ssl = std::make_unique<httplib::SSLServer>(o.certFile.c_str(), o.keyFile.c_str());
    // The constructor does not report a bad or mismatched certificate and key itself; this call
    // does.
    if (!ssl->is_valid()) {
      if (error) *error = "cannot load the certificate " + o.certFile + " with the key " + o.keyFile;
      return nullptr;
    }
    server = std::move(ssl);
  } else {
    // Checked before a socket is opened. The TLS branch has no such limit on the host.
    if (!IsLoopbackHost(o.host)) {
      if (error) *error = "plain HTTP is served on loopback only; give a certificate and key to listen on " + o.host;
      return nullptr;
    }
    server = std::make_unique<httplib::Server>();
  }
  auto out = std::make_unique<HttplibServer>(std::move(server), tls, o);
  if (!out->Bind(o.host, o.port, error)) return nullptr;
  return out;
}

}  // namespace engine
