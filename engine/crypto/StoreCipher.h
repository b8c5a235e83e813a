// The cipher and digest of the player's progress store: AES in CBC mode over whole blocks, and
// MD5 for the names of its entries. Neither protects anything against a determined reader: they
// keep the file's format, which saved games already on disk rely on.
#pragma once
#include <cstddef>
#include <string>

namespace engine {

// AES-128, -192 or -256 by the key's length.
bool AesKeySizeOk(size_t bytes);
// One CBC pass over whole 16-byte blocks without padding (the caller pads). False for a key of
// another length, an IV that is not 16 bytes, an input that is not whole blocks, or a failure of
// the library.
bool AesCbc(bool encrypt, const std::string& key, const std::string& iv, const std::string& in, std::string& out);

std::string Md5(const std::string& data);  // 16 raw bytes

}  // namespace engine
