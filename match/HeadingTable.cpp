// The heading table, decoded once from its committed text (see HeadingTable.h).
#include "match/HeadingTable.h"

#include <cstring>

namespace {
#include "match/HeadingTable.inc"

constexpr int kHeadings = 36000;

struct Tables {
  int32_t rc[kHeadings], rs[kHeadings];
  uint32_t as[kHeadings], ac[kHeadings];

  static int Digit(char ch) {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A';
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') return ch - '0' + 52;
    return ch == '+' ? 62 : 63;
  }
  // Zigzag varints of 5 bits a character; `order` 1: first differences, 2: second.
  template <class T>
  static void Decode(const char* p, T* out, int order) {
    int64_t prev = 0, prevD = 0;
    for (int i = 0; i < kHeadings; ++i) {
      uint64_t z = 0;
      for (int shift = 0;; shift += 5) {
        const int d = Digit(*p++);
        z |= static_cast<uint64_t>(d & 31) << shift;
        if (d < 32) break;
      }
      const int64_t dd = (z & 1) ? -static_cast<int64_t>((z + 1) >> 1) : static_cast<int64_t>(z >> 1);
      const int64_t d = order == 2 ? prevD + dd : dd;
      prev += d;
      prevD = d;
      out[i] = static_cast<T>(prev);
    }
  }
  Tables() {
    Decode(kRotationCos, rc, 1);
    Decode(kRotationSin, rs, 1);
    Decode(kAimSin, as, 2);
    Decode(kAimCos, ac, 2);
  }
};

const Tables& Get() {
  static const Tables t;
  return t;
}

float FromBits(uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}
}  // namespace

namespace HeadingTable {

// A negative heading is the mirror image of its positive: cos the same, sin negated (the
// C library's sin is odd and its cos even, bit for bit; the test checks every heading).
void Rotation(int heading, int64_t& c, int64_t& s) {
  const Tables& t = Get();
  heading %= kHeadings;
  const int h = heading < 0 ? -heading : heading;
  c = t.rc[h];
  s = heading < 0 ? -t.rs[h] : t.rs[h];
}

void Aim(int heading, float& s, float& c) {
  const Tables& t = Get();
  heading %= kHeadings;
  const int h = heading < 0 ? -heading : heading;
  c = FromBits(t.ac[h]);
  s = heading < 0 ? -FromBits(t.as[h]) : FromBits(t.as[h]);
}

}  // namespace HeadingTable
