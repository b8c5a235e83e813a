// Every online datagram encrypted and authenticated per pair of devices, over any PathSocket.
// A device is known by its id and its session keys; its address is only where replies go.
// An address changes (a home router gave the device a new port) only when an authentic
// datagram of that device arrives from the new one: a forged datagram from anywhere changes
// nothing and is counted.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/crypto/SecureChannel.h"
#include "online/Transport.h"

namespace online {

class SecureTransport final : public DatagramTransport {
 public:
  // `clockMs`: a monotonic clock for the once-a-second drop line (tests pass their own).
  SecureTransport(PathSocket& path, uint32_t localId, std::function<int64_t()> clockMs = {});

  // Adds (or replaces) a device: its id, the keys agreed with it and where it was last seen.
  void AddPeer(uint32_t peer, const engine::crypto::SessionKeys& keys, const std::string& address);
  void RemovePeer(uint32_t peer);
  // Where datagrams to `peer` go now (empty when unknown).
  std::string AddressOf(uint32_t peer) const;

  bool Send(uint32_t peer, const uint8_t* data, size_t size) override;
  bool Receive(std::vector<uint8_t>& data, uint32_t& from, int timeoutMs) override;
  void Wake() override { _path.Wake(); }

  const engine::crypto::SecureDrops& Drops() const { return _drops; }
  // Address changes taken since the start.
  uint64_t Moves() const;

 private:
  struct Peer {
    std::unique_ptr<engine::crypto::SecureChannel> channel;
    std::string address;
  };
  int64_t NowMs() const;
  PathSocket& _path;
  uint32_t _localId;
  std::function<int64_t()> _clockMs;
  mutable std::mutex _lock;
  std::map<uint32_t, Peer> _peers;
  uint64_t _moves = 0;
  engine::crypto::SecureDrops _drops{"online secure"};
};

}  // namespace online
