// The one seam between the LAN stream and the operating system's UDP sockets, so tests can put
// a lossy in-memory network (drop, duplicate, reorder) in its place.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lan/IPEndPoint.h"

namespace lan {

class DatagramSocket {
 public:
  virtual ~DatagramSocket() = default;
  // Sends one datagram; false with `error` set when the system refused it.
  virtual bool SendTo(const IPEndPoint& to, const uint8_t* data, size_t size, std::string& error) = 0;
  // Waits at most timeoutMs (0: only looks) for one datagram. False when none came.
  virtual bool Receive(std::vector<uint8_t>& data, IPEndPoint& from, int timeoutMs) = 0;
  // From another thread: ends a Receive that is waiting (or the next one) early, without a
  // datagram, so the waiting thread can look at what changed.
  virtual void Wake() {}
  virtual IPEndPoint LocalEndPoint() const = 0;
};

// Opens a UDP socket bound to the lan.bindAddress setting and `port`, broadcast allowed.
// Null with `error` set when the port is taken or the socket cannot be made.
using SocketFactory = std::function<std::unique_ptr<DatagramSocket>(int port, std::string& error)>;
std::unique_ptr<DatagramSocket> OpenSocket(int port, std::string& error);
// Replaces the system sockets for every stream opened from now on (null restores them).
void SetSocketFactory(SocketFactory factory);

// The directed broadcast addresses of the active IPv4 interfaces, skipping loopback,
// link-local and point-to-point ones.
std::vector<uint32_t> DirectedBroadcastAddresses();
// This machine's network host name ("localhost" when it has none).
std::string NetworkHostName();

}  // namespace lan
