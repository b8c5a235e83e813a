// Key exchange and per-datagram authenticated encryption for online play, over libsodium.
#include "engine/crypto/Sodium.h"

#include <sodium.h>

#include <cstring>
#include <mutex>

namespace engine::crypto {

// Sets up keys between two devices and encrypts single messages with them. Each device makes a
// pair with NewKxKeyPair, exchanges public halves as hex, and derives two session keys that
// AeadSeal and AeadOpen then use. These checks tie the header's own constants to the library's, so
// that callers need not include sodium.h and a mismatch stops the build instead of overrunning a
// buffer. Randomness and key exchange depend on SodiumReady having succeeded.
static_assert(KX_PUBLIC_BYTES == crypto_kx_PUBLICKEYBYTES);
static_assert(KX_SECRET_BYTES == crypto_kx_SECRETKEYBYTES);
static_assert(SESSION_KEY_BYTES == crypto_kx_SESSIONKEYBYTES);
static_assert(SESSION_KEY_BYTES == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(AEAD_NONCE_BYTES == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(AEAD_TAG_BYTES == crypto_aead_xchacha20poly1305_ietf_ABYTES);

template <size_t N> Secret<N>::Secret() { sodium_memzero(_bytes.data(), N); }
// Uses sodium_memzero because the compiler may drop an ordinary memset on memory that is about to
// go away. Copies wipe themselves separately.
template <size_t N> Secret<N>::~Secret() { sodium_memzero(_bytes.data(), N); }
template <size_t N> Secret<N>::Secret(const Secret& other) : _bytes(other._bytes) {}
template <size_t N> Secret<N>& Secret<N>::operator=(const Secret& other) {
  _bytes = other._bytes;
  return *this;
}
// The member bodies live in this source file, so sizes used elsewhere must be instantiated here or
// they will not link. Secret and session keys are both 32 bytes.
template class Secret<32>;

bool SodiumReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = sodium_init() >= 0; });
  return ready;
}

KxKeyPair NewKxKeyPair() {
  KxKeyPair pair;
  if (SodiumReady()) crypto_kx_keypair(pair.publicKey.data(), pair.secretKey.data());
  return pair;
}

std::optional<SessionKeys> DeriveSessionKeys(const KxKeyPair& mine, const PublicKey& theirs) {
  if (!SodiumReady()) return std::nullopt;
  // The two devices compare the same keys in opposite order and so get opposite signs. If mine
  // starts with 0x10 and theirs with 0x9f, this side is the client and the other the server, and
  // the library gives them crossed rx and tx keys.
  const int order = std::memcmp(mine.publicKey.data(), theirs.data(), KX_PUBLIC_BYTES);
  if (order == 0) return std::nullopt;  // talking to ourselves: both directions would share a key
  SessionKeys keys;
  const int rc = order < 0 ? crypto_kx_client_session_keys(keys.rx.data(), keys.tx.data(), mine.publicKey.data(),
                                                           mine.secretKey.data(), theirs.data())
                           : crypto_kx_server_session_keys(keys.rx.data(), keys.tx.data(), mine.publicKey.data(),
                                                           mine.secretKey.data(), theirs.data());
  if (rc != 0) return std::nullopt;
  return keys;
}

// Appends after what out already holds. If ad points into out, the caller must have reserved the
// full capacity beforehand, since the resize may otherwise move the buffer. The nonce must not
// repeat under one key.
void AeadSeal(const SessionKey& key, const uint8_t (&nonce)[AEAD_NONCE_BYTES], const uint8_t* ad, size_t adSize,
              const uint8_t* plain, size_t plainSize, std::vector<uint8_t>& out) {
  const size_t at = out.size();
  out.resize(at + plainSize + AEAD_TAG_BYTES);
  unsigned long long written = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(out.data() + at, &written, plain, plainSize, ad, adSize, nullptr, nonce,
                                             key.data());
  out.resize(at + static_cast<size_t>(written));
}

bool AeadOpen(const SessionKey& key, const uint8_t (&nonce)[AEAD_NONCE_BYTES], const uint8_t* ad, size_t adSize,
              const uint8_t* sealed, size_t sealedSize, std::vector<uint8_t>& out) {
  out.clear();
  // Without this the subtraction below would wrap around to a huge size. Exactly 16 bytes is a
  // legal empty message: it gives true with out empty, so only the return value tells success.
  if (sealedSize < AEAD_TAG_BYTES) return false;
  out.resize(sealedSize - AEAD_TAG_BYTES);
  unsigned long long written = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(out.data(), &written, nullptr, sealed, sealedSize, ad, adSize, nonce,
                                                 key.data()) != 0) {
    out.clear();
    return false;
  }
  out.resize(static_cast<size_t>(written));
  return true;
}

std::string PublicKeyToHex(const PublicKey& key) {
  // Two digits per byte and the terminating zero that sodium_bin2hex writes.
  char hex[KX_PUBLIC_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, key.data(), key.size());
  return hex;
}

std::optional<PublicKey> PublicKeyFromHex(const std::string& hex) {
  if (hex.size() != KX_PUBLIC_BYTES * 2 || !SodiumReady()) return std::nullopt;
  PublicKey key{};
  size_t len = 0;
  const char* end = nullptr;
  // Given an end pointer, the library stops at the first character that is not a digit and still
  // reports success, so the length and the end position must be checked too.
  if (sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &len, &end) != 0 ||
      len != KX_PUBLIC_BYTES || end != hex.data() + hex.size())
    return std::nullopt;
  return key;
}

}  // namespace engine::crypto
