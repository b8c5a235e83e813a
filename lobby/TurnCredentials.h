// Time-limited relay credentials in the relay's shared-secret REST scheme: the user name is
// "<expiry>:<id>" and the password base64(HMAC-SHA1(secret, user name)), which the relay checks
// with the same secret, so the lobby never has to tell it about a player.
#pragma once
#include <cstdint>
#include <string>

namespace lobby {

struct TurnCredentials {
  std::string username;
  std::string password;
  int64_t expiresS = 0;  // seconds since the epoch
};

TurnCredentials MakeTurnCredentials(const std::string& secret, const std::string& id, int64_t nowS, int ttlS);

}  // namespace lobby
