/*
 * Builds four hook tables by value and hands each to its port.
 */
#include "app/wiring/Wiring.h"

namespace wiring {

void InstallAll() {
  MatchLinks::Install(MatchWiring());
  LanLinks::Install(LanWiring());
  FrontEndLinks::Install(DataWiring());
  frontlink::Install(FrontWiring());
}

}  // namespace wiring
