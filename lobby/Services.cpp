// Where each service of the server registers its routes.
#include "lobby/Services.h"

#include "lobby/LobbyService.h"

namespace lobby {

void RegisterServices(ServiceContext& context) {
  context.rooms.RegisterRoutes(context.server);
  // Further services register here, e.g. RegisterScoreRoutes(context.server, context.options).
}

}  // namespace lobby
