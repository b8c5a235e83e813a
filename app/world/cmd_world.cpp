// "world-shots": scripted headless matches that photograph every arena with six roles in play
// from both match cameras, a collision flash, a crash burst, the pickup appearing and ready and
// an energy aura on a role. Beside the PNG files it writes probes.txt: screen points where a
// colour is expected (the role colour on its ring, the glowing crash edge, the effects), found by
// projecting world points through the camera independently of the renderer; and each vehicle's
// body in its ring's colour family.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/Commands.h"
#include "app/world/Arenas.h"
#include "app/world/Looks.h"
#include "app/world/MainWorld.h"
#include "app/world/MatchStage.h"
#include "app/world/WorldAssets.h"
#include "data/MallData.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Paths.h"
#include "engine/Renderer.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneComponents.h"
#include "match/GameLogic.h"
#include "match/MatchLinks.h"
#include "match/Role.h"
#include "match/RolePalette.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

struct Shooter {
  engine::Renderer* renderer;
  std::string dir;
  std::ofstream probes;
  int shots = 0;

  // Screen point of a world point in the given camera; false when behind it.
  bool Project(GameObject* camObj, Vec3 w, float& sx, float& sy) {
    auto* cam = camObj->GetComponent<engine::Camera>();
    engine::Mat4 view = camObj->WorldMatrix().InverseRigid();
    Vec3 p = view.TransformPoint(w);
    if (p.z <= cam->nearClip) return false;
    float W = float(renderer->width()), H = float(renderer->height());
    float f = 1.0f / std::tan(cam->fieldOfView * 3.14159265f / 360.0f), aspect = W / H;
    sx = W * 0.5f + p.x * f / aspect / p.z * W * 0.5f;
    sy = H * 0.5f - p.y * f / p.z * H * 0.5f;
    return sx >= 0 && sy >= 0 && sx < W && sy < H;
  }

  // kind: "color" (within 40 per channel), "differs" (more than 60 away on some channel),
  // "bright", "blue", "warm", "family" (of the six role families, the hue nearest c's). A group
  // passes when `need`
  // of its probes do.
  void Probe(const std::string& png, GameObject* cam, Vec3 w, const char* kind, Color c, const std::string& group,
             int need) {
    float x, y;
    if (!Project(cam, w, x, y)) return;
    probes << png << ' ' << int(x) << ' ' << int(y) << ' ' << kind << ' ' << int(c.r * 255) << ' ' << int(c.g * 255)
           << ' ' << int(c.b * 255) << ' ' << group << ' ' << need << '\n';
  }

  bool Shot(const std::string& name) {
    renderer->DrawFrame();
    ++shots;
    return renderer->SavePNG(dir + "/" + name);
  }
};

GameObject* ActiveCamera() {
  for (const char* n : {"Camera_45", "Camera_90"})
    if (auto* c = engine::Scene::Find(n); c && c->activeSelf()) return c;
  return nullptr;
}

// Eight points on the role's ring: most stay visible even with a neighbour or trail close by.
void ProbeRoles(Shooter& s, const std::string& png, GameLogic& gl) {
  GameObject* cam = ActiveCamera();
  for (int id = 1; id <= 6; ++id) {
    Role* r = gl.FindRoleById(id);
    if (!r || r->isDead() || !r->gameObject()->activeInHierarchy()) continue;
    Vec3 c = r->gameObject()->WorldPosition();
    c.y = 0.15f;
    for (int k = 0; k < 8; ++k) {
      float a = k * 0.785398f;
      s.Probe(png, cam, c + Vec3(9.55f * std::sin(a), 0, 9.55f * std::cos(a)), "color", rolepalette::Main(id),
              png + ":role" + std::to_string(id), 2);
    }
    // The vehicle inside the ring wears the ring's colour family ("family": of the six, the
    // pixel's hue is nearest this role's), on every arena and whatever hero it is.
    // Two circles: trims and accents differ from hero to hero, the body shows on one of them.
    c.y = 3.0f;
    for (float radius : {3.6f, 5.8f})
      for (int k = 0; k < 8; ++k) {
        float a = k * 0.785398f + 0.39f;
        s.Probe(png, cam, c + Vec3(radius * std::sin(a), 0, radius * std::cos(a)), "family", rolepalette::Main(id),
                png + ":body" + std::to_string(id), 4);
      }
  }
}

// Points along the glowing lip of each side, away from the corners.
void ProbeEdge(Shooter& s, const std::string& png, const world::ArenaLook& look) {
  GameObject* cam = ActiveCamera();
  const float e = world::kArenaHalf - 0.5f;
  for (int side = 0; side < 4; ++side)
    for (int k = -3; k <= 3; ++k) {
      float t = k * 15.0f;
      Vec3 p = side == 0   ? Vec3(t, 0.02f, e)
               : side == 1 ? Vec3(t, 0.02f, -e)
               : side == 2 ? Vec3(e, 0.02f, t)
                           : Vec3(-e, 0.02f, t);
      s.Probe(png, cam, p, "color", look.edge, png + ":edge" + std::to_string(side), 3);
    }
}

// The shop's stage through the shop camera: every arena on the turntable, then its first hero,
// as the shop pages show them. The arena's glowing rim and the hero against the backdrop are
// probed.
int ShootShop(Shooter& s, const std::vector<world::ArenaEntry>& entries, const std::string& only) {
  engine::TestClock clock;
  clock.Set(1000.0);
  engine::Clock* previous = &engine::Time::clock();
  engine::Time::SetClock(&clock);
  engine::Scene::Reset();
  world::MainWorld w = world::BuildMainWorld(engine::Scene::Root());
  w.camera45->SetActive(false);
  w.camera90->SetActive(false);
  w.pingtai->SetActive(false);  // what the UI manager does when the shop opens
  w.mallCamera->SetActive(true);
  GameObject* ptParent = engine::Scene::Find("MallModel/PtParent");
  GameObject* childParent = engine::Scene::Find("MallModel/PtChildParent");
  const Color backdrop = w.mallCamera->GetComponent<engine::Camera>()->clearColor;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      clock.AdvanceMs(16);
      engine::Engine::Instance().RunFrame();
    }
  };
  int failures = 0;
  for (const auto& e : entries) {
    const std::string tag = std::to_string(e.groundId);
    if (!only.empty() && tag != only) continue;
    const auto& look = world::ArenaLookAt(e.lookIndex);
    auto pt = engine::Resources::InstantiatePath("Res/Scene/Pt_" + tag, ptParent);
    if (!pt) {
      ++failures;
      continue;
    }
    frames(40);
    std::string png = "shop_arena_" + tag + ".png";
    if (!s.Shot(png)) ++failures;
    const float rim = world::kArenaHalf - 0.5f;
    for (int k = -2; k <= 2; ++k)
      for (Vec3 p : {Vec3(k * 20.0f, 0.02f, -rim), Vec3(rim, 0.02f, k * 20.0f), Vec3(-rim, 0.02f, k * 20.0f)})
        s.Probe(png, w.mallCamera, pt->WorldMatrix().TransformPoint(p), "color", look.edge, png + ":edge", 3);
    engine::DestroyImmediate(pt.get());

    const int heroId = e.heroIds.empty() ? e.groundId + 1 : e.heroIds.front();
    auto hero = engine::Resources::InstantiatePath("Prefabs/Hero/" + std::to_string(heroId), childParent);
    if (!hero) {
      ++failures;
      continue;
    }
    frames(40);
    png = "shop_hero_" + std::to_string(heroId) + ".png";
    if (!s.Shot(png)) ++failures;
    for (int k = 0; k < 5; ++k)
      s.Probe(png, w.mallCamera, hero->WorldPosition() + Vec3(0, 0.5f * k - 1.0f, 0), "differs", backdrop,
              png + ":hero", 4);
    engine::DestroyImmediate(hero.get());
  }
  engine::Scene::Reset();
  engine::Time::SetClock(previous);
  return failures;
}

struct Watch {
  bool flash = false, crash = false, appear = false, ready = false, aura = false;
};

bool ParseSize(const std::string& text, int& w, int& h) {
  char tail = 0;
  return std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) == 2 && w >= 64 && h >= 64 && w <= 4096 && h <= 4096;
}

// --arena names an arena of the shop catalogue; the refusal lists them, since the ids are not
// numbers a user could guess.
std::string CheckArena(const app::Args& args) {
  const std::string only = args.Text("--arena");
  if (only.empty()) return "";
  std::string ids;
  for (const auto& e : world::ArenaEntries()) {
    if (std::to_string(e.groundId) == only) return "";
    if (!ids.empty()) ids += ", ";
    ids += std::to_string(e.groundId);
  }
  return "--arena: no arena " + only + " in the shop catalogue (arenas: " + ids + ")";
}

int RunWorldShots(const app::Args& args) {
  const std::string out = args.Text("--out", "world-shots");
  const std::string only = args.Text("--arena");
  app::CommonStartup(args, true);
  int W = 1280, H = 720;
  ParseSize(args.Text("--size", "1280x720"), W, H);
  if (!engine::Paths::Ensure(out)) {
    std::fprintf(stderr, "world-shots: cannot create %s\n", out.c_str());
    return 2;
  }
  engine::EngineOptions eo;
  eo.headless = true;
  engine::Engine::Instance().Configure(eo);
  engine::Renderer renderer;
  if (!renderer.CreateOffscreen(W, H)) return 1;

  Shooter s{&renderer, out, std::ofstream(out + "/probes.txt"), 0};

  auto entries = world::ArenaEntries();
  int failures = 0;
  for (size_t ai = 0; ai < entries.size(); ++ai) {
    const auto& entry = entries[ai];
    if (!only.empty() && std::to_string(entry.groundId) != only) continue;
    const auto& look = world::ArenaLookAt(entry.lookIndex);
    const std::string tag = std::to_string(entry.groundId);
    world::MatchStage stage(entry.groundId);
    GameLogic& gl = stage.logic();

    Watch seen;
    const bool effects = ai == 0 || !only.empty();
    std::weak_ptr<GameObject> lastFlash;
    int flashAt = -1, crashAt = -1, auraAt = -1, matchShotAt = -1;
    for (int step = 1; step <= 1400 && stage.Step(); ++step) {
      // The match pictures wait until most roles are thrusting with a trail behind them.
      int trailing = 0;
      for (int id = 1; id <= 6; ++id)
        if (Role* r = gl.FindRoleById(id))
          if (auto* t = r->gameObject()->GetComponentInChildren<engine::TrailRenderer>();
              t && t->enabled && t->points().size() >= 6)
            ++trailing;
      if (matchShotAt < 0 && step >= 40 && (trailing >= 4 || step >= 300)) matchShotAt = step;
      if (step == matchShotAt) {
        // Six roles under way: trails out, flames open or closing.
        gl.ShowCamera_45();
        std::string png = "arena_" + tag + "_cam45.png";
        if (!s.Shot(png)) ++failures;
        ProbeRoles(s, png, gl);
        ProbeEdge(s, png, look);
        gl.ShowCamera_90();
        png = "arena_" + tag + "_cam90.png";
        if (!s.Shot(png)) ++failures;
        ProbeRoles(s, png, gl);
        ProbeEdge(s, png, look);
        if (!effects) break;
        gl.ShowCamera_45();  // the effects read best at an angle
      }
      if (!effects || matchShotAt < 0 || step <= matchShotAt) continue;
      GameObject* cam = ActiveCamera();

      for (int id = 1; id <= 6 && !seen.flash; ++id) {
        Role* r = gl.FindRoleById(id);
        auto fx = r ? r->Pengbomb.lock() : nullptr;
        if (fx && !fx->isDestroyed()) {
          if (flashAt < 0) flashAt = step, lastFlash = fx;
          if (step == flashAt + 4 && lastFlash.lock() == fx) {
            s.Shot("effect_collision_flash.png");
            s.Probe("effect_collision_flash.png", cam, fx->WorldPosition(), "bright", Color::White(), "flash", 1);
            seen.flash = true;
          }
        }
      }
      for (int id = 1; id <= 6 && !seen.crash; ++id) {
        Role* r = gl.FindRoleById(id);
        auto fx = r ? r->Diebomb.lock() : nullptr;
        if (fx && !fx->isDestroyed()) {
          if (crashAt < 0) crashAt = step;
          if (step == crashAt + 8) {
            s.Shot("effect_crash_burst.png");
            // White-hot at the heart, orange fire around it.
            s.Probe("effect_crash_burst.png", cam, fx->WorldPosition(), "bright", Color::White(), "crash-core", 1);
            for (int k = 0; k < 8; ++k)
              s.Probe("effect_crash_burst.png", cam,
                      fx->WorldPosition() + Vec3(8.5f * std::sin(k * 0.785f), 0, 8.5f * std::cos(k * 0.785f)), "warm",
                      Color(1, 0.6f, 0.2f), "crash", 2);
            seen.crash = true;
          }
        }
      }
      auto item = gl._srandItem.effObj.lock();
      if (item && gl._srandItem.state == 1 && !seen.appear && gl._srandItem.showTime < 2400) {
        s.Shot("effect_pickup_appearing.png");
        s.Probe("effect_pickup_appearing.png", cam, item->WorldPosition() + Vec3(0, 6, 0), "blue", Color(0.4f, 0.8f, 1),
                "appear", 1);
        seen.appear = true;
      }
      if (item && gl._srandItem.state == 2 && !seen.ready) {
        s.Shot("effect_pickup_ready.png");
        // A white-hot core inside the blue shell.
        s.Probe("effect_pickup_ready.png", cam, item->WorldPosition(), "bright", Color::White(), "ready-core", 1);
        for (int k = 0; k < 8; ++k)
          s.Probe("effect_pickup_ready.png", cam,
                  item->WorldPosition() + Vec3(4.6f * std::sin(k * 0.785f), 0, 4.6f * std::cos(k * 0.785f)), "blue",
                  Color(0.3f, 0.6f, 1), "ready", 2);
        seen.ready = true;
      }
      for (int id = 1; id <= 6 && !seen.aura; ++id) {
        Role* r = gl.FindRoleById(id);
        if (!r || r->massPower < 2 || r->isDead()) continue;
        GameObject* aura = r->gameObject()->FindDeep("ElectricBall");
        if (!aura) continue;
        if (auraAt < 0) auraAt = step;
        if (step == auraAt + 10) {
          s.Shot("effect_energy_aura.png");
          s.Probe("effect_energy_aura.png", cam, aura->WorldPosition(), "blue", Color(0.3f, 0.6f, 1), "aura", 1);
          seen.aura = true;
        }
      }
      if (seen.flash && seen.crash && seen.appear && seen.ready && seen.aura) break;
    }
    if (effects) {
      const std::pair<bool, const char*> all[] = {{seen.flash, "collision flash"},
                                                  {seen.crash, "crash burst"},
                                                  {seen.appear, "pickup appearing"},
                                                  {seen.ready, "pickup ready"},
                                                  {seen.aura, "energy aura"}};
      for (auto& [ok, what] : all)
        if (!ok) {
          std::fprintf(stderr, "world-shots: arena %s: no %s seen in the scripted match\n", tag.c_str(), what);
          ++failures;
        }
    }
  }
  failures += ShootShop(s, entries, only);
  std::printf("world-shots: %d pictures in %s\n", s.shots, out.c_str());
  return failures ? 1 : 0;
}

app::CommandRegistrar reg({
    "world-shots",
    "scripted headless matches photographed: every arena from both cameras, the effects, the shop stages",
    {
        app::TextOption("--out", "DIR", "where the pictures and probes.txt go (default world-shots)",
                        [](const std::string& v) {
                          std::error_code ec;
                          if (v.empty()) return std::string("expects a folder name");
                          if (std::filesystem::exists(v, ec) && !std::filesystem::is_directory(v, ec))
                            return "'" + v + "' is a file, not a folder";
                          return std::string();
                        }),
        app::TextOption("--size", "WxH", "picture size (default 1280x720)",
                        [](const std::string& v) {
                          int w = 0, h = 0;
                          return ParseSize(v, w, h) ? std::string()
                                                    : "expects WIDTHxHEIGHT from 64x64 to 4096x4096, got '" + v + "'";
                        }),
        app::TextOption("--arena", "ID", "only this arena of the shop catalogue"),
    },
    "  whirlbump world-shots --out /tmp/shots\n"
    "  whirlbump world-shots --arena 2010 --size 640x360\n",
    RunWorldShots,
    "",
    0,
    0,
    true,
    CheckArena,
});

}  // namespace
