#include "match/RolePalette.h"

namespace rolepalette {

namespace {
engine::Color Hex(unsigned v) { return engine::Color::Hex(v); }
}  // namespace

const Family& Of(int id) {
  // Near the six bodies of the starting arena's heroes (the other devices' roles in a network
  // match drive them); every vehicle in a match wears its role's family on its body (HeroPath).
  // The hues are apart in lightness too, and the number on ring and tag does the rest for
  // colour-blind players.
  static const Family kFamilies[7] = {
      {Hex(0x9aa3b8), Hex(0x2b3142), Hex(0xd5dae6)},  // none
      {Hex(0x3f8cff), Hex(0x10295a), Hex(0xa8c9ff)},  // 1 blue
      {Hex(0xff7a45), Hex(0x5c2410), Hex(0xffc2a3)},  // 2 orange
      {Hex(0x9a5cf0), Hex(0x2f1758), Hex(0xd4bcff)},  // 3 violet
      {Hex(0x1fcf9a), Hex(0x0b4a38), Hex(0x9ff0d6)},  // 4 jade
      {Hex(0xffc233), Hex(0x584000), Hex(0xffe39a)},  // 5 amber
      {Hex(0xf0587a), Hex(0x561427), Hex(0xffb8c8)},  // 6 rose
  };
  return kFamilies[id >= 1 && id <= 6 ? id : 0];
}

std::string Mark(int id) { return id >= 1 && id <= 6 ? std::to_string(id) : "?"; }

std::string HeroPath(int modelId, int id) {
  std::string path = "Prefabs/Hero/" + std::to_string(modelId);
  return id >= 1 && id <= 6 ? path + "/Role_" + std::to_string(id) : path;
}

}  // namespace rolepalette
