// Entry of the whirlbump binary: a sub-command, or the game itself.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/Game.h"
#include "engine/Settings.h"

static void PrintHelp() {
  std::printf(
      "whirlbump: a one-button arena game\n\n"
      "usage: whirlbump [options]            play\n"
      "       whirlbump COMMAND [options]    run a tool\n\n"
      "options:\n"
      "  --headless          no window: offscreen renderer, silent audio\n"
      "  --frames N          stop after N frames\n"
      "  --seconds S         stop after S seconds of game time\n"
      "  --fixed-step        advance time by exactly one frame per frame (no waiting)\n"
      "  --script FILE       feed timed keys, pointer actions and screenshots from FILE\n"
      "  --settings FILE     read settings from FILE instead of the config directory\n"
      "  --set NAME=VALUE    override one setting for this run (repeatable)\n"
      "  --help              this text\n\ncommands:\n");
  for (auto& c : app::Commands()) std::printf("  %-12s %s\n", c.name.c_str(), c.summary.c_str());
  std::printf("\nsettings (name, default):\n");
  app::DefineAllSettingsForHelp();
  for (auto& e : engine::Settings::Instance().Defined())
    std::printf("  %-24s %-20s %s\n", e.name.c_str(), e.secret ? "(built in, not shown)" : ("\"" + e.def + "\"").c_str(),
                e.help.c_str());
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (app::TakeFlag(args, "--help") || app::TakeFlag(args, "-h")) {
    PrintHelp();
    return 0;
  }
  if (!args.empty()) {
    for (auto& c : app::Commands())
      if (c.name == args[0]) {
        std::vector<std::string> rest(args.begin() + 1, args.end());
        return c.run(rest);
      }
  }
  return app::RunGame(args);
}
