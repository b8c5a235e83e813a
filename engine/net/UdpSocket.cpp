// UDP sockets of standalone Asio behind engine::net::DatagramSocket.
#include "engine/net/UdpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio.hpp>
#include <atomic>
#include <chrono>

namespace engine::net {
namespace {

std::string EndpointText(const Endpoint& ep) { return AddressText(ep.address) + ":" + std::to_string(ep.port); }

// One UDP socket with its own I/O context. Receiving is an asynchronous receive whose completion
// is run by whichever thread waits in Receive (the owner's worker), so arrivals are handled the
// moment they come without a thread of their own. Sends are synchronous on a non-blocking
// socket: a datagram either leaves at once or the error is told.
class UdpSocket final : public DatagramSocket {
 public:
  UdpSocket() : _sock(_io) {}

  bool Open(const UdpOptions& options, std::string& error) {
    asio::error_code ec;
    _sock.open(asio::ip::udp::v4(), ec);
    if (ec) {
      error = "socket: " + ec.message();
      return false;
    }
    ::fcntl(_sock.native_handle(), F_SETFD, FD_CLOEXEC);
    if (options.broadcast) _sock.set_option(asio::socket_base::broadcast(true), ec);
    // Set before any asynchronous operation so that no later call changes the socket's state
    // while another thread sends.
    _sock.non_blocking(true, ec);
    asio::ip::udp::endpoint local(asio::ip::address_v4(options.bindAddress), options.port);
    _sock.bind(local, ec);
    if (ec) {
      error = "bind " + EndpointText({options.bindAddress, options.port}) + ": " + ec.message();
      _sock.close(ec);
      return false;
    }
    return true;
  }

  bool SendTo(const Endpoint& to, const uint8_t* data, size_t size, std::string& error) override {
    asio::error_code ec;
    _sock.send_to(asio::buffer(data, size), ToAsio(to), 0, ec);
    if (ec) {
      error = "sendto " + EndpointText(to) + ": " + ec.message();
      return false;
    }
    return true;
  }

  bool Receive(std::vector<uint8_t>& data, Endpoint& from, int timeoutMs) override {
    if (!_pending && !_ready) StartReceive();
    if (!_ready) {
      if (_io.stopped()) _io.restart();
      if (timeoutMs > 0)
        _io.run_one_for(std::chrono::milliseconds(timeoutMs));
      else
        _io.poll_one();
    }
    if (!_ready) return false;
    _ready = false;
    if (_readyError) return false;
    data.assign(_buf.begin(), _buf.begin() + static_cast<std::ptrdiff_t>(_readyLen));
    from = FromAsio(_sender);
    return true;
  }

  void Wake() override {
    // One wake-up waiting is enough, however many sends asked for it.
    if (!_woken.exchange(true)) asio::post(_io, [this] { _woken = false; });
  }

  Endpoint LocalEndpoint() const override {
    asio::error_code ec;
    auto ep = _sock.local_endpoint(ec);
    if (ec) return {};
    return FromAsio(ep);
  }

 private:
  static asio::ip::udp::endpoint ToAsio(const Endpoint& ep) { return {asio::ip::address_v4(ep.address), ep.port}; }
  static Endpoint FromAsio(const asio::ip::udp::endpoint& ep) {
    if (!ep.address().is_v4()) return {};
    return {ep.address().to_v4().to_uint(), ep.port()};
  }
  void StartReceive() {
    _pending = true;
    _sock.async_receive_from(asio::buffer(_buf), _sender, [this](const asio::error_code& ec, size_t n) {
      _pending = false;
      _ready = true;
      _readyError = ec;
      _readyLen = n;
    });
  }

  asio::io_context _io;
  asio::ip::udp::socket _sock;
  std::vector<uint8_t> _buf = std::vector<uint8_t>(65536);
  asio::ip::udp::endpoint _sender;
  bool _pending = false, _ready = false;
  std::atomic<bool> _woken{false};
  asio::error_code _readyError;
  size_t _readyLen = 0;
};

}  // namespace

std::unique_ptr<DatagramSocket> OpenUdpSocket(const UdpOptions& options, std::string& error) {
  auto s = std::make_unique<UdpSocket>();
  if (!s->Open(options, error)) return nullptr;
  return s;
}

std::vector<uint32_t> DirectedBroadcastAddresses() {
  std::vector<uint32_t> out;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return out;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    unsigned flags = i->ifa_flags;
    if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK) || (flags & IFF_POINTOPOINT)) continue;
    if (!(flags & IFF_BROADCAST) || !i->ifa_netmask) continue;
    uint32_t addr = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
    uint32_t mask = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr);
    if ((addr & 0xFFFF0000u) == 0xA9FE0000u) continue;  // 169.254/16 link-local
    if (mask == 0xFFFFFFFFu || mask == 0) continue;
    uint32_t bc = (addr & mask) | ~mask;
    bool seen = false;
    for (uint32_t b : out) seen = seen || b == bc;
    if (!seen) out.push_back(bc);
  }
  ::freeifaddrs(list);
  return out;
}

std::string NetworkHostName() {
  char buf[256] = {0};
  if (::gethostname(buf, sizeof buf - 1) != 0 || !buf[0]) return "localhost";
  return buf;
}

std::string AddressText(uint32_t address) {
  return std::to_string((address >> 24) & 255) + "." + std::to_string((address >> 16) & 255) + "." +
         std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

}  // namespace engine::net
