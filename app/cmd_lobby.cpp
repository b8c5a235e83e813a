// "lobby-host" and "lobby-join": headless devices that meet through the lobby by join code, then
// play the LAN lockstep match over the address the host handed out (until online matches take
// that path). Lines: "code K7Q-X2M", "joined SEAT NAME", "host ADDRESS", then lan-host's and
// lan-join's own lines.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/Commands.h"
#include "engine/core/Settings.h"
#include "online/LobbyClient.h"

namespace {

// The lobby's rooms are matched by this number: a device of another wire format is told so
// instead of joining a match it cannot play.
constexpr int LAN_PROTOCOL_OVER_LOBBY = 1;

// The option wins over the setting. The setting is empty by default and is then handed to the
// client as it stands.
std::string LobbyUrl(const app::Args& a) {
  return a.Has("--lobby") ? a.Text("--lobby") : engine::Settings::Instance().Get("online.lobby");
}

// Reports a failure twice: the bare error name on standard output among the other result lines,
// and the full sentence with the lobby's own message, if there is one, on standard error. The
// result is the exit code for the caller to return: 3 when the host left, as lan-join has it,
// otherwise 1.
int LobbyFailure(const char* what, online::LobbyError e, const online::LobbyClient& c) {
  std::printf("lobby: %s\n", online::LobbyErrorName(e));
  std::fprintf(stderr, "%s: %s%s%s\n", what, online::LobbyErrorName(e), c.LastMessage().empty() ? "" : ": ",
               c.LastMessage().c_str());
  return e == online::LobbyError::HostLeft ? 3 : 1;
}

// The LAN device run as its own command, with this line's settings and a safe announcement: a
// lobby match is joined by address, so nothing needs to be broadcast.
int RunLanDevice(const char* name, const app::Args& mine, const std::vector<std::pair<std::string, std::string>>& extra) {
  const app::Command* cmd = app::FindCommand(name);
  if (!cmd) return 1;
  // A fresh argument list, not a copy of this line's: lobby options such as --name or --lobby-ca
  // mean nothing to the LAN command. The settings options have to be carried over because the LAN
  // device runs CommonStartup again with this list.
  app::Args a;
  for (const auto& s : mine.All("--set")) a.Add("--set", s);
  if (mine.Has("--settings")) a.Add("--settings", mine.Text("--settings"));
  a.Add("--set", "lan.announceTarget=127.0.0.1");
  a.Add("--set", "lan.directedBroadcast=false");
  // Passed on only when given, so that the LAN command's own defaults hold otherwise. The timeout
  // starts afresh there: with --timeout 30 the wait in the lobby and the LAN device each get 30
  // seconds.
  for (const char* o : {"--seed", "--timeout", "--latency-log"})
    if (mine.Has(o)) a.Add(o, mine.Text(o));
  for (const auto& [k, v] : extra) a.Add(k, v);
  return cmd->run(a);
}

// Goes through fixed stages: make the room, hand each joiner the address until the room is full,
// tell the lobby the match starts, play it as lan-host, close the room. An error before the match
// returns at once with LobbyFailure's code.
int RunHost(const app::Args& args) {
  app::CommonStartup(args, true);
  // Line buffering lets a program reading through a pipe see the join code at once, not when a
  // block has filled.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int players = static_cast<int>(args.Int("--players", 2));
  const std::string advertise = args.Text("--advertise", "127.0.0.1");
  const double timeout = args.Real("--timeout", 120);
  // Read after CommonStartup has taken in the command line, so a port given with --set is the one
  // the joiners are told.
  const int port = engine::Settings::Instance().GetInt("lan.hostPort", 17789);
  online::LobbyClient lobby(LobbyUrl(args), online::LobbyClient::Options{args.Text("--lobby-ca"), 3000});
  online::LobbyError e = lobby.Host(args.Text("--name", "Host"), "", LAN_PROTOCOL_OVER_LOBBY, players);
  if (e != online::LobbyError::None) return LobbyFailure("lobby-host", e, lobby);
  std::printf("code %s\n", lobby.Room().display.c_str());

  // Every joiner gets the address of the LAN host; the match starts when all seats are taken.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
  while (static_cast<int>(lobby.Room().players.size()) < players) {
    // Looked at only between polls, so the wait can run past the deadline by the length of one
    // poll.
    if (std::chrono::steady_clock::now() > deadline) {
      lobby.Leave();
      std::fprintf(stderr, "lobby-host: not enough players joined\n");
      return 1;
    }
    std::vector<online::LobbyMessage> news;
    e = lobby.Poll(2000, &news);
    if (e != online::LobbyError::None) return LobbyFailure("lobby-host", e, lobby);
    for (const auto& m : news) {
      // Only a "joined" message with sender 0 is answered; anything else in the batch is passed
      // over.
      if (m.from != 0 || m.kind != "joined") continue;
      const int seat = m.data.value("seat", 0);
      std::printf("joined %d %s\n", seat, m.data.value("name", std::string{}).c_str());
      lobby.Signal(seat, "candidates", {{"lan", advertise + ":" + std::to_string(port)}});
    }
  }
  e = lobby.Start();
  if (e != online::LobbyError::None) return LobbyFailure("lobby-host", e, lobby);
  // Blocks until the LAN match is over, and the lobby is not polled meanwhile. The room is ended
  // afterwards whatever the result, and the match's exit code is kept.
  const int rc = RunLanDevice("lan-host", args, {{"--players", std::to_string(players)}});
  lobby.End();
  return rc;
}

int RunJoin(const app::Args& args) {
  app::CommonStartup(args, true);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const double timeout = args.Real("--timeout", 120);
  online::LobbyClient lobby(LobbyUrl(args), online::LobbyClient::Options{args.Text("--lobby-ca"), 3000});
  // The command is registered with exactly one operand, the join code, which is why the first
  // positional is read without a check.
  online::LobbyError e =
      lobby.Join(args.Positional().at(0), args.Text("--name", "Guest"), "", LAN_PROTOCOL_OVER_LOBBY, args.Text("--rejoin"));
  if (e != online::LobbyError::None) return LobbyFailure("lobby-join", e, lobby);
  // The token is printed so that a later run can give it to --rejoin and get the same seat back.
  std::printf("seat %d token %s\n", lobby.Room().seat, lobby.Room().token.c_str());

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
  std::string address;
  while (address.empty()) {
    if (std::chrono::steady_clock::now() > deadline) {
      lobby.Leave();
      std::fprintf(stderr, "lobby-join: the host sent no address\n");
      return 1;
    }
    std::vector<online::LobbyMessage> news;
    e = lobby.Poll(2000, &news);
    if (e != online::LobbyError::None) return LobbyFailure("lobby-join", e, lobby);
    // Tested before the messages are read, so an address that arrives in the same batch as the
    // closing is not used. The command then exits with 3.
    if (lobby.Room().state == "closed") return LobbyFailure("lobby-join", online::LobbyError::HostLeft, lobby);
    // Only seat 1, the host, may name the address. The type is tested before the conversion
    // because get would throw on a value that is not a string. If one batch holds several
    // addresses, the last one counts.
    for (const auto& m : news)
      if (m.from == 1 && m.kind == "candidates" && m.data.contains("lan") && m.data["lan"].is_string())
        address = m.data["lan"].get<std::string>();
  }
  std::printf("host %s\n", address.c_str());
  return RunLanDevice("lan-join", args, {{"--address", address}});
}

std::string CheckLobbyUrl(const std::string& url) {
  return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 ? std::string{}
                                                                        : "expects an http(s):// address, got '" + url + "'";
}

std::vector<app::Option> LobbyOptions(bool host) {
  std::vector<app::Option> v;
  v.push_back(app::TextOption("--lobby", "URL", "the lobby server (default: the setting online.lobby)", CheckLobbyUrl));
  v.push_back(app::TextOption("--lobby-ca", "FILE", "trust this certificate for the lobby (a private server)", app::CheckReadableFile));
  v.push_back(app::TextOption("--name", "NAME", "the name the others see"));
  if (host) {
    v.push_back(app::IntOption("--players", "N", 2, 6, "start once N devices are in the room (default 2)"));
    v.push_back(app::TextOption("--advertise", "ADDR", "the address joiners reach this host at (default 127.0.0.1)"));
  } else {
    v.push_back(app::TextOption("--rejoin", "TOKEN", "come back to the seat of an earlier join (its token line)"));
  }
  // These three are forwarded by name in RunLanDevice, so their names and ranges have to stay the
  // same as those of the LAN commands.
  v.push_back(app::IntOption("--seed", "S", 0, 4294967295LL, "seed of the input bot's pattern"));
  v.push_back(app::RealOption("--timeout", "SEC", 1, 86400, "give up after SEC seconds (default 120)"));
  v.push_back(app::FlagOption("--latency-log", "print when each input is sent and played, for latency figures"));
  return v;
}

app::CommandRegistrar hostCmd({
    "lobby-host",
    "headless host that makes a room in the lobby, prints its join code and plays the LAN match with those who join",
    LobbyOptions(true),
    "  whirlbump lobby-host --lobby https://lobby.example.org --players 3\n",
    [](const app::Args& a) { return RunHost(a); },
});
app::CommandRegistrar joinCmd({
    "lobby-join",
    "headless device that joins a room of the lobby by its code and plays its match; exits 3 when the host leaves",
    LobbyOptions(false),
    "  whirlbump lobby-join K7Q-X2M --lobby https://lobby.example.org\n",
    [](const app::Args& a) { return RunJoin(a); },
    "CODE",
    1,
    1,
});

}  // namespace
