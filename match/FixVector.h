// Fixed-point numbers with 16 fractional bits (int64 holding value * 65536) and the few vector
// operations the simulation uses: thrust directions and force durations.
#pragma once
#include <cstdint>

using Fix = int64_t;

struct FixVector2 {
  Fix x = 0;
  Fix y = 0;

  // (xi << 16, yi << 16): the shift happens in 32-bit arithmetic, then widens with sign.
  static FixVector2 FromInts(int32_t xi, int32_t yi);
  // (trunc(cos a * 65536), trunc(sin a * 65536)), a in radians (the C library's sin and cos).
  static FixVector2 Rotation(double a);
  // The same for a = heading * pi / 18000, heading in 1/100 degree, from the heading table.
  static FixVector2 Heading(int heading);

  FixVector2 operator*(int32_t m) const { return {x * m, y * m}; }
  // Sqrt((x*x + y*y) >> 16): always a multiple of 256.
  Fix Length() const;
};

// (int32)(f >> 16): arithmetic shift, rounds toward minus infinity.
inline int32_t FixToInt(Fix f) { return static_cast<int32_t>(f >> 16); }

// Integer Newton square root of a fixed value, result shifted back by 8.
Fix FixSqrt(Fix f);
