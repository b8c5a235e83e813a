// The lobby server's command line.
#pragma once
#include <string>
#include <vector>

#include "lobby/LobbyService.h"

namespace lobby {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8480;
  std::string certFile, keyFile;
  std::string redisUrl;  // empty: rooms in memory
  std::string turnSecretFile;
  std::vector<std::string> turnUris, stunUris;
  int turnTtlS = 3600;
  int threads = 64;
  std::string logFile;
  std::vector<std::string> trustedProxies;
  // The score boards: a SQLite file unless --redis is given (then Redis holds them too), and the
  // game versions whose replays are played (none given: this build's own).
  std::string scoresDb = "whirlbump-scores.db";
  std::vector<std::string> scoresVersions;
  LobbyLimits limits;
};

// Returns 0 to run, 1 after --help or --version (printed to out), 2 on a bad command line
// (the reason in *error).
int ParseServerOptions(const std::vector<std::string>& args, ServerOptions* out, std::string* text, std::string* error);

// The secret of the relay's REST credentials from its file: the first line, trimmed. The file
// must not be readable by others, as with an SSH key.
bool ReadTurnSecret(const std::string& path, std::string* secret, std::string* error);

}  // namespace lobby
