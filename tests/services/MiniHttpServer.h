// A bounded HTTP/1.1 server on 127.0.0.1 for the remote log tests: accepts posts, answers 200,
// and keeps each request's path, headers and decoded form fields.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Serves one connection at a time on a background thread: it reads a request, splits its form,
// replies, then stores it under a lock and wakes any waiter. The constructor has the port ready
// before it returns, so a test can pass hostPort to the client at once, call WaitFor, and then
// examine a copy of the requests. The destructor stops and joins the thread.
class MiniHttpServer {
 public:
  struct Request {
    std::string method, path, contentType, body;
    std::vector<std::pair<std::string, std::string>> form;
    // Returns the first match. The marker keeps a missing field apart from one sent empty, which
    // returns "".
    std::string Field(const std::string& k) const {
      for (auto& [n, v] : form)
        if (n == k) return v;
      return "<absent>";
    }
    bool Has(const std::string& k) const { return Field(k) != "<absent>"; }
  };

  MiniHttpServer() {
    _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname reads back below.
    a.sin_port = 0;
    ::bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &len);
    _port = ntohs(a.sin_port);
    ::listen(_fd, 16);
    // Started last, once the socket is listening and every member is constructed.
    _thread = std::thread([this] { Run(); });
  }
  ~MiniHttpServer() {
    _stop = true;
    // Joined before the close because the thread still polls this socket. An idle thread notices
    // the flag within about 50 ms.
    _thread.join();
    ::close(_fd);
  }
  int port() const { return _port; }
  std::string hostPort() const { return "127.0.0.1:" + std::to_string(_port); }

  // Waits (bounded) until at least n requests have arrived.
  bool WaitFor(size_t n, double seconds = 5) {
    std::unique_lock<std::mutex> g(_lock);
    return _cv.wait_for(g, std::chrono::duration<double>(seconds), [&] { return _requests.size() >= n; });
  }
  std::vector<Request> requests() {
    std::lock_guard<std::mutex> g(_lock);
    return _requests;
  }

  // For example, "a%3D+b" becomes "a= b". A '%' without two characters after it is copied as it
  // stands.
  static std::string UrlDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '+') out += ' ';
      else if (s[i] == '%' && i + 2 < s.size()) {
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else out += s[i];
    }
    return out;
  }

 private:
  void Run() {
    // Bounded: the server gives up after 30 s even if the test forgets it.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!_stop && std::chrono::steady_clock::now() < end) {
      pollfd p{_fd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int c = ::accept4(_fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      Serve(c);
      ::close(c);
    }
  }
  void Serve(int c) {
    std::string data;
    char buf[4096];
    size_t headerEnd = std::string::npos, need = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      data.append(buf, static_cast<size_t>(n));
      if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
        auto cl = Header(data.substr(0, headerEnd), "content-length");
        // Total bytes to expect: with the blank line found at 120 and a content length of 30, need
        // is 154. Without a length the request ends at its headers.
        need = headerEnd + 4 + (cl.empty() ? 0 : std::stoul(cl));
      }
      if (headerEnd != std::string::npos && data.size() >= need) break;
    }
    // Headers that never completed get no reply and are not recorded.
    if (headerEnd == std::string::npos) return;
    Request r;
    std::string head = data.substr(0, headerEnd);
    auto sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
    r.method = head.substr(0, sp1);
    // In "POST /x HTTP/1.1" the spaces are at 4 and 7, so two characters are taken from 5.
    r.path = head.substr(sp1 + 1, sp2 - sp1 - 1);
    r.contentType = Header(head, "content-type");
    r.body = data.substr(headerEnd + 4);
    size_t pos = 0;
    while (pos <= r.body.size() && !r.body.empty()) {
      size_t amp = r.body.find('&', pos);
      std::string pair = r.body.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
      size_t eq = pair.find('=');
      // Decoded only after splitting, so an escaped '&' or '=' inside a value does not break the
      // pair.
      r.form.emplace_back(UrlDecode(pair.substr(0, eq)), eq == std::string::npos ? "" : UrlDecode(pair.substr(eq + 1)));
      if (amp == std::string::npos) break;
      pos = amp + 1;
    }
    static const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    ::send(c, reply, sizeof reply - 1, MSG_NOSIGNAL);
    // Stored after the reply is sent, so a test woken by WaitFor knows the server has already
    // answered.
    std::lock_guard<std::mutex> g(_lock);
    _requests.push_back(std::move(r));
    _cv.notify_all();
  }
  // Starts at the first line break, which skips the request line. Only the received name is
  // lowered, so lowerName must already be lower case.
  static std::string Header(const std::string& head, const std::string& lowerName) {
    size_t pos = 0;
    while ((pos = head.find("\r\n", pos)) != std::string::npos) {
      pos += 2;
      size_t colon = head.find(':', pos), eol = head.find("\r\n", pos);
      if (colon == std::string::npos) break;
      std::string name = head.substr(pos, colon - pos);
      for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (name == lowerName) {
        std::string v = head.substr(colon + 1, (eol == std::string::npos ? head.size() : eol) - colon - 1);
        while (!v.empty() && v.front() == ' ') v.erase(0, 1);
        return v;
      }
    }
    return "";
  }

  int _fd = -1;
  int _port = 0;
  // Atomic because the destructor sets it while the thread reads it without the lock.
  std::atomic<bool> _stop{false};
  std::thread _thread;
  std::mutex _lock;
  std::condition_variable _cv;
  std::vector<Request> _requests;
};
