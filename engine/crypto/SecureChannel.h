// One encrypted, authenticated datagram channel between this device and one peer, with its
// replay window, and the tally of what was dropped (one log line per second at most).
//
// Datagram layout (all integers little-endian):
//   byte  0      SECURE_MAGIC, which also versions the layout
//   bytes 1-4    sender id (the sending device's id in the match)
//   bytes 5-12   counter: 1 for the sender's first datagram to this peer, then +1 each
//   bytes 13-    the payload sealed with XChaCha20-Poly1305 under the sender's tx key, then
//                the 16-byte tag; bytes 0-12 are its associated data
// The nonce is the sender id, the counter and twelve zero bytes: unique per key as long as the
// counter never repeats, which 64 bits guarantee. Each direction has its own key (key
// exchange), so the two senders of a pair never share a nonce space either.
#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/crypto/Sodium.h"

namespace engine::crypto {

constexpr uint8_t SECURE_MAGIC = 0xB7;
constexpr size_t SECURE_HEADER_BYTES = 13;
constexpr size_t SECURE_OVERHEAD = SECURE_HEADER_BYTES + AEAD_TAG_BYTES;
// Counters this far behind the newest accepted one are still taken once each (datagrams
// overtaking each other on the way); older ones are dropped as too old.
constexpr uint64_t REPLAY_WINDOW = 1024;

enum class SecureVerdict { Accepted, Malformed, WrongSender, Forged, Replayed, TooOld };
const char* SecureVerdictName(SecureVerdict v);

class SecureChannel {
 public:
  SecureChannel(uint32_t localId, uint32_t peerId, const SessionKeys& keys);

  uint32_t LocalId() const { return _localId; }
  uint32_t PeerId() const { return _peerId; }

  // The datagram that carries `size` bytes to the peer. Any thread.
  std::vector<uint8_t> Seal(const uint8_t* data, size_t size);
  // Checks and opens a datagram from the peer; `payload` holds its bytes when Accepted. The
  // replay window moves only for authentic datagrams, so a forged counter cannot push real
  // ones out of it. Any thread.
  SecureVerdict Open(const uint8_t* datagram, size_t size, std::vector<uint8_t>& payload);

  // The sender id a datagram claims (unauthenticated: only to pick the channel to try).
  static bool PeekSender(const uint8_t* datagram, size_t size, uint32_t& sender);

 private:
  uint32_t _localId;
  uint32_t _peerId;
  SessionKeys _keys;
  std::atomic<uint64_t> _sent{0};
  std::mutex _windowLock;
  uint64_t _newest = 0;                          // highest counter accepted; 0: none yet
  std::array<uint64_t, REPLAY_WINDOW / 64> _seen{};  // bit (c % REPLAY_WINDOW) for counters in the window
};

// What a receiver dropped and why. Note() from any thread; a line goes to the log at most once
// per second, naming the counts since the previous line, never a key or a payload.
class SecureDrops {
 public:
  explicit SecureDrops(std::string what) : _what(std::move(what)) {}
  // `nowMs`: a monotonic clock. Accepted datagrams are not counted.
  void Note(SecureVerdict v, int64_t nowMs);
  // Flushes a pending line if its second is over (call now and then when nothing comes).
  void Tick(int64_t nowMs);
  // Every drop since the start, by verdict (index = SecureVerdict value).
  uint64_t Total(SecureVerdict v) const;
  uint64_t TotalDropped() const;

 private:
  void FlushLocked(int64_t nowMs);
  std::string _what;
  mutable std::mutex _lock;
  std::array<uint64_t, 6> _total{};
  std::array<uint64_t, 6> _pending{};
  int64_t _lastLineMs = -1000000;
};

}  // namespace engine::crypto
