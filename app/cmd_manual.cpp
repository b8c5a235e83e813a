// "whirlbump manual": the manual page (roff, section 6), made from the command table, the settings
// table and the game's own words on controls, files, environment and exit status, so the page
// lists exactly what this build takes.
#include <cstdio>
#include <string>

#include "app/BuildInfo.h"
#include "app/Commands.h"
#include "app/SettingsTable.h"
#include "engine/core/Paths.h"
#include "engine/core/Settings.h"

namespace {

// Roff-safe text: a leading dot or quote would be read as a request, a backslash as an escape,
// and a plain '-' may be typeset as a hyphen, which breaks copying an option from the page.
std::string Esc(const std::string& s) {
  // For plain text only: a string that already holds roff such as \fB would have its backslashes
  // printed. "--set" becomes "\-\-set", and ".5" at the start of a line becomes "\&.5", where \&
  // is a mark of no width that keeps the dot from being first. A dot further along the line is
  // left alone.
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else if ((c == '.' || c == '\'') && (i == 0 || s[i - 1] == '\n'))
      out += "\\&" + std::string(1, c);
    else
      out += c;
  }
  return out;
}

// The two settings options are the same for every command that takes them, so the page lists them
// once, under the game's own options; the command sections pass false and rely on the sentence
// that opens COMMANDS.
std::string OptionLines(const app::Command& cmd, bool withSettingsOptions) {
  std::string s;
  auto item = [&](const std::string& left, const std::string& help) {
    s += ".TP\n\\fB" + Esc(left) + "\\fR\n" + Esc(help) + "\n";
  };
  // An option with a value is shown with its placeholder, as in "--frames N"; a flag has an empty
  // value and stands alone.
  for (const app::Option& o : cmd.options) item(o.value.empty() ? o.name : o.name + " " + o.value, o.help);
  if (withSettingsOptions && cmd.settingsOptions) {
    item("--settings FILE", "read settings from FILE instead of the config directory");
    item("--set NAME=VALUE", "override one setting for this run (repeatable); the settings are listed below");
  }
  return s;
}

// The examples of a command, one ".TP" each: the text is "  whirlbump ...   what it does".
std::string ExampleLines(const std::string& examples) {
  std::string s;
  size_t at = 0;
  while (at < examples.size()) {
    size_t end = examples.find('\n', at);
    // A last line without a newline still counts: it runs to the end of the text, and the next
    // start lies past the end, which stops the loop.
    if (end == std::string::npos) end = examples.size();
    std::string line = examples.substr(at, end - at);
    at = end + 1;
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    line = line.substr(first);
    // Three spaces in a row part the command from its description. They are searched for after the
    // indent is gone, so the indent cannot be taken for the gap. "whirlbump manual | man -l -",
    // many spaces, "read it" gives the command and "read it"; a line without such a gap is all
    // command and gets no description.
    const size_t gap = line.find("   ");
    std::string command = gap == std::string::npos ? line : line.substr(0, gap);
    std::string what = gap == std::string::npos ? "" : line.substr(line.find_first_not_of(' ', gap));
    s += ".TP\n.B " + Esc(command) + "\n" + (what.empty() ? "" : Esc(what) + "\n");
  }
  return s;
}

// Builds the whole page as one string, in the order the sections are printed. The literals are
// roff already and carry their own escapes, such as \- for a hyphen; text from the command and
// settings tables goes through Esc. A new literal has to be escaped by hand.
std::string ManualPage(const std::string& version) {
  std::string s;
  // This has to remain the very first line, since man looks for the list of preprocessors only
  // there.
  s += "'\\\" t\n";  // the controls are a table: man runs tbl for it
  // The empty argument is the date, so the page changes with the version and the tables but not
  // with the day it is made.
  s += ".TH WHIRLBUMP 6 \"\" \"" + Esc(version) + "\" \"Games\"\n";
  s += ".SH NAME\nwhirlbump \\- a one\\-button arena game\n";
  s += ".SH SYNOPSIS\n.B whirlbump\n[\\fIoptions\\fR]\n.br\n.B whirlbump\n\\fICOMMAND\\fR [\\fIoptions\\fR]\n";
  s += ".SH DESCRIPTION\n"
       "Every player steers a round vehicle that keeps turning on the spot: hold the button to thrust "
       "along the heading, use the second control to reverse the turn. Vehicles bounce off each other "
       "like discs; whoever is pushed off the square arena crashes, and the last one in play wins. "
       "Up to four people play on one screen (any seat can go to the autopilot), five missions of three "
       "rounds are played against computer vehicles, and up to six devices play one match over a LAN.\n";
  s += ".SH OPTIONS\n" + OptionLines(app::GameCommand(), true);
  s += ".TP\n\\fB\\-\\-help\\fR, \\fB\\-h\\fR\nthe options, commands and settings\n";
  s += ".TP\n\\fB\\-\\-version\\fR\nthe version and the commit it was built from\n";
  s += ".SH COMMANDS\nEach command has its own \\fB\\-\\-help\\fR; all of them take \\fB\\-\\-settings\\fR and "
       "\\fB\\-\\-set\\fR.\n";
  for (const app::Command& c : app::Commands()) {
    // The manual command does not describe itself; the same test keeps it out of EXAMPLES below.
    if (c.name == "manual") continue;
    s += ".SS \"whirlbump " + Esc(c.name) + (c.operands.empty() ? "" : " " + Esc(c.operands)) + "\"\n" + Esc(c.summary) + "\n";
    s += OptionLines(c, false);
  }
  // The format line declares four left-aligned columns, and tbl parts the cells at tab characters,
  // so each row needs exactly three tabs. Spaces in their place would put a whole row into one
  // cell.
  s += ".SH CONTROLS\n"
       ".TS\nl l l l.\nSeat\tGo (hold)\tReverse turn\tAutopilot\n1\tQ\tW\tE\n2\tZ\tX\tC\n3\tP\tO\tI\n4\tM\tN\tB\n.TE\n"
       ".PP\nThe menus follow the arrow keys and Enter (Esc goes back), a TV remote, a game controller "
       "(A confirm, B back) and touch. In a match the remote's centre key is Go for the device's own "
       "vehicle and its arrow keys reverse it; each game controller drives one seat (A go, B reverse, "
       "Y autopilot); on a touch screen every finger is its own button. F11 or Alt+Enter toggles "
       "fullscreen. While watching a replay: Space or Enter play and pause, Left and Right go 5 s back "
       "and forward, Up and Down change the speed, C the camera, Esc leaves.\n";
  s += ".SH FILES\n"
       ".TP\n.I $XDG_CONFIG_HOME/whirlbump/settings.json\nthe settings (default \\fI~/.config\\fR)\n"
       ".TP\n.I $XDG_DATA_HOME/whirlbump/\nthe saves folder (default \\fI~/.local/share\\fR): "
       "\\fIprogress.dat\\fR (levels, gold, records; checksummed and enciphered), \\fIprefs.json\\fR, "
       "and \\fIreplays/\\fR, the kept replays (\\fB.wbreplay\\fR). One game at a time writes it; a second "
       "one plays on and saves nothing.\n"
       ".TP\n.I $XDG_STATE_HOME/whirlbump/\nthe log (\\fIwhirlbump.log\\fR), the analytics journal, network "
       "traces and the synthesised sounds (default \\fI~/.local/state\\fR)\n"
       ".TP\n.I $XDG_VIDEOS_DIR/whirlbump/\ngameplay recordings (else \\fIvideos/\\fR in the saves folder)\n"
       ".PP\nA file the game reads that is not a regular file (a FIFO, a folder, a device) or is far larger "
       "than its kind can be is refused with a log line naming it, the defaults are used, and the file is "
       "left as it is. A damaged \\fIsettings.json\\fR or \\fIprefs.json\\fR is copied aside as "
       "\\fI.bad\\-TIME\\fR, a damaged progress file as \\fIprogress.dat.unreadable\\-TIME\\fR, and every "
       "value that still reads is kept.\n";
  s += ".SH ENVIRONMENT\n"
       ".TP\n\\fBXDG_CONFIG_HOME\\fR, \\fBXDG_DATA_HOME\\fR, \\fBXDG_STATE_HOME\\fR\nwhere the folders above are; "
       "a relative value is ignored\n"
       ".TP\n.B XDG_VIDEOS_DIR\nwhere recordings go (also read from \\fIuser\\-dirs.dirs\\fR)\n"
       ".TP\n.B WHIRLBUMP_CONTENT\nthe content folder (default: the one installed beside the game)\n"
       ".TP\n\\fBDISPLAY\\fR, \\fBWAYLAND_DISPLAY\\fR\nwithout either the game says so and exits 1; "
       "\\fB\\-\\-headless\\fR plays without a display\n"
       ".TP\n\\fBSDL_AUDIODRIVER\\fR, \\fBSDL_VIDEODRIVER\\fR\nhanded to the platform layer "
       "(\\fBdummy\\fR: silent)\n";
  s += ".SH SETTINGS\nEach can be kept in \\fIsettings.json\\fR or given for one run with "
       "\\fB\\-\\-set\\fR \\fINAME\\fR=\\fIVALUE\\fR. A value that does not fit is warned about in the log "
       "and replaced by the default; on the command line it is refused.\n";
  // RunManual does not go through CommonStartup, so the table is filled here; the loop below lists
  // what these definitions registered.
  app::DefineAllSettings();
  for (const auto& e : engine::Settings::Instance().Defined()) {
    // A setting defined as secret, such as store.key, never has its default written to the page.
    // Others show it in quotes, which keeps an empty one visible: default "".
    const std::string def = e.secret ? "built in, not shown" : "default \"" + e.def + "\"";
    s += ".TP\n\\fB" + Esc(e.name) + "\\fR (" + Esc(def) + ")\n" + Esc(e.help) + "\n";
  }
  // Written by hand, unlike the option and settings lists, so a command that gives an exit code a
  // new meaning needs this text changed as well.
  s += ".SH EXIT STATUS\n"
       ".TP\n.B 0\nthe game or the command ended normally (also on SIGTERM, SIGINT or SIGHUP, after "
       "keeping the match in play as a replay)\n"
       ".TP\n.B 1\nit could not do what was asked: no display, a replay that differs from its "
       "recording or cannot be read, an output that cannot be written\n"
       ".TP\n.B 2\na wrong command line: an unknown command or option, a missing or malformed value, a "
       "file argument that is not a readable file, options that contradict each other\n"
       ".TP\n.B 3\na script whose checks failed; \\fBlan\\-join\\fR: the host left the game\n";
  // The game's own examples come first, then those of each command in the order of the table.
  s += ".SH EXAMPLES\n" + ExampleLines(app::GameCommand().examples);
  for (const app::Command& c : app::Commands())
    if (c.name != "manual") s += ExampleLines(c.examples);
  s += ".SH SEE ALSO\nThe README shipped with the game.\n";
  return s;
}

int RunManual(const app::Args& args) {
  const std::string page = ManualPage(std::string("whirlbump ") + app::kVersion);
  if (!args.Has("--output")) {
    // Written by length and not through printf, which would take a percent sign in some help text
    // for a format.
    std::fwrite(page.data(), 1, page.size(), stdout);
    return 0;
  }
  const std::string out = args.Text("--output");
  // A failed write gives 1, the code the page itself names for an output that cannot be written.
  if (!engine::Paths::WriteFileAtomic(out, page)) {
    std::fprintf(stderr, "whirlbump manual: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

// The registrars are objects at namespace scope whose constructors run during program start, so
// the command table is complete by the time RunManual walks through it. The examples keep at least
// three spaces before each description, the form ExampleLines splits.
app::CommandRegistrar reg({
    "manual",
    "print the manual page (roff; man -l - reads it)",
    {app::TextOption("--output", "FILE", "write the page to FILE instead of the standard output", app::CheckOutputFile)},
    "  whirlbump manual | man -l -                     read it\n"
    "  whirlbump manual --output whirlbump.6           the page the package installs\n",
    RunManual,
    "",
    0,
    0,
    false,
    {},
});

}  // namespace
