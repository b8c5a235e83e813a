// The names roles go by on screen, by seat, device and mission.
#include "ui/PlayerNames.h"

#include <map>

#include "data/GameConfig.h"
#include "match/GameLogic.h"
#include "ui/FrontLinks.h"
#include "ui/ViewBits.h"

namespace playernames {

namespace {
std::string TextOr(const std::string& key, const std::string& fallback) {
  std::string t = frontlink::GetText(key);
  return t == "+_+" || t.empty() ? fallback : t;
}

std::map<int, std::string>& NetworkNames() {
  static std::map<int, std::string> names;
  return names;
}

// At most max bytes of whole UTF-8 characters, the cut marked with an ellipsis.
std::string Shorten(std::string s, size_t max) {
  if (s.size() <= max) return s;
  size_t cut = max - 1;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  return s.substr(0, cut) + "\xE2\x80\xA6";
}
}  // namespace

std::string Presentable(const std::string& wire) {
  std::string out;
  for (size_t i = 0; i < wire.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(wire[i]);
    if (c < 0x20 || c == 0x7F) continue;
    // The wire's one byte per character arrives as Latin-1: its C1 controls are two bytes here.
    if (c == 0xC2 && i + 1 < wire.size() && static_cast<unsigned char>(wire[i + 1]) < 0xA0) {
      ++i;
      continue;
    }
    out += static_cast<char>(c);
  }
  const size_t a = out.find_first_not_of(' '), b = out.find_last_not_of(' ');
  out = a == std::string::npos ? "" : out.substr(a, b - a + 1);
  return Shorten(out, 14);
}

void SetNetworkNames(const std::vector<std::pair<int, std::string>>& names) {
  auto& kept = NetworkNames();
  kept.clear();
  for (const auto& [id, name] : names)
    if (id >= 1 && id <= 6) kept[id] = Presentable(name);
  // Two devices of one name (the same model, a default host name) are told apart by their seat.
  std::map<std::string, int> uses;
  for (const auto& [id, name] : kept) ++uses[name];
  for (auto& [id, name] : kept)
    if (!name.empty() && uses[name] > 1) name = Shorten(name, 10) + " (" + std::to_string(id) + ")";
}

int CpuNumber(int id) {
  // The opponents of a mission, in the order they join as the levels rise.
  const int order[5] = {1, 2, 4, 5, 6};
  for (int i = 0; i < 5; ++i)
    if (order[i] == id) return i + 1;
  return id;
}

std::string Of(int id) {
  GameLogic& gl = GameLogic::Instance();
  const std::string seat = "P" + std::to_string(id);
  // A replay names its roles as the match it shows did.
  const GameModel played = gl.playedModel();
  if (played == GameModel::Single) {
    if (id == gl.getPlayerId()) return TextOr("name.you", "You");
    return viewbits::Format1(TextOr("name.cpu", "CPU {0}"), std::to_string(CpuNumber(id)));
  }
  if (played == GameModel::LanServer || played == GameModel::LanClient) {
    // The name each device joined with, the same on every device; a replay watched later keeps
    // no list, and falls back like a device that has not heard it yet.
    if (!gl.isModel(GameModel::Report)) {
      auto it = NetworkNames().find(id);
      if (it != NetworkNames().end() && !it->second.empty()) return it->second;
    }
    if (id == gl.getPlayerId()) {
      const std::string device = Shorten(GameConfig::Instance().SystemInfo_deviceModel, 14);
      return device.empty() ? seat : device;
    }
  }
  return seat;
}

}  // namespace playernames
