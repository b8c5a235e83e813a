// The showcase scene.
#include "engine/RenderDemo.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Mesh.h"
#include "engine/core/SceneComponents.h"
#include "engine/ui/UI.h"

namespace engine::demo {

namespace {

const unsigned kDiscColors[6] = {0x35e1ff, 0x4af941, 0xff7a45, 0xfaff54, 0xff5fa8, 0xa98bff};

// Moves a disc round the arena on a wobbly orbit and spins it.
class Orbit : public Cloneable<Orbit> {
 public:
  float radius = 4, speed = 1, phase = 0, wobble = 0.8f;
  void Update() override {
    float t = float(Time::time()) * speed + phase;
    float r = radius + std::sin(t * 2.3f) * wobble;
    GameObject* o = gameObject();
    o->transform.localPosition.x = std::cos(t) * r;
    o->transform.localPosition.z = std::sin(t) * r;
    o->transform.localEuler.y = -t * 57.2958f + 180;
  }
};

// Fires its particle burst again every few seconds.
class Reburst : public Cloneable<Reburst> {
 public:
  float every = 1.6f;
  double last = -100;
  void Update() override {
    if (Time::time() - last < every) return;
    last = Time::time();
    if (auto* ps = gameObject()->GetComponent<ParticleSystem>()) ps->Play();
  }
};

MeshPtr ArenaMesh() {
  MeshBuilder b;
  // Top: rings of two calm blues with a bright edge, on a dark rim.
  const float R = 8.0f;
  // One segment count for every ring: neighbouring rings then share their edge vertices
  // exactly, and the rasteriser leaves no hairline cracks between them.
  const int seg = 48;
  b.SetColor(Color::Hex(0x3b5b92)).AddDisc({0, 0.6f, 0}, 1.2f, seg);
  b.SetColor(Color::Hex(0x3b5b92)).AddRing({0, 0.6f, 0}, 1.2f, 2.2f, seg);
  for (int i = 0; i < 5; ++i) {
    float r0 = 2.2f + i * 1.1f, r1 = r0 + 1.1f;
    b.SetColor(Color::Hex(i % 2 ? 0x3b5b92 : 0x46699f)).AddRing({0, 0.6f, 0}, r0, std::min(r1, R - 0.35f), seg);
  }
  b.SetColor(Color::Hex(0xffd27a)).AddRing({0, 0.6f, 0}, R - 0.35f, R, seg);
  b.ClearTopColor().SetColor(Color::Hex(0x2a3557)).AddCylinder({0, -0.4f, 0}, R, 1.0f, 48, false);
  return b.Build();
}

MeshPtr DiscMesh(Color c) {
  MeshBuilder b;
  Color top = Color::Lerp(c, Color::White(), 0.25f);
  b.SetColor(Color::Lerp(c, Color::Black(), 0.25f)).SetTopColor(top).AddCylinder({0, 0, 0}, 0.8f, 0.32f, 28);
  b.ClearTopColor().SetColor(Color::Lerp(c, Color::White(), 0.55f)).AddCylinder({0, 0.32f, 0}, 0.42f, 0.12f, 20);
  // A nose shows the heading.
  b.SetColor(Color::Hex(0xffffff)).AddBox({0, 0.2f, 0.78f}, {0.22f, 0.16f, 0.3f});
  return b.Build();
}

GameObject* Label(GameObject* parent, const std::string& name, const std::string& text, int size, Vec2 pos, Vec2 sz,
                  const std::string& lang = "", bool bold = false, Color c = Color::White()) {
  GameObject* o = ui::CreateUIObject(name, parent, sz);
  auto* rt = ui::RT(o);
  rt->SetAnchor({0, 1});
  rt->SetAnchoredPosition(pos);
  auto* t = o->AddComponent<ui::Text>();
  t->text = text;
  t->fontSize = size;
  t->language = lang;
  t->bold = bold;
  t->color = c;
  t->alignment = ui::TextAnchor::MiddleLeft;
  return o;
}

}  // namespace

Color DiscColor(int i) { return Color::Hex(kDiscColors[((i % 6) + 6) % 6]); }

Vec3 StillDiscPosition(int i) {
  if (i == 0) return {0, 0.6f, 0};
  float a = (i - 1) * 6.2831853f / 5 + 0.4f;
  return {std::cos(a) * 5.0f, 0.6f, std::sin(a) * 5.0f};
}

void Build(bool moving) {
  GameObject* root = Scene::Root();
  auto world = GameObject::Create("Demo", root);

  auto cam = GameObject::Create("Camera_45", world.get());
  cam->transform.localPosition = {0, 13.5f, -13.5f};
  cam->transform.localEuler = {45, 0, 0};
  auto* c = cam->AddComponent<Camera>();
  c->fieldOfView = 45;
  c->clearColor = Color::Hex(0x232a55);

  auto light = GameObject::Create("Light", world.get());
  auto* l = light->AddComponent<Light>();
  l->direction = Vec3(-0.45f, -1.0f, 0.35f);
  l->color = Color(1.0f, 0.97f, 0.92f);
  l->ambient = 0.42f;

  auto arena = GameObject::Create("Arena", world.get());
  auto* am = arena->AddComponent<MeshRenderer>();
  am->mesh = ArenaMesh();
  am->sortingOrder = -10;

  for (int i = 0; i < 6; ++i) {
    auto d = GameObject::Create("Disc_" + std::to_string(i + 1), world.get());
    Color col = DiscColor(i);
    d->transform.localPosition = StillDiscPosition(i);
    d->transform.localEuler.y = i * 60.0f;
    auto* mr = d->AddComponent<MeshRenderer>();
    mr->mesh = DiscMesh(col);
    auto* sh = d->AddComponent<BlobShadow>();
    sh->radius = 1.25f;
    sh->groundY = 0.6f;
    sh->opacity = 0.5f;
    auto* tr = d->AddComponent<TrailRenderer>();
    tr->time = 0.6f;
    tr->width = 0.9f;
    tr->startColor = Color(col.r, col.g, col.b, 0.55f);
    tr->endColor = Color(col.r, col.g, col.b, 0.0f);
    if (moving) {
      // Three lanes, two discs each on opposite sides: lanes are two units apart, so
      // discs of 1.6 never cut through one another while they circle.
      auto* o = d->AddComponent<Orbit>();
      int lane = i % 3;
      o->radius = 2.0f + lane * 2.0f;
      o->wobble = 0.15f;
      o->speed = (lane == 1 ? -1.0f : 1.0f) * (1.1f - 0.2f * lane);
      o->phase = (i / 3) * 3.14159265f + lane * 1.3f;
    }
  }

  auto burst = GameObject::Create("Burst", world.get());
  burst->transform.localPosition = {2.5f, 1.0f, 1.5f};
  auto* ps = burst->AddComponent<ParticleSystem>();
  ps->loop = false;
  ps->burst = 48;
  ps->rate = 0;
  ps->duration = 0.2f;
  ps->lifetime = 0.9f;
  ps->speed = 5.5f;
  ps->spread = 75;
  ps->gravity = 6;
  ps->size = 0.32f;
  ps->endSize = 0.08f;
  ps->lengthScale = 2.2f;
  // Blended, not added: over the light floor added sparks wash out to white, blended ones
  // stay gold and cool to red as they fade.
  ps->additive = false;
  ps->startColor = Color(1.0f, 0.82f, 0.3f, 1.0f);
  ps->endColor = Color(1.0f, 0.3f, 0.12f, 0);
  burst->AddComponent<Reburst>();

  // UI: a glass panel with a title, two labels and an energy bar; a play button.
  auto canvas = ui::CreateCanvasObject("DemoCanvas");
  root->AddChild(canvas);
  // A shadow: a darker copy of the panel shape, offset down.
  {
    GameObject* shadow = ui::CreateUIObject("PanelShadow", canvas.get(), {488, 214});
    ui::RT(shadow)->SetAnchor({0, 1});
    ui::RT(shadow)->SetAnchoredPosition({32, -44});
    auto* si = shadow->AddComponent<ui::Image>();
    si->sprite = ui::sprites::Get("UI/Panel");
    si->type = ui::ImageType::Sliced;
    si->color = Color(0.0f, 0.0f, 0.05f, 0.3f);
    si->raycastTarget = false;
  }

  GameObject* panel = ui::CreateUIObject("Panel", canvas.get(), {480, 210});
  ui::RT(panel)->SetAnchor({0, 1});
  ui::RT(panel)->SetAnchoredPosition({36, -36});
  auto* pi = panel->AddComponent<ui::Image>();
  pi->sprite = ui::sprites::Get("UI/Panel");
  pi->type = ui::ImageType::Sliced;
  pi->color = Color(0.09f, 0.11f, 0.24f, 0.82f);

  Label(panel, "Title", "WHIRLBUMP", 40, {28, -18}, {420, 52}, "", true, Color::Hex(0xffd27a));
  Label(panel, "TextEn", "Six spinning discs, one button each.", 24, {28, -74}, {430, 34});
  Label(panel, "TextZh", "六个旋转的圆盘，每人一个按钮。", 24, {28, -110}, {430, 34}, "zh-Hans");

  GameObject* bar = ui::CreateUIObject("Bar", panel, {424, 26});
  ui::RT(bar)->SetAnchor({0, 1});
  ui::RT(bar)->SetAnchoredPosition({28, -160});
  auto* bi = bar->AddComponent<ui::Image>();
  bi->sprite = ui::sprites::Get("UI/Pill");
  bi->type = ui::ImageType::Sliced;
  bi->color = Color(0.03f, 0.04f, 0.1f, 0.85f);
  GameObject* fill = ui::CreateUIObject("Fill", bar, {424, 26});
  ui::RT(fill)->Stretch();
  auto* fi = fill->AddComponent<ui::Image>();
  fi->sprite = ui::sprites::Get("UI/Pill");
  fi->type = ui::ImageType::Filled;
  fi->fillMethod = ui::FillMethod::Horizontal;
  fi->fillAmount = 0.5f;
  fi->color = Color::Hex(0x4af941);
  fi->raycastTarget = false;

  GameObject* btn = ui::CreateUIObject("ButtonPlay", canvas.get(), {220, 76});
  ui::RT(btn)->SetAnchor({1, 0});
  ui::RT(btn)->SetAnchoredPosition({-40, 40});
  auto* img = btn->AddComponent<ui::Image>();
  img->sprite = ui::sprites::Get("UI/Button");
  img->type = ui::ImageType::Sliced;
  img->color = Color::Hex(0xff8a3d);
  btn->AddComponent<ui::Button>();
  GameObject* bl = ui::CreateUIObject("Text", btn, {220, 76});
  ui::RT(bl)->Stretch();
  auto* bt = bl->AddComponent<ui::Text>();
  bt->text = "PLAY";
  bt->fontSize = 32;
  bt->bold = true;
  bt->shadowColor = Color(0.5f, 0.15f, 0.0f, 0.5f);
  // Play throws a fresh burst and logs the press, so a scripted click or a confirm on the
  // selected button shows on screen and in the log.
  auto* button = btn->GetComponent<ui::Button>();
  GameObjectWeak burstW = burst->Weak();
  auto presses = std::make_shared<int>(0);
  button->onClick.AddListener([burstW, presses] {
    ++*presses;
    if (auto b = burstW.lock())
      if (auto* p = b->GetComponent<ParticleSystem>()) p->Play();
    Log::Info("demo: play pressed (", *presses, ")");
  });
  button->Select();
}

}  // namespace engine::demo
