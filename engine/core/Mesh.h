// Low-poly meshes for the world view.
//
// Guide for the people who build arenas, hero models and effects:
//   * A Mesh is a plain triangle list: positions, one colour per vertex, indices (three per
//     triangle). A triangle (a, b, c) faces where (b - a) x (c - a) points; the renderer culls
//     back faces unless Mesh::doubleSided is set, and lights every triangle flat from its own
//     face normal (the first active engine::Light), so no normals are stored.
//   * Units are world units, y is up, +z is "forward" (the heading of yaw 0).
//   * Quick shapes: mesh::Box, mesh::Cylinder, mesh::Disc, mesh::Cone, mesh::Sphere,
//     mesh::Ring. Each gives a shared MeshPtr ready for MeshRenderer::mesh.
//   * Composite models: MeshBuilder. Set a colour and a transform, add parts, Build():
//        engine::MeshBuilder b;
//        b.SetColor(engine::Color::Hex(0x3a7bd5)).AddCylinder({0, 0, 0}, 2.0f, 0.4f, 24);
//        b.SetColor(engine::Color::Hex(0xffd166)).SetTransform(engine::Mat4::Translate({0, 0.4f, 1.2f}))
//         .AddBox({0, 0, 0}, {0.4f, 0.3f, 0.8f});
//        renderer->mesh = b.Build();
//     The transform applies to the parts added after it (ResetTransform() to go back).
//   * Dynamic geometry (trails, particles) is made each frame by the renderer with
//     BuildRibbon/BuildBillboard; they are public so tools and tests can use them too.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Mesh {
  std::vector<Vec3> positions;
  std::vector<Color> colors;       // one per position (missing entries draw white)
  std::vector<uint32_t> indices;   // three per triangle
  bool doubleSided = false;        // draw back faces too (flat ribbons, signs)
  Vec3 boundsMin, boundsMax;       // filled by RecalculateBounds / MeshBuilder::Build

  size_t triangleCount() const { return indices.size() / 3; }
  void RecalculateBounds();
  // Radius of the bounding sphere around the local origin (for culling).
  float BoundingRadius() const;
};
using MeshPtr = std::shared_ptr<const Mesh>;

class MeshBuilder {
 public:
  MeshBuilder& SetColor(Color c) { _color = c; return *this; }
  // Optional second colour for parts that have one (cylinder/cone tops, sphere poles).
  MeshBuilder& SetTopColor(Color c) { _top = c; _hasTop = true; return *this; }
  MeshBuilder& ClearTopColor() { _hasTop = false; return *this; }
  MeshBuilder& SetTransform(const Mat4& m) { _xf = m; return *this; }
  MeshBuilder& ResetTransform() { _xf = Mat4::Identity(); return *this; }

  // Axis-aligned box of the given full size around center.
  MeshBuilder& AddBox(Vec3 center, Vec3 size);
  // Upright cylinder standing on baseCenter (y up); caps on both ends unless told otherwise.
  MeshBuilder& AddCylinder(Vec3 baseCenter, float radius, float height, int segments, bool caps = true);
  // Frustum: radius at the bottom and at the top (a cone when topRadius is 0).
  MeshBuilder& AddFrustum(Vec3 baseCenter, float bottomRadius, float topRadius, float height, int segments,
                          bool caps = true);
  MeshBuilder& AddCone(Vec3 baseCenter, float radius, float height, int segments) {
    return AddFrustum(baseCenter, radius, 0.0f, height, segments, true);
  }
  // Flat disc in the XZ plane facing +y.
  MeshBuilder& AddDisc(Vec3 center, float radius, int segments);
  // Flat ring (annulus) in the XZ plane facing +y.
  MeshBuilder& AddRing(Vec3 center, float innerRadius, float outerRadius, int segments);
  // Low-poly UV sphere.
  MeshBuilder& AddSphere(Vec3 center, float radius, int segments = 12, int rings = 8);
  // One quad (a, b, c, d in order round its edge, facing (b - a) x (c - a)) or triangle.
  MeshBuilder& AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);
  MeshBuilder& AddTriangle(Vec3 a, Vec3 b, Vec3 c);
  // Appends another mesh through the current transform (its own colours kept, times the colour
  // set here when tint is true).
  MeshBuilder& Append(const Mesh& m, bool tint = false);

  MeshPtr Build(bool doubleSided = false) const;
  const Mesh& mesh() const { return _mesh; }
  void Clear() { _mesh = Mesh(); }

 private:
  uint32_t Vertex(Vec3 p, Color c);
  Mesh _mesh;
  Color _color = Color::White();
  Color _top = Color::White();
  bool _hasTop = false;
  Mat4 _xf;
};

namespace mesh {
MeshPtr Box(Vec3 size, Color c = Color::White());
MeshPtr Cylinder(float radius, float height, int segments, Color side, Color top);
MeshPtr Disc(float radius, int segments, Color c = Color::White());
MeshPtr Ring(float innerRadius, float outerRadius, int segments, Color c = Color::White());
MeshPtr Cone(float radius, float height, int segments, Color c = Color::White());
MeshPtr Sphere(float radius, int segments, int rings, Color c = Color::White());
}  // namespace mesh

// A vertex of dynamic geometry, already in world space.
struct WorldVertex {
  Vec3 pos;
  Color color;
  float u = 0, v = 0;
};

// Ribbon through points (oldest first) facing the camera: widths and colours per point.
// Appends two triangles per segment to out (world space).
void BuildRibbon(const std::vector<Vec3>& points, const std::vector<float>& widths,
                 const std::vector<Color>& colors, Vec3 cameraPos, std::vector<WorldVertex>& out);
// Camera-facing quad (two triangles) of the given size; stretch > 1 elongates it along
// velocity as seen on screen (flame streaks). right/up are the camera's world axes.
void BuildBillboard(Vec3 center, float size, Color color, Vec3 right, Vec3 up, std::vector<WorldVertex>& out,
                    Vec3 velocity = Vec3(), float stretch = 1.0f);

}  // namespace engine
