// Matrix helpers for the renderer (display floats only; the match never uses them).
#include "engine/core/Math.h"

namespace engine {

// Builds and combines column-major matrices: the element at a row and column sits at m[column * 4
// + row], so a translation lives in m[12] to m[14]. The builders start from the identity that a
// new Mat4 holds and write just the entries they set. In a product a * b, b acts first, which
// gives Rotate its order.
static constexpr float kDeg = 3.14159265358979f / 180.0f;

Mat4 Mat4::Translate(Vec3 t) {
  Mat4 r;
  r.m[12] = t.x; r.m[13] = t.y; r.m[14] = t.z;
  return r;
}

Mat4 Mat4::Scale(Vec3 s) {
  Mat4 r;
  r.m[0] = s.x; r.m[5] = s.y; r.m[10] = s.z;
  return r;
}

static Mat4 RotX(float a) {
  Mat4 r; float c = std::cos(a), s = std::sin(a);
  r.m[5] = c; r.m[6] = s; r.m[9] = -s; r.m[10] = c;
  return r;
}
static Mat4 RotY(float a) {
  Mat4 r; float c = std::cos(a), s = std::sin(a);
  r.m[0] = c; r.m[2] = -s; r.m[8] = s; r.m[10] = c;
  return r;
}
static Mat4 RotZ(float a) {
  Mat4 r; float c = std::cos(a), s = std::sin(a);
  r.m[0] = c; r.m[1] = s; r.m[4] = -s; r.m[5] = c;
  return r;
}

Mat4 Mat4::Rotate(Vec3 e) {
  // Yaw about +y turns +z (forward) towards +x, as a heading does on the arena.
  return RotY(e.y * kDeg) * RotX(e.x * kDeg) * RotZ(e.z * kDeg);
}

// The camera looks down -z: m[11] puts -z into w, and the later divide by w takes z = -n to depth
// -1 and z = -f to 1. n and f must differ.
Mat4 Mat4::Perspective(float fovYDeg, float aspect, float n, float f) {
  Mat4 r;
  float t = 1.0f / std::tan(fovYDeg * kDeg * 0.5f);
  r.m[0] = t / aspect; r.m[5] = t; r.m[10] = (f + n) / (n - f); r.m[11] = -1;
  r.m[14] = 2 * f * n / (n - f); r.m[15] = 0;
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

// Skips the bottom row and the divide by w, so it suits placements, not a Perspective matrix.
Vec3 Mat4::TransformPoint(Vec3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::TransformDir(Vec3 d) const {
  return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
          m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

Mat4 Mat4::InverseRigid() const {
  // Transpose the rotation (columns normalised for scale) and invert the translation.
  Mat4 r;
  for (int c = 0; c < 3; ++c) {
    Vec3 col(m[c * 4], m[c * 4 + 1], m[c * 4 + 2]);
    float l2 = col.Dot(col);
    // Dividing by the squared length undoes scale too: a column (2, 0, 0) has l2 4 and gives 0.5.
    // A zero column gives zeros.
    float inv = l2 > 0 ? 1.0f / l2 : 0;
    for (int row = 0; row < 3; ++row) r.m[row * 4 + c] = m[c * 4 + row] * inv;
  }
  Vec3 t(m[12], m[13], m[14]);
  Vec3 it = r.TransformDir(t);
  r.m[12] = -it.x; r.m[13] = -it.y; r.m[14] = -it.z;
  return r;
}

}  // namespace engine
