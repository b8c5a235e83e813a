// AES-CBC and MD5 through OpenSSL's libcrypto.
#include "engine/crypto/StoreCipher.h"

#include <openssl/evp.h>

#include <memory>

namespace engine {
namespace {
// Encrypts or decrypts whole blocks with AES-CBC and computes MD5 digests, all on raw bytes in
// std::string. The key's length alone picks the AES variant, and this one table serves both
// AesKeySizeOk and AesCbc, so the two cannot disagree on which lengths are accepted. No state is
// kept between calls.
const EVP_CIPHER* CipherFor(size_t keyLen) {
  switch (keyLen) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
  }
}
}  // namespace

bool AesKeySizeOk(size_t bytes) { return CipherFor(bytes) != nullptr; }

// in and out must be different strings, because out is overwritten before in is read. An empty
// input passes the checks and gives an empty output.
bool AesCbc(bool encrypt, const std::string& key, const std::string& iv, const std::string& in, std::string& out) {
  const EVP_CIPHER* c = CipherFor(key.size());
  if (!c || iv.size() != 16 || in.size() % 16 != 0) return false;
  // The smart pointer frees the context on the early returns below as well.
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx) return false;
  auto* k = reinterpret_cast<const unsigned char*>(key.data());
  auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  if (EVP_CipherInit_ex(ctx.get(), c, nullptr, k, v, encrypt ? 1 : 0) != 1) return false;
  // Must follow the init call. With padding on, encrypting would add a block and decrypting would
  // check and strip padding bytes that the caller handles itself.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  // Leaves room for one block more than the input; the resize at the end cuts it to what was
  // written, so 32 bytes in give 32 out.
  out.assign(in.size() + 16, '\0');
  int n1 = 0, n2 = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &n1, reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) != 1)
    return false;
  if (EVP_CipherFinal_ex(ctx.get(), o + n1, &n2) != 1) return false;
  out.resize(static_cast<size_t>(n1 + n2));
  return true;
}

std::string Md5(const std::string& data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // A failed digest still yields a string of the usual 16 bytes.
  if (EVP_Digest(data.data(), data.size(), md, &len, EVP_md5(), nullptr) != 1) return std::string(16, '\0');
  return std::string(reinterpret_cast<char*>(md), len);
}

}  // namespace engine
