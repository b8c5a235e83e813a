// Message authentication and hashing for server credentials: HMAC-SHA1 (the relay's REST
// credentials), SHA-256, base64, and random bytes from the system's generator.
#pragma once
#include <string>

namespace engine {

std::string HmacSha1(const std::string& key, const std::string& message);  // 20 raw bytes
std::string Sha256(const std::string& data);  // 32 raw bytes
std::string Base64(const std::string& raw);  // standard alphabet, padded
std::string Hex(const std::string& raw);  // lower case
// Cryptographically strong random bytes; throws if the system cannot give them.
std::string RandomBytes(size_t n);
// Compares without an early exit, so the time taken does not tell how much of a secret matched.
bool ConstantTimeEqual(const std::string& a, const std::string& b);

}  // namespace engine
