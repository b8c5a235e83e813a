// A small HTTP(S) client for JSON services: one base URL, bounded waits, no redirects followed.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpResult {
  int status = 0;  // 0: no answer (see error)
  std::string body;
  std::string error;  // why there is no answer: unreachable, timeout, TLS, bad URL
  bool Ok() const { return status >= 200 && status < 300; }
};

class HttpClient {
 public:
  struct Options {
    int connectTimeoutMs = 3000;
    int readTimeoutMs = 15000;  // above the server's longest poll
    std::string caFile;  // extra trust anchor for HTTPS (a private lobby's certificate); empty: the system's
    size_t maxResponseBytes = 1 << 20;
  };
  // baseUrl: "http://host:port" or "https://host[:port]", with or without a path prefix. Plain
  // HTTP is allowed to loopback only: lobby tokens must not cross a network in the clear.
  HttpClient(const std::string& baseUrl, const Options& options);
  HttpClient(const std::string& baseUrl) : HttpClient(baseUrl, Options{}) {}
  ~HttpClient();

  // An empty string if the URL can be used, otherwise why not.
  const std::string& UrlError() const { return _urlError; }
  HttpResult PostJson(const std::string& path, const std::string& body,
                      const std::vector<std::pair<std::string, std::string>>& headers = {});
  HttpResult Get(const std::string& path);

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
  std::string _urlError;
};

}  // namespace engine
