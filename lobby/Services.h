// The services of the lobby server program, each adding its routes to the one HTTP server.
// A new service (the score board, ...) adds one line to RegisterServices.
#pragma once
#include "engine/net/HttpServer.h"
#include "lobby/RoomStore.h"
#include "lobby/ServerOptions.h"

namespace lobby {

class LobbyService;

struct ServiceContext {
  engine::HttpServer& server;
  const ServerOptions& options;  // the command line, --redis included
  LobbyService& rooms;
};

// False (with *error) when a service cannot start, e.g. its storage cannot be opened.
bool RegisterServices(ServiceContext& context, std::string* error);

}  // namespace lobby
