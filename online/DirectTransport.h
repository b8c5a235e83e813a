// Online datagrams straight over a UDP socket, for matches joined by address (loopback, a test
// rig, a LAN): each address the socket hears from becomes a device id. Nothing is encrypted or
// authenticated here, as on the LAN; matches between homes go through the secure layer instead.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/net/UdpSocket.h"
#include "online/Transport.h"

namespace online {

class DirectTransport final : public DatagramTransport {
 public:
  // Most addresses remembered: datagrams from further new addresses are dropped, so a flood from
  // made-up addresses cannot grow the table.
  static constexpr size_t MAX_DEVICES = 256;

  explicit DirectTransport(std::unique_ptr<engine::net::DatagramSocket> socket);
  // The id datagrams to `address` go out under (the host, for a client).
  uint32_t Connect(const engine::net::Endpoint& address);
  engine::net::Endpoint AddressOf(uint32_t device) const;
  engine::net::Endpoint LocalEndpoint() const { return _socket->LocalEndpoint(); }

  bool Send(uint32_t peer, const uint8_t* data, size_t size) override;
  bool Receive(std::vector<uint8_t>& data, uint32_t& from, int timeoutMs) override;
  void Wake() override { _socket->Wake(); }
  uint64_t SendErrors() const { return _sendErrors; }

 private:
  static uint64_t Key(const engine::net::Endpoint& e) { return (uint64_t(e.address) << 16) | e.port; }
  std::unique_ptr<engine::net::DatagramSocket> _socket;
  std::map<uint64_t, uint32_t> _ids;
  std::map<uint32_t, engine::net::Endpoint> _addresses;
  uint32_t _next = 1;
  uint64_t _sendErrors = 0;
};

}  // namespace online
