#include "match/RolePalette.h"

#include <atomic>
#include <cmath>

namespace rolepalette {

namespace {
engine::Color Hex(unsigned v) { return engine::Color::Hex(v); }
std::atomic<bool> g_strong{false};
}  // namespace

const Family& Of(int id) { return Of(id, g_strong.load(std::memory_order_relaxed)); }

const Family& Of(int id, bool strong) {
  // Chosen by their distance under simulations of the three kinds of colour blindness
  // (deuteranopia, protanopia, tritanopia; full severity) as well as for normal vision, in
  // CIEDE2000: seats 1 to 4 are at least 14 apart under every one of them, all six roles at
  // least 14, and every role at least 11 from every arena's floor tiles. The earlier blue and
  // violet were 3.5 apart for a deuteranope. Blue is light, violet and green dark, so they
  // part by lightness where hue fails; the shape in the mark does the rest.
  static const Family kFamilies[7] = {
      {Hex(0x9aa3b8), Hex(0x2b3142), Hex(0xd5dae6)},  // none
      {Hex(0x009dff), Hex(0x003c61), Hex(0x99d8ff)},  // 1 sky blue
      {Hex(0xe62600), Hex(0x570e00), Hex(0xf5a899)},  // 2 vermilion
      {Hex(0x8000ff), Hex(0x310061), Hex(0xcc99ff)},  // 3 violet
      {Hex(0x008055), Hex(0x003120), Hex(0x99ccbb)},  // 4 green
      {Hex(0xdae600), Hex(0x535700), Hex(0xf0f599)},  // 5 lime
      {Hex(0x804080), Hex(0x311831), Hex(0xccb3cc)},  // 6 plum
  };
  // The colour-blind setting: the six as far apart as they can be under all four ways of
  // seeing (seats at least 23 apart, still 11 from the floors), at the cost of duller hues.
  static const Family kStrong[7] = {
      {Hex(0x9aa3b8), Hex(0x2b3142), Hex(0xd5dae6)},  // none
      {Hex(0x080899), Hex(0x03033a), Hex(0x9c9cd6)},  // 1 deep blue
      {Hex(0xbf640a), Hex(0x492604), Hex(0xe5c19d)},  // 2 ochre
      {Hex(0xa173ff), Hex(0x3d2c61), Hex(0xd9c7ff)},  // 3 lavender
      {Hex(0x347373), Hex(0x142c2c), Hex(0xaec7c7)},  // 4 slate teal
      {Hex(0xdfff40), Hex(0x556118), Hex(0xf2ffb3)},  // 5 chartreuse
      {Hex(0x730606), Hex(0x2c0202), Hex(0xc79b9b)},  // 6 maroon
  };
  const int i = id >= 1 && id <= 6 ? id : 0;
  return strong ? kStrong[i] : kFamilies[i];
}

engine::Color Ink(int id) {
  const engine::Color c = Main(id);
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  const float lum = 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
  // Contrast ratios against near black (luminance 0.005) and white.
  const float onDark = (lum + 0.05f) / 0.055f, onLight = 1.05f / (lum + 0.05f);
  return onDark >= onLight ? engine::Color(0.06f, 0.07f, 0.12f, 1) : engine::Color(1, 1, 1, 1);
}

void SetStrongContrast(bool on) { g_strong.store(on, std::memory_order_relaxed); }
bool StrongContrast() { return g_strong.load(std::memory_order_relaxed); }

std::string Shape(int id) {
  // Circle, triangle, square, diamond, star, heart: outlines that differ at a glance and at
  // the size of a chip.
  static const char* const kShapes[7] = {"", "\u25cf", "\u25b2", "\u25a0", "\u25c6", "\u2605", "\u2665"};
  return kShapes[id >= 1 && id <= 6 ? id : 0];
}

std::string Mark(int id) { return id >= 1 && id <= 6 ? Shape(id) : "?"; }

std::string HeroPath(int modelId, int id) { return HeroPath(modelId, id, StrongContrast()); }

std::string HeroPath(int modelId, int id, bool strong) {
  std::string path = "Prefabs/Hero/" + std::to_string(modelId);
  if (id < 1 || id > 6) return path;
  return path + "/Role_" + std::to_string(id) + (strong ? "/Strong" : "");
}

}  // namespace rolepalette
