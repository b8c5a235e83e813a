// Arena geometry. The playing square is exactly the crash square, so the glowing rim and the
// warning band mark the very line where roles fall.
#include "app/world/Arenas.h"

#include <cmath>
#include <string>

#include "app/world/WorldParts.h"
#include "engine/core/Mesh.h"
#include "engine/core/SceneComponents.h"

namespace world {

using engine::Color;
using engine::GameObject;
using engine::GameObjectPtr;
using engine::Mat4;
using engine::MeshBuilder;
using engine::Vec3;

namespace {
constexpr float H = kArenaHalf;
constexpr float kSlab = 5.0f;  // platform thickness
constexpr float kBand = 4.5f;  // warning band width inside the edge

// Draw layers: what lies below the playing surface first, then the floor and its rim, so
// nothing under the platform ever covers it and everything on it stays on top.
constexpr int kLayerBelow = -20, kLayerUnder = -14, kLayerFloor = -10, kLayerEdge = -9;

GameObject* AddRenderer(GameObject* parent, const char* name, engine::MeshPtr mesh, int layer = 0, bool unlit = false,
                        bool additive = false) {
  auto o = GameObject::Create(name, parent);
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->mesh = std::move(mesh);
  r->sortingOrder = layer;
  r->material.unlit = unlit;
  r->material.additive = additive;
  return o.get();
}

// Tiny deterministic generator for decoration placement.
struct Rng {
  uint32_t s;
  float Next() {
    s = s * 1664525u + 1013904223u;
    return float(s >> 8) / 16777216.0f;
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
};

void AddFloor(MeshBuilder& b, const ArenaLook& look) {
  // 10 x 10 checker tiles inside the warning band.
  const float inner = H - kBand;
  const int n = 10;
  const float step = 2 * inner / n;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      float x0 = -inner + i * step, z0 = -inner + j * step;
      b.SetColor((i + j) % 2 ? look.tileA : look.tileB);
      b.AddQuad({x0, 0, z0}, {x0, 0, z0 + step}, {x0 + step, 0, z0 + step}, {x0 + step, 0, z0});
    }
  // Warning band: diagonal stripes on each side, corners in the first stripe colour.
  const int stripes = 16;
  const float len = 2 * inner / stripes;
  for (int side = 0; side < 4; ++side) {
    b.SetTransform(Mat4::Rotate({0, 90.0f * side, 0}));
    for (int k = 0; k < stripes; ++k) {
      float a = -inner + k * len;
      b.SetColor(k % 2 ? look.stripeA : look.stripeB);
      // Parallelogram from the inner line to the edge, leaning by half a stripe.
      b.AddQuad({a, 0, inner}, {a + len * 0.5f, 0, H}, {a + len * 1.5f, 0, H}, {a + len, 0, inner});
    }
    // The lean leaves a sliver at the start of the side and spills into the next corner.
    b.SetColor(look.stripeA);
    b.AddTriangle({-inner, 0, inner}, {-inner, 0, H}, {-inner + len * 0.5f, 0, H});
    b.AddQuad({inner, 0, inner}, {inner + len * 0.5f, 0, H}, {H, 0, H}, {H, 0, inner});
  }
  b.ResetTransform();
}

void AddSlabSides(MeshBuilder& b, const ArenaLook& look) {
  b.SetColor(look.side);
  const float y0 = -0.9f, y1 = -kSlab;
  for (int side = 0; side < 4; ++side) {
    b.SetTransform(Mat4::Rotate({0, 90.0f * side, 0}));
    b.AddQuad({H, y0, H}, {-H, y0, H}, {-H, y1, H}, {H, y1, H});
  }
  b.ResetTransform();
  b.SetColor(look.rock);
  b.AddQuad({-H, y1, -H}, {H, y1, -H}, {H, y1, H}, {-H, y1, H});
}

// The glowing rim: a thin lip on the top edge and a bright band down the outer faces.
engine::MeshPtr EdgeMesh() {
  MeshBuilder b;
  b.SetColor(Color::White());
  const float w = 1.1f;
  for (int side = 0; side < 4; ++side) {
    b.SetTransform(Mat4::Rotate({0, 90.0f * side, 0}));
    b.AddQuad({-H, 0.02f, H - w}, {-H, 0.02f, H}, {H, 0.02f, H}, {H, 0.02f, H - w});
    b.AddQuad({H, 0.02f, H}, {-H, 0.02f, H}, {-H, -0.9f, H}, {H, -0.9f, H});
  }
  return b.Build();
}

void AddRock(MeshBuilder& b, const ArenaLook& look, Rng& rng) {
  // A tapering crag under the slab; flat faces lined up with the square.
  b.SetColor(look.rock).SetTopColor(look.side);
  b.SetTransform(Mat4::Translate({0, -kSlab - 45, 0}) * Mat4::Rotate({0, 45, 0}));
  b.AddFrustum({0, 0, 0}, 18, 102, 45, 4, false);
  b.ClearTopColor();
  b.SetTransform(Mat4::Translate({0, -kSlab - 75, 0}) * Mat4::Rotate({0, 10, 0}));
  b.AddFrustum({0, 0, 0}, 2, 24, 30, 5, false);
  // A few loose boulders hanging beside it.
  for (int i = 0; i < 4; ++i) {
    float a = rng.Range(0, 6.283f), r = rng.Range(95, 120);
    b.SetTransform(Mat4::Translate({r * std::cos(a), rng.Range(-40, -20), r * std::sin(a)}) *
                   Mat4::Rotate({rng.Range(0, 40), rng.Range(0, 90), 0}));
    b.SetColor(look.rock).SetTopColor(look.side);
    b.AddFrustum({0, 0, 0}, 1.0f, rng.Range(3, 6), rng.Range(4, 8), 5, true);
    b.ClearTopColor();
  }
  b.ResetTransform();
}

// The far ground under the arena (sea, lava, dunes...). Near the platform it is the match
// camera's background, which the arena tints (ArenaMood): a plain fill costs the software
// rasteriser far less than the half screen of triangles it would take. Out towards the
// horizon, where only a strip of it shows, opaque rings haze it into the dusk.
engine::MeshPtr BelowMesh(const ArenaLook& look) {
  MeshBuilder b;
  const float y = -150;
  const float radii[] = {360, 480, 640, 1000};
  const int segments[] = {48, 56, 64};
  const Color dusk = Color::Hex(0x8c7fc4);
  for (int i = 0; i + 1 < int(sizeof radii / sizeof radii[0]); ++i)
    b.SetColor(Color::Lerp(look.below, dusk, 0.12f + i * 0.2f)).AddRing({0, y, 0}, radii[i], radii[i + 1], segments[i]);
  return b.Build();
}

// Pylons at the four corners, outside the square, each with a lamp.
void AddPylons(GameObject* root, const ArenaLook& look) {
  MeshBuilder b;
  for (int c = 0; c < 4; ++c) {
    float sx = c & 1 ? 1.0f : -1.0f, sz = c & 2 ? 1.0f : -1.0f;
    Vec3 p(sx * (H + 7), 0, sz * (H + 7));
    b.SetColor(look.side).SetTopColor(look.rock);
    b.AddFrustum(p + Vec3(0, -kSlab, 0), 4.5f, 3.5f, kSlab + 1, 6);
    b.SetColor(look.propB).SetTopColor(look.propB);
    b.AddCylinder(p + Vec3(0, 1, 0), 1.3f, 9, 6);
    b.ClearTopColor();
  }
  AddRenderer(root, "Pylons", b.Build(), 0);
  for (int c = 0; c < 4; ++c) {
    float sx = c & 1 ? 1.0f : -1.0f, sz = c & 2 ? 1.0f : -1.0f;
    auto* lamp = AddRenderer(root, "Lamp", engine::mesh::Sphere(2.4f, 8, 5, Color::White()), 0, true);
    lamp->transform.localPosition = Vec3(sx * (H + 7), 11.5f, sz * (H + 7));
    lamp->GetComponent<engine::MeshRenderer>()->material.color = look.edge;
    auto* spin = lamp->AddComponent<Spin>();
    spin->degreesPerSecond = Vec3(0, 40, 0);
    spin->bobHeight = 0.6f;
    spin->bobPeriod = 2.5f + c * 0.3f;
  }
}

// Islets or props scattered around the platform, never inside the playing square.
void AddDecorations(GameObject* root, const ArenaLook& look, Rng& rng) {
  MeshBuilder b;
  const int count = 10;
  for (int i = 0; i < count; ++i) {
    float a = (i + rng.Range(0.1f, 0.9f)) * 6.2832f / count;
    float r = rng.Range(120, 185);
    Vec3 p(r * std::cos(a), rng.Range(-45, -15), r * std::sin(a));
    float s = rng.Range(0.8f, 1.5f);
    b.SetTransform(Mat4::Translate(p) * Mat4::Rotate({0, rng.Range(0, 360), 0}) * Mat4::Scale({s, s, s}));
    // Every islet is a little upside-down crag with a top.
    b.SetColor(look.rock).SetTopColor(look.side);
    b.AddFrustum({0, -10, 0}, 1, 9, 10, 5, false);
    b.SetColor(Color::Lerp(look.tileA, look.tileB, 0.5f)).ClearTopColor();
    b.AddCylinder({0, 0, 0}, 9, 0.8f, 5, true);
    switch (look.deco) {
      case 0:  // trees
        b.SetColor(look.side).AddCylinder({0, 0.8f, 0}, 0.9f, 4, 5);
        b.SetColor(look.propA).AddCone({0, 4, 0}, 4.5f, 8, 6);
        b.SetColor(Color::Lerp(look.propA, Color::White(), 0.2f)).AddCone({0, 8.5f, 0}, 3.2f, 5.5f, 6);
        break;
      case 1:  // ice crystals
        b.SetColor(look.propA).AddCone({1.5f, 0.8f, 0}, 2.2f, 11, 4);
        b.SetColor(look.propB).AddCone({-2, 0.8f, 1.5f}, 1.6f, 7, 4);
        b.SetColor(Color::Lerp(look.propA, look.propB, 0.5f)).AddCone({-0.5f, 0.8f, -2.5f}, 1.4f, 5, 4);
        break;
      case 2:  // ember columns
        b.SetColor(look.propB).AddFrustum({0, 0.8f, 0}, 3, 1.8f, 9, 5);
        b.SetColor(look.propA).AddCone({0, 9.8f, 0}, 1.8f, 3, 5);
        break;
      case 3:  // neon pillars
        b.SetColor(i % 2 ? look.propA : look.propB).AddBox({0, 7, 0}, {2.2f, 13, 2.2f});
        b.SetColor(look.side).AddBox({0, 1.5f, 0}, {5, 1.4f, 5});
        break;
      case 4:  // pyramids and cacti
        if (i % 2) {
          b.SetColor(look.propA).AddFrustum({0, 0.8f, 0}, 7, 0, 8, 4);
        } else {
          b.SetColor(look.propB).AddCylinder({0, 0.8f, 0}, 1.2f, 8, 6);
          b.AddCylinder({1.2f, 4, 0}, 0.7f, 2.5f, 5).AddCylinder({-1.2f, 3, 0}, 0.7f, 2.5f, 5);
        }
        break;
      default:  // lollipops
        b.SetColor(Color::White()).AddCylinder({0, 0.8f, 0}, 0.4f, 8, 5);
        b.SetColor(i % 2 ? look.propA : look.propB).AddSphere({0, 11, 0}, 3.2f, 8, 5);
        break;
    }
    b.ResetTransform();
  }
  AddRenderer(root, "Decor", b.Build(), kLayerUnder);
}
}  // namespace

GameObjectPtr BuildArena(int groundId, const ArenaLook& look) {
  auto root = GameObject::Create("Pt_" + std::to_string(groundId));
  Rng rng{uint32_t(groundId) * 2654435761u + 7};

  AddRenderer(root.get(), "Below", BelowMesh(look), kLayerBelow, true);

  MeshBuilder rock;
  AddRock(rock, look, rng);
  AddRenderer(root.get(), "Rock", rock.Build(), kLayerUnder);

  MeshBuilder slab;
  AddSlabSides(slab, look);
  AddRenderer(root.get(), "Slab", slab.Build(), kLayerUnder + 1);

  MeshBuilder floor;
  AddFloor(floor, look);
  AddRenderer(root.get(), "Floor", floor.Build(), kLayerFloor);

  auto* edge = AddRenderer(root.get(), "Edge", EdgeMesh(), kLayerEdge, true);
  edge->GetComponent<engine::MeshRenderer>()->material.color = look.edge;

  AddPylons(root.get(), look);
  AddDecorations(root.get(), look, rng);
  auto* mood = root->AddComponent<ArenaMood>();
  mood->skyTint = look.sky;
  mood->ground = look.below;
  return root;
}

}  // namespace world
