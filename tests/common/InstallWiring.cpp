// Test programs that exercise the game with its real neighbours start wired the way the game
// starts: every port's real bodies installed before the first test. ResetForTests() on a port
// comes back to these.
#include "app/wiring/Wiring.h"

namespace {
const bool g_wired = [] {
  wiring::InstallAll();
  return true;
}();
}  // namespace
