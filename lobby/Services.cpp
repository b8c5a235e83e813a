// Where each service of the server registers its routes.
#include "lobby/Services.h"

#include "lobby/LobbyService.h"
#include "lobby/scores/ScoreRoutes.h"

namespace lobby {

// Hands every service the one HTTP server: room routes first, then the score routes with their
// settings copied from the command line. Only the score boards can make it return false.
bool RegisterServices(ServiceContext& context, std::string* error) {
  context.rooms.RegisterRoutes(context.server);
  scores::ScoreServerConfig boards;
  boards.dbPath = context.options.scoresDb;
  boards.redisUrl = context.options.redisUrl;
  boards.playableVersions.insert(context.options.scoresVersions.begin(), context.options.scoresVersions.end());
  return scores::RegisterScoreRoutes(context.server, boards, *error);
}

}  // namespace lobby
