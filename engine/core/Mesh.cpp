// Mesh helpers. Shapes are built from flat faces so each face catches the light on its own.
#include "engine/core/Mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Turns simple shapes into coloured triangle lists, and trails and particles into world-space
// vertices. The Add methods of the builder funnel through AddTriangle and AddQuad, which read the
// current colour and transform, so a shape with two colours swaps _color while it works and puts
// it back. Faces do not share vertices with their neighbours. Build copies the result out, while
// BuildRibbon and BuildBillboard keep no state and append to the caller's list.
static constexpr float kTau = 6.2831853f;

void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    boundsMin = boundsMax = Vec3();
    return;
  }
  // Starting from a real point keeps the origin out of the box when the mesh lies away from it.
  boundsMin = boundsMax = positions[0];
  for (auto& p : positions) {
    boundsMin = {std::min(boundsMin.x, p.x), std::min(boundsMin.y, p.y), std::min(boundsMin.z, p.z)};
    boundsMax = {std::max(boundsMax.x, p.x), std::max(boundsMax.y, p.y), std::max(boundsMax.z, p.z)};
  }
}

// Measured from the local origin, not the centre of the bounds, so an off-centre mesh gets a
// larger radius. Squared lengths are compared and one root is taken at the end: a farthest point
// (3, 4, 0) gives 5.
float Mesh::BoundingRadius() const {
  float r2 = 0;
  for (auto& p : positions) r2 = std::max(r2, p.Dot(p));
  return std::sqrt(r2);
}

// The one place that applies the transform. Position and colour are pushed together so both lists
// stay in step, and the returned index is valid for this builder's mesh.
uint32_t MeshBuilder::Vertex(Vec3 p, Color c) {
  _mesh.positions.push_back(_xf.TransformPoint(p));
  _mesh.colors.push_back(c);
  return static_cast<uint32_t>(_mesh.positions.size() - 1);
}

MeshBuilder& MeshBuilder::AddTriangle(Vec3 a, Vec3 b, Vec3 c) {
  uint32_t i = Vertex(a, _color), j = Vertex(b, _color), k = Vertex(c, _color);
  _mesh.indices.insert(_mesh.indices.end(), {i, j, k});
  return *this;
}

MeshBuilder& MeshBuilder::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  uint32_t i = Vertex(a, _color), j = Vertex(b, _color), k = Vertex(c, _color), l = Vertex(d, _color);
  _mesh.indices.insert(_mesh.indices.end(), {i, j, k, i, k, l});
  return *this;
}

MeshBuilder& MeshBuilder::AddBox(Vec3 c, Vec3 s) {
  Vec3 h = s * 0.5f;
  // Corners are given as signs: with centre x 1 and size x 4, P(-1, ...) lies at x -1 and P(1,
  // ...) at x 3.
  auto P = [&](float x, float y, float z) { return Vec3(c.x + x * h.x, c.y + y * h.y, c.z + z * h.z); };
  Color side = _color;
  Color top = _hasTop ? _top : _color;
  // Each face's (b - a) x (c - a) points outwards.
  _color = top;
  AddQuad(P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1));      // +y
  _color = side;
  AddQuad(P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1));  // -y
  AddQuad(P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1));      // +z
  AddQuad(P(1, -1, -1), P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1));  // -z
  AddQuad(P(1, -1, 1), P(1, -1, -1), P(1, 1, -1), P(1, 1, 1));      // +x
  AddQuad(P(-1, -1, -1), P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1));  // -x
  return *this;
}

// Walks the rim in seg steps, two triangles per step for the wall, plus one per step for each cap.
// A capped cylinder with 6 segments has 12 + 6 + 6 = 24 triangles. Fewer than 3 segments are
// raised to 3, since less encloses no area.
MeshBuilder& MeshBuilder::AddFrustum(Vec3 b, float r0, float r1, float h, int seg, bool caps) {
  seg = std::max(3, seg);
  Color side = _color;
  Color top = _hasTop ? _top : _color;
  auto ring = [&](float r, float y, int i) {
    // Angle 0 points to +z and grows towards +x, the same sense as yaw. The winding of the wall
    // and caps depends on it.
    float a = kTau * i / seg;
    return Vec3(b.x + std::sin(a) * r, b.y + y, b.z + std::cos(a) * r);
  };
  for (int i = 0; i < seg; ++i) {
    Vec3 a0 = ring(r0, 0, i), a1 = ring(r0, 0, i + 1), b0 = ring(r1, h, i), b1 = ring(r1, h, i + 1);
    if (r1 > 0) AddQuad(a0, a1, b1, b0);
    else AddTriangle(a0, a1, b0);
  }
  if (caps) {
    Vec3 ct(b.x, b.y + h, b.z);
    if (r1 > 0) {
      _color = top;
      for (int i = 0; i < seg; ++i) AddTriangle(ct, ring(r1, h, i), ring(r1, h, i + 1));
    }
    _color = side;
    // The rim points come in reverse order compared with the top cap, which turns this face
    // downwards.
    for (int i = 0; i < seg; ++i) AddTriangle(b, ring(r0, 0, i + 1), ring(r0, 0, i));
  }
  _color = side;
  return *this;
}

MeshBuilder& MeshBuilder::AddCylinder(Vec3 b, float r, float h, int seg, bool caps) {
  return AddFrustum(b, r, r, h, seg, caps);
}

MeshBuilder& MeshBuilder::AddDisc(Vec3 c, float r, int seg) {
  seg = std::max(3, seg);
  auto P = [&](int i) {
    float a = kTau * i / seg;
    return Vec3(c.x + std::sin(a) * r, c.y, c.z + std::cos(a) * r);
  };
  for (int i = 0; i < seg; ++i) AddTriangle(c, P(i), P(i + 1));
  return *this;
}

MeshBuilder& MeshBuilder::AddRing(Vec3 c, float ri, float ro, int seg) {
  seg = std::max(3, seg);
  auto P = [&](float r, int i) {
    float a = kTau * i / seg;
    return Vec3(c.x + std::sin(a) * r, c.y, c.z + std::cos(a) * r);
  };
  // Going from inner to outer edge first, then on round the ring, makes the quad face +y.
  for (int i = 0; i < seg; ++i) AddQuad(P(ri, i), P(ro, i), P(ro, i + 1), P(ri, i + 1));
  return *this;
}

MeshBuilder& MeshBuilder::AddSphere(Vec3 c, float r, int seg, int rings) {
  seg = std::max(3, seg);
  // Two rings are the least that give a cap at each pole, and they keep rings - 1 below from being
  // zero.
  rings = std::max(2, rings);
  Color base = _color;
  auto P = [&](int ring, int i) {
    float phi = 3.14159265f * ring / rings;
    float a = kTau * i / seg;
    return Vec3(c.x + std::sin(phi) * std::sin(a) * r, c.y + std::cos(phi) * r, c.z + std::sin(phi) * std::cos(a) * r);
  };
  for (int ring = 0; ring < rings; ++ring) {
    // Fades from the top colour at the upper pole to the base colour at the lower one, one flat
    // colour per ring. With 8 rings, ring 0 takes 0/7 and ring 7 takes 7/7.
    if (_hasTop) _color = Color::Lerp(_top, base, float(ring) / (rings - 1));
    for (int i = 0; i < seg; ++i) {
      Vec3 a = P(ring, i), b = P(ring, i + 1), d = P(ring + 1, i), e = P(ring + 1, i + 1);
      // At the upper pole a and b coincide, and at the lower one d and e do, so those rings need
      // one triangle per step. The default 12 by 8 sphere has 12 + 6 * 24 + 12 = 168 triangles.
      if (ring == 0) AddTriangle(a, d, e);
      else if (ring == rings - 1) AddTriangle(a, d, b);
      else AddQuad(a, d, e, b);
    }
  }
  _color = base;
  return *this;
}

MeshBuilder& MeshBuilder::Append(const Mesh& m, bool tint) {
  // Taken before any vertex is added, because the appended indices count from 0 in their own mesh:
  // with 8 vertices already here, index 2 becomes 10.
  uint32_t base = static_cast<uint32_t>(_mesh.positions.size());
  for (size_t i = 0; i < m.positions.size(); ++i) {
    Color c = i < m.colors.size() ? m.colors[i] : Color::White();
    Vertex(m.positions[i], tint ? c * _color : c);
  }
  for (auto idx : m.indices) _mesh.indices.push_back(base + idx);
  return *this;
}

// Copies the mesh, so the builder can go on adding parts without changing what it handed out.
// Bounds are filled here because the returned pointer is to a const Mesh.
MeshPtr MeshBuilder::Build(bool doubleSided) const {
  auto m = std::make_shared<Mesh>(_mesh);
  m->doubleSided = doubleSided || _mesh.doubleSided;
  m->RecalculateBounds();
  return m;
}

namespace mesh {
// Centred on the origin, unlike Cylinder and Cone, which stand on it and reach from y 0 up to
// height.
MeshPtr Box(Vec3 size, Color c) { return MeshBuilder().SetColor(c).AddBox({}, size).Build(); }
MeshPtr Cylinder(float radius, float height, int segments, Color side, Color top) {
  return MeshBuilder().SetColor(side).SetTopColor(top).AddCylinder({}, radius, height, segments).Build();
}
MeshPtr Disc(float radius, int segments, Color c) { return MeshBuilder().SetColor(c).AddDisc({}, radius, segments).Build(); }
MeshPtr Ring(float ri, float ro, int segments, Color c) { return MeshBuilder().SetColor(c).AddRing({}, ri, ro, segments).Build(); }
MeshPtr Cone(float radius, float height, int segments, Color c) {
  return MeshBuilder().SetColor(c).AddCone({}, radius, height, segments).Build();
}
MeshPtr Sphere(float radius, int segments, int rings, Color c) {
  return MeshBuilder().SetColor(c).AddSphere({}, radius, segments, rings).Build();
}
}  // namespace mesh

// Appends 6 vertices per segment, so 5 points add 24; fewer than 2 points add nothing. Missing
// widths count as 1 and missing colours as white.
void BuildRibbon(const std::vector<Vec3>& pts, const std::vector<float>& widths, const std::vector<Color>& colors,
                 Vec3 cam, std::vector<WorldVertex>& out) {
  size_t n = pts.size();
  if (n < 2) return;
  auto side = [&](size_t i) {
    Vec3 dir = i + 1 < n ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1];
    // Inner points take their direction from both neighbours, so the ribbon bends smoothly; the
    // two ends have one neighbour to use.
    if (i > 0 && i + 1 < n) dir = pts[i + 1] - pts[i - 1];
    Vec3 view = cam - pts[i];
    // Perpendicular to both the path and the line of sight, which turns the flat side to the
    // camera. If those two are parallel the cross product is zero and the ribbon narrows to
    // nothing at that point.
    Vec3 s = dir.Cross(view).Normalized();
    float w = i < widths.size() ? widths[i] : 1.0f;
    return s * (w * 0.5f);
  };
  Vec3 prevS = side(0);
  for (size_t i = 0; i + 1 < n; ++i) {
    Vec3 nextS = side(i + 1);
    Color c0 = i < colors.size() ? colors[i] : Color::White();
    Color c1 = i + 1 < colors.size() ? colors[i + 1] : Color::White();
    WorldVertex a{pts[i] - prevS, c0, 0, 0}, b{pts[i] + prevS, c0, 0, 1};
    WorldVertex c{pts[i + 1] - nextS, c1, 1, 0}, d{pts[i + 1] + nextS, c1, 1, 1};
    out.insert(out.end(), {a, b, d, a, d, c});
    // The next segment starts from the same offset this one ended with, so no gap opens at the
    // joint.
    prevS = nextS;
  }
}

void BuildBillboard(Vec3 c, float size, Color color, Vec3 right, Vec3 up, std::vector<WorldVertex>& out, Vec3 vel,
                    float stretch) {
  float h = size * 0.5f;
  Vec3 r = right * h, u = up * h;
  if (stretch != 1.0f && vel.Length() > 1e-4f) {
    // Stretch along the on-screen direction of motion.
    float vx = vel.Dot(right), vy = vel.Dot(up);
    float l = std::sqrt(vx * vx + vy * vy);
    // Motion straight towards or away from the camera has no direction on screen, so the plain
    // square stays.
    if (l > 1e-4f) {
      // For vx 3 and vy 4, l is 5: along is 0.6 right + 0.8 up, and across is that turned a
      // quarter, -0.8 right + 0.6 up.
      Vec3 along = (right * (vx / l) + up * (vy / l)).Normalized();
      Vec3 across = (right * (-vy / l) + up * (vx / l)).Normalized();
      r = across * h;
      // Length alone is stretched: size 2 with stretch 3 gives half-width 1 and half-length 3. The
      // floor of 0.05 keeps a zero or negative stretch from collapsing or flipping the quad.
      u = along * (h * std::max(0.05f, stretch));
    }
  }
  WorldVertex a{c - r - u, color, 0, 1}, b{c + r - u, color, 1, 1}, d{c + r + u, color, 1, 0}, e{c - r + u, color, 0, 0};
  out.insert(out.end(), {a, b, d, a, d, e});
}

}  // namespace engine
