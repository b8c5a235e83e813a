// Colour sets of the arenas and heroes.
#include "app/world/Looks.h"

namespace world {

using engine::Color;

namespace {
const ArenaLook kArenas[] = {
    // Grass terrace over a blue sea, with trees on floating islets.
    {"Meadow", Color::Hex(0x74c365), Color::Hex(0x63b257), Color::Hex(0x8a5a3b), Color::Hex(0x6b4a36),
     Color::Hex(0xfff6b0), Color::Hex(0xffd23f), Color::Hex(0x2b2b2b), Color::Hex(0x2f8fd0), Color::Hex(0x2f9e44),
     Color::Hex(0xf2f2f2), 0, Color::Hex(0xffffff)},
    // Frozen slab over a pale abyss, ice crystals around it.
    {"Glacier", Color::Hex(0xdff3fb), Color::Hex(0xc4e6f5), Color::Hex(0x7fb7d9), Color::Hex(0x58809e),
     Color::Hex(0x6ff7ff), Color::Hex(0x2fd4ff), Color::Hex(0xffffff), Color::Hex(0x1d3557), Color::Hex(0x9be7ff),
     Color::Hex(0xffffff), 1, Color::Hex(0xd8ecff)},
    // Basalt over a lava lake, ember columns.
    {"Volcano", Color::Hex(0x4a4040), Color::Hex(0x3b3333), Color::Hex(0x2a2020), Color::Hex(0x1c1414),
     Color::Hex(0xff7b00), Color::Hex(0xff5400), Color::Hex(0x1a1a1a), Color::Hex(0xc62a00), Color::Hex(0xffb000),
     Color::Hex(0x5c2a1a), 2, Color::Hex(0xffb59a)},
    // Neon grid floating in a night city haze.
    {"Neon", Color::Hex(0x2b1e4a), Color::Hex(0x23183d), Color::Hex(0x140d26), Color::Hex(0x0d0919),
     Color::Hex(0xff3cf0), Color::Hex(0x22e5ff), Color::Hex(0x140d26), Color::Hex(0x0b0720), Color::Hex(0x22e5ff),
     Color::Hex(0xff3cf0), 3, Color::Hex(0xd9a8ff)},
    // Sandstone court over dunes, with pyramids.
    {"Desert", Color::Hex(0xf2d299), Color::Hex(0xe8c283), Color::Hex(0xc08a4f), Color::Hex(0x9c6a3a),
     Color::Hex(0xfff0c0), Color::Hex(0xd1495b), Color::Hex(0xfff3d6), Color::Hex(0xe0a85e), Color::Hex(0xd9a35b),
     Color::Hex(0x5fa052), 4, Color::Hex(0xffe2b8)},
    // Candy board over a strawberry sea, lollipops.
    {"Candy", Color::Hex(0xffd6e8), Color::Hex(0xfff0f6), Color::Hex(0xff8fb8), Color::Hex(0xd95b8c),
     Color::Hex(0xffffff), Color::Hex(0xff4f8b), Color::Hex(0xffffff), Color::Hex(0xff7aa8), Color::Hex(0x7bdff2),
     Color::Hex(0xfff275), 5, Color::Hex(0xffd0e6)},
};

// Bodies in strong, separate hues; each shape also gets its own trim.
const Color kBodies[] = {Color::Hex(0x3a86ff), Color::Hex(0xff6b35), Color::Hex(0x8338ec), Color::Hex(0x06d6a0),
                         Color::Hex(0xffbe0b), Color::Hex(0xef476f), Color::Hex(0x118ab2), Color::Hex(0xf15bb5),
                         Color::Hex(0x8ac926), Color::Hex(0xfb5607)};
const Color kTrims[] = {Color::Hex(0xf1faee), Color::Hex(0x1d3557), Color::Hex(0xffe66d),
                        Color::Hex(0x2b2d42), Color::Hex(0xe0e0e0), Color::Hex(0x3d405b)};
const Color kAccents[] = {Color::Hex(0xffd166), Color::Hex(0x9bf6ff), Color::Hex(0xff99c8),
                          Color::Hex(0xcaffbf), Color::Hex(0xfdffb6), Color::Hex(0xffadad)};
}  // namespace

int ArenaLookByDescription(const std::string& desc) {
  for (int i = 0; i < ArenaLookCount(); ++i) {
    std::string n = kArenas[i].name;
    if (desc.compare(0, n.size(), n) == 0) return i;
  }
  return -1;
}

int ArenaLookCount() { return int(sizeof kArenas / sizeof kArenas[0]); }

const ArenaLook& ArenaLookAt(int index) {
  int n = ArenaLookCount();
  return kArenas[((index % n) + n) % n];
}

int HeroShapeCount() { return 6; }

HeroLook HeroLookFor(int arenaIndex, int n) {
  const int nb = int(sizeof kBodies / sizeof kBodies[0]);
  const int k = (n - 1) < 0 ? 0 : n - 1;
  HeroLook h;
  h.shape = (k + arenaIndex) % HeroShapeCount();
  h.body = kBodies[(k + 3 * arenaIndex) % nb];
  h.trim = kTrims[(k + arenaIndex) % 6];
  h.accent = kAccents[(k * 5 + arenaIndex) % 6];
  h.glow = Color::Lerp(h.body, Color::White(), 0.55f);
  return h;
}

HeroLook PaintedBody(HeroLook look, Color body) {
  look.body = body;
  look.glow = Color::Lerp(body, Color::White(), 0.55f);
  return look;
}

}  // namespace world
