// UDP sockets of the operating system behind the DatagramSocket seam.
#include "lan/DatagramSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "engine/Settings.h"

namespace lan {
namespace {

std::mutex g_factoryLock;
SocketFactory g_factory;

class UdpSocket final : public DatagramSocket {
 public:
  explicit UdpSocket(int fd) : _fd(fd) {}
  ~UdpSocket() override { ::close(_fd); }

  bool SendTo(const IPEndPoint& to, const uint8_t* data, size_t size, std::string& error) override {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(to.port);
    sa.sin_addr.s_addr = htonl(to.address);
    ssize_t n = ::sendto(_fd, data, size, 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    if (n < 0) {
      error = std::string("sendto ") + to.ToString() + ": " + std::strerror(errno);
      return false;
    }
    return true;
  }

  bool Receive(std::vector<uint8_t>& data, IPEndPoint& from, int timeoutMs) override {
    pollfd p{_fd, POLLIN, 0};
    int r = ::poll(&p, 1, timeoutMs);
    if (r <= 0 || !(p.revents & POLLIN)) return false;
    data.resize(65536);
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    ssize_t n = ::recvfrom(_fd, data.data(), data.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sa), &len);
    if (n < 0) {
      data.clear();
      return false;
    }
    data.resize(static_cast<size_t>(n));
    from.address = ntohl(sa.sin_addr.s_addr);
    from.port = ntohs(sa.sin_port);
    return true;
  }

  IPEndPoint LocalEndPoint() const override {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    ::getsockname(_fd, reinterpret_cast<sockaddr*>(&sa), &len);
    return {ntohl(sa.sin_addr.s_addr), ntohs(sa.sin_port)};
  }

 private:
  int _fd;
};

std::unique_ptr<DatagramSocket> OpenSystemSocket(int port, std::string& error) {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return nullptr;
  }
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
  std::string bindText = engine::Settings::Instance().Get("lan.bindAddress", "0.0.0.0");
  auto bindAddr = IPEndPoint::ParseAddress(bindText);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(port));
  sa.sin_addr.s_addr = htonl(bindAddr ? *bindAddr : INADDR_ANY);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    error = "bind " + (bindAddr ? bindText : std::string("0.0.0.0")) + ":" + std::to_string(port) + ": " +
            std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<UdpSocket>(fd);
}

}  // namespace

std::unique_ptr<DatagramSocket> OpenSocket(int port, std::string& error) {
  SocketFactory f;
  {
    std::lock_guard<std::mutex> g(g_factoryLock);
    f = g_factory;
  }
  if (f) return f(port, error);
  return OpenSystemSocket(port, error);
}

void SetSocketFactory(SocketFactory factory) {
  std::lock_guard<std::mutex> g(g_factoryLock);
  g_factory = std::move(factory);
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

}  // namespace lan
