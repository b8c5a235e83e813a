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

void RegisterServices(ServiceContext& context);

}  // namespace lobby
