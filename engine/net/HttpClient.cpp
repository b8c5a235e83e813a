// The HTTP(S) client over cpp-httplib.
#include "engine/net/HttpClient.h"

#include <httplib.h>

#include "engine/net/HttpServer.h"

namespace engine {

// Sends JSON posts and plain gets to one base address and turns the outcome into an HttpResult.
// The constructor checks the address and sets up the library's client; if it refuses, the client
// stays null and the reason waits in _urlError. PostJson and Get test that pointer first, so a bad
// address shows up as the error of a request and not as an exception. Real answers pass through
// Settle, which separates transport failures from HTTP statuses.
struct HttpClient::Impl {
  std::unique_ptr<httplib::Client> client;
  std::string prefix;
  size_t maxResponseBytes = 0;
};

namespace {

// Splits "scheme://host[:port][/prefix]"; false if it is not such a URL.
bool SplitUrl(const std::string& url, std::string* scheme, std::string* host, std::string* hostPort, std::string* prefix) {
  const auto sep = url.find("://");
  if (sep == std::string::npos) return false;
  *scheme = url.substr(0, sep);
  // The comparison is exact, so a scheme in capitals is refused.
  if (*scheme != "http" && *scheme != "https") return false;
  const auto rest = url.substr(sep + 3);
  const auto slash = rest.find('/');
  *hostPort = rest.substr(0, slash);
  *prefix = slash == std::string::npos ? "" : rest.substr(slash);
  while (!prefix->empty() && prefix->back() == '/') prefix->pop_back();
  // An @ is refused because the host is read up to the first colon, and in user:password@host that
  // would be the user name. A ? or # here means a query or fragment directly after the host.
  if (hostPort->empty() || hostPort->find_first_of(" @?#") != std::string::npos) return false;
  // An IPv6 address contains colons itself, so it comes in brackets. They stay in hostPort for the
  // connection but are left out of host, which the loopback check looks at.
  if ((*hostPort)[0] == '[') {
    const auto close = hostPort->find(']');
    if (close == std::string::npos) return false;
    *host = hostPort->substr(1, close - 1);
  } else {
    *host = hostPort->substr(0, hostPort->find(':'));
  }
  return !host->empty();
}

std::string Describe(httplib::Error e) {
  switch (e) {
    case httplib::Error::Connection: return "cannot connect";
    case httplib::Error::ConnectionTimeout: return "connection timed out";
    case httplib::Error::Read: return "no answer (read failed or timed out)";
    case httplib::Error::Write: return "cannot send the request";
    case httplib::Error::SSLConnection: return "TLS connection failed";
    case httplib::Error::SSLLoadingCerts: return "cannot load the trusted certificates";
    case httplib::Error::SSLServerVerification: return "the server's certificate is not trusted";
    case httplib::Error::ExceedRedirectCount: return "too many redirects";
    case httplib::Error::Canceled: return "answer too large";
    // Other failures carry the library's own name for the error, so that they can still be told
    // apart.
    default: return "request failed (" + httplib::to_string(e) + ")";
  }
}

// An answer of the library as ours: its failure described, or its status and body within the bound.
HttpResult Settle(const httplib::Result& res, size_t maxResponseBytes) {
  HttpResult out;
  if (!res) out.error = Describe(res.error());
  else if (res->body.size() > maxResponseBytes) out.error = "answer too large";
  else {
    // A status such as 404 or 500 is an answer too: error stays empty and the caller has to look
    // at status.
    out.status = res->status;
    out.body = res->body;
  }
  return out;
}

}  // namespace

HttpClient::HttpClient(const std::string& baseUrl, const Options& o) : _impl(std::make_unique<Impl>()) {
  std::string scheme, host, hostPort, prefix;
  if (!SplitUrl(baseUrl, &scheme, &host, &hostPort, &prefix)) {
    _urlError = "not an http:// or https:// address: " + baseUrl;
    return;
  }
  // Checked before a client exists, so no request can go out unencrypted to another machine.
  if (scheme == "http" && !IsLoopbackHost(host)) {
    _urlError = "plain http:// is for a lobby on this machine only; use https:// for " + host;
    return;
  }
  _impl->client = std::make_unique<httplib::Client>(scheme + "://" + hostPort);
  if (!_impl->client->is_valid()) {
    _urlError = "cannot use the address " + baseUrl;
    // Dropping the client lets the request methods rely on the null test alone.
    _impl->client.reset();
    return;
  }
  _impl->prefix = prefix;
  _impl->maxResponseBytes = o.maxResponseBytes;
  // The library takes seconds and microseconds apart: 2500 ms becomes 2 and 500 * 1000 = 500000.
  // The read timeout option also serves for writing.
  _impl->client->set_connection_timeout(o.connectTimeoutMs / 1000, (o.connectTimeoutMs % 1000) * 1000);
  _impl->client->set_read_timeout(o.readTimeoutMs / 1000, (o.readTimeoutMs % 1000) * 1000);
  _impl->client->set_write_timeout(o.readTimeoutMs / 1000, (o.readTimeoutMs % 1000) * 1000);
  // A redirect comes back as its 3xx status, so requests stay with the address that was checked
  // above.
  _impl->client->set_follow_location(false);
  _impl->client->set_keep_alive(true);
  _impl->client->set_tcp_nodelay(true);
  if (scheme == "https") {
    _impl->client->enable_server_certificate_verification(true);
    // With an empty caFile the library's default certificates apply.
    if (!o.caFile.empty()) _impl->client->set_ca_cert_path(o.caFile.c_str());
  }
}

// Defined here because destroying Impl needs its complete type, which only this source file has.
HttpClient::~HttpClient() = default;

HttpResult HttpClient::PostJson(const std::string& path, const std::string& body,
                                const std::vector<std::pair<std::string, std::string>>& headers) {
  HttpResult out;
  if (!_impl->client) {
    out.error = _urlError;
    return out;
  }
  httplib::Headers h;
  // Headers is a multimap, so a name given twice is sent twice.
  for (const auto& [k, v] : headers) h.emplace(k, v);
  // The prefix has lost its trailing slashes, so path must begin with one: "/api" and "/join" give
  // "/api/join".
  return Settle(_impl->client->Post((_impl->prefix + path).c_str(), h, body, "application/json"), _impl->maxResponseBytes);
}

HttpResult HttpClient::Get(const std::string& path) {
  HttpResult out;
  if (!_impl->client) {
    out.error = _urlError;
    return out;
  }
  return Settle(_impl->client->Get((_impl->prefix + path).c_str()), _impl->maxResponseBytes);
}

}  // namespace engine
