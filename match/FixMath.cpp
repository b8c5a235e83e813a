// The simulation's trigonometry and square roots (see FixMath.h for why they live here).
#include "match/FixMath.h"

#include <cmath>

namespace FixMath {

double Sin(double a) { return std::sin(a); }
double Cos(double a) { return std::cos(a); }
double Atan2(double y, double x) { return std::atan2(y, x); }

float AcosDeg(float dot) {
  if (dot > 1.0f) dot = 1.0f;
  if (dot < -1.0f) dot = -1.0f;
  const float rad = static_cast<float>(std::acos(static_cast<double>(dot)));
  return rad * 57.29578f;  // radians to degrees, single precision
}

void PushAxes(int dx, int dy, float& s, float& c) {
  // On an axis the angle is exact in the reals but rounded in double (pi, pi / 2), and glibc's sin
  // and cos of the rounded angle are what the match has always used.
  constexpr float kSinPi = 0x1.1a6264p-53f;      // float(sin(double pi))
  constexpr float kCosHalfPi = 0x1.1a6264p-54f;  // float(cos(double pi / 2))
  if (dy == 0) {
    s = dx < 0 ? kSinPi : 0.0f;
    c = dx < 0 ? -1.0f : 1.0f;
    return;
  }
  if (dx == 0) {
    s = dy > 0 ? 1.0f : -1.0f;
    c = kCosHalfPi;
    return;
  }
  const double fx = static_cast<double>(dx), fy = static_cast<double>(dy);
  const double r = std::sqrt(fx * fx + fy * fy);  // the sum is an exact integer below 2^53
  s = static_cast<float>(fy / r);
  c = static_cast<float>(fx / r);
}

bool InLine(float dot) { return dot >= kInLineDot; }

float Length(float x, float y) {
  const float xx = x * x;
  const float yy = y * y;
  const float sum = xx + yy;
  // sqrt is correctly rounded in IEEE arithmetic, so the double root rounded to float equals the
  // single-precision root on every target.
  return static_cast<float>(std::sqrt(static_cast<double>(sum)));
}

}  // namespace FixMath
