// Entry of the whirlbump binary: a sub-command, or the game itself.
#include <string>
#include <vector>

#include "app/BuildInfo.h"
#include "app/Commands.h"
#include "app/wiring/Wiring.h"
#include "match/Replay.h"

int main(int argc, char** argv) {
  wiring::InstallAll();
  std::vector<std::string> args(argv + 1, argv + argc);
  Replay::SetGameVersion(app::kVersion);
  return app::RunCommandLine(args, std::string("whirlbump ") + app::kVersion + " (commit " + app::kCommit + ")");
}
