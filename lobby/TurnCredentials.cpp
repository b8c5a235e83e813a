// The relay's REST credentials.
#include "lobby/TurnCredentials.h"

#include "engine/crypto/Hmac.h"

namespace lobby {

// The expiry is written into the user name before signing, so the password covers both expiry and
// id.
TurnCredentials MakeTurnCredentials(const std::string& secret, const std::string& id, int64_t nowS, int ttlS) {
  TurnCredentials c;
  c.expiresS = nowS + ttlS;
  c.username = std::to_string(c.expiresS) + ":" + id;
  c.password = engine::Base64(engine::HmacSha1(secret, c.username));
  return c;
}

}  // namespace lobby
