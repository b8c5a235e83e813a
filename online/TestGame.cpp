// The test game's rules: integer arithmetic only, the same on every machine.
#include "online/TestGame.h"

#include <cstring>

namespace online {
namespace {

// cos of k * 22.5 degrees, times 100; sin is the same table four places on.
constexpr int COS16[16] = {100, 92, 71, 38, 0, -38, -71, -92, -100, -92, -71, -38, 0, 38, 71, 92};
constexpr int32_t ARENA = 30000;  // half the side
constexpr int32_t RADIUS = 600;

}  // namespace

TestGame::TestGame(const OnlineSetup& setup, int maxSteps) {
  // The digest hashes the bytes: no padding may hide in them.
  static_assert(sizeof(State) == 12 + MAX_ROLES * 20);
  // Unsigned arithmetic wraps the same way everywhere; seed 0 starts the generator at 1.
  _s.rng = setup.seed * 2654435761u + 1;
  _s.maxSteps = static_cast<uint32_t>(maxSteps);
  // Every slot draws a position and a heading, even one outside roleMask, so who plays does not
  // shift the others' starting places.
  for (int i = 0; i < MAX_ROLES; ++i) {
    Disc& d = _s.disc[i];
    d.out = (setup.roleMask >> i) & 1 ? 0 : 1;
    d.x = static_cast<int32_t>(Next() % 24000) - 12000;
    d.y = static_cast<int32_t>(Next() % 24000) - 12000;
    d.dir = static_cast<uint8_t>(Next() % 16);
  }
}

uint32_t TestGame::Next() {
  _s.rng = _s.rng * 1664525u + 1013904223u;
  // The low 8 bits are dropped because in a generator of this kind they repeat after short
  // periods.
  return _s.rng >> 8;
}

void TestGame::Save(std::vector<uint8_t>& into) const {
  into.resize(sizeof _s);
  std::memcpy(into.data(), &_s, sizeof _s);
}

void TestGame::Load(const std::vector<uint8_t>& from) {
  // A buffer of another size is ignored and the current state stays.
  if (from.size() == sizeof _s) std::memcpy(&_s, from.data(), sizeof _s);
}

void TestGame::Step(const InputRow& row) {
  // A finished match no longer changes, not even its random state, so surplus steps keep the
  // digest.
  if (Over()) return;
  ++_s.step;
  for (int i = 0; i < MAX_ROLES; ++i) {
    Disc& d = _s.disc[i];
    if (d.out) continue;
    // A role that left counts as holding nothing, but its disc drifts on and can still be bumped.
    uint8_t in = row[i] & INPUT_GONE ? 0 : row[i];
    d.thrust = in & INPUT_THRUST;
    d.reversed = (in & INPUT_REVERSED) ? 1 : 0;
    // Adding 15 modulo 16 turns one place back: heading 0 becomes 15.
    if (_s.step % 4 == 0) d.dir = static_cast<uint8_t>((d.dir + (d.reversed ? 15 : 1)) % 16);
    if (d.thrust) {
      d.vx += COS16[d.dir] / 4;
      // Twelve places on is four back, which gives the sine: heading 4 reads entry 0 and adds 25
      // to vy.
      d.vy += COS16[(d.dir + 12) % 16] / 4;
    }
    d.vx -= d.vx / 32;
    d.vy -= d.vy / 32;
  }
  // A gust on one disc a step: the random state is part of the match.
  Disc& g = _s.disc[Next() % MAX_ROLES];
  // From -4 to 4, drawn even when the chosen disc is out, so each step uses two draws.
  g.vx += static_cast<int32_t>(Next() % 9) - 4;
  for (int i = 0; i < MAX_ROLES; ++i) {
    Disc& a = _s.disc[i];
    if (a.out) continue;
    a.x += a.vx / 16;
    a.y += a.vy / 16;
    // Here a has moved this step and b has not, so the order of the discs is part of the rules.
    for (int j = i + 1; j < MAX_ROLES; ++j) {
      Disc& b = _s.disc[j];
      if (b.out) continue;
      int64_t dx = b.x - a.x, dy = b.y - a.y;
      if (dx * dx + dy * dy < int64_t(2 * RADIUS) * (2 * RADIUS)) {
        std::swap(a.vx, b.vx);
        std::swap(a.vy, b.vy);
        // Both give way by an eighth: a gap of 800 along x grows to 1000.
        a.x -= static_cast<int32_t>(dx / 8);
        a.y -= static_cast<int32_t>(dy / 8);
        b.x += static_cast<int32_t>(dx / 8);
        b.y += static_cast<int32_t>(dy / 8);
      }
    }
    if (a.x < -ARENA || a.x > ARENA || a.y < -ARENA || a.y > ARENA) a.out = 1;
  }
}

uint64_t TestGame::Digest() const {
  uint8_t bytes[sizeof _s];
  std::memcpy(bytes, &_s, sizeof _s);
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

bool TestGame::Over() const {
  if (_s.step >= _s.maxSteps) return true;
  int left = 0;
  for (const Disc& d : _s.disc) left += d.out ? 0 : 1;
  return left <= 1;
}

GameFactory TestGameFactory(int maxSteps) {
  return [maxSteps](const OnlineSetup& setup) { return std::make_unique<TestGame>(setup, maxSteps); };
}

}  // namespace online
