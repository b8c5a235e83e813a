// The settings table: values left to the installation, each with a default.
#include "app/SettingsTable.h"

#include <arpa/inet.h>

#include "engine/core/Settings.h"

namespace app {

void DefineAllSettings() {
  auto& s = engine::Settings::Instance();
  constexpr auto Clamp = engine::Settings::OutOfRange::Clamp;
  // Display and sound.
  // Sizes up to 8K: a window or offscreen picture beyond that took seconds a frame.
  s.DefineInt("display.width", 1280, 320, 7680, "window width in pixels at start (320..7680)", Clamp);
  s.DefineInt("display.height", 720, 200, 4320, "window height in pixels at start (200..4320)", Clamp);
  s.DefineBool("display.fullscreen", false, "start in desktop fullscreen");
  s.DefineBool("display.colorBlind", false, "seat colours chosen for the widest distance under colour blindness");
  s.Define("display.renderer", "auto", "auto, software or hardware");
  s.DefineReal("audio.music", 0.7, 0, 1, "music volume 0..1");
  s.DefineReal("audio.effects", 0.9, 0, 1, "sound effects volume 0..1");
  // LAN play.
  s.DefineInt("lan.hostPort", 17789, 1, 65535, "UDP port a LAN host binds");
  s.DefineInt("lan.clientPort", 17787, 1, 65535, "UDP port a LAN client binds; hosts announce to it");
  s.Define("lan.announceTarget", "255.255.255.255", "address a waiting host announces itself to");
  s.DefineBool("lan.directedBroadcast", true, "also announce to each interface's directed broadcast address");
  s.Define("lan.bindAddress", "0.0.0.0", "local address the LAN sockets bind");
  s.DefineBool("lan.trace", false, "write network trace logs");
  s.Define("lan.lastAddress", "", "host address last joined by hand; the LAN list offers it again");
  // Under a second a busy network would look like departures; past a minute a gone device holds
  // everyone up for that long.
  s.DefineInt("lan.peerTimeoutMs", 10000, 1000, 60000,
              "silence in ms after which a LAN peer is gone: a client leaves, a host frees the seat (1000..60000)", Clamp);
  // Online play. The delay is the own input's wait in 20 ms steps: 0 answers at once; auto adds
  // steps only when the round trip would bring predictions near their cap.
  s.Define("online.inputDelay", "auto", "steps the own input waits in online matches: auto, 0, 1, 2 or 3");
  // The lobby that hands out join codes (empty: none, and the Online panel says how
  // to set one).
  s.Define("online.lobby", "", "lobby server for online play by join code (https://HOST[:PORT]; http:// only to this machine)");
  s.Define("online.lobbyCa", "", "certificate file to trust for the lobby (a private lobby's own); empty: the system's");
  // Player store.
  s.Define("store.key", "mWoak3X65zQ2Gi9TXBMsMae7VkeQD3nn", "cipher key of the encrypted player store (32 characters; 16 or 24 also work)", true);
  s.Define("store.iv", "OsmnYbzMuMcFCQ2+guW7yA==", "cipher IV of the encrypted player store (Base64 of 16 bytes)", true);
  // Services.
  s.Define("analytics.appId", "0123456789abcdef0123456789abcdef", "analytics application id (32 hex digits)");
  s.Define("analytics.channel", "desktop", "analytics channel name");
  s.DefineInt("analytics.journalMaxBytes", 4194304, 4096, 1 << 30,
              "size at which the local analytics journal moves to analytics.jsonl.1 and starts again", Clamp);
  s.Define("remotelog.host", "", "log-collection host (empty: errors stay in the local log)");
  s.Define("remotelog.scheme", "https", "scheme of the log-collection host");
  s.Define("recording.opener", "xdg-open", "program that opens a recording or its folder (empty: open nothing)");
  s.DefineInt("replay.keep", 20, 0, 10000, "how many replays of past matches are kept (starred ones are kept besides)",
              Clamp);
  s.DefineBool("ads.interstitial", false, "show the start-up interstitial on desktop builds");
  s.DefineReal("ads.seconds", 5, 0.5, 60, "length of the local advertisement clip in seconds");
  // Score boards: the server that checks and keeps them (the lobby program), and the name shown
  // there. Empty server: runs wait in the queue of the saves folder and the boards show your own.
  s.Define("scores.server", "", "score server (https://host[:port], or http:// on loopback); empty: boards offline");
  s.Define("player.name", "", "the name the score boards show for this player (1-16 characters; empty: Player)");
  s.DefineBool("dev.enabled", false, "developer keys (the mode grid's A key wipes all progress)");
}

std::string CheckTextSetting(const std::string& name, const std::string& value) {
  auto oneOf = [&](std::initializer_list<const char*> choices) -> std::string {
    std::string list;
    for (const char* c : choices) {
      if (value == c) return "";
      list += list.empty() ? c : std::string(", ") + c;
    }
    return name + " expects one of " + list + ", got '" + value + "'";
  };
  // The forms the LAN code reads (dotted IPv4, and HOST:PORT where a port may follow); the sim
  // tool is built without the LAN code, so the form is checked here with the C library.
  auto address = [&](bool withPort, bool emptyOk) -> std::string {
    if (emptyOk && value.empty()) return "";
    std::string host = value;
    bool ok = true;
    if (auto colon = value.rfind(':'); withPort && colon != std::string::npos) {
      host = value.substr(0, colon);
      const std::string port = value.substr(colon + 1);
      ok = !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos &&
           std::stoi(port) >= 1 && std::stoi(port) <= 65535;
    }
    in_addr a{};
    ok = ok && inet_pton(AF_INET, host.c_str(), &a) == 1;
    return ok ? "" : name + " expects an IPv4 address such as 192.168.1.20" + (withPort ? " (or with :PORT)" : "") +
                         ", got '" + value + "'";
  };
  auto all = [&](const std::string& text, const char* alphabet) {
    return text.find_first_not_of(alphabet) == std::string::npos;
  };
  if (name == "display.renderer") return oneOf({"auto", "software", "hardware"});
  if (name == "online.inputDelay") return oneOf({"auto", "0", "1", "2", "3"});
  // The keys are secrets: a refusal says what is wrong with one, never what was typed.
  if (name == "store.key")
    return value.size() == 16 || value.size() == 24 || value.size() == 32
               ? ""
               : name + " must be 16, 24 or 32 characters (it has " + std::to_string(value.size()) + ")";
  if (name == "store.iv")
    return value.size() == 24 && value.compare(22, 2, "==") == 0 &&
                   all(value.substr(0, 22), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
               ? ""
               : name + " must be the Base64 text of 16 bytes (24 characters ending in ==)";
  if (name == "analytics.appId")
    return value.size() == 32 && all(value, "0123456789abcdefABCDEF")
               ? ""
               : name + " expects 32 hexadecimal digits, got '" + value + "'";
  if (name == "remotelog.scheme") return oneOf({"https", "http"});
  if (name == "lan.announceTarget" || name == "lan.bindAddress") return address(false, false);
  if (name == "lan.lastAddress") return address(true, true);
  if (name == "online.lobby" && !value.empty()) {
    const bool https = value.rfind("https://", 0) == 0 && value.size() > 8;
    const bool local = value.rfind("http://127.", 0) == 0 || value.rfind("http://localhost", 0) == 0 ||
                       value.rfind("http://[::1]", 0) == 0;
    if (!https && !local) return name + " expects https://HOST[:PORT] (http:// only to this machine), got '" + value + "'";
  }
  return "";
}

}  // namespace app
