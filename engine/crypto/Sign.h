// Signatures for the player's identity: an Ed25519 key pair per install whose public key is the
// player id on the score boards, detached signatures over submissions, and the key file kept in
// the saves folder (owner-only, never logged).
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace engine::crypto {

struct SignKeyPair {
  std::array<uint8_t, 32> pub{};
  std::array<uint8_t, 64> sec{};  // the seed and the public key, as the library keeps them
  bool valid = false;
};

constexpr size_t SIGN_PUBLIC_BYTES = 32;
constexpr size_t SIGNATURE_BYTES = 64;

// A fresh key pair from the system's random source (false only when the library cannot start).
bool GenerateSignKeyPair(SignKeyPair& out);
// The 64-byte detached signature of `message`, as lower-case hex (128 characters).
std::string SignHex(const std::string& message, const SignKeyPair& key);
// True when `sigHex` is a well-formed signature of `message` by the public key `pubHex`.
// Malformed hex of either is simply false.
bool VerifyHex(const std::string& message, const std::string& sigHex, const std::string& pubHex);

// A 256-bit BLAKE2b digest of `data` as hex: names things by their content (a mission run).
std::string DigestHex(const std::string& data);

std::string ToHex(const uint8_t* p, size_t n);
// False unless `hex` is exactly 2 * n hex digits.
bool FromHex(const std::string& hex, uint8_t* out, size_t n);
inline std::string PublicHex(const SignKeyPair& k) { return ToHex(k.pub.data(), k.pub.size()); }

// Loads the key pair stored at `path` or, when there is none, makes one and stores it there
// (mode 0600, written to a temporary file and renamed). A file that does not hold a key pair is
// kept beside as PATH.unreadable-<time> and a new identity is made: `note` then says so. False
// when no key can be kept (the folder is not writable): the pair is still usable for this run.
bool LoadOrCreateSignKey(const std::string& path, SignKeyPair& out, std::string& note);

}  // namespace engine::crypto
