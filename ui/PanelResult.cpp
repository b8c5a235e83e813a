// The results screen: the ranking or the mission result, its rewards, and the ways on from it.
#include "ui/PanelResult.h"

#include <string>

#include "data/GameConfig.h"
#include "data/GoldPayer.h"
#include "data/LanguageData.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Tween.h"
#include "engine/ui/UI.h"
#include "match/GameLogic.h"
#include "match/ReplayPlayback.h"
#include "match/RolePalette.h"
#include "match/ResNode.h"
#include "match/Role.h"
#include "ui/HeroPortrait.h"
#include "ui/PlayerResultItem.h"
#include "ui/PlayerNames.h"
#include "ui/PopupManager.h"
#include "ui/ResaultTitle.h"
#include "ui/ResaultTitleCtrl.h"
#include "ui/RoleManage.h"
#include "ui/StarCtrl.h"
#include "ui/UIManger.h"
#include "ui/ViewBits.h"

using namespace engine;

namespace {
// Accepts null, so a layout without one of the optional objects still works, and calls SetActive
// only on a real change.
void ShowObj(GameObject* o, bool show) {
  if (o && o->activeSelf() != show) o->SetActive(show);
}
using viewbits::OnClick;
// Takes a pointer to member, so the caller names the clip and the check for a ResNode stands in
// one place; without one the clip is null.
AudioClipPtr ResClip(AudioClipPtr ResNode::*clip) {
  auto* r = ResNode::Instance();
  return r ? r->*clip : nullptr;
}
std::string Text(const std::string& key) { return LanguageData::Instance().GetText(key, ""); }
}  // namespace

// Only rowStep is carried over. The references to child objects belong to one instance, and Awake
// looks them up again through Resolve.
std::unique_ptr<Component> PanelResult::Clone() const {
  auto c = std::make_unique<PanelResult>();
  c->rowStep = rowStep;
  return c;
}

void PanelResult::Resolve() {
  GameObject* self = gameObject();
  // Fills only fields that are still null, so a reference set beforehand is kept and a second call
  // changes nothing already found.
  auto find = [&](GameObject*& field, const char* name) {
    if (!field) field = self->FindDeep(name);
  };
  find(goContent, "Content");
  find(goItemTemplate, "ItemTemplate");
  find(textSingle, "TextSingle");
  find(goNewRecord, "NewRecord");
  find(goTextBg, "TextBg");
  find(goBtnHome, "BtnHome");
  find(goBtnRestart, "BtnRestart");
  find(goBtnNext, "BtnNext");
  find(goBtnShare, "BtnShare");
  find(goBtnReplay, "BtnReplay");
  find(goBtnAD, "BtnAD");
  find(giftNum, "GiftNum");
  find(goStars, "Stars");
  find(textTitle, "Title");
}

void PanelResult::Awake() {
  Resolve();
  // The template was built once, in the language of that moment.
  viewbits::ApplyLanguageTags(gameObject());
  if (auto* m = UIManger::Instance()) m->StopMusic();
  // Share starts hidden and Start does not show it, so LayoutButtons leaves it out of the row.
  ShowObj(goBtnShare, false);
  OnClick(goBtnHome, [this] { OnClickHomeEvent(); });
  OnClick(goBtnRestart, [this] { OnClickRestartEvent(); });
  OnClick(goBtnNext, [this] { OnClickNextLevelEvent(); });
  OnClick(goBtnShare, [this] { OnClickShareEvent(); });
  OnClick(goBtnReplay, [this] { OnClickReplayEvent(); });
  OnClick(goBtnAD, [this] { OnClickAD(); });
}

GameObject* PanelResult::AddRow(int rank, int roleId, int lifeTimeMs, const std::map<int, Color>& colors) {
  if (!goItemTemplate || !goContent) return nullptr;
  GameObjectPtr row = Resources::Instantiate(goItemTemplate, goContent);
  if (!row) return nullptr;
  row->SetName("Row" + std::to_string(rank));
  row->SetActive(true);
  row->transform.localScale = Vec3::One();
  // _rows counts the rows placed so far: with a rowStep of 60 the first three sit at 0, -60 and
  // -120. It is raised after the position is set, so the first row starts at the top.
  row->transform.localPosition = Vec3(0, -rowStep * _rows, 0);
  ++_rows;
  // The head wears the seat's colour family (a role the match gave no colour stays black).
  auto it = colors.find(roleId);
  // The map only decides whether the role has a colour; the shade itself comes from the role
  // palette. The mark and the ink of the number below follow the same test.
  Color c = it == colors.end() ? Color::Black() : rolepalette::Main(roleId);
  auto* item = row->GetComponent<PlayerResultItem>();
  if (!item) item = row->AddComponent<PlayerResultItem>();
  item->SetData(rank, lifeTimeMs, c);
  auto& gl = GameLogic::Instance();
  const bool network = gl.isModel(GameModel::LanServer) || gl.isModel(GameModel::LanClient);
  const int model = gl.RoleModel(roleId);
  // A hero name needs a model above 0. A text that comes back as LanguageData::Missing is turned
  // into an empty name, so the marker is not shown to the player.
  std::string hero = model > 0 ? Text("hero." + std::to_string(model)) : "";
  if (hero == LanguageData::Missing) hero.clear();
  std::string wins;
  // Wins are shown in same-screen matches only, and not at zero. Show has already counted the
  // current match when it gets here.
  if (gl.isModel(GameModel::Multi)) {
    const int n = SameScreenWins(roleId);
    if (n > 0) wins = ResaultTitle::FormatText(ResaultTitle::TextOr("result.wins", "Wins: {0}"), {n});
  }
  item->SetPlayer(playernames::Of(roleId), hero, it == colors.end() ? "" : rolepalette::Mark(roleId),
                  network && roleId == gl.getPlayerId(), wins);
  item->SetPortrait(model > 0 ? heroportrait::Of(roleId, model) : nullptr);
  if (it != colors.end())
    if (GameObject* n = row->FindDeep("Number")) viewbits::SetColor(n, rolepalette::Ink(roleId));
  return row.get();
}

namespace {
// Same-screen wins by seat since the game started: the rematches of one sitting.
std::map<int, int>& RunWins() {
  // A function static, not a member: each results screen is destroyed on closing, and the tally
  // has to last over the rematches until ResetRunWins.
  static std::map<int, int> wins;
  return wins;
}
}  // namespace

int PanelResult::SameScreenWins(int roleId) {
  auto it = RunWins().find(roleId);
  return it == RunWins().end() ? 0 : it->second;
}

void PanelResult::ResetRunWins() { RunWins().clear(); }

void PanelResult::Show(const std::vector<Role*>& scoreList, const std::map<int, Color>& colors) {
  // The last entry of scoreList is the winner. The win is counted before the rows are built, so
  // the winner's own row already includes it.
  if (GameLogic::Instance().isModel(GameModel::Multi) && !scoreList.empty() && scoreList.back())
    ++RunWins()[scoreList.back()->_id];
  int rank = 0;
  // Walks from the back, best first: a list of A, B, C gives C rank 1, B rank 2 and A rank 3. Null
  // entries are skipped without using up a rank.
  for (auto it = scoreList.rbegin(); it != scoreList.rend(); ++it) {
    Role* r = *it;
    if (!r) continue;
    AddRow(++rank, r->_id, r->lifeTime, colors);
  }
  ShowObj(goStars, false);
}

void PanelResult::SingleShow(bool isWin, int dtTime, int levelId, int round, const MissionOutcome& o) {
  (void)dtTime;
  (void)round;
  // The level counts from 0 and the texts show it from 1. Restart and Next take their level from
  // this field later.
  _NowLevelId = levelId;
  viewbits::SetLabel(textTitle, ResaultTitle::FormatText(Text("misson.00"), {levelId + 1}));
  if (goStars) {
    ShowObj(goStars, true);
    if (auto* sc = goStars->GetComponent<StarCtrl>()) sc->setStarNum(o.stars);
  }
  ShowPlayer();
  if (!isWin) {
    viewbits::SetLabel(textSingle, ResaultTitle::FormatText(Text("result.01"), {levelId + 1}));
    // _ResultState is 0 for a lost mission, 1 for a won one and -1 when no mission result was
    // given. Start picks the sound, the title and the buttons by it, so this method has to run
    // before Start.
    _ResultState = 0;
    return;
  }
  // Kept for the double-gold offer, which pays this amount once more.
  _Gold = o.gold;
  ShowObj(giftNum, true);
  viewbits::SetLabel(giftNum, std::to_string(o.gold));
  // Times are in milliseconds and split for the text: 61250 gives 61 and 250. A time of 0 or less
  // means there is none to show, and the plain win text is used.
  const int t = o.threeRoundMs, best = o.bestMs;
  if (t <= 0) {
    viewbits::SetLabel(textSingle, ResaultTitle::FormatText(Text("result.02"), {levelId + 1}));
  } else {
    viewbits::SetLabel(textSingle,
             ResaultTitle::FormatText(Text("result.03"), {levelId + 1, t / 1000, t % 1000, best / 1000, best % 1000}));
    // A best time equal to this run's time is taken as a new record.
    if (best == t) ShowObj(goNewRecord, true);
  }
  _ResultState = 1;
}

void PanelResult::ShowPlayer() {
  // A mission has no ranking: the player's own vehicle stands beside the title instead.
  GameObject* badge = gameObject()->FindDeep("Player");
  if (!badge) return;
  auto& gl = GameLogic::Instance();
  const int id = gl.getPlayerId();
  const int model = gl.RoleModel(id);
  // Without a model there is no vehicle to show, and the badge is left as laid out.
  if (model <= 0) return;
  std::string hero = Text("hero." + std::to_string(model));
  if (hero == LanguageData::Missing) hero.clear();
  viewbits::SetLabel(badge->FindDeep("TextName"), playernames::Of(id));
  viewbits::SetLabel(badge->FindDeep("TextHero"), hero);
  if (GameObject* ring = badge->Find("HeadRing")) viewbits::SetColor(ring, rolepalette::Main(id));
  ui::SpritePtr picture = heroportrait::Of(id, model);
  if (GameObject* p = badge->Find("Portrait")) {
    if (auto* img = p->GetComponent<ui::Image>()) img->sprite = picture;
    // The portrait object is hidden when there is no picture, so no empty image is drawn.
    ShowObj(p, picture != nullptr);
  }
  ShowObj(badge, true);
}

void PanelResult::Start() {
  GameObject* self = gameObject();
  // The screen opens from half size, with a short pop to full size.
  self->transform.localScale = Vec3(0.5f, 0.5f, 0.5f);
  Tween::ScaleTo(self, 1.0f, 0.28f)->SetEase(Ease::OutBack);

  if (auto* m = UIManger::Instance()) {
    AudioClipPtr clip = _ResultState == 1   ? ResClip(&ResNode::sound_Winner)
                        : _ResultState == 0 ? ResClip(&ResNode::sound_Loser)
                                            : ResClip(&ResNode::sound_GameOver);
    m->playUIAudio(clip);
  }
  ShowObj(goTextBg, _ResultState != -1);
  ShowObj(goBtnAD, _ResultState == 1);
  // _NowLevelId counts from 0, so the last mission is MaxMissionCount - 1: with 10 missions, level
  // 8 offers Next (9 < 10) and level 9 does not.
  ShowObj(goBtnNext, _ResultState == 1 && _NowLevelId + 1 < GameConfig::Instance().MaxMissionCount);
  // Remembered here because the replay button clears the match session while this screen waits;
  // Restart then still knows which kind of match to start.
  _CurGameModel = GameLogic::Instance().curModel();
  if (_CurGameModel == GameModel::Single || _CurGameModel == GameModel::Multi) ShowObj(goBtnRestart, true);
  ShowObj(goBtnHome, true);
  // Offered only when there is a last recording to play.
  ShowObj(goBtnReplay, ReplayPlayback::Last() != nullptr);
  if (_ResultState == -1 && textTitle) viewbits::SetLabel(textTitle, ResaultTitle::TextOr("result.title", "Results"));
  // Must come after all the buttons have been shown or hidden: the row and the first focus are
  // both worked out from what is active now.
  LayoutButtons();

  FocusFirst();
}

void PanelResult::FocusFirst() {
  // Remote and keyboard: the arrows walk the buttons, confirm presses the focused one.
  auto& sys = ui::UISystem::Instance();
  // Limits the arrows to this screen's buttons; OnDisable gives the scope back.
  sys.SetNavigationScope(gameObject());
  GameObject* focus = nullptr;
  // The first active one wins, in order of preference: the next mission, then a restart, then
  // home.
  for (GameObject* b : {goBtnNext, goBtnRestart, goBtnHome})
    if (!focus && b && b->activeSelf()) focus = b;
  if (focus) sys.SetSelected(focus);
}

void PanelResult::OnDisable() {
  auto& sys = ui::UISystem::Instance();
  // Another screen may have taken the scope meanwhile, so it is cleared only while it is still
  // this panel's.
  if (sys.navigationScope() == gameObject()) sys.SetNavigationScope(nullptr);
}

void PanelResult::OnDestroy() { OnDisable(); }

void PanelResult::KeepRemoteSelection() {
  // A remote reaches the buttons only through the selection: when the selected one hides (the
  // double-gold offer taken), the next one along takes it.
  auto& sys = ui::UISystem::Instance();
  GameObject* sel = sys.selected();
  // activeInHierarchy also catches a selected button whose parent was hidden; a selection that is
  // still visible is left alone.
  if (sel && sel->activeInHierarchy()) return;
  for (GameObject* b : {goBtnNext, goBtnRestart, goBtnHome, goBtnReplay, goBtnAD})
    if (b && b->activeInHierarchy()) {
      sys.SetSelected(b);
      return;
    }
}

void PanelResult::LayoutButtons() {
  // The shown buttons sit in one centred row, in layout order.
  std::vector<GameObject*> shown;
  for (GameObject* b : {goBtnHome, goBtnRestart, goBtnReplay, goBtnNext, goBtnAD, goBtnShare})
    if (b && b->activeSelf()) shown.push_back(b);
  float total = 0;
  const float gap = 18;
  for (auto* b : shown) total += ui::RT(b)->size().x;
  // size() is unsigned, so size() - 1 on an empty row would wrap round to a huge number; the test
  // gives no gaps instead.
  total += gap * (shown.size() > 1 ? shown.size() - 1 : 0);
  // Centred on 0: three buttons 100 wide make 300 + 2 * 18 = 336, so x starts at -168 and the
  // centres land at -118, 0 and 118.
  float x = -total / 2;
  for (auto* b : shown) {
    float w = ui::RT(b)->size().x;
    b->transform.localPosition.x = x + w / 2;
    x += w + gap;
  }
}

void PanelResult::Update() {
  // Both close the screen: nothing of it may be touched after them.
  if (!_closed && Input::GetKeyDown('r') && goBtnReplay && goBtnReplay->activeSelf()) return OnClickReplayEvent();
  if (Input::GetKeyDown(KeyCode::UpArrow)) OnClickHomeEvent();
}

void PanelResult::close() {
  if (_closed) return;
  // Set before the destruction, so a handler that fires again on the way finds the screen closed.
  _closed = true;
  // This destroys the panel itself, so no member may be read afterwards, here or in the callers.
  // The line below uses only the GameLogic singleton, and the handlers copy what they need into
  // locals before calling close.
  DestroyImmediate(gameObject());
  GameLogic::Instance().Clear();
}

void PanelResult::OnClickReplayEvent() {
  const Replay* last = ReplayPlayback::Last();
  if (_closed || !last) return;
  viewbits::PlayClick();
  // Copied before the session is cleared and the playback opens, so the replay passed on does not
  // depend on what Last() points to by then.
  const Replay replay = *last;
  auto* m = UIManger::Instance();
  if (!m) return close();
  // The screen waits behind the replay (Esc comes back to it, the rematch still one press away);
  // the match session is cleared as when it closes.
  GameLogic::Instance().Clear();
  // On success _closed stays false, so the buttons work again when the replay is left. On failure
  // the session is already cleared, so the screen closes and the menu opens.
  if (!m->OpenReplayFromResults(replay)) {
    close();
    m->OpenPlaneMain();
  }
}

void PanelResult::OnClickHomeEvent() {
  if (_closed) return;
  viewbits::PlayClick();
  auto* m = UIManger::Instance();
  if (m) m->playBGM(ResClip(&ResNode::sound_UiBGM));
  close();
  if (m) m->OpenPlaneMain();
}

void PanelResult::OnClickRestartEvent() {
  if (_closed) return;
  viewbits::PlayClick();
  // Read before close(), which destroys this panel together with these fields.
  GameModel model = _CurGameModel;
  int level = _NowLevelId;
  auto* m = UIManger::Instance();
  close();
  if (!m) return;
  if (model == GameModel::Single) {
    // The title of the finished mission is cleared before the level starts again at round 1.
    if (auto* t = ResaultTitleCtrl::Instance()) t->ClearTitle();
    m->StartSingleGame(level, 1);
  } else if (model == GameModel::Multi) {
    // One press to the next match: the same people in the same seats, counting down at once.
    RoleManage::RequestRematch();
    m->StartMultiGame();
  } else {
    m->playBGM(ResClip(&ResNode::sound_UiBGM));
    m->OpenPlaneMain();
  }
}

void PanelResult::OnClickNextLevelEvent() {
  if (_closed) return;
  viewbits::PlayClick();
  int next = _NowLevelId + 1;
  // Checks the limit again although Start hides the button on the last mission, so no level past
  // the end can be started.
  if (next >= GameConfig::Instance().MaxMissionCount) return;
  auto* m = UIManger::Instance();
  close();
  if (auto* t = ResaultTitleCtrl::Instance()) t->ClearTitle();
  if (m) m->StartSingleGame(next, 1);
}

void PanelResult::OnClickAD() {
  // Hidden before the offer is shown, so it cannot be pressed twice while the answer is pending.
  // The row closes up, and the remote's selection moves on if it was on this button.
  ShowObj(goBtnAD, false);
  LayoutButtons();
  KeepRemoteSelection();
  // The callback holds a weak handle, so it does not keep the object alive. It has to be tested
  // before this is used, since the raw pointer says nothing about whether the panel still exists.
  GameObjectWeak self = gameObject()->Weak();
  GameConfig::Instance().ShowRewardedAd2x([this, self](ShowResult r) {
    // The answer may come after the screen has gone.
    if (self.expired() || self.lock()->isDestroyed()) return;
    HandleShowResult2x(r);
  });
}

void PanelResult::HandleShowResult2x(ShowResult result) {
  if (result == ShowResult::Finished) {
    // The mission's gold was paid apart from this, so the same amount is added once and the label
    // shows the sum: 40 won becomes 80.
    GoldPayer::PayMissionAgain(_Gold);
    PopupManager::AddText(ResaultTitle::TextOr("popup.gold2x", "Gold x2"));
    viewbits::SetLabel(giftNum, std::to_string(_Gold * 2));
    ShowObj(goBtnAD, false);
  } else {
    // An offer that was not finished pays nothing and comes back, so the player can try again.
    ShowObj(goBtnAD, true);
  }
  // The offer may have appeared or gone in either case, so the row is centred anew before the
  // selection is checked.
  LayoutButtons();
  KeepRemoteSelection();
}
