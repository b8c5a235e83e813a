// The one seam between an online session and whatever carries its datagrams: a UDP socket, the
// in-process fake network of the tests, or an encrypted ICE transport. Small on purpose.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace online {

// A peer as the carrier names it: an IPv4 address and port for UDP; a carrier that is not plain
// UDP (a relay, a secured channel) may hand out any stable pair it can send back to.
struct Endpoint {
  uint32_t address = 0;  // host order
  uint16_t port = 0;
  bool operator==(const Endpoint&) const = default;
  std::string ToString() const;
  // "a.b.c.d:port"; false when the text is not one.
  static bool Parse(const std::string& text, Endpoint& out);
};

// Unreliable, unordered, datagram-sized messages. Neither call blocks; a session polls Receive
// until it returns false once per frame. Both are called from the session's one thread only.
class Datagrams {
 public:
  virtual ~Datagrams() = default;
  // False when the datagram could not leave (the session counts it and goes on: the next step's
  // datagram carries the same information again).
  virtual bool Send(const Endpoint& to, const uint8_t* data, size_t size) = 0;
  // One waiting datagram, or false when none waits.
  virtual bool Receive(std::vector<uint8_t>& data, Endpoint& from) = 0;
  // Waits up to timeoutMs for a datagram to be waiting (a carrier that cannot wait just returns).
  virtual void Wait(int timeoutMs) {}
};

}  // namespace online
