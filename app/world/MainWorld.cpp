// Light, sky, cameras, shop stage and effect node of the main scene.
#include "app/world/MainWorld.h"

#include <cmath>

#include "app/world/Sounds.h"
#include "app/world/WorldAssets.h"
#include "app/world/WorldParts.h"
#include "engine/Audio.h"
#include "engine/Mesh.h"
#include "engine/Resources.h"
#include "engine/SceneComponents.h"
#include "match/ResNode.h"
#include "ui/RoleAutoRotate.h"

namespace world {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

void LookAt(GameObject* cam, Vec3 eye, Vec3 target) {
  Vec3 d = (target - eye).Normalized();
  float yaw = std::atan2(d.x, d.z) * 57.29578f;
  float pitch = std::asin(-d.y) * 57.29578f;  // positive pitch looks down
  cam->transform.localPosition = eye;
  cam->transform.localEuler = Vec3(pitch, yaw, 0);
}

namespace {
GameObject* MakeCamera(GameObject* root, const char* name, float fov) {
  auto cam = GameObject::Create(name, root);
  auto* c = cam->AddComponent<engine::Camera>();
  c->fieldOfView = fov;
  c->nearClip = 1.0f;
  c->farClip = 1400.0f;
  c->clearColor = Color::Hex(0x141a33);
  return cam.get();
}

// A dome of dusk colours, light at the horizon and deep below the arena, with soft clouds and
// stars; it turns with the sky material. Every triangle has one colour (the software renderer's
// fast path), so the gradient is made of many thin latitude bands.
engine::MeshPtr SkyMesh() {
  auto m = std::make_shared<engine::Mesh>();
  const int seg = 18, bands = 24;
  const float R = 1100;
  auto gradient = [](float lat) {  // lat in -1 (nadir) .. 1 (zenith)
    const Color zenith = Color::Hex(0x26306e), horizon = Color::Hex(0xf0a6a0), low = Color::Hex(0x5b4a8c),
                nadir = Color::Hex(0x0d0f26);
    if (lat > 0) return Color::Lerp(horizon, zenith, std::pow(lat, 0.6f));
    if (lat > -0.35f) return Color::Lerp(horizon, low, -lat / 0.35f);
    return Color::Lerp(low, nadir, (-lat - 0.35f) / 0.65f);
  };
  auto tri = [&](Vec3 a, Vec3 b, Vec3 c, Color col) {
    uint32_t base = uint32_t(m->positions.size());
    m->positions.insert(m->positions.end(), {a, b, c});
    m->colors.insert(m->colors.end(), {col, col, col});
    m->indices.insert(m->indices.end(), {base, base + 1, base + 2});
  };
  // Bands are denser near the horizon, where the colour changes fastest.
  auto latAt = [&](int i) {
    float u = 1.0f - 2.0f * i / bands;
    return u * std::fabs(u) * 0.5f + u * 0.5f;
  };
  auto P = [&](float lat, int i) {
    float phi = lat * 1.5708f, a = i * 6.2832f / seg;
    return Vec3(R * std::cos(phi) * std::sin(a), R * std::sin(phi), R * std::cos(phi) * std::cos(a));
  };
  for (int b = 0; b < bands; ++b) {
    float l0 = latAt(b), l1 = latAt(b + 1);
    Color col = gradient((l0 + l1) * 0.5f);
    for (int i = 0; i < seg; ++i) {
      tri(P(l0, i), P(l0, i + 1), P(l1, i + 1), col);
      tri(P(l0, i), P(l1, i + 1), P(l1, i), col);
    }
  }
  uint32_t s = 12345;
  auto rnd = [&] {
    s = s * 1664525u + 1013904223u;
    return float(s >> 8) / 16777216.0f;
  };
  // Soft puffs: an ellipse with two fainter rims; several side by side make one cloud.
  auto puff = [&](Vec3 c, Vec3 right, Vec3 up, Color col) {
    const int n = 12;
    const float scale[4] = {0, 0.6f, 0.85f, 1.0f}, alpha[3] = {1.0f, 0.6f, 0.3f};
    for (int ring = 0; ring < 3; ++ring) {
      Color rc(col.r, col.g, col.b, col.a * alpha[ring]);
      for (int k = 0; k < n; ++k) {
        float a0 = k * 6.2832f / n, a1 = (k + 1) * 6.2832f / n;
        Vec3 d0 = right * std::cos(a0) + up * std::sin(a0), d1 = right * std::cos(a1) + up * std::sin(a1);
        if (ring == 0) {
          tri(c, c + d0 * scale[1], c + d1 * scale[1], rc);
        } else {
          Vec3 i0 = c + d0 * scale[ring], i1 = c + d1 * scale[ring], o0 = c + d0 * scale[ring + 1], o1 = c + d1 * scale[ring + 1];
          tri(i0, o0, o1, rc);
          tri(i0, o1, i1, rc);
        }
      }
    }
  };
  for (int i = 0; i < 14; ++i) {
    float a = rnd() * 6.2832f, h = -380 + rnd() * 520, r = 1000 - std::fabs(h) * 0.25f;
    Color col = Color::Lerp(Color::Hex(0xb3a8f0), Color::Hex(0xffd6d6), rnd());
    col.a = 0.45f + 0.25f * rnd();
    Vec3 tangent(std::cos(a), 0, -std::sin(a));
    int parts = 3 + int(rnd() * 3);
    float size = 45 + rnd() * 40;
    for (int k = 0; k < parts; ++k) {
      float off = (k - parts * 0.5f) * size * 0.9f;
      Vec3 c(r * std::sin(a), h + rnd() * size * 0.3f, r * std::cos(a));
      c = c + tangent * off;
      float s2 = size * (0.7f + 0.5f * rnd());
      puff(c, tangent * s2 * 1.4f, Vec3(0, s2 * 0.55f, 0), col);
    }
  }
  for (int i = 0; i < 70; ++i) {
    float a = rnd() * 6.2832f, e = 0.2f + rnd() * 1.3f, r = 1060, k = 4 + rnd() * 6;
    Vec3 c(r * std::cos(e) * std::sin(a), r * std::sin(e), r * std::cos(e) * std::cos(a));
    Color sc = Color::Hex(0xfff6d8);
    tri(c + Vec3(-k, 0, 0), c + Vec3(0, -k, 0), c + Vec3(k, 0, 0), sc);
    tri(c + Vec3(-k, 0, 0), c + Vec3(k, 0, 0), c + Vec3(0, k, 0), sc);
  }
  m->doubleSided = true;
  m->RecalculateBounds();
  return m;
}

// The stand under the arena: a ring of lit piers and beams below the crag.
engine::MeshPtr StandMesh() {
  engine::MeshBuilder b;
  b.SetColor(Color::Hex(0x2a2f4a)).SetTopColor(Color::Hex(0x4b5580));
  b.AddFrustum({0, -135, 0}, 70, 52, 12, 8);
  b.SetColor(Color::Hex(0x7c8cff)).SetTopColor(Color::Hex(0xc9d1ff));
  b.AddCylinder({0, -123, 0}, 44, 1.2f, 8);
  return b.Build();
}

engine::MeshPtr PickupPadMesh() {
  engine::MeshBuilder b;
  b.SetColor(Color::Hex(0xffffff));
  b.AddRing({0, 0.06f, 0}, 11.5f, 13.0f, 32);
  for (int i = 0; i < 4; ++i) {
    float a = i * 1.5708f + 0.785f;
    Vec3 c(16 * std::sin(a), 0.06f, 16 * std::cos(a));
    Vec3 t(std::sin(a), 0, std::cos(a)), n(std::cos(a), 0, -std::sin(a));
    b.AddTriangle(c - t * 2.0f, c + n * 1.6f, c + n * -1.6f);
  }
  return b.Build(true);
}
}  // namespace

MainWorld BuildMainWorld(GameObject* root) {
  RegisterSounds();
  RegisterWorldAssets();
  MainWorld w;

  auto light = GameObject::Create("Directional Light", root);
  auto* l = light->AddComponent<engine::Light>();
  l->direction = Vec3(-0.45f, -1.0f, 0.35f);
  l->color = Color(1.0f, 0.97f, 0.9f, 1);
  l->ambient = 0.42f;

  auto sky = GameObject::Create("Sky", root);
  AttachSkyParts(sky.get());
  auto dome = GameObject::Create("Dome", sky.get());
  auto* dr = dome->AddComponent<engine::MeshRenderer>();
  dr->mesh = SkyMesh();
  dr->material.unlit = true;
  dr->sortingOrder = -100;  // behind everything
  dome->AddComponent<SkyDome>();

  // Six roles in the 45-degree view: the whole square with its near rim, the far side up high.
  w.camera45 = MakeCamera(root, "Camera_45", 45);
  LookAt(w.camera45, Vec3(0, 142, -150), Vec3(0, 0, -6));
  w.camera90 = MakeCamera(root, "Camera_90", 45);
  LookAt(w.camera90, Vec3(0, 205, -0.01f), Vec3(0, 0, 0));

  auto stand = GameObject::Create("pingtai", root);
  auto* sr = stand->AddComponent<engine::MeshRenderer>();
  sr->mesh = StandMesh();
  sr->sortingOrder = -30;  // under the arena's own layers

  auto plane = GameObject::Create("PlaneGame", root);
  auto pad = GameObject::Create("PickupPad", plane.get());
  auto* pr = pad->AddComponent<engine::MeshRenderer>();
  pr->mesh = PickupPadMesh();
  pr->material.unlit = true;
  pr->material.color = Color(1, 1, 1, 0.8f);
  pr->sortingOrder = -8;
  plane->SetActive(false);  // the UI manager shows it when a match opens
  w.planeGame = plane.get();

  // Shop stage: a turntable far away, its own camera and background.
  auto mall = GameObject::Create("MallModel", root);
  mall->transform.localPosition = kMallOrigin;
  auto table = GameObject::Create("Turntable", mall.get());
  engine::MeshBuilder tb;
  tb.SetColor(Color::Hex(0x39406b)).SetTopColor(Color::Hex(0x5d6aa8)).AddCylinder({0, -3.2f, 0}, 13, 1.1f, 24);
  tb.SetColor(Color::Hex(0xffd166)).SetTopColor(Color::Hex(0xffe9a8)).AddCylinder({0, -2.1f, 0}, 11, 0.05f, 24, true);
  table->AddComponent<engine::MeshRenderer>()->mesh = tb.Build();
  auto ptParent = GameObject::Create("PtParent", mall.get());
  ptParent->transform.localScale = Vec3(0.13f, 0.13f, 0.13f);
  ptParent->transform.localPosition = Vec3(0, 0.5f, 0);
  ptParent->AddComponent<RoleAutoRotate>()->speed = 0.4f;
  auto childParent = GameObject::Create("PtChildParent", mall.get());
  childParent->AddComponent<RoleAutoRotate>()->speed = 0.8f;
  w.mallCamera = MakeCamera(mall.get(), "MallCamera", 40);
  w.mallCamera->GetComponent<engine::Camera>()->depth = 5;
  w.mallCamera->GetComponent<engine::Camera>()->farClip = 300;
  w.mallCamera->GetComponent<engine::Camera>()->clearColor = Color::Hex(0x1c2140);
  LookAt(w.mallCamera, kMallOrigin + Vec3(0, 16, -34), kMallOrigin + Vec3(0, 1, 0));
  w.mallCamera->transform.localPosition = w.mallCamera->transform.localPosition - kMallOrigin;
  w.mallCamera->SetActive(false);

  auto res = GameObject::Create("ResNode", root);
  auto* rn = res->AddComponent<ResNode>();
  auto templ = [](const char* path) {
    auto* t = engine::Resources::Load(path);
    return t ? t->Shared() : nullptr;
  };
  rn->DieBomb = templ("Effects/DieBomb");
  rn->PengBomb = templ("Effects/PengBomb");
  rn->NewItem = templ("Effects/NewItem");
  rn->ElectricBall = templ("Effects/ElectricBall");
  rn->ElectricGround = templ("Effects/ElectricGround");
  rn->sound_FireGo = engine::AudioClips::Get("sound_FireGo");
  rn->sound_Peng = engine::AudioClips::Get("sound_Peng");
  rn->sound_DieBomb = engine::AudioClips::Get("sound_DieBomb");
  rn->sound_UiBGM = engine::AudioClips::Get("sound_UiBGM");
  rn->sound_BattleBGM = engine::AudioClips::Get("sound_BattleBGM");
  rn->sound_Winner = engine::AudioClips::Get("sound_Winner");
  rn->sound_Loser = engine::AudioClips::Get("sound_Loser");
  rn->sound_GameOver = engine::AudioClips::Get("sound_GameOver");
  w.resNode = res.get();
  w.pingtai = stand.get();
  return w;
}

}  // namespace world
