// Integer units and fixed-point vectors: thrust vectors, truncations and durations.
#include <gtest/gtest.h>

#include "match/FixMath.h"
#include "match/FixVector.h"
#include "match/Role.h"

// Headings are hundredths of a degree, with 0 along +y and 9000 along +x. Components round down to
// whole hundreds: at 4500, 8485 becomes 8400, while at 13500 the y part, -8485, becomes -8500.
TEST(FixedPoint, ThrustVectorPerHeading) {
  struct Case {
    int heading;
    int fx, fy;
  } cases[] = {
      {0, 0, 12000},     {9000, 12000, 0},     {18000, 0, -12000},   {27000, -12000, 0},
      {4500, 8400, 8400}, {13500, 8400, -8500}, {31500, -8500, 8400}, {-9000, -12000, 0},
  };
  for (const auto& c : cases) {
    Role r;
    r._roateNow = c.heading;
    int fx = 0, fy = 0;
    r.ThrustVector(fx, fy);
    EXPECT_EQ(fx, c.fx) << "heading " << c.heading;
    EXPECT_EQ(fy, c.fy) << "heading " << c.heading;
  }
}

// 65536 is one whole unit. Cutting toward zero would turn -1 into 0 and -65537 into -1.
TEST(FixedPoint, FixToIntRoundsTowardMinusInfinity) {
  EXPECT_EQ(FixToInt(-1), -1);
  EXPECT_EQ(FixToInt(65535), 0);
  EXPECT_EQ(FixToInt(-65536), -1);
  EXPECT_EQ(FixToInt(-65537), -2);
  EXPECT_EQ(FixToInt(FixVector2::FromInts(-7, 0).x), -7);
}

// Roots come out in steps of 256, so raw 2 gives 256 rather than 362.
TEST(FixedPoint, SqrtAndLength) {
  struct Case {
    Fix in, out;
  } cases[] = {{0, 0}, {1, 256}, {2, 256}, {4, 512}, {65536, 65536}, {65536LL * 65536, 65536LL * 256}};
  for (const auto& c : cases) EXPECT_EQ(FixSqrt(c.in), c.out) << c.in;
  EXPECT_EQ(FixToInt(FixVector2::FromInts(3, 4).Length()), 5);
  EXPECT_EQ(FixVector2::FromInts(1, 1).Length() % 256, 0);
}

// Speed is cut to whole units before scaling: 118 * 525 / 120 is 516.25, giving 516. The result
// never drops below 1 in these rows.
TEST(FixedPoint, ForceDurations) {
  struct Case {
    int vx, vy, ms;
  } cases[] = {
      {0, 0, 1},          // no speed: 1 ms
      {0, 12000, 525},    // full thrust
      {12000, 0, 525},    {-12000, 0, 525},
      {8400, 8400, 516},  // length 118.79 -> 118 whole units
      {22, 0, 1},         // below one whole unit after the /100
      {3000, 0, 131},
  };
  Role r;
  for (const auto& c : cases) EXPECT_EQ(r.GetPowerLifeTime(c.vx, c.vy), c.ms) << c.vx << "," << c.vy;
}

// Without the clamp, acos of 1.5 or -2 would be NaN.
TEST(FixedPoint, AngleBetweenUnitVectorsIsTheDoubleAcosRoundedToFloat) {
  EXPECT_FLOAT_EQ(FixMath::AcosDeg(0.0f), 90.0f);
  EXPECT_FLOAT_EQ(FixMath::AcosDeg(1.5f), 0.0f);   // clamped
  EXPECT_FLOAT_EQ(FixMath::AcosDeg(-2.0f), 180.0f);
}
