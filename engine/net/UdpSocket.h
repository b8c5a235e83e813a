// IPv4 UDP sockets of the operating system behind a small interface of ours: one datagram sent
// or received per call, a bounded wait, and a wake-up from another thread. The LAN stream and
// online play both sit on it; tests put in-memory networks in its place.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::net {

// An IPv4 address and port, both in host byte order (127.0.0.1 is 0x7F000001).
struct Endpoint {
  uint32_t address = 0;
  uint16_t port = 0;
  bool operator==(const Endpoint&) const = default;
};

class DatagramSocket {
 public:
  virtual ~DatagramSocket() = default;
  // Sends one datagram; false with `error` set when the system refused it.
  virtual bool SendTo(const Endpoint& to, const uint8_t* data, size_t size, std::string& error) = 0;
  // Waits at most timeoutMs (0: only looks) for one datagram. False when none came (an error
  // the system reports for an earlier send, such as ICMP port unreachable, counts as none).
  virtual bool Receive(std::vector<uint8_t>& data, Endpoint& from, int timeoutMs) = 0;
  // From another thread: ends a Receive that is waiting (or the next one) early, without a
  // datagram, so the waiting thread can look at what changed.
  virtual void Wake() {}
  // The address and port the socket is bound to (the port the system chose for port 0).
  virtual Endpoint LocalEndpoint() const = 0;
};

struct UdpOptions {
  uint32_t bindAddress = 0;  // 0: every local address
  uint16_t port = 0;         // 0: any free port
  bool broadcast = false;    // allowed to send to broadcast addresses
};

// Opens and binds a socket (close-on-exec, non-blocking). Null with `error` set ("socket: ..."
// or "bind a.b.c.d:port: ...") when the port is taken or the socket cannot be made.
std::unique_ptr<DatagramSocket> OpenUdpSocket(const UdpOptions& options, std::string& error);

// The directed broadcast addresses of the active IPv4 interfaces, skipping loopback,
// link-local and point-to-point ones.
std::vector<uint32_t> DirectedBroadcastAddresses();
// This machine's network host name ("localhost" when it has none).
std::string NetworkHostName();
// "a.b.c.d" of an address in host byte order.
std::string AddressText(uint32_t address);

}  // namespace engine::net
