// The seat panel and its countdown.
#include "ui/RoleManage.h"

#include <algorithm>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "match/RolePalette.h"
#include "ui/FrontLinks.h"
#include "ui/PopupManager.h"
#include "ui/RoleControlNode.h"
#include "ui/SeatKeys.h"
#include "ui/State_RoleCtrl.h"
#include "ui/UIManger.h"
#include "ui/ViewBits.h"

using namespace engine;

namespace {
constexpr int kPulses = 4;          // ready text, then 3, 2, 1
constexpr double kPulseSeconds = 1.0;
constexpr float kPulseScale = 1.5f;
bool g_rematch = false;
}  // namespace

std::vector<RoleManage::SeatMemo>& RoleManage::RememberedSeats() {
  static std::vector<SeatMemo> seats;
  return seats;
}

void RoleManage::RequestRematch() { g_rematch = true; }

void RoleManage::ForgetSeatsForTests() {
  RememberedSeats().clear();
  g_rematch = false;
}

int RoleManage::TakenSeats() const {
  int n = 0;
  for (GameObject* seat : AddBtnGroup)
    if (auto* node = seat ? seat->GetComponent<RoleControlNode>() : nullptr) n += node->_isExisit;
  return n;
}

void RoleManage::RememberSeats() {
  if (!bIsMulti) return;
  auto& memo = RememberedSeats();
  memo.clear();
  for (GameObject* seat : AddBtnGroup)
    if (auto* node = seat ? seat->GetComponent<RoleControlNode>() : nullptr)
      if (node->_isExisit) memo.push_back({node->RoleIndex, node->_autoState == 1 ? 1 : 0});
}

void RoleManage::RetakeRememberedSeats() {
  for (const SeatMemo& m : RememberedSeats())
    for (GameObject* seat : AddBtnGroup) {
      auto* node = seat ? seat->GetComponent<RoleControlNode>() : nullptr;
      if (!node || node->RoleIndex != m.seat || node->_isExisit) continue;
      node->AddRoleEvent();
      if (m.autoState == 1) node->AutoOnEvent();
    }
}

bool RoleManage::BackFreedASeat() const {
  for (int pad = 0; pad < seatkeys::MaxPads; ++pad) {
    if (!Input::GetKeyDown(KeyCode::Joystick(pad, seatkeys::PadReverse))) continue;
    for (GameObject* seat : AddBtnGroup)
      if (auto* node = seat ? seat->GetComponent<RoleControlNode>() : nullptr)
        if (node->RoleIndex == pad + 1 && (node->_isExisit || node->_keyFreedFrame == Time::frameCount())) return true;
  }
  return false;
}

bool RoleManage::ConfirmTookASeat() const {
  for (int pad = 0; pad < seatkeys::MaxPads; ++pad) {
    if (!Input::GetKeyDown(KeyCode::Joystick(pad, seatkeys::PadGo))) continue;
    for (GameObject* seat : AddBtnGroup)
      if (auto* node = seat ? seat->GetComponent<RoleControlNode>() : nullptr)
        // Free now, or taken by this very press (the seat may have run its frame first).
        if (node->RoleIndex == pad + 1 && (!node->_isExisit || node->_keyTakenFrame == Time::frameCount())) return true;
  }
  return false;
}

std::unique_ptr<Component> RoleManage::Clone() const {
  auto c = std::make_unique<RoleManage>();
  c->nReadyTime = nReadyTime;
  c->nRoleLimit = nRoleLimit;
  c->bIsMulti = bIsMulti;
  return c;
}

void RoleManage::Awake() {
  GameObject* go = gameObject();
  goBtnStart = go->FindDeep("ButtonStart");
  goBtnExit = go->FindDeep("ButtonExit");
  if (!textTime) textTime = go->FindDeep("TextTime");
  // Seats in seat order, whatever their order in the tree.
  AddBtnGroup.clear();
  std::vector<RoleControlNode*> seats;
  go->GetComponentsInChildren(seats);
  std::sort(seats.begin(), seats.end(), [](auto* a, auto* b) { return a->RoleIndex < b->RoleIndex; });
  for (auto* s : seats) AddBtnGroup.push_back(s->gameObject());
  viewbits::Show(goBtnStart, false);
  if (goBtnStart)
    if (auto* b = goBtnStart->GetComponent<ui::Button>()) b->onClick.AddListener([this] { StartGameEvent(); });
  if (goBtnExit)
    if (auto* b = goBtnExit->GetComponent<ui::Button>()) b->onClick.AddListener([this] { ExitGame(); });
  _subNumber = State_RoleCtrl::Instance()->RoleNumberChangeEvent.Scoped([this](int n) { updateRoleNumber(n); });
  // Once two people sit, the next thing to do is start: confirm must not land on an autopilot.
  _subAdd = State_RoleCtrl::Instance()->RoleAddEvent.Scoped([this](int) {
    if (bIsMulti && TakenSeats() >= 2) _focusStart = true;
  });
}

void RoleManage::Show(bool isMulti) { bIsMulti = isMulti; }

void RoleManage::Start() {
  viewbits::Show(textTime, false);
  auto& hub = *State_RoleCtrl::Instance();
  if (bIsMulti) {
    hub.InitRoleState();
  } else {
    hub.ForceRoleJoin();
    playTextAnimation();
  }
  for (size_t i = 0; i < AddBtnGroup.size(); ++i)
    if (AddBtnGroup[i]) viewbits::SetColor(AddBtnGroup[i]->Find("Image"), rolepalette::Main(static_cast<int>(i) + 1));
  if (!bIsMulti) return;
  // The people of the last same-screen match of this run sit where they sat; after Retry the
  // countdown runs at once.
  bool rematch = g_rematch;
  g_rematch = false;
  RetakeRememberedSeats();
  if (rematch && frontlink::RoleCount() >= 2) {
    playTextAnimation();
    return;
  }
  KeepRemoteSelection();
}

// The arrows choose by distance, and a taken seat's leave button, up in its corner where the up
// arrow leaves the panel, was out of their reach: a remote could take a seat but never free it.
// From a seat's button, left and right walk the seats' buttons in reading order instead (a taken
// seat offers its autopilot, then its leave button) and down goes to Start.
void RoleManage::SteerSeatSelection() {
  const bool right = Input::GetKeyDown(KeyCode::RightArrow), left = Input::GetKeyDown(KeyCode::LeftArrow);
  const bool down = Input::GetKeyDown(KeyCode::DownArrow);
  GameObject* before = _selectedBefore.lock().get();
  if (!(right || left || down)) return;
  std::vector<GameObject*> order;
  for (GameObject* seat : AddBtnGroup) {
    if (!seat) continue;
    for (const char* name : {"ButtonAdd", "ButtonOn", "ButtonOff", "ButtonDel"})
      if (GameObject* b = seat->Find(name); b && b->activeInHierarchy()) order.push_back(b);
  }
  auto& sys0 = ui::UISystem::Instance();
  if (!before) {
    // Nothing focused (people seated by their keys, Enter starts): an arrow brings the focus
    // back, down onto Start, left or right onto the next free seat.
    if (down) {
      if (goBtnStart && goBtnStart->activeInHierarchy()) sys0.SetSelected(goBtnStart);
      return;
    }
    const int n = static_cast<int>(AddBtnGroup.size());
    for (int i = 0; i < n; ++i)
      if (GameObject* seat = AddBtnGroup[(_navSeat + i) % n])
        if (GameObject* add = seat->Find("ButtonAdd"); add && add->activeInHierarchy()) {
          sys0.SetSelected(add);
          return;
        }
    if (!order.empty()) sys0.SetSelected(order.front());
    return;
  }
  auto it = std::find(order.begin(), order.end(), before);
  if (it == order.end()) return;  // not on a seat: the arrows' own choice stands
  auto& sys = ui::UISystem::Instance();
  if (down) {
    if (goBtnStart && goBtnStart->activeInHierarchy()) sys.SetSelected(goBtnStart);
    return;
  }
  const long at = (it - order.begin()) + (right ? 1 : -1);
  // Past the first or the last seat the arrows' own choice stands (the recording strip, Start).
  if (at >= 0 && at < static_cast<long>(order.size())) sys.SetSelected(order[at]);
}

void RoleManage::KeepRemoteSelection() {
  // A television remote has only arrows and confirm: keep a button of the panel selected so
  // they always reach one. When the selected button hides (a seat was taken or freed), stay on
  // the same seat.
  auto& sys = ui::UISystem::Instance();
  GameObject* sel = sys.selected();
  for (size_t i = 0; i < AddBtnGroup.size(); ++i) {
    GameObject* seat = AddBtnGroup[i];
    for (GameObject* o = sel; o && seat; o = o->parent())
      if (o == seat) _navSeat = static_cast<int>(i);
  }
  // The autopilot switch is two buttons that swap places: the focus follows onto the other one,
  // so a second confirm switches back rather than landing on Start and starting the match.
  GameObject* was = _selectedBefore.lock().get();
  if (!sel && was && !was->activeInHierarchy() && was->parent())
    if (GameObject* other = was->name() == "ButtonOn" ? was->parent()->Find("ButtonOff")
                            : was->name() == "ButtonOff" ? was->parent()->Find("ButtonOn")
                                                        : nullptr;
        other && other->activeInHierarchy()) {
      sys.SetSelected(other);
      return;
    }
  if (_focusStart && goBtnStart && goBtnStart->activeInHierarchy()) {
    _focusStart = false;
    sys.SetSelected(goBtnStart);
    return;
  }
  // Once a seat's own key (a keyboard letter, a controller's A) seated someone, the hint's
  // "Enter start" holds: the focus leaves the free seats' "+" (where Enter would seat one more)
  // until an arrow chooses one. The remote, which seats people by confirm, keeps walking them.
  bool keyJustSeated = false;
  for (GameObject* seat : AddBtnGroup)
    if (auto* node = seat ? seat->GetComponent<RoleControlNode>() : nullptr)
      if (node->_isExisit && node->_keyTakenFrame >= Time::frameCount() - 1) keyJustSeated = true;
  if (keyJustSeated && sel && sel->name() == "ButtonAdd") {
    sys.SetSelected(nullptr);
    sel = nullptr;
    _seatedByKey = true;
  } else if (keyJustSeated && !sel) {
    _seatedByKey = true;
  }
  if (sel && sel->activeInHierarchy()) {
    if (sel->name() == "ButtonAdd" && _selectedBefore.lock().get() != sel) _seatedByKey = false;  // an arrow chose it
    return;
  }
  // Where the selection goes by itself: never onto a seat's autopilot or leave button (those
  // are reached by an explicit move), so a confirm that follows never changes a seat by surprise.
  std::vector<GameObject*> order;
  if (TakenSeats() >= 2) order.push_back(goBtnStart);
  int n = static_cast<int>(AddBtnGroup.size());
  for (int i = 0; i < n && !_seatedByKey; ++i)
    if (GameObject* seat = AddBtnGroup[(_navSeat + i) % n]) order.push_back(seat->Find("ButtonAdd"));
  order.push_back(goBtnStart);
  for (GameObject* o : order)
    if (o && o->activeInHierarchy()) {
      sys.SetSelected(o);
      return;
    }
}

void RoleManage::Update() {
  // The up arrow leaves at any time, the countdown included, and so does the back key (escape,
  // a remote's back, a controller's B), unless that B freed its controller's own seat.
  bool back = Input::GetKeyDown(KeyCode::Escape) && (countingDown() || !BackFreedASeat());
  if (Input::GetKeyDown(KeyCode::UpArrow) || back) {
    ExitGame();
    return;  // this panel is gone
  }
  if (_countdownStep < 0) {
    if (!bIsMulti) return;
    auto& sys = ui::UISystem::Instance();
    if (Input::GetKeyDown(KeyCode::Confirm)) {
      if (ConfirmTookASeat()) {
        // A controller's A is its seat's Go and a confirm at once: here it took the seat.
        sys.CancelConfirm();
      } else if (!sys.selected()) {
        StartGameEvent();
        if (countingDown()) return;
      }
    }
    SteerSeatSelection();
    KeepRemoteSelection();
    _selectedBefore = sys.selected() ? sys.selected()->Weak() : GameObjectWeak();
    return;
  }
  double elapsed = Time::Now() - _stepStart;
  if (elapsed < kPulseSeconds) {
    double t = std::clamp(elapsed / kPulseSeconds, 0.0, 1.0);
    float e = static_cast<float>(1.0 - (1.0 - t) * (1.0 - t));
    SetLabelScale(1.0f + (kPulseScale - 1.0f) * e);
    return;
  }
  // A long frame may finish more than one pulse; each gets its caption and click in turn.
  while (_countdownStep >= 0 && Time::Now() - _stepStart >= kPulseSeconds) {
    resetTime();
    SetLabelScale(1.0f);
    _stepStart += kPulseSeconds;
    if (++_countdownStep >= kPulses) {
      _countdownStep = -1;
      startGame();  // replaces this panel
      return;
    }
  }
}

void RoleManage::OnDestroy() {
  _subNumber.Reset();
  _subAdd.Reset();
  _countdownStep = -1;
}

void RoleManage::updateRoleNumber(int count) { viewbits::Show(goBtnStart, count >= nRoleLimit); }

void RoleManage::StartGameEvent() {
  if (countingDown()) return;
  viewbits::PlayClick();
  if (frontlink::RoleCount() >= 2)
    playTextAnimation();
  else
    PopupManager::AddText(frontlink::GetText("popup.07"));
}

void RoleManage::ExitGame() {
  viewbits::PlayClick();
  if (!countingDown()) RememberSeats();
  frontlink::ClearMatch();
  if (auto* ui = UIManger::Instance()) ui->OpenPlaneMain();
}

void RoleManage::playTextAnimation() {
  RememberSeats();
  ui::UISystem::Instance().SetSelected(nullptr);
  frontlink::LogClickBtnEvent("GameStart");
  if (auto* ui = UIManger::Instance()) ui->StopMusic();
  State_RoleCtrl::Instance()->GameReadyOk();
  viewbits::Show(goBtnStart, false);
  viewbits::Show(goBtnExit, false);
  viewbits::Show(gameObject()->Find("Hints"), false);
  viewbits::Show(gameObject()->Find("NameTags"), true);
  std::string caption;
  if (!bIsMulti) {
    caption = viewbits::Format1(frontlink::GetText("popup.round"), std::to_string(frontlink::CurRound()));
  } else {
    caption = frontlink::GetText("popup.ready");
  }
  SetLabel(caption);
  viewbits::Show(textTime, true);
  textAnimation(textTime);
}

void RoleManage::textAnimation(GameObject* label) {
  (void)label;
  _countdownStep = 0;
  _stepStart = Time::Now();
  SetLabelScale(1.0f);
}

void RoleManage::resetTime() {
  --nReadyTime;
  if (nReadyTime > 0) {
    viewbits::PlayClick();
  } else if (auto* ui = UIManger::Instance()) {
    ui->playBGM(frontlink::Clip("sound_BattleBGM"));
  }
  SetLabel(std::to_string(nReadyTime));
}

void RoleManage::startGame() {
  viewbits::Show(textTime, false);
  State_RoleCtrl::Instance()->GameStart();
}

std::string RoleManage::labelText() const { return viewbits::GetText(textTime); }

void RoleManage::SetLabel(const std::string& text) { viewbits::SetText(textTime, text); }

void RoleManage::SetLabelScale(float s) {
  if (textTime) textTime->transform.localScale = Vec3(s, s, 1);
}
