/*
 * Passes each hook table to its port, then sets the match listener and the platform's services.
 */
#include "app/wiring/Wiring.h"

#include "app/flow/MatchFlow.h"
#include "match/MatchListener.h"

namespace wiring {

void InstallAll() {
  MatchLinks::Install(MatchWiring());
  LanLinks::Install(LanWiring());
  FrontEndLinks::Install(DataWiring());
  frontlink::Install(FrontWiring());
  matchlistener::Set(&flow::TheMatchFlow());
  PlatformWiring();
}

}  // namespace wiring
