// The in-match panel's name tags, out notices and dimmed seat controls, kept in step with the match.
#include "ui/MatchHud.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Tween.h"
#include "engine/core/Log.h"
#include "engine/Renderer.h"
#include "engine/core/SceneComponents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "match/GameLogic.h"
#include "match/RolePalette.h"
#include "ui/FrontLinks.h"
#include "ui/HeroPortrait.h"
#include "ui/NameTags.h"
#include "ui/PlayerNames.h"
#include "ui/ResaultTitle.h"
#include "ui/UIManger.h"
#include "ui/ViewBits.h"

using namespace engine;

namespace {

// The panel that woke last. The static calls EndWith, EndRoundWith and EndPhase reach it through
// this pointer. OnDestroy clears it only while it still names the panel being destroyed, so a
// newer panel that is already awake stays registered.
MatchHud* g_current = nullptr;

// Camera_90 is asked first, so it wins if both are active.
const Camera* ActiveCamera() {
  for (const char* name : {"Camera_90", "Camera_45"}) {
    GameObject* o = Scene::Find(name);
    if (o && o->activeInHierarchy())
      if (auto* c = o->GetComponent<Camera>()) return c;
  }
  return nullptr;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one spanning 0
// to 10 and one starting at 10 are apart.
bool Overlaps(const ui::Rect& a, const ui::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string TextOr(const std::string& key, const std::string& fallback) {
  std::string t = frontlink::GetText(key);
  return t == "+_+" || t.empty() ? fallback : t;
}

// Drawn rectangles of a subtree: every active image and label with a size.
void Collect(GameObject* o, std::vector<ui::Rect>& out) {
  // A hidden object cuts off its whole subtree. Only its own flag is read here, so a caller
  // starting outside the panel checks the ancestors itself.
  if (!o || !o->activeSelf()) return;
  if (o->GetComponent<ui::Image>() || o->GetComponent<ui::Text>()) {
    ui::Rect r = ui::RT(o)->ScreenRect();
    if (r.w > 0 && r.h > 0) out.push_back(r);
  }
  for (auto& c : o->children()) Collect(c.get(), out);
}

}  // namespace

bool MatchHud::ArenaScreenRect(ui::Rect& out) { return ArenaScreenRect(ActiveCamera(), out); }

// Projects the four ground corners of the arena square and takes the box around them, because a
// tilted camera shows the square as a trapezoid. One corner that cannot be projected fails the
// whole call, since a box around the others would be too small.
bool MatchHud::ArenaScreenRect(const Camera* cam, ui::Rect& out) {
  if (!cam) return false;
  Vec2 screen = ui::UISystem::Instance().ScreenSize();
  const int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      Vec2 p;
      if (!Renderer::WorldToScreen(*cam, Vec3(sx * kArenaHalf, 0, sz * kArenaHalf), w, h, p)) return false;
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

std::vector<ui::Rect> MatchHud::KeepOffRects() const {
  std::vector<ui::Rect> out;
  GameObject* root = gameObject();
  for (auto& c : root->children()) {
    const std::string& n = c->name();
    // The winner's card is left out as well: if the view were refitted while the card is up, it
    // would widen to get clear of it.
    if (n == "NameTags" || n == "Notice" || n == "Winner") continue;
    Collect(c.get(), out);
  }
  for (const char* other : {"ResultTitles", "VideoRECManage"})
    if (GameObject* o = Scene::FindDeep(other))
      if (o->activeInHierarchy()) Collect(o, out);
  return out;
}

std::string MatchHud::NoticeText() const {
  GameObject* n = gameObject()->Find("Notice");
  return n && n->activeSelf() ? viewbits::GetText(n) : "";
}

// Screen pixels per canvas unit: a panel 960 units wide drawn over 1920 pixels gives 2. A panel
// without width counts as 1, which avoids a division by zero.
float MatchHud::CanvasScale() const {
  ui::Rect r = ui::RT(gameObject())->ScreenRect();
  Vec2 size = ui::RT(gameObject())->size();
  return size.x > 0 ? r.w / size.x : 1.0f;
}

void MatchHud::Awake() { g_current = this; }

// Only records the ending; RunEnding carries it out from LateUpdate over the next frames. On false
// nothing is stored and `open` has not run. A second call during an ending replaces the first
// one's callback and restarts the hold.
bool MatchHud::EndWith(int winnerId, std::function<void()> open) {
  MatchHud* hud = g_current;
  if (!hud || !hud->gameObject() || !hud->gameObject()->activeInHierarchy()) return false;
  hud->_open = std::move(open);
  hud->_winnerId = winnerId;
  // Round 0 marks the end of the match: RunEnding then picks ShowWinner and kWinnerSeconds instead
  // of the round's card and time.
  hud->_round = 0;
  hud->_warmNext = 1;
  hud->_phase = 1;
  hud->_endStart = Time::time();
  // Under load the last crash and the end arrive in one frame: the crash's notice comes first,
  // as it would have a frame earlier.
  hud->WatchOuts();
  Log::Info("hud: the end, held", winnerId > 0 ? " before the winner " + playernames::Of(winnerId) : std::string());
  return true;
}

bool MatchHud::EndRoundWith(int round, bool won, int playerId, std::function<void()> next) {
  MatchHud* hud = g_current;
  if (!hud || !hud->gameObject() || !hud->gameObject()->activeInHierarchy()) return false;
  hud->_open = std::move(next);
  hud->_winnerId = playerId;
  hud->_round = round;
  hud->_warmNext = 1;
  hud->_roundWon = won;
  hud->_phase = 1;
  hud->_endStart = Time::time();
  Log::Info("hud: round ", round, won ? " won" : " lost", ", held");
  return true;
}

int MatchHud::EndPhase() { return g_current ? g_current->_phase : 0; }

// Shared by ShowWinner and ShowRound, which set the title's text themselves. The title's colour is
// set here, so a caller wanting another one must apply it after this call.
std::string MatchHud::DressCard(GameObject* card, int id) {
  viewbits::SetColor(card->Find("Title"), rolepalette::Light(id));
  viewbits::SetColor(card->Find("Band"), rolepalette::Main(id));
  viewbits::SetColor(card->Find("Chip"), rolepalette::Main(id));
  viewbits::SetText(card->Find("Chip/Number"), rolepalette::Mark(id));
  viewbits::SetColor(card->Find("Chip/Number"), rolepalette::Ink(id));
  const int model = GameLogic::Instance().RoleModel(id);
  std::string hero = model > 0 ? frontlink::GetText("hero." + std::to_string(model)) : "";
  if (hero == "+_+") hero.clear();
  viewbits::SetText(card->Find("Hero"), hero);
  if (GameObject* pic = card->Find("Portrait")) {
    ui::SpritePtr picture = model > 0 ? heroportrait::Of(id, model) : nullptr;
    if (auto* img = pic->GetComponent<ui::Image>()) img->sprite = picture;
    // Without a picture (no hero model, or none could be drawn) the portrait is hidden rather than
    // left as an empty image.
    viewbits::Show(pic, picture != nullptr);
  }
  viewbits::Show(card, true);
  card->transform.localScale = Vec3(0.6f, 0.6f, 1);
  Tween::ScaleTo(card, Vec3(1, 1, 1), 0.25f)->SetEase(Ease::OutBack);
  return hero;
}

void MatchHud::ShowWinner() {
  // Set before the card is looked up: even with no card to show, RunEnding must see phase 2, or
  // its timed exit would never come.
  _phase = 2;
  GameObject* card = gameObject()->Find("Winner");
  if (!card || _winnerId <= 0) return;
  const std::string name = playernames::Of(_winnerId);
  viewbits::SetText(card->Find("Title"), viewbits::Format1(TextOr("hud.winner", "{0} wins!"), name));
  const std::string hero = DressCard(card, _winnerId);
  if (auto* ui = UIManger::Instance()) ui->playUIAudio(frontlink::Clip("sound_Winner"));
  Log::Info("hud: winner ", name, hero.empty() ? "" : " on " + hero);
}

void MatchHud::ShowRound() {
  _phase = 2;
  GameObject* card = gameObject()->Find("Winner");
  if (!card) return;
  const std::string round = std::to_string(_round);
  viewbits::SetText(card->Find("Title"), _roundWon ? viewbits::Format1(TextOr("hud.roundWon", "Round {0} won!"), round)
                                                   : viewbits::Format1(TextOr("hud.roundLost", "Round {0} lost"), round));
  DressCard(card, _winnerId);
  // A lost round is told in a quieter colour than a won one.
  if (!_roundWon) viewbits::SetColor(card->Find("Title"), Color(0.85f, 0.87f, 0.92f, 1));
  Log::Info("hud: round ", _round, _roundWon ? " won" : " lost", ", the card shown");
}

bool MatchHud::RunEnding() {
  if (_phase == 0) return true;
  const double t = Time::time() - _endStart;
  // The pictures of the winner's card and the results are drawn while the end is held, one a
  // frame, so that neither screen stalls its first frame drawing them.
  for (; _warmNext <= 6; ++_warmNext) {
    const int model = GameLogic::Instance().RoleModel(_warmNext);
    if (model <= 0) continue;
    // The increment belongs here because the break skips the loop's own; without it the same role
    // would be asked for again every frame. Roles without a model are passed over without using up
    // a frame.
    heroportrait::Of(_warmNext++, model);
    break;
  }
  // Any key or tap skips, once the last crash has been held: the keys and buttons of the match
  // (seat keys, the remote's centre and arrows) are still being hammered when it comes.
  bool skip = false;
  if (t >= kHoldSeconds) {
    skip = Input::AnyKeyDown();
    for (const PointerEvent& e : Input::PointerEvents()) skip = skip || e.type == PointerType::Down;
  }
  if (_phase == 1 && !skip && t >= kHoldSeconds) {
    if (_round > 0 && _winnerId > 0) ShowRound();
    else if (_round == 0 && _winnerId > 0) ShowWinner();
    else skip = true;
  }
  const double moment = _round > 0 ? kRoundSeconds : kWinnerSeconds;
  if (!skip && !(_phase == 2 && t >= kHoldSeconds + moment)) return true;
  // The results replace this panel: nothing of it may be touched after open.
  auto open = std::move(_open);
  // The callback is run from a local, since it may destroy this panel and OnDestroy clears _open.
  // The phase is back to 0 before the call, so the ending cannot run twice.
  _open = nullptr;
  _phase = 0;
  if (open) open();
  return false;
}

// Notes each camera's own field of view before FitArena first widens it. FitArena starts every fit
// from these values and OnDestroy puts them back.
void MatchHud::Start() {
  for (const char* name : {"Camera_90", "Camera_45"})
    if (GameObject* o = Scene::Find(name))
      if (auto* c = o->GetComponent<Camera>()) _baseFov.push_back({o->Weak(), c->fieldOfView});
}

void MatchHud::OnDestroy() {
  if (g_current == this) g_current = nullptr;
  _open = nullptr;
  // The cameras belong to the scene: the menus and the next match start from their own view.
  for (auto& b : _baseFov)
    if (auto o = b.cam.lock())
      if (auto* c = o->GetComponent<Camera>()) c->fieldOfView = b.fov;
}

void MatchHud::LateUpdate() {
  // FitArena comes before PlaceTags, because the tags are projected through the camera whose view
  // it may just have changed.
  if (!RunEnding()) return;
  FitArena();
  WatchOuts();
  PlaceTags();
  RefreshInfo();
}

void MatchHud::FitArena() {
  Vec2 screen = ui::UISystem::Instance().ScreenSize();
  if (screen.x <= 0 || screen.y <= 0) return;
  // On narrow screens the control groups shrink before the arena does.
  const float aspect = screen.x / screen.y;
  // Runs from 0.72 at an aspect of 1.34 to 1 at 1.74: 1.54 gives 0.86, while 16:9 is clamped to 1.
  const float groupScale = std::clamp(0.72f + (aspect - 1.34f) * (0.28f / 0.4f), 0.72f, 1.0f);
  // The key gathers what the fit depends on: screen size, which controls are visible and the width
  // of the energy bars. The costly fit below runs only when it changes. The group scale is applied
  // before that, so the rectangles are measured at their final size.
  std::string key = std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y));
  for (int id = 1; id <= 6; ++id) {
    GameObject* g = gameObject()->Find("Group_" + std::to_string(id));
    if (!g) continue;
    g->transform.localScale = Vec3(groupScale, groupScale, 1);
    key += g->activeSelf() ? '1' : '0';
  }
  for (const char* n : {"EnergyBars", "ButtonExit", "Button_Start", "HostInfo", "MatchInfo"})
    if (GameObject* o = gameObject()->Find(n)) key += o->activeSelf() ? '1' : '0';
  GameObject* strip = Scene::FindDeep("ResultTitles");
  key += strip && strip->activeInHierarchy() ? '1' : '0';
  if (GameObject* bars = gameObject()->Find("EnergyBars")) key += std::to_string(static_cast<int>(ui::RT(bars)->size().x));
  if (key == _fitKey) return;
  _fitKey = key;

  const std::vector<ui::Rect> keepOff = KeepOffRects();
  const float margin = 6 * CanvasScale();
  for (auto& b : _baseFov) {
    auto o = b.cam.lock();
    auto* cam = o ? o->GetComponent<Camera>() : nullptr;
    if (!cam) continue;
    // Starting again from the original view lets the arena grow back when a control disappears.
    // The steps can add at most 50 degrees.
    cam->fieldOfView = b.fov;
    // Both views fit: the camera can be switched during the match. Bounded: 100 half degrees.
    for (int step = 0; step < 100; ++step) {
      ui::Rect arena;
      if (!ArenaScreenRect(cam, arena)) break;
      ui::Rect grown{arena.x - margin, arena.y - margin, arena.w + 2 * margin, arena.h + 2 * margin};
      bool clear = grown.y >= 0 && grown.y + grown.h <= screen.y;
      for (const ui::Rect& r : keepOff) clear = clear && !Overlaps(grown, r);
      if (clear) break;
      cam->fieldOfView += 0.5f;
    }
  }
}

// Reports a role once, when its holder goes from seen active to hidden. EndWith may call this in
// the same frame as LateUpdate; _out keeps the second call from repeating a notice.
void MatchHud::WatchOuts() {
  const double now = Time::time();
  for (int id = 1; id <= 6; ++id) {
    GameObject* holder = Scene::Find("Role/Role_" + std::to_string(id));
    if (!holder) {
      // With the holder gone the match has been cleared, so the same id can be reported again in
      // the next one.
      _seen[id] = _out[id] = false;
      continue;
    }
    if (holder->activeSelf()) {
      _seen[id] = true;
      continue;
    }
    // A crashed role's holder is hidden and kept until the match is cleared.
    if (!_seen[id] || _out[id]) continue;
    _out[id] = true;
    // The player's own role in a mission goes by "You": that notice is a sentence of its own.
    GameLogic& gl = GameLogic::Instance();
    const bool you = gl.playedModel() == GameModel::Single && id == gl.getPlayerId();
    _notices.push_back(you ? TextOr("hud.youOut", "You are out")
                           : viewbits::Format1(TextOr("hud.out", "{0} is out"), playernames::Of(id)));
    Log::Info("hud: ", _notices.back());
    if (_notices.size() > 2) _notices.erase(_notices.begin());
    // Every new notice restarts the time for all those shown: crashes at 10.0 and 11.5 s are both
    // told until 13.7 s. Only the latest two are kept.
    _noticeUntil = now + kNoticeSeconds;
    if (GameObject* g = gameObject()->Find("Group_" + std::to_string(id))) {
      auto* cg = g->GetComponent<ui::CanvasGroup>();
      if (!cg) cg = g->AddComponent<ui::CanvasGroup>();
      cg->alpha = 0.3f;
      cg->interactable = false;
    }
  }
  GameObject* notice = gameObject()->Find("Notice");
  if (!notice) return;
  const bool show = now < _noticeUntil && !_notices.empty();
  // Expired notices are dropped, or the next crash would bring them back beside its own.
  if (!show) _notices.clear();
  viewbits::Show(notice, show);
  if (!show) return;
  std::string text;
  for (const std::string& n : _notices) text += (text.empty() ? "" : "   ") + n;
  if (GameObject* label = notice->Find("Label")) viewbits::SetText(label, text);
}

void MatchHud::PlaceTags() {
  if (GameObject* tags = gameObject()->Find("NameTags"))
    if (auto* layer = tags->GetComponent<NameTags>()) layer->Place();
}

void MatchHud::RefreshInfo() {
  GameObject* info = gameObject()->Find("MatchInfo");
  if (!info) return;
  GameLogic& gl = GameLogic::Instance();
  const bool mission = gl.isModel(GameModel::Single);
  viewbits::Show(info, mission);
  if (!mission) return;
  const std::string round = viewbits::Format1(TextOr("hud.round", "Round {0}/3"), std::to_string(gl.getCurRound()));
  // The time is the match's frame count times the frame length, so it follows the simulation and
  // not the wall clock.
  viewbits::SetText(info, round + "\n" + ResaultTitle::FormatTime(gl.nowFrame() * GameLogic::frameTimeLen));
}
