// The command line as a user meets it: the real binary with wrong commands, options and numbers
// must refuse them by name with exit 2 before anything starts; every tool has its own --help; the
// parser's own rules (inline values, repeats, operands) in-process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/Commands.h"
#include "tests/common/Files.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int code = -1;
  std::string out, err;
};

using testfiles::ReadAll;

// Runs the binary in a scratch folder with its own homes, so even a wrongly started game could
// not touch anything real; a wrong line must end at once, so 20 s is a hang.
Outcome RunBinary(const std::string& args, const std::string& env = "") {
  static const fs::path dir = fs::temp_directory_path() / ("wb-cli-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // Absolute homes: the game ignores relative XDG folders and would fall back to the real ones.
  const std::string h = dir.string() + "/h";
  const std::string cmd = "cd '" + dir.string() + "' && env " + env + " XDG_CONFIG_HOME='" + h + "/c' XDG_DATA_HOME='" + h +
                          "/d' XDG_STATE_HOME='" + h + "/s' " +
                          "SDL_AUDIODRIVER=dummy timeout 20 '" + WB_BIN_DIR + "/whirlbump' " + args + " >out 2>err";
  const int rc = std::system(cmd.c_str());
  return Outcome{WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ReadAll(dir / "out"), ReadAll(dir / "err")};
}

struct Refused {
  const char* args;
  const char* named;  // what the message must name
};

}  // namespace

TEST(CommandLine, WrongCommandsOptionsAndNumbersExitTwoNamingThem) {
  const Refused cases[] = {
      {"lan-hots", "unknown command 'lan-hots' (did you mean 'lan-host'?)"},
      {"--bogus", "unknown option '--bogus'"},
      {"--headless stray", "unexpected argument 'stray'"},
      {"--frames abc", "--frames expects a whole number from 1 to 1000000000, got 'abc'"},
      {"--frames -1", "got '-1'"},
      {"--frames 0", "got '0'"},
      {"--frames 12x", "got '12x'"},
      {"--frames 99999999999999999999999", "got '99999999999999999999999'"},
      {"--frames", "--frames needs a value (N)"},
      {"--frames --headless", "--frames needs a value (N)"},
      {"--frames 5 --frames=6", "--frames is given twice"},
      {"--seconds nan", "--seconds expects a number"},
      {"--seconds inf", "got 'inf'"},
      {"--seconds -2", "got '-2'"},
      {"--headless=yes", "--headless takes no value"},
      {"--set foo", "--set: expects NAME=VALUE, got 'foo'"},
      {"--set =5", "expects NAME=VALUE"},
      {"--set lan.anounceTarget=127.0.0.1", "no setting is called 'lan.anounceTarget'"},
      {"sim --bogus", "whirlbump sim: unknown option '--bogus'"},
      {"sim --steps 0", "--steps expects a whole number"},
      {"sim --mode duel", "--mode: expects multi, single or net, got 'duel'"},
      {"sim --roles 1,9", "--roles: expects role ids 1 to 6"},
      {"sim --mode single --player 5", "--player: a mission's own role is 3, got 5"},
      {"sim --frames /", "--frames: '/' is a folder, not a file"},
      {"sim --roles 1,1,2", "each once, got '1,1,2'"},
      {"sim --roles 1,,2", "got '1,,2'"},
      {"sim --auto 4", "--auto: role 4 is not in the match (--roles 1,2,3)"},
      {"sim --roles 1,2 --player 3", "--player: role 3 is not in the match (--roles 1,2)"},
      {"lan-join --address 10.0.0", "--address: expects an IPv4 address such as 192.168.1.20 (or with :PORT), got '10.0.0'"},
      {"world-shots --arena 2", "--arena: no arena 2 in the shop catalogue (arenas: 2000, "},
      {"world-shots --out=", "--out: expects a folder name"},
      {"--headless --frame-log=", "--frame-log: expects a file name"},
      {"--headless --frame-log /", "--frame-log: '/' is a folder, not a file"},
      {"replay --video= r.wbreplay", "--video: expects a file name"},
      {"replay ''", "FILE: expects a file name"},
      {"replay /", "FILE: '/' is a folder, not a file"},
      {"replay no-such.wbreplay", "FILE: no such file 'no-such.wbreplay'"},
      {"sim --mode single --level 999", "--level: the missions are 0 to 4, got 999"},
      {"sim --level 5", "--level: the missions are 0 to 4, got 5"},
      {"--set display.renderer=opengl", "display.renderer expects one of auto, software, hardware, got 'opengl'"},
      {"--set lan.announceTarget=localhost", "lan.announceTarget expects an IPv4 address"},
      {"--set store.iv=c2hvcnQ=", "store.iv must be the Base64 text of 16 bytes"},
      {"--set analytics.appId=xyz", "analytics.appId expects 32 hexadecimal digits, got 'xyz'"},
      {"lan-host --players 9", "--players expects a whole number from 2 to 6, got '9'"},
      {"lan-join --timeout nan", "--timeout expects a number"},
      {"demo --frames 1.5", "got '1.5'"},
      {"world-shots --size 10x10", "--size: expects WIDTHxHEIGHT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome o = RunBinary(c.args);
    EXPECT_EQ(o.code, 2) << o.err;
    EXPECT_NE(o.err.find(c.named), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("usage: whirlbump"), std::string::npos) << o.err;
    // Refused before start-up: nothing was played, logged or saved.
    EXPECT_EQ(o.out, "");
  }
  // A key that does not fit is refused without being printed: it is a secret.
  const Outcome key = RunBinary("--set store.key=hunter2-hunter2");
  EXPECT_EQ(key.code, 2);
  EXPECT_NE(key.err.find("store.key must be 16, 24 or 32 characters (it has 15)"), std::string::npos) << key.err;
  EXPECT_EQ(key.err.find("hunter2"), std::string::npos) << key.err;
}

TEST(CommandLine, EveryToolHasItsOwnHelpAndTheGameItsVersion) {
  const Outcome global = RunBinary("--help");
  ASSERT_EQ(global.code, 0) << global.err;
  EXPECT_NE(global.out.find("--version"), std::string::npos);
  EXPECT_NE(global.out.find("lan.announceTarget"), std::string::npos) << "the settings are listed";

  // The tools are read from the global help, so a tool added later is held to the same.
  const auto from = global.out.find("\ncommands:\n");
  ASSERT_NE(from, std::string::npos) << global.out;
  std::istringstream lines(global.out.substr(from + 11));
  int tools = 0;
  for (std::string line; std::getline(lines, line) && !line.empty();) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, std::regex("  ([a-z-]+) +.+"))) << line;
    const std::string name = m[1];
    SCOPED_TRACE(name);
    const Outcome o = RunBinary(name + " --help");
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("usage: whirlbump " + name), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("examples:\n  whirlbump " + name), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("settings (name, default)"), std::string::npos) << "its own options, not the global help";
    EXPECT_EQ(RunBinary(name + " -h").out, o.out);
    ++tools;
  }
  EXPECT_GE(tools, 1);
  EXPECT_NE(RunBinary("sim --help").out.find("--trace"), std::string::npos);

  const Outcome v = RunBinary("--version");
  EXPECT_EQ(v.code, 0);
  EXPECT_TRUE(std::regex_match(v.out, std::regex("whirlbump [0-9]+\\.[0-9]+\\.[0-9]+ \\(commit [0-9a-z-]+\\)\n")))
      << v.out;
}

// A network match from a frames file far longer than the frames a match holds ahead: it plays to
// the step limit instead of stopping where the first window of frames ended.
TEST(CommandLine, ANetSimPlaysAFramesFileOfAnyLength) {
  const fs::path dir = fs::temp_directory_path() / ("wb-cli-" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    std::ofstream f(dir / "long-frames.txt");
    for (int id = 0; id < 3000; ++id) {
      f << id;
      // Role 1 reverses its turn now and then: the match moves but never ends.
      for (int k = 0; k < 18; ++k) f << ' ' << (k == 0 && id % 97 == 0 ? 3 : 0);
      f << '\n';
    }
  }
  const Outcome o = RunBinary("sim --mode net --roles 1,2 --frames long-frames.txt --steps 8000");
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("steps 8000 (step limit)"), std::string::npos) << o.out;
  // Past the file's last frame the match waits for the next, as for a host that went quiet.
  const Outcome all = RunBinary("sim --mode net --roles 1,2 --frames long-frames.txt --steps 10000");
  EXPECT_NE(all.out.find("steps 9000 (waiting for frame 3000)"), std::string::npos) << all.out;
}

// The manual page is made from the same tables as --help: every command and setting is on it,
// with the sections a reader looks for, and roff reads it without a warning.
TEST(CommandLine, TheManualPageHasEveryCommandSettingAndSection) {
  const Outcome page = RunBinary("manual");
  ASSERT_EQ(page.code, 0) << page.err;
  for (const char* section : {".SH NAME", ".SH SYNOPSIS", ".SH OPTIONS", ".SH COMMANDS", ".SH CONTROLS", ".SH FILES",
                              ".SH ENVIRONMENT", ".SH SETTINGS", ".SH EXIT STATUS", ".SH EXAMPLES"})
    EXPECT_NE(page.out.find(section), std::string::npos) << section;
  for (const char* named : {".SS \"whirlbump lan\\-host\"", ".SS \"whirlbump replay FILE\"", "\\fB\\-\\-frames N\\fR",
                            "\\fBdisplay.width\\fR", "\\fBlan.announceTarget\\fR"})
    EXPECT_NE(page.out.find(named), std::string::npos) << named;
  // No column padding of the help text: every option is an item of its own.
  EXPECT_EQ(page.out.find("      "), std::string::npos);
  if (std::system("command -v groff >/dev/null 2>&1") == 0) {
    const fs::path file = fs::temp_directory_path() / ("wb-manual-" + std::to_string(getpid()) + ".6");
    std::ofstream(file) << page.out;
    const std::string warnings = file.string() + ".warnings";
    std::system(("groff -t -ww -man -Tutf8 '" + file.string() + "' >/dev/null 2>'" + warnings + "'").c_str());
    EXPECT_EQ(ReadAll(warnings), "") << "roff warnings";
    fs::remove(file);
    fs::remove(warnings);
  }
}

TEST(CommandLine, AWellFormedLineStillRuns) {
  // The bounded headless run a user is told to try, with every form of value the parser takes.
  const Outcome o = RunBinary("--headless --fixed-step --frames=3 --set display.width=320 --set display.height=240 "
                        "--set lan.announceTarget=127.0.0.1 --set recording.opener=");
  EXPECT_EQ(o.code, 0) << o.err;
}

TEST(CommandLine, WithoutADisplayTheGameSaysSoInsteadOfRunningUnseen) {
  // SDL falls back on an invisible offscreen window when no display answers; the game would run
  // there unseen until killed (here: until the timeout, 124).
  const Outcome o = RunBinary("--frames 600 --set lan.announceTarget=127.0.0.1", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(o.code, 1) << o.err;
  EXPECT_NE(o.err.find("no display to open the window on"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("--headless"), std::string::npos) << o.err;
}

TEST(CommandLineParser, ValuesOperandsAndRepeats) {
  app::Command cmd;
  cmd.name = "t";
  cmd.options = {app::IntOption("--n", "N", -5, 5, ""), app::RealOption("--r", "R", 0, 1, ""),
                 app::TextOption("--tag", "T", "", {}, true), app::FlagOption("--f", "")};
  cmd.settingsOptions = false;
  cmd.operands = "FILE";
  cmd.minOperands = 1;
  cmd.maxOperands = 2;

  app::Args a;
  std::string err;
  ASSERT_TRUE(app::ParseArgs(cmd, {"--n", "-5", "in.txt", "--tag=x", "--tag", "y", "--r", "0.25", "--", "--f"}, a, err))
      << err;
  EXPECT_EQ(a.Int("--n", 0), -5);
  EXPECT_DOUBLE_EQ(a.Real("--r", 0), 0.25);
  EXPECT_EQ(a.All("--tag"), (std::vector<std::string>{"x", "y"}));
  EXPECT_FALSE(a.Has("--f")) << "after -- everything is an operand";
  EXPECT_EQ(a.Positional(), (std::vector<std::string>{"in.txt", "--f"}));

  struct Bad {
    std::vector<std::string> args;
    const char* why;
  };
  const Bad bad[] = {
      {{}, "missing FILE"},
      {{"a", "b", "c"}, "too many arguments: 'c'"},
      {{"a", "--n", "6"}, "from -5 to 5"},
      {{"a", "--r", "1e400"}, "--r expects a number"},
      {{"a", "--r", "0x1p-2"}, "--r expects a number"},
      {{"a", "--settings", "x"}, "unknown option '--settings'"},
      {{"a", "-f"}, "unknown option '-f' (did you mean '--f'?)"},
  };
  for (const auto& b : bad) {
    app::Args out;
    std::string why;
    EXPECT_FALSE(app::ParseArgs(cmd, b.args, out, why));
    EXPECT_NE(why.find(b.why), std::string::npos) << why;
  }
}
