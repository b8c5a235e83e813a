// The names roles go by on screen, by seat, device and mission.
#include "ui/PlayerNames.h"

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
}  // namespace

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
    // The messages carry no names: only this device's own role can be named by its device.
    if (id == gl.getPlayerId()) {
      std::string device = GameConfig::Instance().SystemInfo_deviceModel;
      if (device.size() > 14) {
        size_t cut = 13;
        while (cut > 0 && (static_cast<unsigned char>(device[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
        device = device.substr(0, cut) + "\xE2\x80\xA6";
      }
      return device.empty() ? seat : device;
    }
  }
  return seat;
}

}  // namespace playernames
