// The settings table: values left to the installation, each with a default.
#include "app/SettingsTable.h"

#include "engine/Settings.h"

namespace app {

void DefineAllSettings() {
  auto& s = engine::Settings::Instance();
  // Display and sound.
  s.Define("display.width", "1280", "window width in pixels at start");
  s.Define("display.height", "720", "window height in pixels at start");
  s.Define("display.fullscreen", "false", "start in desktop fullscreen");
  s.Define("display.renderer", "auto", "auto, software or hardware");
  s.Define("audio.music", "0.7", "music volume 0..1");
  s.Define("audio.effects", "0.9", "sound effects volume 0..1");
  // LAN play.
  s.Define("lan.hostPort", "17789", "UDP port a LAN host binds");
  s.Define("lan.clientPort", "17787", "UDP port a LAN client binds; hosts announce to it");
  s.Define("lan.announceTarget", "255.255.255.255", "address a waiting host announces itself to");
  s.Define("lan.directedBroadcast", "true", "also announce to each interface's directed broadcast address");
  s.Define("lan.bindAddress", "0.0.0.0", "local address the LAN sockets bind");
  s.Define("lan.trace", "false", "write network trace logs");
  // Player store.
  s.Define("store.key", "mWoak3X65zQ2Gi9TXBMsMae7VkeQD3nn", "cipher key of the encrypted player store (32 characters; 16 or 24 also work)", true);
  s.Define("store.iv", "OsmnYbzMuMcFCQ2+guW7yA==", "cipher IV of the encrypted player store (Base64 of 16 bytes)", true);
  // Services.
  s.Define("analytics.appId", "0123456789abcdef0123456789abcdef", "analytics application id (32 hex digits)");
  s.Define("analytics.channel", "desktop", "analytics channel name");
  s.Define("analytics.journalMaxBytes", "4194304", "size at which the local analytics journal moves to analytics.jsonl.1 and starts again");
  s.Define("remotelog.host", "", "log-collection host (empty: errors stay in the local log)");
  s.Define("remotelog.scheme", "https", "scheme of the log-collection host");
  s.Define("recording.opener", "xdg-open", "program that opens a recording or its folder (empty: open nothing)");
  s.Define("replay.keep", "20", "how many replays of past matches are kept (starred ones are kept besides)");
  s.Define("ads.interstitial", "false", "show the start-up interstitial on desktop builds");
  s.Define("ads.seconds", "5", "length of the local advertisement clip in seconds");
  s.Define("dev.enabled", "false", "developer keys (the mode grid's A key wipes all progress)");
}

}  // namespace app
