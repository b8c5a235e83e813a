// The replay screen (see PanelReplay.h).
#include "ui/PanelReplay.h"

#include <algorithm>
#include <cstdio>

#include "data/LanguageData.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/ui/UI.h"
#include "match/GameLogic.h"
#include "match/ReplayPlayback.h"
#include "ui/UIManger.h"
#include "ui/ViewBits.h"

using namespace engine;

namespace {
using viewbits::OnClick;
// Playback runs at 50 steps a second, so whole seconds are steps / 50 and a tenth is five steps:
// 137 steps give 137 / 50 = 2 and 37 / 5 = 7, shown as "2.7". The tenth is cut off, not rounded.
std::string Seconds(int steps) {
  char b[32];
  std::snprintf(b, sizeof b, "%d.%d", steps / 50, (steps % 50) / 5);
  return b;
}
// The limits lie between the speeds, so the double is not compared for equality: 0.5 is under
// 0.75, 1.0 is under 1.5, and anything from 1.5 up reads "2x".
std::string SpeedText(double s) { return s < 0.75 ? "0.5x" : s < 1.5 ? "1x" : "2x"; }
// The row of controls in its order on screen.
constexpr const char* kControls[] = {"BtnBack", "BtnPlay", "BtnForward", "BtnSpeed", "BtnCamera", "BtnLeave"};
// The order of kControls is a contract: PressFocused switches on the index and Update takes the
// last entry for BtnLeave, so adding or moving a control means changing both.
constexpr int kControlCount = static_cast<int>(sizeof kControls / sizeof kControls[0]);
}  // namespace

// A clone starts from the defaults. videoMode, onEnded and onLeave are not carried over and have
// to be set on the clone itself, videoMode before Start reads it.
std::unique_ptr<Component> PanelReplay::Clone() const { return std::make_unique<PanelReplay>(); }

void PanelReplay::Awake() {
  GameObject* self = gameObject();
  _time = self->FindDeep("Time");
  _state = self->FindDeep("State");
  _speed = self->FindDeep("SpeedText");
  _fill = self->FindDeep("Fill");
  _controls = self->FindDeep("Controls");
  _title = self->FindDeep("Title");
  viewbits::ApplyLanguageTags(self);
  OnClick(self->FindDeep("BtnBack"), [this] { Back(); });
  OnClick(self->FindDeep("BtnPlay"), [this] { TogglePlay(); });
  OnClick(self->FindDeep("BtnForward"), [this] { Forward(); });
  OnClick(self->FindDeep("BtnSpeed"), [this] { Faster(); });
  OnClick(self->FindDeep("BtnCamera"), [this] { SwitchCamera(); });
  OnClick(self->FindDeep("BtnLeave"), [this] { Leave(); });
}

void PanelReplay::Start() {
  if (_controls) _controls->SetActive(!videoMode);
  if (_title) {
    const Replay& r = ReplayPlayback::Instance().replay();
    // The level is stored from 0 and shown from 1, the round is shown as stored: mode 1 with level
    // 2 and round 3 reads "Mission 3 · Round 3".
    std::string mode = r.mode == 1   ? viewbits::TextOr("replay.mission", "Mission") + " " + std::to_string(r.level + 1) + " · " +
                                         viewbits::TextOr("replay.round", "Round") + " " + std::to_string(r.round)
                       : r.mode == 2 ? viewbits::TextOr("menu.multi", "Same Screen")
                                     : viewbits::TextOr("replay.lan", "LAN match");
    viewbits::SetLabel(_title, viewbits::TextOr("replay.title", "Replay") + " · " + mode);
  }
  Refresh();
}

// Empty while the arrows seek, although _focus still remembers the last place in the row.
std::string PanelReplay::focusedControl() const { return _inRow ? kControls[_focus] : ""; }

void PanelReplay::ShowFocus() {
  for (int i = 0; i < kControlCount; ++i)
    if (GameObject* b = gameObject()->FindDeep(kControls[i])) viewbits::Show(b->Find("Focus"), _inRow && i == _focus);
}

// Index 5, BtnLeave, has no case because Update handles it before calling this; the default stands
// for index 1, play/pause.
void PanelReplay::PressFocused() {
  switch (_focus) {
    case 0: return Back();
    case 2: return Forward();
    case 3: return Faster();
    case 4: return SwitchCamera();
    default: return TogglePlay();
  }
}

void PanelReplay::TogglePlay() { ReplayPlayback::Instance().TogglePause(); }
void PanelReplay::Back() { ReplayPlayback::Instance().SeekSeconds(-5); }
void PanelReplay::Forward() { ReplayPlayback::Instance().SeekSeconds(5); }
void PanelReplay::Faster() { ReplayPlayback::Instance().CycleSpeed(true); }
void PanelReplay::Slower() { ReplayPlayback::Instance().CycleSpeed(false); }
void PanelReplay::SwitchCamera() { GameLogic::Instance().ChangeCamera(); }

void PanelReplay::Leave() {
  // Leaves once only; the flag also stops Update from driving a playback that has been closed.
  if (_left) return;
  _left = true;
  viewbits::PlayClick();
  ReplayPlayback::Instance().Close();
  // Copied to a local first: the callback may take this panel down, and the member function object
  // with it, while it is still running.
  auto leave = onLeave;
  auto* m = UIManger::Instance();
  if (leave)
    leave();
  else if (m)
    m->OpenPlaneMain();
}

std::string PanelReplay::TimeText() const {
  auto& p = ReplayPlayback::Instance();
  return LanguageData::FormatArgs(viewbits::TextOr("replay.time", "{0} / {1} s"), Seconds(p.Target()), Seconds(p.LastStep()));
}

std::string PanelReplay::StateText() const {
  auto& p = ReplayPlayback::Instance();
  if (p.ended()) return viewbits::TextOr("replay.end", "End");
  return p.paused() ? viewbits::TextOr("replay.paused", "Paused") : viewbits::TextOr("replay.playing", "Playing");
}

void PanelReplay::Refresh() {
  auto& p = ReplayPlayback::Instance();
  if (_time) viewbits::SetLabel(_time, TimeText());
  if (_state) viewbits::SetLabel(_state, StateText());
  if (_speed) viewbits::SetLabel(_speed, SpeedText(p.speed()));
  // The bar uses the same Target and LastStep as the time text, so the two agree. A recording
  // without steps shows an empty bar instead of dividing by zero.
  if (_fill)
    if (auto* img = _fill->GetComponent<ui::Image>())
      img->fillAmount = p.LastStep() > 0 ? static_cast<float>(p.Target()) / static_cast<float>(p.LastStep()) : 0.f;
  // An ended replay gets the same label as a paused one.
  if (GameObject* play = gameObject()->FindDeep("BtnPlay"))
    if (GameObject* t = play->Find("Text")) viewbits::SetLabel(t, p.paused() || p.ended() ? "\xE2\x96\xB6" : "\xE2\x9D\x9A\xE2\x9D\x9A");
}

void PanelReplay::Update() {
  if (_left) return;
  auto& p = ReplayPlayback::Instance();
  if (!videoMode) {
    if (Input::GetKeyDown(KeyCode::Escape)) return Leave();
    if (Input::GetKeyDown(KeyCode::Space)) TogglePlay();
    if (Input::GetKeyDown('c')) SwitchCamera();
    if (!_inRow) {
      // The arrows are the remote's seek and speed keys; down takes the focus to the controls,
      // where a remote without a C key reaches the camera.
      if (Input::GetKeyDown(KeyCode::Confirm)) TogglePlay();
      if (Input::GetKeyDown(KeyCode::LeftArrow)) Back();
      if (Input::GetKeyDown(KeyCode::RightArrow)) Forward();
      if (Input::GetKeyDown(KeyCode::UpArrow)) Faster();
      if (Input::GetKeyDown(KeyCode::DownArrow)) {
        _inRow = true;
        viewbits::PlayClick();
        ShowFocus();
      }
    } else {
      // Both ends of the row stop the focus, so comparing with the old index keeps the click
      // silent when it could not move.
      const int was = _focus;
      if (Input::GetKeyDown(KeyCode::LeftArrow)) _focus = std::max(0, _focus - 1);
      if (Input::GetKeyDown(KeyCode::RightArrow)) _focus = std::min(kControlCount - 1, _focus + 1);
      if (_focus != was) viewbits::PlayClick();
      if (Input::GetKeyDown(KeyCode::UpArrow)) {
        // _focus is kept, so the next press of down comes back to the same control.
        _inRow = false;
        viewbits::PlayClick();
      }
      ShowFocus();
      // Leaving replaces this screen: nothing of it may be touched after.
      if (Input::GetKeyDown(KeyCode::Confirm)) {
        if (_focus == kControlCount - 1) return Leave();
        PressFocused();
      }
    }
  }
  // Advanced after the keys and before Refresh, so a seek or a pause shows on the bar in the same
  // frame. In video mode this still runs; only the keys are skipped.
  p.Update(Time::deltaTime());
  Refresh();
  // Told once per panel: seeking back and reaching the end again does not call onEnded a second
  // time.
  if (p.ended() && !_endedTold) {
    _endedTold = true;
    if (onEnded) onEnded();
  }
}
