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

float Length(float x, float y) {
  const float xx = x * x;
  const float yy = y * y;
  const float sum = xx + yy;
  // sqrt is correctly rounded in IEEE arithmetic, so the double root rounded to float equals the
  // single-precision root on every target.
  return static_cast<float>(std::sqrt(static_cast<double>(sum)));
}

}  // namespace FixMath
