// One encrypted, authenticated datagram channel between this device and one peer, with its
// replay window, and the tally of what was dropped.
#include "engine/crypto/SecureChannel.h"

#include <cstring>

#include "engine/core/Log.h"

namespace engine::crypto {

namespace {

// Seals outgoing payloads into numbered datagrams and opens incoming ones, refusing what is
// malformed, misaddressed, altered or already seen. Seal and Open agree on the header through the
// little-endian helpers here and build the nonce from that same header, so a change to the layout
// must be made on both sides. Open runs from cheap header checks through decryption to the window
// update, and only the window is under a lock. The verdict it returns can be fed to SecureDrops,
// which counts refusals and writes them to the log in batches.
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}
uint64_t GetU64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return v;
}
// Takes bytes 1 to 12 of the header and leaves the other twelve zero. The magic byte is not part
// of the nonce, but it is authenticated as associated data.
void NonceOf(const uint8_t* header, uint8_t (&nonce)[AEAD_NONCE_BYTES]) {
  std::memset(nonce, 0, sizeof nonce);
  std::memcpy(nonce, header + 1, 12);  // sender id, counter
}

}  // namespace

const char* SecureVerdictName(SecureVerdict v) {
  switch (v) {
    case SecureVerdict::Accepted: return "accepted";
    case SecureVerdict::Malformed: return "malformed";
    case SecureVerdict::WrongSender: return "wrong sender";
    case SecureVerdict::Forged: return "forged";
    case SecureVerdict::Replayed: return "replayed";
    case SecureVerdict::TooOld: return "too old";
  }
  return "?";
}

SecureChannel::SecureChannel(uint32_t localId, uint32_t peerId, const SessionKeys& keys)
    : _localId(localId), _peerId(peerId), _keys(keys) {}

std::vector<uint8_t> SecureChannel::Seal(const uint8_t* data, size_t size) {
  // The atomic increment hands concurrent callers different counters, and so different nonces
  // under the same key. The first value is 1, which leaves 0 free to mean that nothing was
  // accepted yet.
  const uint64_t counter = ++_sent;
  std::vector<uint8_t> out(SECURE_HEADER_BYTES);
  // This must cover the final size: AeadSeal resizes out while its associated data still points
  // into out, and a reallocation would leave that pointer dangling. For 100 bytes of payload it
  // reserves 13 + 16 + 100 = 129, exactly what AeadSeal grows to.
  out.reserve(SECURE_OVERHEAD + size);
  out[0] = SECURE_MAGIC;
  PutU32(out.data() + 1, _localId);
  PutU64(out.data() + 5, counter);
  uint8_t nonce[AEAD_NONCE_BYTES];
  NonceOf(out.data(), nonce);
  AeadSeal(_keys.tx, nonce, out.data(), SECURE_HEADER_BYTES, data, size, out);
  return out;
}

bool SecureChannel::PeekSender(const uint8_t* datagram, size_t size, uint32_t& sender) {
  // The size test comes first so that the header can be read, and it also guarantees Open at least
  // a whole tag after the header.
  if (size < SECURE_OVERHEAD || datagram[0] != SECURE_MAGIC) return false;
  sender = GetU32(datagram + 1);
  return true;
}

SecureVerdict SecureChannel::Open(const uint8_t* datagram, size_t size, std::vector<uint8_t>& payload) {
  payload.clear();
  uint32_t sender = 0;
  if (!PeekSender(datagram, size, sender)) return SecureVerdict::Malformed;
  if (sender != _peerId) return SecureVerdict::WrongSender;
  const uint64_t counter = GetU64(datagram + 5);
  if (counter == 0) return SecureVerdict::Malformed;  // never sent: counters start at 1
  {
    // Cheap refusals first, so a flood of replays costs no decryption; checked again below
    // because another thread may accept the same counter meanwhile.
    std::lock_guard<std::mutex> g(_windowLock);
    // With _newest at 2000, counters up to 976 are too old and 977 to 2000 are the 1024 still
    // tracked. The first condition keeps the unsigned subtraction from wrapping early on.
    if (_newest >= REPLAY_WINDOW && counter <= _newest - REPLAY_WINDOW) return SecureVerdict::TooOld;
    // Bits mean something only up to _newest; a higher counter shares its slot with one that is
    // 1024 or more behind it. Using counter % 64 for the bit works because the window is a
    // multiple of 64.
    if (counter <= _newest && (_seen[(counter % REPLAY_WINDOW) / 64] >> (counter % 64) & 1))
      return SecureVerdict::Replayed;
  }
  uint8_t nonce[AEAD_NONCE_BYTES];
  NonceOf(datagram, nonce);
  if (!AeadOpen(_keys.rx, nonce, datagram, SECURE_HEADER_BYTES, datagram + SECURE_HEADER_BYTES,
                size - SECURE_HEADER_BYTES, payload))
    return SecureVerdict::Forged;
  std::lock_guard<std::mutex> g(_windowLock);
  if (_newest >= REPLAY_WINDOW && counter <= _newest - REPLAY_WINDOW) {
    // The payload is already decrypted here, so it has to be emptied before refusing.
    payload.clear();
    return SecureVerdict::TooOld;
  }
  if (counter > _newest) {
    // Clear the bits of the counters the window slides over: they are new numbers now.
    const uint64_t shift = counter - _newest;
    if (shift >= REPLAY_WINDOW) {
      _seen.fill(0);
    } else {
      // Going from 1000 to 1030 clears the slots of 1001 to 1030; 1025 falls on bit 1, which
      // counter 1 may have set. Left set, it would make a fresh datagram look replayed.
      for (uint64_t c = _newest + 1; c <= counter; ++c) _seen[(c % REPLAY_WINDOW) / 64] &= ~(uint64_t{1} << (c % 64));
    }
    _newest = counter;
  } else if (_seen[(counter % REPLAY_WINDOW) / 64] >> (counter % 64) & 1) {
    payload.clear();
    return SecureVerdict::Replayed;
  }
  _seen[(counter % REPLAY_WINDOW) / 64] |= uint64_t{1} << (counter % 64);
  return SecureVerdict::Accepted;
}

void SecureDrops::Note(SecureVerdict v, int64_t nowMs) {
  if (v == SecureVerdict::Accepted) return;
  std::lock_guard<std::mutex> g(_lock);
  ++_total[static_cast<size_t>(v)];
  ++_pending[static_cast<size_t>(v)];
  FlushLocked(nowMs);
}

void SecureDrops::Tick(int64_t nowMs) {
  std::lock_guard<std::mutex> g(_lock);
  FlushLocked(nowMs);
}

void SecureDrops::FlushLocked(int64_t nowMs) {
  // The caller holds _lock. Counts that come too soon stay in _pending for a later Note or Tick.
  if (nowMs - _lastLineMs < 1000) return;
  uint64_t sum = 0;
  for (uint64_t n : _pending) sum += n;
  if (sum == 0) return;
  std::string line = _what + ": dropped " + std::to_string(sum) + " datagram" + (sum == 1 ? "" : "s") + " (";
  bool first = true;
  // Starts at 1 because index 0 is Accepted, which Note never counts. Two forged and one replayed
  // give "dropped 3 datagrams (2 forged, 1 replayed)".
  for (size_t i = 1; i < _pending.size(); ++i) {
    if (_pending[i] == 0) continue;
    line += (first ? "" : ", ") + std::to_string(_pending[i]) + " " + SecureVerdictName(static_cast<SecureVerdict>(i));
    first = false;
  }
  line += ")";
  engine::Log::Warning(line);
  _pending.fill(0);
  _lastLineMs = nowMs;
}

uint64_t SecureDrops::Total(SecureVerdict v) const {
  std::lock_guard<std::mutex> g(_lock);
  return _total[static_cast<size_t>(v)];
}

uint64_t SecureDrops::TotalDropped() const {
  std::lock_guard<std::mutex> g(_lock);
  uint64_t sum = 0;
  for (uint64_t n : _total) sum += n;
  return sum;
}

}  // namespace engine::crypto
