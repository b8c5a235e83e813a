// Drawing, reading and showing join codes.
#include "lobby/JoinCode.h"

#include <cctype>
#include <cstring>

#include "engine/crypto/Hmac.h"

namespace lobby {

std::string NewJoinCode() {
  std::string code;
  while (code.size() < CODE_LENGTH) {
    // 248 = 8 * 31: bytes at or above it are dropped so every symbol is equally likely.
    for (unsigned char b : engine::RandomBytes(16)) {
      if (b >= 248) continue;
      code.push_back(CODE_ALPHABET[b % CODE_SYMBOLS]);
      if (code.size() == CODE_LENGTH) break;
    }
  }
  return code;
}

std::string NormalizeJoinCode(const std::string& typed) {
  std::string out;
  for (char c : typed) {
    if (c == '-' || c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (u == '\0' || !std::strchr(CODE_ALPHABET, u)) return {};
    out.push_back(u);
    if (out.size() > CODE_LENGTH) return {};
  }
  return out.size() == CODE_LENGTH ? out : std::string{};
}

std::string DisplayJoinCode(const std::string& code) {
  if (code.size() != CODE_LENGTH) return code;
  return code.substr(0, 3) + "-" + code.substr(3);
}

}  // namespace lobby
