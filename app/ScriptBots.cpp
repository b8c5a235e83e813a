// Players for scripted runs. They press the same keys a person at the keyboard would, and they
// only look at what the screen shows (where the role holders stand and where the arrows point),
// so a scripted match goes through every layer a real one does.
//   mash GO REVERSE SEED      random presses like a restless beginner, until "bots off"
//                             (SEED 0: a different pattern on every run)
//   hunt ROLE GO REVERSE      chases the nearest other role: turns toward it the short way,
//                             thrusts when lined up, lets go after the hit or before the edge;
//                             ROLE "self" is the device's own role
//   bots off                  releases every held key and stops all bots
//   storecheck gold MIN       an error unless the player store holds at least MIN gold
//   storecheck stars LEVEL MIN  ... at least MIN stars on mission LEVEL (0-based)
//   storecheck level MIN      ... the player at level MIN or above
//   storeset stars LEVEL N    gives mission LEVEL (0-based) N stars (0..3), which opens the next
//                             one at 2: a run can start at any mission without playing the ones before
//   lag MIN MAX               from now on the main thread sleeps MIN..MAX ms every frame
//   hudcheck                  an error unless the in-match panel leaves every pixel of the
//                             arena's square as the world drew it and every vehicle in play
//                             has its name tag drawn just above it
//   glyphcheck PATH...        an error unless every glyph of every label under the named UI
//                             nodes shows its ink on screen (comparing the frame with and
//                             without those labels: every row and column its solid ink reaches,
//                             half its solid pixels at least), every full stop sits on its
//                             baseline and Latin-script text shows no centred CJK ellipsis; the
//                             log line counts the dots, hyphens, arrows and ellipses it saw
//   textaudit PATH...         an error unless every label on screen under the named UI nodes
//                             shows a text of the current language's table (placeholders filled
//                             in), line by line, or nothing that needs a language: digits, signs,
//                             single letters with numbers (P1, R2), key names, the game's name,
//                             the languages' own names, the LAN devices' names (as they joined) and
//                             the top list's player names; texts side by side (apart by two
//                             spaces or " · ") are checked one by one
//   textcheck PATH TEXT...    an error unless a label under PATH shows TEXT (the words joined by
//                             single spaces) somewhere in its text
//   rowcheck                  an error unless every ranking row of the results screen (or a
//                             mission's player badge) draws its hero's picture, inside its row
//                             and the card, clear of the row's names, marks and times
#include "app/ScriptBots.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "data/AdventureConfigManager.h"
#include "data/DataCenter.h"
#include "data/GameConfig.h"
#include "data/LanguageData.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/Font.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/Renderer.h"
#include "engine/ui/UI.h"
#include "engine/ScriptDriver.h"
#include "match/GameLogic.h"
#include "match/Role.h"
#include "ui/MatchHud.h"
#include "ui/PlayerNames.h"

namespace app {

namespace {

using engine::Input;

struct Bot {
  virtual ~Bot() = default;
  virtual void Frame() = 0;
  virtual void ReleaseAll() = 0;
};

void Key(int code, bool down) {
  if (code) Input::FeedKey(code, down);
}

class MashBot : public Bot {
 public:
  MashBot(int go, int reverse, uint32_t seed) : _go(go), _reverse(reverse), _rng(seed) {}
  void Frame() override {
    std::uniform_real_distribution<double> u(0, 1);
    double now = engine::Time::time();
    if (now < _nextAt) return;
    if (_held) {
      Key(_go, false);
      _held = false;
      _nextAt = now + 0.15 + 0.5 * u(_rng);
    } else if (u(_rng) < 0.15) {
      Key(_reverse, true);
      Key(_reverse, false);
      _nextAt = now + 0.2;
    } else {
      Key(_go, true);
      _held = true;
      _nextAt = now + 0.2 + 0.8 * u(_rng);
    }
  }
  void ReleaseAll() override {
    if (_held) Key(_go, false);
    _held = false;
  }

 private:
  int _go, _reverse;
  std::mt19937 _rng;
  bool _held = false;
  double _nextAt = 0;
};

struct Seen {
  bool ok = false;
  float x = 0, y = 0, heading = 0;  // world units; degrees, (sin, cos) points along it
};

Seen Look(int id) {
  Seen s;
  engine::GameObject* o = engine::Scene::Find("Role/Role_" + std::to_string(id));
  if (!o || !o->activeInHierarchy()) return s;
  Role* r = o->GetComponent<Role>();
  if (!r) return s;
  s.ok = true;
  s.x = float(r->_pubX.load(std::memory_order_relaxed)) / 100.0f;
  s.y = float(r->_pubY.load(std::memory_order_relaxed)) / 100.0f;
  s.heading = float(r->_pubRoate.load(std::memory_order_relaxed)) / 100.0f;
  return s;
}

class HuntBot : public Bot {
 public:
  HuntBot(int role, int go, int reverse) : _role(role), _go(go), _reverse(reverse) {}
  void Frame() override {
    double now = engine::Time::time();
    // Role 0 means the device's own role, which a LAN host hands out when the player joins.
    int role = _role ? _role : GameLogic::Instance().getPlayerId();
    Seen me = Look(role);
    if (!me.ok) return ReleaseAll();
    const float kPi = 3.14159265f, rad = me.heading * kPi / 180.0f;
    const float hx = std::sin(rad), hy = std::cos(rad);
    Seen best;
    float bestD = 1e9f;
    for (int id = 1; id <= 6; ++id) {
      if (id == role) continue;
      Seen o = Look(id);
      if (!o.ok) continue;
      float d = std::hypot(o.x - me.x, o.y - me.y);
      if (d < bestD) bestD = d, best = o;
    }
    if (_held) {
      // Let go once the hit has landed (the push replaces the thrust and the heading stays frozen
      // until release), before the dash would carry us over the edge, or after a long dash.
      float ax = me.x + hx * 32, ay = me.y + hy * 32;
      bool overEdge = std::fabs(ax) > kEdge || std::fabs(ay) > kEdge;
      bool hit = !_toCentre && best.ok && bestD < 18.5f;
      if (hit || overEdge || now - _since > (_toCentre ? 0.35 : 0.8)) Release(now);
      return;
    }
    // Which way the heading turns, from two looks a frame apart.
    float turn = me.heading - _lastHeading;
    while (turn > 180) turn -= 360;
    while (turn < -180) turn += 360;
    _lastHeading = me.heading;
    if (std::fabs(turn) > 0.01f && std::fabs(turn) < 30) {
      _turnSign = turn > 0 ? 1 : -1;
      _turnPerLook = std::fabs(turn);
    }
    if (now < _restUntil) return;
    // Touching or nearly: a hit from here has no speed behind it and two such players would nudge
    // each other for ever, so the player backs off first to take a run-up, when the arena leaves
    // room behind. With no room there, or after waiting long, it pushes from where it stands.
    const bool close = best.ok && bestD < 30;
    const float awayX = 2 * me.x - best.x, awayY = 2 * me.y - best.y;
    bool roomBehind = false;
    if (close && bestD > 1e-3f) {
      float bx = me.x + (me.x - best.x) / bestD * 30, by = me.y + (me.y - best.y) / bestD * 30;
      roomBehind = std::fabs(bx) < kEdge - 8 && std::fabs(by) < kEdge - 8;
    }
    const bool backOff = close && roomBehind && now - _lastPress < 4;
    if (best.ok && _reverse && now >= _reverseAt) {
      // Turn toward where the player wants to face, the short way round: a person taps reverse
      // when that lies behind the turning direction.
      const float tx = backOff ? awayX : best.x, ty = backOff ? awayY : best.y;
      float want = std::atan2(tx - me.x, ty - me.y) * 180.0f / kPi;
      float diff = want - me.heading;
      while (diff > 180) diff -= 360;
      while (diff < -180) diff += 360;
      if (_turnSign != 0 && std::fabs(diff) > 25 && (diff > 0) != (_turnSign > 0)) {
        Key(_reverse, true);
        Key(_reverse, false);
        _reverseAt = now + 0.3;
        _turnSign = -_turnSign;
      }
    }
    // On a slow machine the heading sweeps past a narrow window between two looks: a person
    // presses a little early then, so the window is at least half of one look's turn wide.
    auto lined = [&](float tx, float ty, float cosMin) {
      float dx = tx - me.x, dy = ty - me.y, len = std::hypot(dx, dy);
      if (len <= 1e-3f) return false;
      const float halfLook = 0.5f * _turnPerLook * kPi / 180.0f;
      if (halfLook > std::acos(cosMin)) cosMin = std::cos(halfLook);
      return (dx * hx + dy * hy) / len > cosMin;
    };
    if (close) {
      if (backOff) {
        float ax = me.x + hx * 30, ay = me.y + hy * 30;
        bool safe = std::fabs(ax) < kEdge - 8 && std::fabs(ay) < kEdge - 8;
        if (safe && lined(awayX, awayY, 0.95f)) Press(now, true);
      } else if (lined(best.x, best.y, 0.95f)) {
        Press(now, false);
      }
      return;
    }
    if (best.ok && lined(best.x, best.y, 0.9925f)) {
      // Ram only when the push can carry the other role out, or when it is close enough to
      // strike first; otherwise a miss leaves us far from the middle.
      // A player who has waited long goes for anything in line, so no match stalls with every
      // role circling out of reach.
      if (bestD < 70 || ExitDistance(best.x, best.y, hx, hy) < 34 || now - _lastPress > 6) return Press(now, false);
    }
    // Far from the middle a hit from behind would carry us out: drift back in.
    float fromCentre = std::hypot(me.x, me.y);
    if (fromCentre > 45 && lined(0, 0, 0.985f)) Press(now, true);
  }
  void ReleaseAll() override {
    if (_held) Key(_go, false);
    _held = false;
  }

 private:
  static constexpr float kEdge = 75.0f;
  // How far a point can travel along (hx, hy) before it leaves the arena square.
  static float ExitDistance(float x, float y, float hx, float hy) {
    float t = 1e9f;
    if (hx > 1e-4f) t = std::min(t, (kEdge - x) / hx);
    if (hx < -1e-4f) t = std::min(t, (-kEdge - x) / hx);
    if (hy > 1e-4f) t = std::min(t, (kEdge - y) / hy);
    if (hy < -1e-4f) t = std::min(t, (-kEdge - y) / hy);
    return t;
  }
  // toCentre: a short repositioning dash (to the middle, or away from a role too close).
  void Press(double now, bool toCentre) {
    Key(_go, true);
    _held = true;
    _since = now;
    _toCentre = toCentre;
    if (!toCentre) _lastPress = now;
  }
  void Release(double now) {
    Key(_go, false);
    _held = false;
    _restUntil = now + 0.55;  // a thrust has to die out before the next one can start
  }
  int _role, _go, _reverse;
  bool _held = false, _toCentre = false;
  double _since = 0, _restUntil = 0, _reverseAt = 0, _lastPress = 0;
  float _lastHeading = 0, _turnPerLook = 0;
  int _turnSign = 0;
};

class BotSystem : public engine::System {
 public:
  const char* Name() const override { return "bots"; }
  void PollInput() override {
    for (auto& b : bots) b->Frame();
  }
  // A slow and irregular main thread on purpose (the "lag" command): nothing in a match may
  // depend on when the main thread gets to its queue.
  void AfterUpdate() override {
    if (lagMaxMs <= 0) return;
    lagSeed = lagSeed * 1664525u + 1013904223u;
    const int ms = lagMinMs + static_cast<int>((lagSeed >> 8) % static_cast<uint32_t>(lagMaxMs - lagMinMs + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  void Stop() {
    for (auto& b : bots) b->ReleaseAll();
    bots.clear();
  }
  std::vector<std::unique_ptr<Bot>> bots;
  int lagMinMs = 0, lagMaxMs = 0;
  uint32_t lagSeed = 12345u;
};

BotSystem& Bots() {
  static BotSystem* s = [] {
    auto* sys = new BotSystem();  // lives to the end of the process, as the engine's systems do
    engine::Engine::Instance().AddSystem(sys);
    return sys;
  }();
  return *s;
}

// Draws the frame as it stands and reads it back.
std::vector<uint32_t> DrawAndRead(engine::Renderer& r) {
  r.DrawFrame();
  std::vector<uint32_t> px(static_cast<size_t>(r.width()) * r.height());
  r.ReadFrame(px.data(), r.width() * 4);
  return px;
}

void RowCheck(engine::ScriptDriver::Control& ctl) {
  using namespace engine;
  Renderer* r = Renderer::Current();
  GameObject* panel = Scene::FindDeep("PanelResult");
  GameObject* card = panel ? panel->Find("Card") : nullptr;
  if (!r || !card || !panel->activeInHierarchy()) return ctl.error("rowcheck needs the results on screen");
  // Settled first: the screen pops in from half size.
  std::vector<GameObject*> rows;
  if (GameObject* content = card->Find("Content"))
    for (auto& c : content->children())
      if (c->activeSelf() && c->name().rfind("Row", 0) == 0) rows.push_back(c.get());
  if (GameObject* badge = card->Find("Player"); badge && badge->activeSelf()) rows.push_back(badge);
  const ui::Rect cardRect = ui::RT(card)->ScreenRect();
  auto inside = [](const ui::Rect& a, const ui::Rect& b) {
    return a.x >= b.x - 0.5f && a.y >= b.y - 0.5f && a.x + a.w <= b.x + b.w + 0.5f && a.y + a.h <= b.y + b.h + 0.5f;
  };
  auto overlap = [](const ui::Rect& a, const ui::Rect& b) {
    return a.x < b.x + b.w - 0.5f && b.x < a.x + a.w - 0.5f && a.y < b.y + b.h - 0.5f && b.y < a.y + a.h - 0.5f;
  };
  const int w = r->width(), h = r->height();
  int drawn = 0, misplaced = 0;
  for (GameObject* row : rows) {
    GameObject* pic = row->Find("Portrait");
    if (!pic || !pic->activeSelf()) {
      Log::Info("rowcheck: ", row->name(), " shows no picture");
      continue;
    }
    const ui::Rect pr = ui::RT(pic)->ScreenRect(), rr = ui::RT(row)->ScreenRect();
    bool placed = inside(pr, rr) && inside(rr, cardRect);
    // The texts and marks of the row, as drawn (a label's ink, not its box, could be narrower).
    for (const char* other : {"HeadRing", "TextName", "TextHero", "You", "TextWins", "TextDate", "Winner", "TextLasted"}) {
      GameObject* o = row->Find(other);
      if (!o || !o->activeSelf()) continue;
      ui::Rect orc = ui::RT(o)->ScreenRect();
      if (auto* t = o->GetComponent<ui::Text>()) {
        if (t->text.empty()) continue;
        // A label's box may run wider than its text; only its ink's side counts.
        const float ink = std::min(orc.w, t->PreferredSize().x * (orc.h / std::max(1.0f, ui::RT(o)->size().y)));
        if (t->alignment == ui::TextAnchor::MiddleRight) orc.x += orc.w - ink;
        else if (t->alignment == ui::TextAnchor::MiddleCenter) orc.x += (orc.w - ink) / 2;
        orc.w = ink;
      }
      if (std::string(other) != "TextLasted" && std::string(other) != "Winner" && !inside(orc, rr)) placed = false;
      if (overlap(pr, orc)) placed = false;
    }
    if (GameObject* lasted = row->Find("TextLasted"); lasted && lasted->activeSelf())
      placed = placed && inside(ui::RT(lasted)->ScreenRect(), rr);
    pic->SetActive(false);
    std::vector<uint32_t> without = DrawAndRead(*r);
    pic->SetActive(true);
    std::vector<uint32_t> with = DrawAndRead(*r);
    int changed = 0, area = 0;
    for (int y = std::max(0, int(pr.y)); y < std::min(h, int(pr.y + pr.h)); ++y)
      for (int x = std::max(0, int(pr.x)); x < std::min(w, int(pr.x + pr.w)); ++x, ++area)
        changed += with[size_t(y) * w + x] != without[size_t(y) * w + x];
    if (area > 0 && changed * 4 > area) ++drawn;
    if (!placed) {
      ++misplaced;
      Log::Info("rowcheck: ", row->name(), " picture or texts out of place");
    }
  }
  Log::Info("rowcheck: ", w, "x", h, " ", rows.size(), " rows, ", drawn, " pictures drawn, ", misplaced, " out of place");
  if (rows.empty() || drawn < static_cast<int>(rows.size()) || misplaced > 0)
    ctl.error("results rows without their hero's picture, or out of place");
}

void HudCheck(engine::ScriptDriver::Control& ctl) {
  using namespace engine;
  Renderer* r = Renderer::Current();
  GameObject* panel = Scene::FindDeep("PanelGameCtrl");
  auto* hud = panel ? panel->GetComponent<MatchHud>() : nullptr;
  ui::Rect arena;
  if (!r || !hud || !MatchHud::ArenaScreenRect(arena)) return ctl.error("hudcheck needs a match on screen");
  GameObject* tags = panel->Find("NameTags");
  GameObject* notice = panel->Find("Notice");
  GameObject* popups = Scene::FindDeep("Popups");
  std::vector<GameObject*> canvases;
  std::vector<ui::Canvas*> all;
  Scene::Root()->GetComponentsInChildren(all, false);
  for (auto* c : all)
    if (c->gameObject()->activeInHierarchy()) canvases.push_back(c->gameObject());
  const bool noticeOn = notice && notice->activeSelf(), popupsOn = popups && popups->activeSelf();
  // Tags ride over the vehicles and popups come and go: everything else must stay off.
  if (tags) tags->SetActive(false);
  if (notice) notice->SetActive(false);
  if (popups) popups->SetActive(false);
  for (auto* c : canvases) c->SetActive(false);
  std::vector<uint32_t> world = DrawAndRead(*r);
  for (auto* c : canvases) c->SetActive(true);
  std::vector<uint32_t> hudFrame = DrawAndRead(*r);
  if (tags) tags->SetActive(true);
  std::vector<uint32_t> tagged = DrawAndRead(*r);
  if (notice) notice->SetActive(noticeOn);
  if (popups) popups->SetActive(popupsOn);

  const int w = r->width(), h = r->height();
  const int x0 = std::max(0, int(std::ceil(arena.x)) + 1), y0 = std::max(0, int(std::ceil(arena.y)) + 1);
  const int x1 = std::min(w, int(arena.x + arena.w) - 1), y1 = std::min(h, int(arena.y + arena.h) - 1);
  int covered = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) covered += world[size_t(y) * w + x] != hudFrame[size_t(y) * w + x];
  std::string report = "hudcheck: " + std::to_string(w) + "x" + std::to_string(h) + " arena " + std::to_string(x0) + "," +
                       std::to_string(y0) + " " + std::to_string(x1 - x0) + "x" + std::to_string(y1 - y0) + ", " +
                       std::to_string(covered) + " pixels of it covered";
  int inPlay = 0, drawn = 0;
  for (int id = 1; id <= 6; ++id) {
    GameObject* holder = Scene::Find("Role/Role_" + std::to_string(id));
    if (!holder || !holder->activeSelf()) continue;
    ++inPlay;
    GameObject* tag = tags ? tags->Find("Tag_" + std::to_string(id)) : nullptr;
    if (!tag || !tag->activeSelf()) continue;
    ui::Rect t = ui::RT(tag)->ScreenRect();
    int changed = 0, area = 0;
    for (int y = std::max(0, int(t.y)); y < std::min(h, int(t.y + t.h)); ++y)
      for (int x = std::max(0, int(t.x)); x < std::min(w, int(t.x + t.w)); ++x, ++area)
        changed += hudFrame[size_t(y) * w + x] != tagged[size_t(y) * w + x];
    Vec2 at;
    const Camera* cam = nullptr;
    for (const char* n : {"Camera_90", "Camera_45"})
      if (GameObject* o = Scene::Find(n); o && o->activeInHierarchy() && !cam) cam = o->GetComponent<Camera>();
    bool over = cam && Renderer::WorldToScreen(*cam, holder->WorldPosition(), w, h, at) && std::abs(t.Center().x - at.x) < t.w &&
                t.y + t.h <= at.y && at.y - (t.y + t.h) < 0.15f * h;
    if (area > 0 && changed * 3 > area && over) ++drawn;
  }
  report += "; name tags drawn over " + std::to_string(drawn) + " of " + std::to_string(inPlay) + " vehicles";
  Log::Info(report);
  if (covered > 0) ctl.error("the HUD covers " + std::to_string(covered) + " pixels of the arena");
  if (drawn < inPlay) ctl.error("only " + std::to_string(drawn) + " of " + std::to_string(inPlay) + " name tags drawn");
}

// The labels with text under the UI paths words[1..], each once (`shownOnly`: not faded out);
// false, with the error said, when a path is not on screen.
bool LabelsUnder(const std::vector<std::string>& words, const std::string& command, bool shownOnly,
                 engine::ScriptDriver::Control& ctl, std::vector<engine::ui::Text*>& labels) {
  using namespace engine;
  for (size_t i = 1; i < words.size(); ++i) {
    GameObject* root = Scene::Find(words[i]);
    if (!root || !root->activeInHierarchy()) {
      ctl.error(command + ": " + words[i] + " is not on screen");
      return false;
    }
    std::vector<ui::Text*> found;
    root->GetComponentsInChildren(found, false);
    for (auto* t : found)
      if (t->enabled && !t->text.empty() && (!shownOnly || t->DrawAlpha() > 0.01f) &&
          std::find(labels.begin(), labels.end(), t) == labels.end())
        labels.push_back(t);
  }
  return true;
}

void GlyphCheck(const std::vector<std::string>& words, engine::ScriptDriver::Control& ctl) {
  using namespace engine;
  Renderer* r = Renderer::Current();
  if (!r) return ctl.error("glyphcheck needs a renderer");
  if (words.size() < 2) return ctl.error("glyphcheck needs one or more UI paths");
  std::vector<ui::Text*> labels;
  if (!LabelsUnder(words, "glyphcheck", false, ctl, labels)) return;
  const std::vector<Renderer::GlyphInk> drawn = r->CheckGlyphInk(labels);
  const int w = r->width(), h = r->height();
  int glyphs = 0, inkless = 0, dots = 0, dotsOnBaseline = 0, hyphens = 0, arrows = 0, latinEllipses = 0, cjkEllipses = 0;
  std::vector<std::string> faults;
  auto name = [](const ui::Text* t) { return t->gameObject()->Path() + " \"" + t->text + "\""; };
  for (const auto& g : drawn) {
    const ui::Text* t = g.text;
    ++glyphs;
    char cp[16];
    std::snprintf(cp, sizeof cp, "U+%04X", unsigned(g.codepoint));
    if (g.lost()) {
      ++inkless;
      if (faults.size() < 8)
        faults.push_back(std::string(cp) + " lost " + std::to_string(g.rowsLost) + " rows and " + std::to_string(g.colsLost) +
                         " columns of ink (" + std::to_string(g.shown) + " of " + std::to_string(g.solid) + " pixels shown) in " +
                         name(t));
    }
    const bool latin = !Fonts::IsCjkLanguage(t->language);
    if (g.codepoint == '.') {
      ++dots;
      // The ink's last row is the baseline's row or the one above it.
      if (std::abs(g.y + g.h - 1 - g.baseline) <= 1) ++dotsOnBaseline;
      else if (faults.size() < 8) faults.push_back("a full stop off its baseline in " + name(t));
    }
    if (g.codepoint == '-') ++hyphens;
    if (g.codepoint >= 0x2190 && g.codepoint <= 0x21FF) ++arrows;
    if (g.codepoint == 0x2026) {
      ++cjkEllipses;
      if (latin && faults.size() < 8) faults.push_back("a centred ellipsis in Latin-script text " + name(t));
    }
  }
  for (auto* t : labels)
    if (!Fonts::IsCjkLanguage(t->language))
      for (size_t at = t->text.find("\xE2\x80\xA6"); at != std::string::npos; at = t->text.find("\xE2\x80\xA6", at + 3)) ++latinEllipses;
  std::string report = "glyphcheck: " + std::to_string(w) + "x" + std::to_string(h) + ", " + std::to_string(labels.size()) +
                       " labels, " + std::to_string(glyphs) + " glyphs, " + std::to_string(inkless) + " with ink lost; dots " +
                       std::to_string(dots) + " (" + std::to_string(dotsOnBaseline) + " on the baseline), hyphens " +
                       std::to_string(hyphens) + ", arrows " + std::to_string(arrows) + ", ellipses " +
                       std::to_string(latinEllipses) + " as baseline dots and " + std::to_string(cjkEllipses) + " in the CJK form";
  Log::Info(report);
  for (auto& f : faults) Log::Info("glyphcheck: ", f);
  if (glyphs == 0) ctl.error("glyphcheck saw no glyph under the paths given");
  if (!faults.empty()) ctl.error("glyphcheck: " + faults.front());
}

// Texts that read the same in every language: key names on the keyboard and the game's name.
bool SameInEveryLanguage(const std::string& word) {
  static const char* kWords[] = {"Esc", "Enter", "Space", "F9", "WHIRLBUMP", "II"};
  for (const char* k : kWords)
    if (word == k) return true;
  return false;
}

// A line needs a language when it holds a word of two or more letters (any script) that is not
// the same in every language.
bool NeedsLanguage(const std::string& line) {
  auto cps = engine::Fonts::DecodeUtf8(line);
  std::string word;
  int letters = 0;
  auto isLetter = [](uint32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F) || (c >= 0x3040 && c <= 0x30FF) ||
           (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF);
  };
  auto flush = [&]() {
    bool needs = letters >= 2 && !SameInEveryLanguage(word);
    word.clear();
    letters = 0;
    return needs;
  };
  for (uint32_t c : cps) {
    if (isLetter(c) || (c >= '0' && c <= '9')) {
      letters += isLetter(c);
      // Re-encode: the word is compared with the list above.
      if (c < 0x80) word += char(c);
      else word += "?";
    } else if (flush()) {
      return true;
    }
  }
  return flush();
}

// Matches `line` against a table text whose {n} and {n:000} placeholders stand for anything.
bool MatchesTableText(const std::string& line, const std::string& pattern) {
  // Split the pattern into literal pieces around placeholders.
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{') {
      size_t close = pattern.find('}', i);
      if (close != std::string::npos && close > i + 1 && std::isdigit(static_cast<unsigned char>(pattern[i + 1]))) {
        pieces.emplace_back();
        i = close;
        continue;
      }
    }
    pieces.back() += pattern[i];
  }
  if (pieces.size() == 1) return line == pattern;
  if (line.compare(0, pieces.front().size(), pieces.front()) != 0) return false;
  size_t at = pieces.front().size();
  for (size_t k = 1; k + 1 < pieces.size(); ++k) {
    if (pieces[k].empty()) continue;
    size_t p = line.find(pieces[k], at);
    if (p == std::string::npos) return false;
    at = p + pieces[k].size();
  }
  const std::string& last = pieces.back();
  return line.size() >= at + last.size() && line.compare(line.size() - last.size(), last.size(), last) == 0;
}

void TextAudit(const std::vector<std::string>& words, engine::ScriptDriver::Control& ctl) {
  using namespace engine;
  if (words.size() < 2) return ctl.error("textaudit needs one or more UI paths");
  auto& lang = LanguageData::Instance();
  const auto it = lang.textData.languages.find(lang.languageType);
  if (it == lang.textData.languages.end()) return ctl.error("textaudit: no table for " + lang.languageType);
  std::vector<ui::Text*> labels;
  if (!LabelsUnder(words, "textaudit", true, ctl, labels)) return;
  // Player names are names: this device's own (a LAN player's name) is shown as the system gives it.
  const std::string device = GameConfig::Instance().SystemInfo_deviceModel;
  // ... and so are the named players of the top list.
  std::vector<std::string> names;
  for (const auto& e : AdventureConfigManager::Instance().topListConfig().getTopData(1000)) names.push_back(e.playerName);
  // ... and the devices of a LAN match, by the names they joined with.
  if (GameLogic::Instance().isModel(GameModel::LanServer) || GameLogic::Instance().isModel(GameModel::LanClient))
    for (int id = 1; id <= 6; ++id) names.push_back(playernames::Of(id));
  int checked = 0;
  std::vector<std::string> strays;
  for (auto* t : labels) {
    ++checked;
    // A label may stack texts line by line (a record under a title).
    std::vector<std::string> lines{t->text};
    if (t->text.find('\n') != std::string::npos) {
      lines.clear();
      size_t from = 0;
      for (size_t nl; (nl = t->text.find('\n', from)) != std::string::npos; from = nl + 1) lines.push_back(t->text.substr(from, nl - from));
      lines.push_back(t->text.substr(from));
    }
    auto known = [&](const std::string& part) {
      if (!NeedsLanguage(part) || part == device || std::find(names.begin(), names.end(), part) != names.end()) return true;
      // The languages offer themselves under their own names.
      const auto names = lang.textData.languages.find("languageType");
      if (names != lang.textData.languages.end())
        for (const auto& d : names->second)
          if (d.text == part) return true;
      return std::any_of(it->second.begin(), it->second.end(), [&](const LanguageData::data& d) {
        return MatchesTableText(part, d.text) || MatchesTableText(t->text, d.text);
      });
    };
    for (const auto& line : lines) {
      if (known(line)) continue;
      // Texts set side by side: apart by two spaces or more ("Waiting for players…   Players: 1")
      // or by a middle dot ("Replay · Same Screen").
      std::vector<std::string> parts;
      std::string cur;
      for (size_t i = 0; i < line.size(); ++i) {
        const bool dot = line.compare(i, 4, " \xC2\xB7 ") == 0, gap = line.compare(i, 2, "  ") == 0;
        if (dot || gap) {
          parts.push_back(cur);
          cur.clear();
          i += dot ? 3 : 1;
          while (i + 1 < line.size() && line[i + 1] == ' ') ++i;
          continue;
        }
        cur += line[i];
      }
      parts.push_back(cur);
      bool all = parts.size() > 1;
      for (auto& part : parts) all = all && known(part);
      if (!all) strays.push_back(t->gameObject()->Path() + " \"" + line + "\"");
    }
  }
  Log::Info("textaudit: ", lang.languageType, ", ", checked, " labels, ", strays.size(), " not from the language table");
  for (auto& s : strays) Log::Info("textaudit: not in the table: ", s);
  if (!strays.empty()) ctl.error("textaudit: " + std::to_string(strays.size()) + " labels not from the language table, first " + strays.front());
}

int KeyArg(const std::vector<std::string>& w, size_t i) { return i < w.size() ? engine::KeyFromName(w[i]) : 0; }

}  // namespace

void RegisterScriptBots() {
  using engine::ScriptDriver;
  ScriptDriver::RegisterCommand("mash", [](const std::vector<std::string>& w, ScriptDriver::Control& ctl) {
    int go = KeyArg(w, 1), re = KeyArg(w, 2);
    if (!go || !re) return ctl.error("mash needs GO and REVERSE keys");
    uint32_t seed = w.size() > 3 ? uint32_t(std::strtoul(w[3].c_str(), nullptr, 10)) : 1u;
    if (seed == 0) seed = std::random_device{}();  // devices running the same script differ
    Bots().bots.push_back(std::make_unique<MashBot>(go, re, seed));
  });
  ScriptDriver::RegisterCommand("hunt", [](const std::vector<std::string>& w, ScriptDriver::Control& ctl) {
    int role = w.size() > 1 ? (w[1] == "self" ? 0 : std::atoi(w[1].c_str())) : -1;
    int go = KeyArg(w, 2), re = KeyArg(w, 3);
    if (role < 0 || role > 6 || !go) return ctl.error("hunt needs ROLE (1-6 or self) GO REVERSE");
    Bots().bots.push_back(std::make_unique<HuntBot>(role, go, re));
  });
  ScriptDriver::RegisterCommand("lag", [](const std::vector<std::string>& w, ScriptDriver::Control& ctl) {
    const int lo = w.size() > 1 ? std::atoi(w[1].c_str()) : -1, hi = w.size() > 2 ? std::atoi(w[2].c_str()) : -1;
    if (lo < 0 || hi < lo || hi > 500) return ctl.error("lag needs MIN MAX milliseconds (0 0: off, at most 500)");
    Bots().lagMinMs = lo;
    Bots().lagMaxMs = hi;
  });
  ScriptDriver::RegisterCommand("bots", [](const std::vector<std::string>&, ScriptDriver::Control&) { Bots().Stop(); });
  ScriptDriver::RegisterCommand("hudcheck", [](const std::vector<std::string>&, ScriptDriver::Control& ctl) { HudCheck(ctl); });
  ScriptDriver::RegisterCommand("textaudit", [](const std::vector<std::string>& w, ScriptDriver::Control& ctl) { TextAudit(w, ctl); });
  ScriptDriver::RegisterCommand("glyphcheck", [](const std::vector<std::string>& w, ScriptDriver::Control& ctl) { GlyphCheck(w, ctl); });
  ScriptDriver::RegisterCommand("textcheck", [](const std::vector<std::string>& w, ScriptDriver::Control& ctl) {
    if (w.size() < 3) return ctl.error("textcheck needs PATH TEXT");
    std::string want = w[2];
    for (size_t i = 3; i < w.size(); ++i) want += " " + w[i];
    engine::GameObject* root = engine::Scene::Find(w[1]);
    if (!root) return ctl.error("textcheck: no " + w[1]);
    std::vector<engine::ui::Text*> labels;
    root->GetComponentsInChildren<engine::ui::Text>(labels);
    std::string seen;
    for (engine::ui::Text* t : labels) {
      if (!t->gameObject()->activeInHierarchy()) continue;
      if (t->text.find(want) != std::string::npos) return;
      if (seen.size() < 400) seen += " [" + t->text + "]";
    }
    ctl.error("textcheck: no label under " + w[1] + " shows '" + want + "':" + seen);
  });
  ScriptDriver::RegisterCommand("rowcheck", [](const std::vector<std::string>&, ScriptDriver::Control& ctl) { RowCheck(ctl); });
  // The match's step digest: "digest mark" keeps it, "digest same" is an error unless no step
  // ran since (a paused match), "digest moved" unless one did.
  ScriptDriver::RegisterCommand("digest", [](const std::vector<std::string>& w, ScriptDriver::Control& ctl) {
    static std::string marked;
    auto& gl = GameLogic::Instance();
    std::string now;
    {
      std::lock_guard<std::recursive_mutex> g(gl.MatchLock());
      now = "step=" + std::to_string(gl.nowFrame()) + " hash=" + std::to_string(gl.StepHash());
    }
    engine::Log::Info("digest ", now);
    std::string what = w.size() > 1 ? w[1] : "mark";
    if (what == "mark") {
      marked = now;
    } else if (what == "same") {
      if (now != marked) ctl.error("digest changed while it should stand still: " + marked + " -> " + now);
    } else if (what == "moved") {
      if (now == marked) ctl.error("digest did not move: " + now);
    } else {
      ctl.error("digest needs mark, same or moved");
    }
  });
  ScriptDriver::RegisterCommand("storecheck", [](const std::vector<std::string>& w, ScriptDriver::Control& ctl) {
    auto& dc = DataCenter::Instance();
    int have = 0, min = 0;
    if (w.size() == 3 && w[1] == "gold") {
      have = dc.GetGold();
      min = std::atoi(w[2].c_str());
    } else if (w.size() == 3 && w[1] == "level") {
      have = dc.GetLevel();
      min = std::atoi(w[2].c_str());
    } else if (w.size() == 4 && w[1] == "stars") {
      have = dc.GetLevelStarNumByID(std::atoi(w[2].c_str()));
      min = std::atoi(w[3].c_str());
    } else {
      return ctl.error("storecheck needs gold MIN, level MIN or stars LEVEL MIN");
    }
    engine::Log::Info("store ", w[1], (w.size() == 4 ? " " + w[2] : std::string()), " = ", have);
    if (have < min) ctl.error("store value " + std::to_string(have) + " below " + std::to_string(min));
  });
  ScriptDriver::RegisterCommand("storeset", [](const std::vector<std::string>& w, ScriptDriver::Control& ctl) {
    if (w.size() != 4 || w[1] != "stars") return ctl.error("storeset needs stars LEVEL N");
    char* end = nullptr;
    const long level = std::strtol(w[2].c_str(), &end, 10);
    if (*end || level < 0 || level > 1000) return ctl.error("storeset: no mission " + w[2]);
    const long stars = std::strtol(w[3].c_str(), &end, 10);
    if (*end || stars < 0 || stars > 3) return ctl.error("storeset: stars are 0 to 3, not " + w[3]);
    DataCenter::Instance().SetLevelStarNumByID(int(level), int(stars));
    engine::Log::Info("store stars ", level, " set to ", stars);
  });
}

}  // namespace app
