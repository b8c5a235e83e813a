// Key exchange and per-datagram authenticated encryption for online play, over libsodium.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::crypto {

constexpr size_t KX_PUBLIC_BYTES = 32;
constexpr size_t KX_SECRET_BYTES = 32;
constexpr size_t SESSION_KEY_BYTES = 32;
constexpr size_t AEAD_NONCE_BYTES = 24;
constexpr size_t AEAD_TAG_BYTES = 16;

using PublicKey = std::array<uint8_t, KX_PUBLIC_BYTES>;

// Secret bytes wiped when they go; never printed (no stream operator on purpose).
template <size_t N> class Secret {
 public:
  Secret();
  ~Secret();
  Secret(const Secret& other);
  Secret& operator=(const Secret& other);
  uint8_t* data() { return _bytes.data(); }
  const uint8_t* data() const { return _bytes.data(); }
  static constexpr size_t size() { return N; }

 private:
  std::array<uint8_t, N> _bytes;
};
using SessionKey = Secret<SESSION_KEY_BYTES>;

// False when the library cannot start (no entropy source): nothing here may be used then.
bool SodiumReady();

// One key pair per device and match; the public half travels through the lobby.
struct KxKeyPair {
  PublicKey publicKey{};
  Secret<KX_SECRET_BYTES> secretKey;
};
KxKeyPair NewKxKeyPair();

// The two keys of one pair of devices: what this device sends with and what it reads with.
struct SessionKeys {
  SessionKey tx;
  SessionKey rx;
};
// Both devices call this with their own pair and the other's public key and get mirrored keys
// (one's tx is the other's rx). The device whose public key sorts lower takes the key
// exchange's client side, so no one has to agree on roles first. Nothing when the other key is
// unusable (a low-order point, or this device's own key).
std::optional<SessionKeys> DeriveSessionKeys(const KxKeyPair& mine, const PublicKey& theirs);

// Appends the encryption of `plain` (plus its tag) to `out`, binding `ad` (sent in the clear).
void AeadSeal(const SessionKey& key, const uint8_t (&nonce)[AEAD_NONCE_BYTES], const uint8_t* ad, size_t adSize,
              const uint8_t* plain, size_t plainSize, std::vector<uint8_t>& out);
// Replaces `out` with the plain text; false (and `out` empty) when the tag does not match.
bool AeadOpen(const SessionKey& key, const uint8_t (&nonce)[AEAD_NONCE_BYTES], const uint8_t* ad, size_t adSize,
              const uint8_t* sealed, size_t sealedSize, std::vector<uint8_t>& out);

// Public keys as the lobby carries them: 64 lower-case hex digits.
std::string PublicKeyToHex(const PublicKey& key);
std::optional<PublicKey> PublicKeyFromHex(const std::string& hex);

}  // namespace engine::crypto
