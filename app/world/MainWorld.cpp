// Light, sky, cameras, shop stage and effect node of the main scene.
#include "app/world/MainWorld.h"

#include <cmath>

#include "app/world/Sounds.h"
#include "app/world/WorldAssets.h"
#include "app/world/WorldParts.h"
#include "engine/core/Audio.h"
#include "engine/core/Mesh.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneComponents.h"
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
  c->clearColor = Color::Hex(0x2c3170);  // the high sky above the dome's band
  return cam.get();
}

// The turning sky: a ring of soft clouds far out over the arena's ground, drifting as the sky
// material turns. The high sky is the camera's background gradient (the match cameras look
// down, so that strip is all of it they ever show); only the clouds cost drawing.
engine::MeshPtr CloudRing() {
  auto m = std::make_shared<engine::Mesh>();
  auto tri = [&](Vec3 a, Vec3 b, Vec3 c, Color col) {
    uint32_t base = uint32_t(m->positions.size());
    m->positions.insert(m->positions.end(), {a, b, c});
    m->colors.insert(m->colors.end(), {col, col, col});
    m->indices.insert(m->indices.end(), {base, base + 1, base + 2});
  };
  uint32_t s = 12345;
  auto rnd = [&] {
    s = s * 1664525u + 1013904223u;
    return float(s >> 8) / 16777216.0f;
  };
  // A flat puff lying over the ground: a body and a fainter rim, one colour per triangle.
  auto puff = [&](Vec3 c, float rx, float rz, Color col) {
    Color rim(col.r, col.g, col.b, col.a * 0.45f);
    const int n = 10;
    for (int i = 0; i < n; ++i) {
      float t0 = i * 6.2832f / n, t1 = (i + 1) * 6.2832f / n;
      Vec3 i0 = c + Vec3(rx * 0.65f * std::cos(t0), 0, rz * 0.65f * std::sin(t0));
      Vec3 i1 = c + Vec3(rx * 0.65f * std::cos(t1), 0, rz * 0.65f * std::sin(t1));
      Vec3 o0 = c + Vec3(rx * std::cos(t0), 0, rz * std::sin(t0)),
           o1 = c + Vec3(rx * std::cos(t1), 0, rz * std::sin(t1));
      tri(c, i1, i0, col);
      tri(i0, o1, o0, rim);
      tri(i0, i1, o1, rim);
    }
  };
  for (int k = 0; k < 10; ++k) {
    float a = (k + rnd() * 0.6f) * 6.2832f / 10, r = 360 + rnd() * 260, h = -110 + rnd() * 40;
    Color col = Color::Lerp(Color::Hex(0xd9d2ff), Color::Hex(0xfff0f0), rnd());
    col.a = 0.5f + 0.2f * rnd();
    Vec3 tangent(std::cos(a), 0, -std::sin(a)), radial(std::sin(a), 0, std::cos(a));
    int parts = 2 + int(rnd() * 3);
    for (int p = 0; p < parts; ++p) {
      Vec3 c = radial * r + tangent * ((p - parts * 0.5f) * 38) + Vec3(0, h + p * 2.0f, 0);
      puff(c, 40 + rnd() * 25, 22 + rnd() * 12, col);
    }
  }
  m->doubleSided = true;
  m->RecalculateBounds();
  return m;
}

// The stand the arena floats on: an upside-down crag like the islets around it, hanging under
// the platform, with a ring of lit crystals round its shoulder.
engine::MeshPtr StandMesh() {
  engine::MeshBuilder b;
  b.SetColor(Color::Hex(0x2a2f4a)).SetTopColor(Color::Hex(0x4b5580));
  b.AddFrustum({0, -60, 0}, 26, 64, 54, 7, false);
  b.SetColor(Color::Hex(0x1f2338)).SetTopColor(Color::Hex(0x2a2f4a));
  b.AddFrustum({0, -112, 0}, 0, 26, 52, 7, false);
  b.ClearTopColor();
  for (int i = 0; i < 7; ++i) {
    float a = (i + 0.5f) * 6.2832f / 7;
    b.SetColor(i % 2 ? Color::Hex(0x7c8cff) : Color::Hex(0xb7f0ff));
    b.AddCone({46 * std::sin(a), -34, 46 * std::cos(a)}, 3.2f, -9, 4);
  }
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
  dome->AddComponent<SkyDome>();
  auto* dr = dome->AddComponent<engine::MeshRenderer>();
  dr->mesh = CloudRing();
  dr->material.unlit = true;
  dr->sortingOrder = -19;  // over the far ground, under everything else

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
  // The turntable in two layers drawn under every layer of the arena or hero standing on it, so
  // its face and its inlay never cut into each other or into the model.
  auto table = GameObject::Create("Turntable", mall.get());
  engine::MeshBuilder tb;
  tb.SetColor(Color::Hex(0x39406b)).SetTopColor(Color::Hex(0x5d6aa8)).AddCylinder({0, -3.2f, 0}, 13, 1.1f, 24);
  auto* tr = table->AddComponent<engine::MeshRenderer>();
  tr->mesh = tb.Build();
  tr->sortingOrder = -41;
  auto inlay = GameObject::Create("Inlay", table.get());
  engine::MeshBuilder ib;
  ib.SetColor(Color::Hex(0xffd166)).AddRing({0, -2.08f, 0}, 11.6f, 12.2f, 48);
  auto* ir = inlay->AddComponent<engine::MeshRenderer>();
  ir->mesh = ib.Build();
  ir->material.unlit = true;
  ir->sortingOrder = -25;  // over the face (the shop layout may lift it to -30), under any arena layer
  auto ptParent = GameObject::Create("PtParent", mall.get());
  // The arena scaled to stand inside the turntable's rim, its slab resting on the face.
  ptParent->transform.localScale = Vec3(0.11f, 0.11f, 0.11f);
  ptParent->transform.localPosition = Vec3(0, -2.1f + 5.0f * 0.11f, 0);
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
