// Entry of the simulation-only binary: "whirlbump-sim ARGS" runs what "whirlbump sim ARGS" runs,
// built over the match and the engine's core alone (no window, audio or network libraries).
#include <cstdio>
#include <string>
#include <vector>

#include "app/Commands.h"

namespace app {
// This binary has no game to start: the plain command line is the sim's.
const Command& GameCommand() {
  static const Command c = [] {
    Command g;
    g.summary = "the match simulation alone";
    g.run = [](const Args&) {
      std::fprintf(stderr, "whirlbump-sim: runs the sim command only\n");
      return 2;
    };
    return g;
  }();
  return c;
}
}  // namespace app

int main(int argc, char** argv) {
  std::vector<std::string> args{"sim"};
  args.insert(args.end(), argv + 1, argv + argc);
  return app::RunCommandLine(args, "whirlbump-sim");
}
