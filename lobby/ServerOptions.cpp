// Reading the lobby server's command line and its secret file.
#include "lobby/ServerOptions.h"

#include <sys/stat.h>

#include <fstream>

namespace lobby {

namespace {

// Turns the argument list into a ServerOptions and reads the relay's secret from its file.
// ParseServerOptions returns 0 to go on, 1 when *text holds something to print, and 2 when *error
// says what is wrong. It fills *o as it goes, so after a 2 the options may be partly set. It only
// records file paths; opening the secret file is left to ReadTurnSecret, which takes the path
// separately.
const char* USAGE =
    "Usage: whirlbump-lobby [options]\n"
    "The lobby of online matches: rooms behind join codes, the exchange of connection\n"
    "candidates and keys between players, and credentials for the relay.\n"
    "\n"
    "  --listen ADDR:PORT       address to serve on (default 127.0.0.1:8480; PORT 0: any free\n"
    "                           port, printed at start). Plain HTTP on loopback only.\n"
    "  --cert FILE --key FILE   serve HTTPS with this certificate chain and private key (PEM)\n"
    "  --redis URL              keep rooms in Redis (redis://[:password@]host[:port][/db]) so\n"
    "                           several servers share one code space; default: in memory\n"
    "  --turn-secret-file FILE  the relay's shared secret (its static-auth-secret), first line\n"
    "  --turn-uri URI           a relay to hand out (turn:host:port?transport=udp); repeatable\n"
    "  --stun-uri URI           a STUN server to hand out (stun:host:port); repeatable\n"
    "  --turn-ttl SECONDS       lifetime of relay credentials (default 3600)\n"
    "  --code-ttl SECONDS       how long a join code takes new players (default 600)\n"
    "  --threads N              connections served at once (default 64; each poll holds one)\n"
    "  --log-file FILE          also append the log to FILE\n"
    "  --trusted-proxy ADDR     a reverse proxy in front: its X-Forwarded-For names the player's\n"
    "                           address (for the limits); repeatable\n"
    "  --scores-db FILE         the score boards' SQLite file (default whirlbump-scores.db in\n"
    "                           the working folder; with --redis the boards live in Redis)\n"
    "  --scores-version V       a game version whose replays the boards accept; repeatable\n"
    "                           (default: this server's own version)\n"
    "  --help, --version\n";

// Takes plain decimal digits only, so signs, spaces and suffixes fail. The limit of 9 digits keeps
// std::stoi from overflowing: 999999999 still fits a 32-bit int. *out is written only on success,
// so a refused value leaves the default in place.
bool ParseInt(const std::string& s, int lo, int hi, int* out) {
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  const int v = std::stoi(s);
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace

int ParseServerOptions(const std::vector<std::string>& args, ServerOptions* o, std::string* text, std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Answers at once, so arguments after it are not looked at, while a mistake before it is still
    // reported first.
    if (a == "--help" || a == "-h") {
      *text = USAGE;
      return 1;
    }
    if (a == "--version") {
      *text = "whirlbump-lobby " WB_LOBBY_VERSION "\n";
      return 1;
    }
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it as an option. A missing or empty value is an error. The reference a stays on the option's
    // own name.
    auto value = [&](std::string* v) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        *error = a + " needs a value";
        return false;
      }
      *v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--listen") {
      if (!value(&v)) return 2;
      // The last colon splits off the port, because an IPv6 address has colons of its own:
      // "[::1]:8480" splits into "[::1]" and 8480. A colon at position 0 means there is no address
      // and is refused.
      const auto colon = v.rfind(':');
      int port = 0;
      if (colon == std::string::npos || colon == 0 || !ParseInt(v.substr(colon + 1), 0, 65535, &port)) {
        *error = "--listen wants ADDR:PORT, e.g. 127.0.0.1:8480 or [::1]:8480";
        return 2;
      }
      o->host = v.substr(0, colon);
      // Brackets only set an IPv6 address apart from its port, so "[::1]" is kept as "::1".
      if (o->host.size() > 2 && o->host.front() == '[' && o->host.back() == ']') o->host = o->host.substr(1, o->host.size() - 2);
      o->port = port;
    } else if (a == "--cert") {
      if (!value(&o->certFile)) return 2;
    } else if (a == "--key") {
      if (!value(&o->keyFile)) return 2;
    } else if (a == "--redis") {
      if (!value(&o->redisUrl)) return 2;
    } else if (a == "--turn-secret-file") {
      if (!value(&o->turnSecretFile)) return 2;
    } else if (a == "--turn-uri") {
      if (!value(&v)) return 2;
      // rfind with position 0 can match only at the start, which makes this a prefix test.
      if (v.rfind("turn:", 0) != 0 && v.rfind("turns:", 0) != 0) {
        *error = "--turn-uri wants turn:HOST:PORT or turns:HOST:PORT";
        return 2;
      }
      o->turnUris.push_back(v);
    } else if (a == "--stun-uri") {
      if (!value(&v)) return 2;
      if (v.rfind("stun:", 0) != 0) {
        *error = "--stun-uri wants stun:HOST:PORT";
        return 2;
      }
      o->stunUris.push_back(v);
    } else if (a == "--turn-ttl") {
      if (!value(&v) ) return 2;
      if (!ParseInt(v, 60, 86400, &o->turnTtlS)) {
        *error = "--turn-ttl wants seconds from 60 to 86400";
        return 2;
      }
    } else if (a == "--code-ttl") {
      if (!value(&v)) return 2;
      // Written straight into the limits, so the code's lifetime reaches the lobby as joinWindowS.
      if (!ParseInt(v, 1, 3600, &o->limits.joinWindowS)) {
        *error = "--code-ttl wants seconds from 1 to 3600";
        return 2;
      }
    } else if (a == "--threads") {
      if (!value(&v)) return 2;
      if (!ParseInt(v, 2, 4096, &o->threads)) {
        *error = "--threads wants a count from 2 to 4096";
        return 2;
      }
    } else if (a == "--trusted-proxy") {
      if (!value(&v)) return 2;
      // Looks at length and characters only, which is enough to turn down a host name:
      // "proxy.local" fails at its first letter, as p is no hex digit.
      if (v.size() > 45 || v.find_first_not_of("0123456789abcdefABCDEF.:") != std::string::npos) {
        *error = "--trusted-proxy wants an IP address, got '" + v + "'";
        return 2;
      }
      o->trustedProxies.push_back(v);
    } else if (a == "--log-file") {
      if (!value(&o->logFile)) return 2;
    } else if (a == "--scores-db") {
      if (!value(&o->scoresDb)) return 2;
    } else if (a == "--scores-version") {
      if (!value(&v)) return 2;
      o->scoresVersions.push_back(v);
    } else {
      *error = "unknown option " + a + " (see --help)";
      return 2;
    }
  }
  // Checked after the loop so that the two options may come in either order. Both empty is fine,
  // and so are both set.
  if (o->certFile.empty() != o->keyFile.empty()) {
    *error = "--cert and --key go together";
    return 2;
  }
  // The reverse is allowed: a secret file without a relay address passes.
  if (!o->turnUris.empty() && o->turnSecretFile.empty()) {
    *error = "--turn-uri needs --turn-secret-file (the relay's shared secret)";
    return 2;
  }
  return 0;
}

bool ReadTurnSecret(const std::string& path, std::string* secret, std::string* error) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file is accepted. Directories, devices and
  // pipes are refused before the open below, which could block on a pipe.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = "cannot read the relay secret file " + path;
    return false;
  }
  // Tests only the read bit for others: mode 640 passes and 644 is refused.
  if (st.st_mode & S_IROTH) {
    *error = "the relay secret file " + path + " is readable by everyone; chmod 600 or 640 it";
    return false;
  }
  // Exactly 4096 bytes still pass.
  if (st.st_size > 4096) {
    *error = "the relay secret file " + path + " is larger than a secret";
    return false;
  }
  std::ifstream in(path);
  std::string line;
  // Only the first line counts. If the open fails, line stays empty and the call ends in the "is
  // empty" error below.
  std::getline(in, line);
  // Trimming the carriage return lets a file with Windows line ends give the same secret. For "
  // abc \r", first is 2 and last is 4, so substr(2, 3) gives "abc"; a line of blanks gives npos
  // and an empty secret.
  const auto first = line.find_first_not_of(" \t\r");
  const auto last = line.find_last_not_of(" \t\r");
  *secret = first == std::string::npos ? std::string{} : line.substr(first, last - first + 1);
  if (secret->empty()) {
    *error = "the relay secret file " + path + " is empty";
    return false;
  }
  return true;
}

}  // namespace lobby
