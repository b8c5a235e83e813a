// The pause panel.
#include "ui/PanelPause.h"

#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "match/GameLogic.h"
#include "ui/FrontLinks.h"
#include "ui/PanelGameCtrl.h"
#include "ui/ResaultTitleCtrl.h"
#include "ui/RoleManage.h"
#include "ui/UIManger.h"
#include "ui/ViewBits.h"

using namespace engine;

namespace {
// Runs the in-match pause menu and its "leave?" question. Open shows the panel, holds UI
// navigation inside it and pauses the match if it is a local one; Resume undoes this, while
// Restart and Leave clear the match or hand over to the in-match panel. _open guards these steps
// and keeps g_open, which AnyOpen reports, in balance. _asking tells Update whether Back answers
// the question or closes the menu.
int g_open = 0;  // open pause panels (at most one; a count survives a panel destroyed while open)

// Looks for the button at any depth under root; a missing object or one without a Button is passed
// over, so a layout may leave buttons out.
void OnClick(GameObject* root, const char* path, std::function<void()> f) {
  GameObject* o = root->FindDeep(path);
  if (auto* b = o ? o->GetComponent<ui::Button>() : nullptr) b->onClick.AddListener(std::move(f));
}
}  // namespace

bool PanelPause::AnyOpen() { return g_open > 0; }

// True for the two modes whose match this device may stop or restart; in other modes the panel
// lies over a running match.
bool PanelPause::Local() const { return frontlink::IsModel(GameModel::Multi) || frontlink::IsModel(GameModel::Single); }

void PanelPause::Awake() {
  GameObject* go = gameObject();
  OnClick(go, "BtnResume", [this] { Resume(); });
  OnClick(go, "BtnRestart", [this] { Restart(); });
  OnClick(go, "BtnQuit", [this] { AskLeave(); });
  OnClick(go, "BtnLeave", [this] { Leave(); });
  OnClick(go, "BtnStay", [this] { Resume(); });
  GameObject* resume = go->FindDeep("BtnResume");
  GameObject* plain = go->FindDeep("BtnRestart");
  auto* fi = resume ? resume->GetComponent<ui::Image>() : nullptr;
  auto* pi = plain ? plain->GetComponent<ui::Image>() : nullptr;
  auto* ft = resume ? resume->FindDeep("Label") : nullptr;
  auto* pt = plain ? plain->FindDeep("Label") : nullptr;
  auto* ftt = ft ? ft->GetComponent<ui::Text>() : nullptr;
  auto* ptt = pt ? pt->GetComponent<ui::Text>() : nullptr;
  // The looks are taken from the layout: Resume's colours become the focused look, Restart's the
  // plain one. All four parts must be there, otherwise _looks stays false and LateUpdate leaves
  // the buttons as they are.
  if (fi && pi && ftt && ptt) {
    _fill = fi->color;
    _plain = pi->color;
    _fillInk = ftt->color;
    _plainInk = ptt->color;
    _looks = true;
  }
}

void PanelPause::LateUpdate() {
  if (!_open || !_looks) return;
  GameObject* sel = ui::UISystem::Instance().selected();
  GameObject* menu = gameObject()->FindDeep("Menu");
  GameObject* resume = gameObject()->FindDeep("BtnResume");
  // Nothing of the menu focused (a pointer took it elsewhere): Resume keeps the fill, the default.
  bool any = false;
  // First finds out whether one of the three has the focus, since that decides how each of them is
  // painted below.
  for (const char* name : {"BtnResume", "BtnRestart", "BtnQuit"})
    if (GameObject* b = menu ? menu->Find(name) : nullptr) any = any || (b == sel && b->activeInHierarchy());
  for (const char* name : {"BtnResume", "BtnRestart", "BtnQuit"}) {
    GameObject* b = menu ? menu->Find(name) : nullptr;
    if (!b) continue;
    const bool chosen = any ? b == sel : b == resume;
    if (auto* img = b->GetComponent<ui::Image>()) img->color = chosen ? _fill : _plain;
    if (GameObject* label = b->Find("Label"))
      if (auto* t = label->GetComponent<ui::Text>()) t->color = chosen ? _fillInk : _plainInk;
  }
}

void PanelPause::OnDestroy() {
  if (_open) {
    // Resume has not run if the panel is still open here, so its share of the count is given back;
    // otherwise AnyOpen would stay true for good.
    --g_open;
    auto& sys = ui::UISystem::Instance();
    // Cleared only if it is still this panel's, so a scope another panel has set is kept.
    if (sys.navigationScope() == gameObject()) sys.SetNavigationScope(nullptr);
  }
  _open = false;
}

void PanelPause::Select(const char* path) {
  GameObject* o = gameObject()->FindDeep(path);
  // A hidden button is not selected; the selection is cleared instead.
  ui::UISystem::Instance().SetSelected(o && o->activeInHierarchy() ? o : nullptr);
}

void PanelPause::Open(bool quitFocused) {
  // A second call while open skips this block, so the panel is counted and the match paused once.
  // CancelLeave relies on that to get back to the menu.
  if (!_open) {
    _open = true;
    ++g_open;
    // Lets Update ignore the key press that opened the panel, which would close it in the same
    // frame.
    _openedFrame = Time::frameCount();
    gameObject()->SetActive(true);
    ui::UISystem::Instance().SetNavigationScope(gameObject());
    bool local = Local();
    // Over a LAN match the others play on: say so, and offer no restart.
    viewbits::Show(gameObject()->FindDeep("Note"), !local);
    viewbits::Show(gameObject()->FindDeep("BtnRestart"), local);
    // Without Restart, Quit closes up under Resume.
    GameObject* restart = gameObject()->FindDeep("BtnRestart");
    GameObject* quit = gameObject()->FindDeep("BtnQuit");
    if (restart && quit) {
      // A y of 0 means the slot has not been saved yet. It is saved before Quit is first moved;
      // later on Quit may stand in Restart's place, and that position must not be taken for its
      // own.
      if (_quitSlot.y == 0) _quitSlot = ui::RT(quit)->anchoredPosition();
      ui::RT(quit)->SetAnchoredPosition(local ? _quitSlot : ui::RT(restart)->anchoredPosition());
    }
    if (local) frontlink::SetMatchPaused(true);
    Log::Info(local ? "PanelPause: open, match paused" : "PanelPause: open, network match goes on");
  }
  _asking = false;
  viewbits::Show(gameObject()->FindDeep("Menu"), true);
  viewbits::Show(gameObject()->FindDeep("Ask"), false);
  Select(quitFocused ? "BtnQuit" : "BtnResume");
}

// The buttons for resuming and for staying both come here, so staying closes the panel, while Back
// on the question returns to the menu.
void PanelPause::Resume() {
  if (!_open) return;
  viewbits::PlayClick();
  _open = false;
  --g_open;
  _asking = false;
  gameObject()->SetActive(false);
  // The remote's arrows steer again.
  ui::UISystem::Instance().SetSelected(nullptr);
  ui::UISystem::Instance().SetNavigationScope(nullptr);
  frontlink::SetMatchPaused(false);
  Log::Info("PanelPause: resume");
}

void PanelPause::Restart() {
  if (!_open || !Local()) return;
  viewbits::PlayClick();
  auto* m = UIManger::Instance();
  // Mode and level are read before ClearMatch, as they describe the match about to be cleared.
  bool mission = frontlink::IsModel(GameModel::Single);
  int level = frontlink::LevelId();
  Log::Info("PanelPause: restart");
  frontlink::ClearMatch();  // ends the pause too
  if (!m) return;
  if (mission) {
    // A restarted mission starts again at its first round, with a fresh round strip.
    if (auto* t = ResaultTitleCtrl::Instance()) t->ClearTitle();
    m->StartSingleGame(level, 1);
  } else {
    // Asked for before the new game starts, so that the request is already there when it does.
    RoleManage::RequestRematch();
    m->StartMultiGame();
  }
}

void PanelPause::AskLeave() {
  if (!_open) return;
  viewbits::PlayClick();
  _asking = true;
  viewbits::Show(gameObject()->FindDeep("Menu"), false);
  viewbits::Show(gameObject()->FindDeep("Ask"), true);
  // The safe answer first: a mashed Go key must not take anyone out of the match.
  Select("BtnStay");
}

void PanelPause::CancelLeave() {
  if (!_asking) return;
  viewbits::PlayClick();
  // The panel is still open, so this just swaps the question for the menu, with the focus on Quit
  // where the user came from.
  Open(true);
}

void PanelPause::Leave() {
  if (!_open) return;
  Log::Info("PanelPause: leave the match");
  // The in-match panel's own exit: the menu music, the match cleared, the menu.
  for (GameObject* p = gameObject()->parent(); p; p = p->parent())
    if (auto* ctrl = p->GetComponent<PanelGameCtrl>()) {
      ctrl->OnClickExitGameEvent();
      return;
    }
}

void PanelPause::Update() {
  if (!_open || Time::frameCount() == _openedFrame) return;
  bool back = Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::Menu);
  // Button 6 of pads 0 to 7 counts as Back too; the loop ends at the first one pressed.
  for (int pad = 0; pad < 8 && !back; ++pad) back = Input::GetKeyDown(KeyCode::Joystick(pad, 6));
  if (!back) return;
  if (_asking)
    CancelLeave();
  else
    Resume();
}
