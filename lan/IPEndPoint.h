// An IPv4 address and port, the identity of a LAN peer. The text form "a.b.c.d:port" keys the
// per-peer stores of a stream and the client's server list.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace lan {

struct IPEndPoint {
  uint32_t address = 0;  // host byte order: 127.0.0.1 is 0x7F000001
  uint16_t port = 0;

  bool operator==(const IPEndPoint& o) const { return address == o.address && port == o.port; }
  bool operator!=(const IPEndPoint& o) const { return !(*this == o); }
  std::string AddressText() const;
  std::string ToString() const;  // "a.b.c.d:port"

  // "a.b.c.d" or "a.b.c.d:port" (defaultPort when the port is missing); nothing when malformed.
  static std::optional<IPEndPoint> Parse(const std::string& text, int defaultPort = 0);
  static std::optional<uint32_t> ParseAddress(const std::string& text);
  static IPEndPoint Loopback(uint16_t port) { return {0x7F000001u, port}; }
};

}  // namespace lan
