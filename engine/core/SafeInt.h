// Int arithmetic on values the player keeps (gold, rewards): the result saturates at the ends of
// the int range instead of wrapping, so a huge reward can never turn a balance negative.
#pragma once
#include <climits>

namespace engine {

inline int SaturatingAdd(int a, int b) {
  int r = 0;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT_MAX : INT_MIN;
  return r;
}

inline int SaturatingMul(int a, int b) {
  int r = 0;
  if (__builtin_mul_overflow(a, b, &r)) return (a > 0) == (b > 0) ? INT_MAX : INT_MIN;
  return r;
}

}  // namespace engine
