// The step's arithmetic of our own against the C library it replaces: the heading table for
// every heading, the push direction for every pair of touching roles, the in-line test around
// its threshold. Any difference would be a different match on this machine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "match/FixMath.h"
#include "match/FixVector.h"
#include "match/HeadingTable.h"
#include "match/MatchState.h"

namespace {
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}
float FromBits(uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}
}  // namespace

TEST(OwnArithmetic, TheHeadingTableIsTheCLibrarysForEveryHeading) {
  constexpr double kPi = 3.141592653589793;
  int differ = 0;
  for (int h = -35999; h <= 35999; ++h) {
    const FixVector2 t = FixVector2::Heading(h);
    const FixVector2 l = FixVector2::Rotation(static_cast<double>(h) * kPi / 18000.0);
    float s, c;
    HeadingTable::Aim(h, s, c);
    const double r = static_cast<double>(static_cast<float>(h / 100.0)) * kPi / 180.0;
    const bool same = t.x == l.x && t.y == l.y && Bits(s) == Bits(static_cast<float>(std::sin(r))) &&
                      Bits(c) == Bits(static_cast<float>(std::cos(r)));
    if (!same && ++differ <= 5) ADD_FAILURE() << "heading " << h;
  }
  EXPECT_EQ(differ, 0);
  // A heading beyond a turn is taken modulo a turn, never read outside the table.
  EXPECT_EQ(FixVector2::Heading(36000 + 9000).y, FixVector2::Heading(9000).y);
  EXPECT_EQ(FixVector2::Heading(-36000 - 9000).y, FixVector2::Heading(-9000).y);
}

// Every integer difference the collision response can meet (closer than two started roles'
// radii), axes and the zero difference included.
TEST(OwnArithmetic, ThePushDirectionIsTheCLibrarysForEveryTouchingPair) {
  constexpr int R = 1690;
  long differ = 0, pairs = 0;
  for (int dx = -R; dx <= R; ++dx)
    for (int dy = -R; dy <= R; ++dy) {
      if (static_cast<long>(dx) * dx + static_cast<long>(dy) * dy >= 4L * 845 * 845) continue;
      ++pairs;
      const double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
      float s, c;
      FixMath::PushAxes(dx, dy, s, c);
      if (Bits(s) != Bits(static_cast<float>(std::sin(a))) || Bits(c) != Bits(static_cast<float>(std::cos(a))))
        if (++differ <= 5) ADD_FAILURE() << dx << "," << dy;
    }
  EXPECT_EQ(pairs, 8972529);
  EXPECT_EQ(differ, 0);
}

// Around the threshold every float; elsewhere a spread over [-1, 1] and the clamped values.
TEST(OwnArithmetic, TheInLineTestIsTheAcosOne) {
  auto check = [](float dot) {
    EXPECT_EQ(FixMath::InLine(dot), FixMath::AcosDeg(dot) < 6.0f) << std::hexfloat << dot;
  };
  const uint32_t t = Bits(FixMath::kInLineDot);
  for (uint32_t b = t - 70000; b <= t + 70000; ++b) check(FromBits(b));
  for (uint32_t b = 0; b <= Bits(1.0f); b += 4099) check(FromBits(b)), check(-FromBits(b));
  for (float d : {1.0f, 1.0001f, 3.0f, -1.0001f, -3.0f, 0.0f, -0.0f, std::nanf("")}) check(d);
  EXPECT_FALSE(FixMath::AcosDeg(std::nextafter(FixMath::kInLineDot, 0.0f)) < 6.0f);
  EXPECT_TRUE(FixMath::AcosDeg(FixMath::kInLineDot) < 6.0f);
}

// The aim in the step and the C library's one agree on the whole: same verdicts for targets all
// around a role at every 7th heading.
TEST(OwnArithmetic, TheStepsAimMatchesTheCLibrarysAim) {
  int differ = 0;
  for (int h = -35999; h <= 35999; h += 7)
    for (int k = 0; k < 16; ++k) {
      const int x1 = static_cast<int>(5000 * std::cos(k * 0.39)) + 3, y1 = static_cast<int>(5000 * std::sin(k * 0.39));
      if (RoleState::IsInLineHeading(h, 0, 0, x1, y1) != RoleState::IsInLine(static_cast<float>(h / 100.0), 0, 0, x1, y1))
        ++differ;
    }
  EXPECT_EQ(differ, 0);
}
