// Fixed-point vector operations with exactly the rounding the lockstep match depends on.
#include "match/FixVector.h"

#include <cmath>

#include "match/FixMath.h"
#include "match/HeadingTable.h"

namespace {
// xi << 16 as 32-bit two's complement arithmetic (overflow wraps the way the 32-bit shift does).
int32_t Shl16(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) << 16); }
}  // namespace

FixVector2 FixVector2::FromInts(int32_t xi, int32_t yi) {
  return {static_cast<Fix>(Shl16(xi)), static_cast<Fix>(Shl16(yi))};
}

FixVector2 FixVector2::Rotation(double a) {
  return {static_cast<Fix>(std::trunc(FixMath::Cos(a) * 65536.0)),
          static_cast<Fix>(std::trunc(FixMath::Sin(a) * 65536.0))};
}

FixVector2 FixVector2::Heading(int heading) {
  FixVector2 v;
  HeadingTable::Rotation(heading, v.x, v.y);
  return v;
}

Fix FixVector2::Length() const { return FixSqrt((x * x + y * y) >> 16); }

Fix FixSqrt(Fix f) {
  if (f == 0) return 0;
  if (f < 0) return 0;  // never reached by a sum of squares; keeps the loop finite
  Fix n = (f >> 1) + 1;
  Fix next = (n + f / n) >> 1;
  while (next < n) {
    n = next;
    next = (n + f / n) >> 1;
  }
  return n << 8;
}
