// The in-match panel.
#include "ui/PanelGameCtrl.h"

#include <iterator>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "match/GameLogic.h"
#include "match/RolePalette.h"
#include "ui/EnergyBar.h"
#include "ui/FrontLinks.h"
#include "ui/OnButtonPressed.h"
#include "ui/PanelPause.h"
#include "ui/PopupManager.h"
#include "ui/RoleInput.h"
#include "ui/SeatKeys.h"
#include "ui/State_RoleCtrl.h"
#include "ui/UIManger.h"
#include "ui/ViewBits.h"

using namespace engine;

namespace {
constexpr double kHostSilentSeconds = 5.0;
}  // namespace

std::unique_ptr<Component> PanelGameCtrl::Clone() const { return std::make_unique<PanelGameCtrl>(); }

void PanelGameCtrl::Awake() {
  GameObject* go = gameObject();
  goBtnGroup.clear();
  for (int id = 1; id <= 6; ++id) goBtnGroup.push_back(go->FindDeep("Group_" + std::to_string(id)));
  btnStartGame = go->FindDeep("Button_Start");
  groupEnergyBar.clear();
  go->GetComponentsInChildren(groupEnergyBar);
  auto onClick = [go](const char* name, std::function<void()> f) {
    viewbits::OnClick(go->FindDeep(name), std::move(f));
  };
  pausePanel = go->FindDeep("PausePanel") ? go->FindDeep("PausePanel")->GetComponent<PanelPause>() : nullptr;
  // Leaving a running match takes a confirmation: the exit opens the pause panel on Quit.
  onClick("ButtonExit", [this] {
    if (pausePanel) OpenPause(true);
    else OnClickExitGameEvent();
  });
  onClick("ButtonPause", [this] { OpenPause(false); });
  onClick("Button_Cam", [this] { OnClickChangeCarmeraEvent(); });
}

void PanelGameCtrl::Start() {
  _subEnergy = State_RoleCtrl::Instance()->RoleEatPropEvent.Scoped(
      [this](int roleId, int energyLv) { refreshRoleEnergy(roleId, energyLv); });
}

void PanelGameCtrl::OnDestroy() { _subEnergy.Reset(); }

void PanelGameCtrl::Show(const std::vector<int>& seats) {
  if (seats.empty()) {
    if (goBtnGroup.size() > 2) viewbits::Show(goBtnGroup[2], true);
    return;
  }
  for (int id : seats)
    if (id >= 1 && id <= static_cast<int>(goBtnGroup.size())) viewbits::Show(goBtnGroup[id - 1], true);
  isHost = btnStartGame && btnStartGame->activeSelf();
}

void PanelGameCtrl::SetGoColor(const std::map<int, Color>& colors) {
  if (colors.empty()) return;
  auto imageOf = [this](int index) -> GameObject* {
    if (index < 0 || index >= static_cast<int>(goBtnGroup.size()) || !goBtnGroup[index]) return nullptr;
    return goBtnGroup[index]->Find("Image");
  };
  // The rings show the seats' own colour family (the match's role colours stay its own).
  if (colors.size() == 1) {
    const int id = colors.begin()->first;
    viewbits::SetColor(imageOf(2), rolepalette::Main(id));
    // Its badge names that role too: the group drives the device's own role in a LAN match,
    // whatever its number, and a "3" on an orange ring told player 2 the wrong vehicle.
    if (goBtnGroup.size() > 2 && goBtnGroup[2]) {
      viewbits::SetColor(goBtnGroup[2]->Find("Mark"), rolepalette::Main(id));
      viewbits::SetText(goBtnGroup[2]->Find("Mark/Number"), rolepalette::Mark(id));
      viewbits::SetColor(goBtnGroup[2]->Find("Mark/Number"), rolepalette::Ink(id));
    }
    return;
  }
  for (auto& [id, c] : colors) viewbits::SetColor(imageOf(id - 1), rolepalette::Main(id));
}

void PanelGameCtrl::refreshRoleEnergy(int roleId, int energyLv) {
  for (EnergyBar* bar : groupEnergyBar) {
    if (bar->iEnergyID != roleId) continue;
    // The bar may be gone by the time the main thread runs this: check through its object.
    GameObjectWeak weak = bar->gameObject()->Weak();
    PostMain([weak, energyLv] {
      auto go = weak.lock();
      if (!go || go->isDestroyed()) return;
      if (auto* b = go->GetComponent<EnergyBar>()) b->SetEnergyLevel(energyLv);
    });
    return;
  }
}

void PanelGameCtrl::OnClickChangeCarmeraEvent() { viewbits::PlayClick(); }

void PanelGameCtrl::OnClickExitGameEvent() {
  viewbits::PlayClick();
  if (auto* ui = UIManger::Instance()) ui->playBGM(frontlink::Clip("sound_UiBGM"));
  frontlink::ClearMatch();
  if (auto* ui = UIManger::Instance()) ui->OpenPlaneMain();
}

bool PanelGameCtrl::PauseKeyDown() {
  if (Input::GetKeyDown(KeyCode::Menu)) return true;
  bool padB = false;
  for (int pad = 0; pad < 8; ++pad) {
    if (Input::GetKeyDown(KeyCode::Joystick(pad, 6))) return true;  // Start
    padB |= Input::GetKeyDown(KeyCode::Joystick(pad, seatkeys::PadReverse));
  }
  return Input::GetKeyDown(KeyCode::Escape) && !padB;
}

void PanelGameCtrl::OpenPause(bool quitFocused) {
  if (!pausePanel) return;
  viewbits::PlayClick();
  // Held Go buttons and keys let go now: their release would come while the panel has the keys.
  for (GameObject* group : goBtnGroup)
    if (GameObject* g = group ? group->Find("Go") : nullptr)
      if (auto* b = g->GetComponent<OnButtonPressed>(); b && b->isDown) b->OnPointerUp();
  for (int seat = 1; seat < static_cast<int>(std::size(_keyHeld)); ++seat)
    if (_keyHeld[seat]) {
      roleinput::Send(seat, roleinput::Action::Stop);
      _keyHeld[seat] = false;
    }
  pausePanel->Open(quitFocused);
}

void PanelGameCtrl::OnApplicationPause() {
  // Minimised or sent to the background: a local match stops with the pause panel open.
  if (frontlink::IsModel(GameModel::Multi) || frontlink::IsModel(GameModel::Single)) OpenPause(false);
}

void PanelGameCtrl::Update() {
  bool paused = pausePanel && pausePanel->isOpen();
  if (!paused && Input::GetKeyDown(KeyCode::UpArrow)) {
    // Up sits beside the remote's Go: it asks first (Quit focused) instead of leaving at once.
    if (!pausePanel) {
      OnClickExitGameEvent();
      return;  // this panel is gone
    }
    OpenPause(true);
    paused = true;
  } else if (!paused && PauseKeyDown()) {
    OpenPause(false);
    paused = pausePanel && pausePanel->isOpen();
  }
  if (paused) {
    ReadSeatKeys(true);
    return;
  }
  if (Input::GetKeyDown(KeyCode::DownArrow) && isHost) {
    if (frontlink::RoleCount() >= 2) {
      viewbits::Show(btnStartGame, false);
      frontlink::ClientStartGame();
      isHost = false;
    } else {
      PopupManager::AddText(frontlink::GetText("popup.07"));
    }
  }
  ReadSeatKeys(false);
  RefreshBars();
  // The autopilot would drive a role on this device only and part the devices of a network
  // match, so the match ignores it there: do not offer a button that does nothing.
  const bool network = frontlink::IsModelValue(3) || frontlink::IsModelValue(4);
  for (GameObject* group : goBtnGroup)
    if (group)
      if (GameObject* autoBtn = group->Find("Auto")) viewbits::Show(autoBtn, !network);
  RefreshHostInfo();
  // A LAN match that has gone quiet: say so once per silence; the match keeps waiting.
  double quiet = SecondsSinceLastFrame();
  if (quiet >= kHostSilentSeconds) {
    if (!_hostSilentShown) {
      _hostSilentShown = true;
      std::string text = frontlink::GetText("popup.hostSilent");
      if (text == "+_+") text = "The host is not answering";
      PopupManager::AddText(text);
    }
  } else {
    _hostSilentShown = false;
  }
}

void PanelGameCtrl::ReadSeatKeys(bool paused) {
  // In a same-screen match controller n keeps seat n + 1, the seat it took on the seat panel;
  // elsewhere (a mission, a LAN match: seat 3 alone) the controllers go to the seats that have
  // controls in seat order, so the first one drives seat 3.
  const bool sameScreen = frontlink::IsModel(GameModel::Multi);
  int pad = 0;
  for (int seat = 1; seat <= 4 && seat <= static_cast<int>(goBtnGroup.size()); ++seat) {
    GameObject* group = goBtnGroup[seat - 1];
    if (!group || !group->activeSelf()) continue;
    if (sameScreen) pad = seat - 1;
    seatkeys::Keys keys = seatkeys::ForSeat(seat);
    int padGo = KeyCode::Joystick(pad, seatkeys::PadGo);
    int padRe = KeyCode::Joystick(pad, seatkeys::PadReverse);
    int padAuto = KeyCode::Joystick(pad, seatkeys::PadAuto);
    if (!_padCaptions[seat] && seatkeys::PadUsed(pad)) {
      _padCaptions[seat] = true;
      const seatkeys::Captions c = seatkeys::CaptionsFor(seat, pad);
      viewbits::SetText(group->Find("Go/KeyHint/Key"), c.go);
      viewbits::SetText(group->Find("Roate/KeyHint/Key"), c.reverse);
      viewbits::SetText(group->Find("Auto/KeyHint/Key"), c.autopilot);
    }
    ++pad;
    // Key -> action -> role: the controls of seat n drive role n (a LAN device's own controls
    // are seat 3's; the match sends its own role's input whatever the path).
    const int roleId = seat;
    const double now = Time::Now();
    bool down = Input::GetKeyDown(keys.go) || Input::GetKeyDown(padGo);
    bool held = Input::GetKey(keys.go) || Input::GetKey(padGo);
    if (paused) {
      if (!held && _keyHeld[seat]) roleinput::Send(roleId, roleinput::Action::Stop);
      _keyHeld[seat] = _keyHeld[seat] && held;
      continue;
    }
    if (down && !_keyHeld[seat]) {
      roleinput::Send(roleId, roleinput::Action::Go);
      _keyGoSentAt[seat] = now;
    } else if (held && _keyHeld[seat] && now - _keyGoSentAt[seat] > roleinput::kGoRepeatSeconds) {
      roleinput::Send(roleId, roleinput::Action::Go);
      _keyGoSentAt[seat] = now;
    }
    if (!held && !down && _keyHeld[seat]) roleinput::Send(roleId, roleinput::Action::Stop);
    _keyHeld[seat] = held || down;
    if (Input::GetKeyDown(keys.reverse) || Input::GetKeyDown(padRe)) roleinput::Send(roleId, roleinput::Action::Reverse);
    if (Input::GetKeyDown(keys.autopilot) || Input::GetKeyDown(padAuto))
      roleinput::Send(roleId, roleinput::Action::Autopilot);
  }
}

double PanelGameCtrl::SecondsSinceLastFrame() {
  GameLogic& gl = GameLogic::Instance();
  const bool lan = gl.isModel(GameModel::LanClient) || gl.isModel(GameModel::LanServer);
  if (!lan || !gl.startGame.load()) {
    _quietFrame = -1;
    return -1;
  }
  const int now = gl.nowFrame();
  const double t = engine::Time::Now();
  if (now != _quietFrame) {
    _quietFrame = now;
    _quietSince = t;
  }
  return t - _quietSince;
}

void PanelGameCtrl::RefreshHostInfo() {
  // The start button hides itself when it is pressed by touch: the host has started then, and
  // the down arrow must not send a second start.
  if (isHost && btnStartGame && !btnStartGame->activeSelf()) isHost = false;
  GameObject* info = gameObject()->FindDeep("HostInfo");
  if (!info) return;
  // The host player waits with its start button, a joined player until the host starts.
  bool waiting = isHost || frontlink::LanWaitingForStart();
  viewbits::Show(info, waiting);
  if (!waiting) return;
  int n = frontlink::RoleCount();
  if (n == _hostInfoCount) return;
  _hostInfoCount = n;
  std::string line = frontlink::GetText("lan.waiting");
  std::string players = frontlink::GetText("lan.players");
  if (line == "+_+") line = "Waiting for players...";
  if (players == "+_+") players = "Players: {0}";
  viewbits::SetText(info, line + "   " + viewbits::Format1(players, std::to_string(n)));
}

void PanelGameCtrl::RefreshBars() {
  // A bar shows while its role is in the arena (network roles arrive after the panel opens);
  // the shown ones close up from the left and their strip fits them.
  int shown = 0;
  bool changed = false;
  for (EnergyBar* bar : groupEnergyBar) {
    bool show = Scene::Find("Role/Role_" + std::to_string(bar->iEnergyID)) != nullptr;
    changed |= bar->gameObject()->activeSelf() != show;
    viewbits::Show(bar->gameObject(), show);
    shown += show;
  }
  if (!changed || groupEnergyBar.empty()) return;
  constexpr float kPad = 14, kGap = 10;
  GameObject* strip = groupEnergyBar[0]->gameObject()->parent();
  int i = 0;
  float w = 0;
  for (EnergyBar* bar : groupEnergyBar) {
    GameObject* o = bar->gameObject();
    w = ui::RT(o)->size().x;
    if (!o->activeSelf()) continue;
    ui::RT(o)->SetAnchoredPosition({kPad + i * (w + kGap), ui::RT(o)->anchoredPosition().y});
    ++i;
  }
  if (strip) {
    viewbits::Show(strip, shown > 0);
    ui::RT(strip)->SetWidth(2 * kPad + shown * w + (shown > 0 ? (shown - 1) * kGap : 0));
  }
}
