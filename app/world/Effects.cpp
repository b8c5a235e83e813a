// Effect and role-part geometry: particles for sparks and smoke, glowing additive shells that
// swell and fade, rings that spread over the floor.
#include "app/world/Effects.h"

#include <cmath>

#include "app/world/Heroes.h"
#include "app/world/WorldParts.h"
#include "engine/core/Mesh.h"
#include "engine/core/SceneComponents.h"

namespace world {

using engine::Color;
using engine::GameObject;
using engine::GameObjectPtr;
using engine::MeshBuilder;
using engine::ParticleSystem;
using engine::Vec3;

namespace {
// Flat things lying on the floor draw over it and the blob shadows, under the heroes.
constexpr int kLayerArrow = -4, kLayerOnFloor = -3;

GameObject* Glow(GameObject* parent, const char* name, engine::MeshPtr mesh, Color c, bool additive = true) {
  auto o = GameObject::Create(name, parent);
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->mesh = std::move(mesh);
  r->material.unlit = true;
  r->material.additive = additive;
  r->material.color = c;
  return o.get();
}

Pulse* AddPulse(GameObject* o, float from, float to, float period, bool loop, Color c0, Color c1, bool fade) {
  auto* p = o->AddComponent<Pulse>();
  p->fromScale = from;
  p->toScale = to;
  p->period = period;
  p->loop = loop;
  p->fromColor = c0;
  p->toColor = c1;
  p->fadeColor = fade;
  return p;
}

ParticleSystem* AddParticles(GameObject* parent, const char* name) {
  auto o = GameObject::Create(name, parent);
  return o->AddComponent<ParticleSystem>();
}

// A flat star of n points in the floor plane, for flashes seen from above and at 45 degrees.
engine::MeshPtr StarMesh(int points, float inner, float outer) {
  MeshBuilder b;
  b.SetColor(Color::White());
  for (int i = 0; i < points; ++i) {
    float a0 = i * 6.2832f / points, a1 = (i + 0.5f) * 6.2832f / points, a2 = (i + 1) * 6.2832f / points;
    Vec3 p0(inner * std::sin(a0), 0, inner * std::cos(a0)), tip(outer * std::sin(a1), 0, outer * std::cos(a1)),
        p2(inner * std::sin(a2), 0, inner * std::cos(a2));
    b.AddTriangle({0, 0, 0}, p0, tip).AddTriangle({0, 0, 0}, tip, p2);
  }
  return b.Build(true);
}
}  // namespace

GameObjectPtr BuildDieBomb() {
  auto root = GameObject::Create("DieBomb");
  root->AddComponent<AutoDestroy>()->seconds = 2.4f;
  // Fireball: an opaque orange body that swells and thins out, inside a hot additive halo.
  // Big enough to read at the far rim of the 45-degree view, where most crashes happen.
  auto* halo = Glow(root.get(), "Halo", engine::mesh::Sphere(9.0f, 10, 6), Color(1, 0.45f, 0.1f, 1));
  AddPulse(halo, 1.0f, 3.2f, 0.6f, false, Color(1, 0.45f, 0.08f, 1), Color(0.6f, 0.1f, 0.0f, 0), true);
  auto* ball = Glow(root.get(), "Fireball", engine::mesh::Sphere(6.0f, 10, 6), Color(1, 0.55f, 0.1f, 1), false);
  AddPulse(ball, 1.3f, 3.6f, 1.0f, false, Color(1, 0.6f, 0.12f, 1), Color(0.5f, 0.1f, 0.04f, 0), true);
  // The white-hot heart adds light over the fireball and outlasts the first flash.
  auto* core = Glow(root.get(), "Core", engine::mesh::Sphere(3.5f, 8, 5), Color(1, 1, 0.8f, 1));
  AddPulse(core, 1.3f, 2.6f, 0.6f, false, Color(1, 1, 0.85f, 1), Color(1, 0.7f, 0.2f, 0), true);
  core->GetComponent<engine::MeshRenderer>()->sortingOrder = 1;  // over the fireball's near side
  // Shock ring spreading over the floor (the burst is created 5 above the role holder).
  auto* ring = Glow(root.get(), "Shock", engine::mesh::Ring(0.75f, 1.0f, 28), Color(1, 0.6f, 0.2f, 1));
  ring->transform.localPosition = Vec3(0, -6.8f, 0);
  ring->transform.localScale = Vec3(9, 1, 9);
  ring->GetComponent<engine::MeshRenderer>()->sortingOrder = kLayerOnFloor;
  AddPulse(ring, 1.0f, 4.0f, 0.7f, false, Color(1, 0.8f, 0.35f, 1), Color(0.3f, 0.05f, 0, 0), true);
  auto* sparks = AddParticles(root.get(), "Sparks");
  sparks->loop = false;
  sparks->duration = 0.15f;
  sparks->rate = 0;
  sparks->burst = 60;
  sparks->lifetime = 1.0f;
  sparks->speed = 65;
  sparks->spread = 85;
  sparks->size = 4.5f;
  sparks->endSize = 0.4f;
  sparks->lengthScale = 2.0f;
  sparks->gravity = 45;
  sparks->startColor = Color(1, 0.6f, 0.15f, 1);  // overlapping sparks add up to yellow, not white
  sparks->endColor = Color(0.9f, 0.15f, 0.0f, 0);
  sparks->seed = 777;
  auto* debris = AddParticles(root.get(), "Debris");
  debris->loop = false;
  debris->duration = 0.1f;
  debris->rate = 0;
  debris->burst = 16;
  debris->lifetime = 1.3f;
  debris->speed = 38;
  debris->spread = 70;
  debris->size = 2.2f;
  debris->endSize = 1.6f;
  debris->gravity = 70;
  debris->startColor = Color(0.25f, 0.2f, 0.2f, 1);
  debris->endColor = Color(0.15f, 0.12f, 0.12f, 0.6f);
  debris->additive = false;
  debris->seed = 1313;
  auto* smoke = AddParticles(root.get(), "Smoke");
  smoke->loop = false;
  smoke->duration = 0.3f;
  smoke->rate = 40;
  smoke->burst = 22;
  smoke->lifetime = 1.6f;
  smoke->speed = 9;
  smoke->spread = 70;
  smoke->size = 7;
  smoke->endSize = 16;
  smoke->startColor = Color(0.3f, 0.27f, 0.26f, 0.75f);
  smoke->endColor = Color(0.2f, 0.2f, 0.2f, 0);
  smoke->seed = 4242;
  smoke->additive = false;
  return root;
}

GameObjectPtr BuildPengBomb() {
  auto root = GameObject::Create("PengBomb");
  root->AddComponent<AutoDestroy>()->seconds = 0.9f;
  auto* star = Glow(root.get(), "Star", StarMesh(8, 2.2f, 7.0f), Color(1, 1, 0.85f, 1));
  AddPulse(star, 0.4f, 2.0f, 0.3f, false, Color(1, 1, 0.9f, 1), Color(1, 0.6f, 0.1f, 0), true);
  star->AddComponent<Spin>()->degreesPerSecond = Vec3(0, 220, 0);
  auto* core = Glow(root.get(), "Core", engine::mesh::Sphere(2.6f, 8, 5), Color(1, 1, 1, 1));
  AddPulse(core, 0.5f, 2.2f, 0.22f, false, Color(1, 1, 1, 1), Color(0.4f, 0.7f, 1, 0), true);
  auto* sparks = AddParticles(root.get(), "Sparks");
  sparks->loop = false;
  sparks->duration = 0.1f;
  sparks->rate = 0;
  sparks->burst = 28;
  sparks->lifetime = 0.35f;
  sparks->speed = 50;
  sparks->spread = 90;
  sparks->size = 1.8f;
  sparks->endSize = 0.2f;
  sparks->lengthScale = 2.0f;
  sparks->startColor = Color(1, 1, 0.7f, 1);
  sparks->endColor = Color(1, 0.5f, 0.1f, 0);
  sparks->seed = 99;
  return root;
}

GameObjectPtr BuildNewItem() {
  auto root = GameObject::Create("NewItem");
  // A crystal taking shape above a pad while motes rise around it.
  const Color cyan(0.35f, 0.9f, 1, 1);
  auto* pad = Glow(root.get(), "Pad", engine::mesh::Ring(4.5f, 6.5f, 24), cyan);
  pad->transform.localPosition = Vec3(0, 0.1f, 0);
  pad->GetComponent<engine::MeshRenderer>()->sortingOrder = kLayerOnFloor;
  AddPulse(pad, 0.85f, 1.2f, 0.8f, true, Color(0.2f, 0.6f, 0.8f, 1), cyan, true);
  auto* crystal = Glow(root.get(), "Crystal", engine::mesh::Sphere(3.0f, 4, 3), Color(0.35f, 0.8f, 1, 0.9f), false);
  crystal->transform.localPosition = Vec3(0, 8, 0);
  crystal->transform.localScale = Vec3(1.2f, 2.0f, 1.2f);  // about half a vehicle across
  auto* spin = crystal->AddComponent<Spin>();
  spin->degreesPerSecond = Vec3(0, 120, 0);
  spin->bobHeight = 1.0f;
  spin->bobPeriod = 1.5f;
  auto* motes = AddParticles(root.get(), "Motes");
  motes->rate = 45;
  motes->lifetime = 1.1f;
  motes->speed = 9;
  motes->spread = 25;
  motes->size = 1.4f;
  motes->endSize = 0.2f;
  motes->startColor = Color(0.6f, 0.95f, 1, 1);
  motes->endColor = Color(0.2f, 0.5f, 1, 0);
  motes->seed = 5;
  return root;
}

GameObjectPtr BuildElectricBall() {
  auto root = GameObject::Create("ElectricBall");
  // Placed 10 above the floor for the pickup and 5 above a role holder for the aura: the shell
  // wraps a hero, the floor ring sits under it in both cases.
  const Color blue(0.3f, 0.6f, 1, 1);
  // A translucent blue shell (blended, so it stays blue over a bright floor or hero) around a
  // white-hot core; on a role it widens to wrap the whole vehicle.
  root->AddComponent<AuraFit>();
  auto* shell = Glow(root.get(), "Shell", engine::mesh::Sphere(6.0f, 12, 7), Color(0.2f, 0.45f, 1, 0.5f), false);
  AddPulse(shell, 0.92f, 1.1f, 0.5f, true, Color(0.15f, 0.35f, 1, 0.4f), Color(0.35f, 0.65f, 1, 0.6f), true);
  auto* core = Glow(root.get(), "Core", engine::mesh::Sphere(2.6f, 8, 5), Color(0.85f, 0.95f, 1, 1));
  AddPulse(core, 0.8f, 1.3f, 0.25f, true, Color(0.8f, 0.9f, 1, 1), Color(1, 1, 1, 1), true);
  core->GetComponent<engine::MeshRenderer>()->sortingOrder = 1;  // glows through the shell
  auto* orbit = Glow(root.get(), "Orbit", engine::mesh::Ring(6.6f, 7.4f, 20), blue);
  orbit->transform.localEuler = Vec3(25, 0, 0);
  orbit->AddComponent<Spin>()->degreesPerSecond = Vec3(0, 200, 0);
  auto* ground = Glow(root.get(), "GroundRing", engine::mesh::Ring(7.5f, 9.5f, 24), blue);
  ground->transform.localPosition = Vec3(0, -6.9f, 0);
  ground->GetComponent<engine::MeshRenderer>()->sortingOrder = kLayerOnFloor;
  AddPulse(ground, 0.9f, 1.15f, 0.7f, true, Color(0.1f, 0.3f, 0.7f, 1), Color(0.4f, 0.7f, 1, 1), true);
  auto* arcs = AddParticles(root.get(), "Arcs");
  arcs->rate = 40;
  arcs->lifetime = 0.25f;
  arcs->speed = 26;
  arcs->spread = 90;
  arcs->size = 1.2f;
  arcs->endSize = 0.1f;
  arcs->lengthScale = 2.0f;
  arcs->worldSpace = false;
  arcs->startColor = Color(0.8f, 0.95f, 1, 1);
  arcs->endColor = Color(0.3f, 0.5f, 1, 0);
  arcs->seed = 31;
  return root;
}

GameObjectPtr BuildElectricGround() {
  auto root = GameObject::Create("ElectricGround");
  const Color blue(0.3f, 0.6f, 1, 1);
  auto* disc = Glow(root.get(), "Field", engine::mesh::Disc(10, 24), Color(0.1f, 0.25f, 0.6f, 1));
  disc->transform.localPosition = Vec3(0, 0.05f, 0);
  disc->GetComponent<engine::MeshRenderer>()->sortingOrder = kLayerOnFloor - 1;
  AddPulse(disc, 0.95f, 1.05f, 0.6f, true, Color(0.05f, 0.15f, 0.4f, 1), Color(0.15f, 0.35f, 0.8f, 1), true);
  auto* ring = Glow(root.get(), "Rim", engine::mesh::Ring(9.5f, 11, 24), blue);
  ring->transform.localPosition = Vec3(0, 0.1f, 0);
  ring->GetComponent<engine::MeshRenderer>()->sortingOrder = kLayerOnFloor;
  auto* arcs = AddParticles(root.get(), "Arcs");
  arcs->rate = 30;
  arcs->lifetime = 0.3f;
  arcs->speed = 14;
  arcs->spread = 80;
  arcs->size = 1.0f;
  arcs->endSize = 0.1f;
  arcs->lengthScale = 2.0f;
  arcs->startColor = Color(0.8f, 0.95f, 1, 1);
  arcs->endColor = Color(0.3f, 0.5f, 1, 0);
  return root;
}

GameObjectPtr BuildArrow() {
  // One renderer in white: the arrow's material colour (the role colour) tints all of it.
  auto root = GameObject::Create("Arrow");
  MeshBuilder b;
  b.SetColor(Color::White());
  const float y = -kHolderHeight + 0.15f;
  b.AddRing({0, y, 0}, 8.7f, 10.4f, 28);
  // Chevron pointing along +z, the heading.
  b.AddTriangle({0, y, 16.5f}, {3.6f, y, 11.0f}, {0, y, 12.8f});
  b.AddTriangle({0, y, 16.5f}, {0, y, 12.8f}, {-3.6f, y, 11.0f});
  auto* r = root->AddComponent<engine::MeshRenderer>();
  r->mesh = b.Build(true);
  r->material.unlit = true;
  r->sortingOrder = kLayerArrow;
  return root;
}

GameObjectPtr BuildCarTrail() {
  auto root = GameObject::Create("CarTrail");
  auto* t = root->AddComponent<engine::TrailRenderer>();
  t->time = 0.45f;
  t->width = 7.5f;
  t->minVertexDistance = 0.8f;
  // Warm enough to read on the pale floors (sand, ice) as well as on the dark ones.
  t->startColor = Color(1.0f, 0.78f, 0.38f, 0.62f);
  t->endColor = Color(1.0f, 0.36f, 0.1f, 0.0f);
  t->enabled = false;  // the trail shows only while the role moves
  return root;
}

}  // namespace world
