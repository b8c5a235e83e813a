// Hero model geometry: six body kinds, each coloured by its look, plus the thrust flame.
#include "app/world/Heroes.h"

#include <cmath>
#include <string>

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
// The model's origin is the role holder, so heights below are written as F plus the height above
// the floor: F + 3.3 is 1.2 in model space. If kHolderHeight changes, the whole vehicle, flame
// included, shifts with it.
constexpr float F = -kHolderHeight;  // floor level in model space

// Scales the colour channels and keeps alpha. A factor above 1 brightens: Bumper passes 1.1, which
// turns a channel of 0.5 into 0.55.
Color Darker(Color c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }

void Saucer(MeshBuilder& b, const HeroLook& h) {
  b.SetColor(Darker(h.body, 0.7f)).SetTopColor(h.body).AddFrustum({0, F + 0.4f, 0}, 6.0f, 8.2f, 1.8f, 16, false);
  // Starts where the lower tier ends (0.4 + 1.8 = 2.2) and with its radius of 8.2, so the hull has
  // no gap. Change the two tiers together.
  b.SetColor(h.trim).SetTopColor(h.body).AddFrustum({0, F + 2.2f, 0}, 8.2f, 6.6f, 1.3f, 16);
  b.ClearTopColor().SetColor(h.glow).SetTopColor(Color::White()).AddSphere({0, F + 3.3f, 0}, 3.8f, 10, 5);
  b.ClearTopColor().SetColor(h.accent);
  for (int i = 0; i < 8; ++i) {
    // With sin on x and cos on z, angle 0 is the nose (+z) and i = 2 points along +x. The other
    // shapes place their rings the same way.
    float a = i * 6.2832f / 8;
    b.AddBox({7.4f * std::sin(a), F + 2.3f, 7.4f * std::cos(a)}, {0.9f, 0.6f, 0.9f});
  }
  b.SetColor(h.accent).AddBox({0, F + 3.3f, 6.3f}, {2.4f, 0.8f, 1.4f});  // nose lamp
}

void Bumper(MeshBuilder& b, const HeroLook& h) {
  b.SetColor(Darker(h.trim, 0.8f)).SetTopColor(h.trim).AddFrustum({0, F + 0.3f, 0}, 8.2f, 8.4f, 1.6f, 14);
  b.SetColor(h.body).SetTopColor(Darker(h.body, 1.1f)).AddCylinder({0, F + 1.9f, 0}, 7.2f, 1.9f, 14);
  b.ClearTopColor();
  b.SetColor(Darker(h.body, 0.75f)).AddBox({0, F + 5.0f, -2.6f}, {6.0f, 4.2f, 2.0f});  // seat back
  b.SetColor(h.trim).AddBox({0, F + 4.1f, 3.4f}, {1.0f, 2.6f, 1.0f});                  // steering post
  // The tilt is applied first and the move second, so the wheel turns about its own centre. The
  // transform has to be reset before the driver, whose position is in model space.
  b.SetColor(h.accent).SetTransform(Mat4::Translate({0, F + 5.4f, 3.0f}) * Mat4::Rotate({60, 0, 0}));
  b.AddCylinder({0, 0, 0}, 1.9f, 0.4f, 8);                                            // wheel
  b.ResetTransform().SetColor(h.accent).AddSphere({0, F + 6.7f, -0.3f}, 1.9f, 8, 5);  // driver
}

void Top(MeshBuilder& b, const HeroLook& h) {
  b.SetColor(Darker(h.body, 0.65f)).SetTopColor(h.body).AddFrustum({0, F + 0.2f, 0}, 2.2f, 8.2f, 3.6f, 12, false);
  b.SetColor(h.trim).SetTopColor(h.body).AddFrustum({0, F + 3.8f, 0}, 8.2f, 5.0f, 1.6f, 12);
  b.SetColor(h.accent).SetTopColor(Color::White()).AddCone({0, F + 5.4f, 0}, 2.4f, 3.8f, 6);
  b.ClearTopColor().SetColor(h.glow);
  for (int i = 0; i < 6; ++i) {
    // The offset of 0.52 is about 30 degrees, half of the 60-degree step, so the lamps sit on both
    // sides of the nose and leave it free for the accent box.
    float a = i * 6.2832f / 6 + 0.52f;
    b.AddBox({7.6f * std::sin(a), F + 4.2f, 7.6f * std::cos(a)}, {1.2f, 0.8f, 1.2f});
  }
  b.SetColor(h.accent).AddBox({0, F + 4.6f, 6.2f}, {1.6f, 1.0f, 2.4f});
}

void Turtle(MeshBuilder& b, const HeroLook& h) {
  b.SetColor(h.trim).AddCylinder({0, F + 0.6f, 0}, 7.9f, 1.2f, 10);
  b.SetColor(Darker(h.body, 0.85f)).SetTopColor(h.body);
  // Flattens the shell to 7.4 * 0.62, about 4.6 high, so its top is near F + 6.4. The glow sphere
  // at F + 6.3 therefore sits half sunk in it.
  b.SetTransform(Mat4::Translate({0, F + 1.8f, 0}) * Mat4::Scale({1, 0.62f, 1}));
  b.AddSphere({0, 0, 0}, 7.4f, 10, 6);
  b.ResetTransform().ClearTopColor();
  b.SetColor(h.accent).AddSphere({0, F + 2.8f, 7.6f}, 2.3f, 8, 5);  // head
  b.SetColor(Darker(h.accent, 0.8f));
  for (int i = 0; i < 4; ++i) {
    // Starts at about 46 degrees and steps by 90, which puts the feet on the diagonals, clear of
    // the head.
    float a = 0.8f + i * 1.571f;
    b.AddSphere({6.4f * std::sin(a), F + 0.9f, 6.4f * std::cos(a)}, 1.6f, 6, 4);  // feet
  }
  b.SetColor(h.glow).AddSphere({0, F + 6.3f, 0}, 1.5f, 6, 4);
}

void Crown(MeshBuilder& b, const HeroLook& h) {
  b.SetColor(Darker(h.body, 0.7f)).SetTopColor(h.body).AddFrustum({0, F + 0.3f, 0}, 7.0f, 7.9f, 3.0f, 16);
  b.SetColor(h.trim).SetTopColor(Color::White());
  for (int i = 0; i < 8; ++i) {
    float a = i * 6.2832f / 8;
    b.AddCone({6.6f * std::sin(a), F + 3.3f, 6.6f * std::cos(a)}, 1.3f, 3.0f, 5);
  }
  // So few segments leave large flat facets, which make the sphere look like a cut stone.
  b.SetColor(h.accent).SetTopColor(Color::White()).AddSphere({0, F + 5.2f, 0}, 2.6f, 4, 3);  // gem
  b.ClearTopColor().SetColor(h.glow).AddBox({0, F + 3.5f, 5.6f}, {3.0f, 0.6f, 1.6f});
}

void Beetle(MeshBuilder& b, const HeroLook& h) {
  b.SetColor(Darker(h.body, 0.8f)).SetTopColor(h.body);
  b.SetTransform(Mat4::Translate({0, F + 2.2f, -0.6f}) * Mat4::Scale({0.95f, 0.55f, 1.0f}));
  b.AddSphere({0, 0, 0}, 7.6f, 10, 6);
  b.ResetTransform().ClearTopColor();
  b.SetColor(h.trim).AddBox({0, F + 6.3f, -0.6f}, {0.5f, 0.3f, 12.0f});  // wing seam
  b.SetColor(h.accent).SetTopColor(Color::White());
  b.SetTransform(Mat4::Translate({1.8f, F + 3.0f, 6.0f}) * Mat4::Rotate({70, 15, 0}));
  b.AddCone({0, 0, 0}, 1.1f, 3.4f, 5);
  // Mirror image of the first horn: x and yaw change sign, while the forward tilt of 70 stays.
  b.SetTransform(Mat4::Translate({-1.8f, F + 3.0f, 6.0f}) * Mat4::Rotate({70, -15, 0}));
  b.AddCone({0, 0, 0}, 1.1f, 3.4f, 5);
  b.ResetTransform().ClearTopColor().SetColor(Color::White());
  b.AddSphere({1.7f, F + 4.2f, 6.0f}, 0.8f, 6, 3).AddSphere({-1.7f, F + 4.2f, 6.0f}, 0.8f, 6, 3);
}
}  // namespace

GameObjectPtr BuildFlame() {
  auto fire = GameObject::Create("EffFire");
  // Emits along local up: turned to blow out of the back (-z).
  fire->transform.localPosition = Vec3(0, F + 2.2f, -8.0f);
  fire->transform.localEuler = Vec3(-90, 0, 0);
  auto* ps = fire->AddComponent<engine::ParticleSystem>();
  ps->loop = true;
  ps->rate = 55;
  ps->lifetime = 0.28f;
  ps->speed = 22;
  ps->spread = 9;
  ps->size = 3.4f;
  ps->endSize = 0.6f;
  ps->lengthScale = 0.1f;  // closed until the role thrusts
  ps->startColor = Color(1.0f, 0.85f, 0.35f, 1);
  ps->endColor = Color(1.0f, 0.2f, 0.05f, 0);
  return fire;
}

GameObjectPtr BuildHero(int modelId, const HeroLook& look) {
  auto root = GameObject::Create(std::to_string(modelId));
  MeshBuilder b;
  // Shapes wrap, so 7 builds a Bumper. Shape 5 reaches the default, as does a negative remainder.
  // A new shape needs a case here, a new modulus and a higher HeroShapeCount.
  switch (look.shape % 6) {
    case 0:
      Saucer(b, look);
      break;
    case 1:
      Bumper(b, look);
      break;
    case 2:
      Top(b, look);
      break;
    case 3:
      Turtle(b, look);
      break;
    case 4:
      Crown(b, look);
      break;
    default:
      Beetle(b, look);
      break;
  }
  auto body = GameObject::Create("Body", root.get());
  // The look's colours are baked into this single mesh, and the look itself is not kept.
  body->AddComponent<engine::MeshRenderer>()->mesh = b.Build();
  // Exhaust nozzle the flame comes out of.
  MeshBuilder n;
  n.SetColor(Color::Hex(0x3a3a44)).SetTopColor(Color::Hex(0xff9a3c));
  // Points the nozzle backwards from z = -6.4 to -8.6. The flame starts at -8.0 and the same
  // height, just inside the mouth, so move both together.
  n.SetTransform(Mat4::Translate({0, F + 2.2f, -6.4f}) * Mat4::Rotate({-90, 0, 0}));
  n.AddFrustum({0, 0, 0}, 1.6f, 1.2f, 2.2f, 8);
  auto nozzle = GameObject::Create("Nozzle", root.get());
  nozzle->AddComponent<engine::MeshRenderer>()->mesh = n.Build();
  root->AddChild(BuildFlame());
  auto* shadow = root->AddComponent<engine::BlobShadow>();
  shadow->radius = 11.0f;
  shadow->opacity = 0.5f;
  // A floor height of 0 rather than F: it fits a holder standing 2.1 above a floor at 0.
  shadow->groundY = 0.0f;
  return root;
}

}  // namespace world
