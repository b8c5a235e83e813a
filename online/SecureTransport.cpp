// Every online datagram encrypted and authenticated per pair of devices, over any PathSocket.
#include "online/SecureTransport.h"

#include <chrono>

#include "engine/core/Log.h"

namespace online {

using engine::crypto::SecureChannel;
using engine::crypto::SecureVerdict;

// Sends and receives sealed datagrams over a PathSocket, with one SecureChannel and one current
// address per peer. Send looks the peer up and seals under the lock, then passes the bytes on.
// Receive reads the claimed sender id, opens the datagram with that peer's channel, and only on
// acceptance returns it and moves the peer to the address it came from. The lock covers the peer
// table, the channels and the move count, so a Send and a Receive on different threads take turns
// on a channel.
SecureTransport::SecureTransport(PathSocket& path, uint32_t localId, std::function<int64_t()> clockMs)
    : _path(path), _localId(localId), _clockMs(std::move(clockMs)) {}

int64_t SecureTransport::NowMs() const {
  if (_clockMs) return _clockMs();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SecureTransport::AddPeer(uint32_t peer, const engine::crypto::SessionKeys& keys, const std::string& address) {
  std::lock_guard<std::mutex> g(_lock);
  // Replacing a peer builds a new channel, so whatever state the old one held goes with it.
  _peers[peer] = Peer{std::make_unique<SecureChannel>(_localId, peer, keys), address};
}

void SecureTransport::RemovePeer(uint32_t peer) {
  std::lock_guard<std::mutex> g(_lock);
  _peers.erase(peer);
}

std::string SecureTransport::AddressOf(uint32_t peer) const {
  std::lock_guard<std::mutex> g(_lock);
  auto it = _peers.find(peer);
  return it == _peers.end() ? std::string() : it->second.address;
}

uint64_t SecureTransport::Moves() const {
  std::lock_guard<std::mutex> g(_lock);
  return _moves;
}

bool SecureTransport::Send(uint32_t peer, const uint8_t* data, size_t size) {
  if (size > MAX_DATAGRAM) return false;
  std::vector<uint8_t> sealed;
  std::string to;
  {
    std::lock_guard<std::mutex> g(_lock);
    auto it = _peers.find(peer);
    // A peer may be added without an address; sending to it fails until an accepted datagram
    // supplies one.
    if (it == _peers.end() || it->second.address.empty()) return false;
    sealed = it->second.channel->Seal(data, size);
    to = it->second.address;
  }
  // The lock is released by now, so a slow socket does not hold up other callers.
  return _path.SendTo(to, sealed.data(), sealed.size());
}

bool SecureTransport::Receive(std::vector<uint8_t>& data, uint32_t& from, int timeoutMs) {
  // One deadline for the whole call: with timeoutMs 100 and a bad datagram after 30 ms, the next
  // wait is at most 70 ms.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<uint8_t> raw;
  std::string address;
  // A flood of bad datagrams must not hold the caller forever: after this many drops in one
  // call it gets control back (and calls again).
  for (int dropped = 0; dropped < 256; ++dropped) {
    const int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    if (!_path.Receive(raw, address, left > 0 ? left : 0)) {
      _drops.Tick(NowMs());
      return false;
    }
    uint32_t sender = 0;
    // Stays Malformed when no sender id can be read, so such a datagram is noted as a drop below.
    SecureVerdict verdict = SecureVerdict::Malformed;
    if (SecureChannel::PeekSender(raw.data(), raw.size(), sender)) {
      std::lock_guard<std::mutex> g(_lock);
      auto it = _peers.find(sender);
      if (it == _peers.end()) {
        verdict = SecureVerdict::WrongSender;
      } else {
        verdict = it->second.channel->Open(raw.data(), raw.size(), data);
        if (verdict == SecureVerdict::Accepted && address != it->second.address) {
          engine::Log::Info("online secure: device ", sender, " now answers from ", address, " (was ",
                            it->second.address.empty() ? "unknown" : it->second.address, ")");
          it->second.address = address;
          ++_moves;
        }
      }
    }
    if (verdict == SecureVerdict::Accepted) {
      from = sender;
      return true;
    }
    _drops.Note(verdict, NowMs());
  }
  return false;
}

}  // namespace online
