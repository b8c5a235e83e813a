// The datagram seams of online play: what the online match sends through (devices by id), and
// what a connected path gives (datagrams by address), with the secure layer between them.
//
//   online match  ->  DatagramTransport (SecureTransport: encrypts, authenticates, per device)
//                 ->  PathSocket (a connected ICE path, or a plain socket in tests)
//
// Datagrams are unreliable and unordered at both levels: the online protocol repeats what was
// not acknowledged. A datagram is at most MAX_DATAGRAM bytes of payload.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace online {

// Payload bytes the online match may put in one datagram: the secure layer adds 29 bytes and
// the path's headers must stay under a 1280-byte path MTU.
constexpr size_t MAX_DATAGRAM = 1180;

class DatagramTransport {
 public:
  virtual ~DatagramTransport() = default;
  // Sends one datagram to device `peer`. False when there is no path to it (unknown device,
  // not connected yet, payload too large); nothing is queued then.
  virtual bool Send(uint32_t peer, const uint8_t* data, size_t size) = 0;
  // Waits at most timeoutMs (0: only looks) for one authentic datagram; `from` is the device
  // that sent it. False when none came.
  virtual bool Receive(std::vector<uint8_t>& data, uint32_t& from, int timeoutMs) = 0;
  // From another thread: ends a waiting Receive early.
  virtual void Wake() = 0;
};

// A datagram endpoint whose addresses are opaque strings ("198.51.100.7:40112", or the name of
// an ICE stream). Nothing a PathSocket delivers is trusted: the secure layer checks it.
class PathSocket {
 public:
  virtual ~PathSocket() = default;
  virtual bool SendTo(const std::string& to, const uint8_t* data, size_t size) = 0;
  virtual bool Receive(std::vector<uint8_t>& data, std::string& from, int timeoutMs) = 0;
  virtual void Wake() = 0;
};

}  // namespace online
