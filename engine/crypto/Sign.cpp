// Ed25519 signatures through libsodium, and the owner-only key file of the player's identity.
#include "engine/crypto/Sign.h"

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::crypto {

namespace {
// Creates, stores and reloads a signing key pair, and signs and verifies messages with keys and
// signatures carried as hex. LoadOrCreateSignKey drives the file helpers: it reads the key file,
// and if that fails it makes a new pair and writes it out. The file holds this exact text on its
// first line and the 64-byte secret as hex on the second; the public key is not stored apart,
// since it is the secret's second half. The functions that start from the outside go through Ready
// first, because the library must be initialised before use.
constexpr const char* KEY_MAGIC = "whirlbump-player-key 1";

// The static is initialised once, even with several threads calling. sodium_init returns 1 when
// the library was already started elsewhere, hence the test for >= 0.
bool Ready() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

int HexVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The secret half must hold together: its public half is the one its seed derives (the
// library's own sk_to_pk only copies the stored half, so derive it from the seed).
bool Consistent(const SignKeyPair& k) {
  uint8_t seed[crypto_sign_SEEDBYTES], pub[crypto_sign_PUBLICKEYBYTES], sec[crypto_sign_SECRETKEYBYTES];
  if (crypto_sign_ed25519_sk_to_seed(seed, k.sec.data()) != 0 || crypto_sign_seed_keypair(pub, sec, seed) != 0)
    return false;
  // A pair whose halves disagree would produce signatures that do not verify under the public key
  // shown to others.
  const bool same = sodium_memcmp(pub, k.pub.data(), sizeof pub) == 0;
  sodium_memzero(seed, sizeof seed);
  sodium_memzero(sec, sizeof sec);
  return same;
}

// Sets present when the file could be opened, so the caller can tell a missing file from one with
// bad contents. The pair in out changes only on success.
bool ReadKeyFile(const std::string& path, SignKeyPair& out, bool& present) {
  std::ifstream in(path, std::ios::binary);
  present = static_cast<bool>(in);
  if (!in) return false;
  // A key file is two short lines; anything much longer is not one.
  std::string text(512, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Reading fewer than 512 bytes puts the stream in a failed state, but gcount still tells how
  // many arrived. A proper file has 22 + 1 + 128 + 1 = 152.
  text.resize(static_cast<size_t>(in.gcount()));
  std::istringstream ls(text);
  std::string magic, secHex;
  std::getline(ls, magic);
  std::getline(ls, secHex);
  if (magic != KEY_MAGIC) return false;
  SignKeyPair k;
  // The line must be exactly 128 digits; even a trailing space or carriage return makes the file
  // count as unreadable.
  if (!FromHex(secHex, k.sec.data(), k.sec.size())) return false;
  std::memcpy(k.pub.data(), k.sec.data() + 32, 32);
  if (!Consistent(k)) return false;
  k.valid = true;
  out = k;
  sodium_memzero(secHex.data(), secHex.size());
  sodium_memzero(text.data(), text.size());
  return true;
}

// The key goes to a temporary file that then takes the real name, so an interrupted write leaves
// the file at path as it was.
bool WriteKeyFile(const std::string& path, const SignKeyPair& k) {
  const std::string tmp = path + ".tmp";
  ::unlink(tmp.c_str());
  // O_EXCL insists on creating the file, so the 0600 mode applies from the start and no existing
  // file or link is written through.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::string body = std::string(KEY_MAGIC) + "\n" + ToHex(k.sec.data(), k.sec.size()) + "\n";
  size_t done = 0;
  bool ok = true;
  // write may take only part of the data or be interrupted by a signal, so the loop goes on from
  // what was done.
  while (done < body.size()) {
    const ssize_t n = ::write(fd, body.data() + done, body.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  sodium_memzero(body.data(), body.size());
  // The data must reach the disk before the rename, or a crash could leave the real name on an
  // incomplete file.
  ok = ok && ::fsync(fd) == 0;
  // close stands on the left so that it runs even when an earlier step failed.
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}
}  // namespace

std::string ToHex(const uint8_t* p, size_t n) {
  static const char* d = "0123456789abcdef";
  std::string s(n * 2, '0');
  for (size_t i = 0; i < n; ++i) {
    s[2 * i] = d[p[i] >> 4];
    s[2 * i + 1] = d[p[i] & 15];
  }
  return s;
}

// Accepts both cases. The high digit comes first: "a3" gives 10 << 4 | 3 = 163. On a bad digit the
// bytes before it have already been written to out, so its contents count only when the result is
// true.
bool FromHex(const std::string& hex, uint8_t* out, size_t n) {
  if (hex.size() != 2 * n) return false;
  for (size_t i = 0; i < n; ++i) {
    const int hi = HexVal(hex[2 * i]), lo = HexVal(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return true;
}

// Gives 64 digits, or an empty string when the library cannot start.
std::string DigestHex(const std::string& data) {
  uint8_t h[32];
  if (!Ready()) return {};
  crypto_generichash(h, sizeof h, reinterpret_cast<const uint8_t*>(data.data()), data.size(), nullptr, 0);
  return ToHex(h, sizeof h);
}

bool GenerateSignKeyPair(SignKeyPair& out) {
  if (!Ready()) return false;
  SignKeyPair k;
  if (crypto_sign_keypair(k.pub.data(), k.sec.data()) != 0) return false;
  k.valid = true;
  out = k;
  return true;
}

// An empty result means that the library is not ready or that the key was never marked valid.
std::string SignHex(const std::string& message, const SignKeyPair& key) {
  if (!Ready() || !key.valid) return {};
  uint8_t sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const uint8_t*>(message.data()), message.size(),
                       key.sec.data());
  return ToHex(sig, sizeof sig);
}

bool VerifyHex(const std::string& message, const std::string& sigHex, const std::string& pubHex) {
  if (!Ready()) return false;
  uint8_t sig[crypto_sign_BYTES], pub[crypto_sign_PUBLICKEYBYTES];
  // The size checks in FromHex demand 128 digits for the signature and 64 for the key, so neither
  // buffer is used half filled.
  if (!FromHex(sigHex, sig, sizeof sig) || !FromHex(pubHex, pub, sizeof pub)) return false;
  return crypto_sign_verify_detached(sig, reinterpret_cast<const uint8_t*>(message.data()), message.size(), pub) ==
         0;
}

bool LoadOrCreateSignKey(const std::string& path, SignKeyPair& out, std::string& note) {
  note.clear();
  bool present = false;
  if (ReadKeyFile(path, out, present)) return true;
  if (present) {
    // Kept, not overwritten: a damaged identity may still be mended by hand.
    const std::string aside = path + ".unreadable-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::rename(path.c_str(), aside.c_str());
    note = "the player key file was unreadable (kept as " + aside + "); a new player identity was made";
  }
  // On this failure out is as the caller passed it, while a failed store below leaves a fresh
  // valid pair in it. Both return false, so out.valid and note tell them apart.
  if (!GenerateSignKeyPair(out)) {
    note = "no random source for a player key";
    return false;
  }
  if (!WriteKeyFile(path, out)) {
    note = "cannot store the player key in " + path + ": " + std::strerror(errno) +
           "; scores are signed with a key of this run only";
    return false;
  }
  return true;
}

}  // namespace engine::crypto
