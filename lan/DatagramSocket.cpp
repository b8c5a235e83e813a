// The system's UDP sockets (engine/net) behind the LAN's DatagramSocket seam, bound as the
// lan.bindAddress setting says.
#include "lan/DatagramSocket.h"

#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/net/UdpSocket.h"

namespace lan {
namespace {

// Guards g_factory, which may be replaced while another thread opens a socket.
std::mutex g_factoryLock;
SocketFactory g_factory;

// Owns the engine socket and converts between the two endpoint types field by field.
class SystemSocket final : public DatagramSocket {
 public:
  explicit SystemSocket(std::unique_ptr<engine::net::DatagramSocket> s) : _s(std::move(s)) {}
  bool SendTo(const IPEndPoint& to, const uint8_t* data, size_t size, std::string& error) override {
    return _s->SendTo({to.address, to.port}, data, size, error);
  }
  bool Receive(std::vector<uint8_t>& data, IPEndPoint& from, int timeoutMs) override {
    engine::net::Endpoint ep;
    // When nothing is received, from keeps its old value; callers must check the result first.
    if (!_s->Receive(data, ep, timeoutMs)) return false;
    from = {ep.address, ep.port};
    return true;
  }
  void Wake() override { _s->Wake(); }
  IPEndPoint LocalEndPoint() const override {
    auto ep = _s->LocalEndpoint();
    return {ep.address, ep.port};
  }

 private:
  std::unique_ptr<engine::net::DatagramSocket> _s;
};

std::unique_ptr<DatagramSocket> OpenSystemSocket(int port, std::string& error) {
  std::string bindText = engine::Settings::Instance().Get("lan.bindAddress", "0.0.0.0");
  auto bindAddr = IPEndPoint::ParseAddress(bindText);
  if (!bindAddr) engine::Log::Warning("lan.bindAddress is not an IPv4 address: '", bindText, "'; binding all addresses");
  engine::net::UdpOptions options;
  options.bindAddress = bindAddr ? *bindAddr : 0u;
  options.port = static_cast<uint16_t>(port);
  options.broadcast = true;  // the host's announcements and the client's search
  auto s = engine::net::OpenUdpSocket(options, error);
  // error comes from OpenUdpSocket; the null result is what tells the caller that opening failed.
  if (!s) return nullptr;
  return std::make_unique<SystemSocket>(std::move(s));
}

}  // namespace

std::unique_ptr<DatagramSocket> OpenSocket(int port, std::string& error) {
  SocketFactory f;
  {
    // The factory is copied under the lock and called after it is released. The mutex isn't
    // recursive, so a factory that called SetSocketFactory would otherwise deadlock.
    std::lock_guard<std::mutex> g(g_factoryLock);
    f = g_factory;
  }
  if (f) return f(port, error);
  return OpenSystemSocket(port, error);
}

// An empty factory brings back the system sockets. Sockets already open are not affected.
void SetSocketFactory(SocketFactory factory) {
  std::lock_guard<std::mutex> g(g_factoryLock);
  g_factory = std::move(factory);
}

std::vector<uint32_t> DirectedBroadcastAddresses() { return engine::net::DirectedBroadcastAddresses(); }

std::string NetworkHostName() { return engine::net::NetworkHostName(); }

}  // namespace lan
