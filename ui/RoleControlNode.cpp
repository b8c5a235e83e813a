// One seat of the seat panel.
#include "ui/RoleControlNode.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/ui/Button.h"
#include "match/RolePalette.h"
#include "ui/SeatKeys.h"
#include "ui/State_RoleCtrl.h"
#include "ui/UIManger.h"
#include "ui/ViewBits.h"

using namespace engine;

namespace {
constexpr float kSlideSeconds = 0.2f;

using viewbits::OnClick;
}  // namespace

// Only the layout's values are copied. The child pointers and subscriptions belong to one object,
// so the copy gets its own in Awake, and it begins as a free seat.
std::unique_ptr<Component> RoleControlNode::Clone() const {
  auto c = std::make_unique<RoleControlNode>();
  c->RoleIndex = RoleIndex;
  c->vBgEnd = vBgEnd;
  return c;
}

void RoleControlNode::Awake() {
  GameObject* go = gameObject();
  goBackGround = go->Find("Image");
  goBtnAdd = go->Find("ButtonAdd");
  goBtnDel = go->Find("ButtonDel");
  goBtnAutoOn = go->Find("ButtonOn");
  goBtnAutoOff = go->Find("ButtonOff");
  // Taken before any slide has moved the background, since this is the place a freed seat slides
  // back to.
  if (goBackGround) vBgStart = goBackGround->transform.localPosition;
  auto& hub = *State_RoleCtrl::Instance();
  // The handlers capture this, so the subscriptions are kept in members and OnDestroy resets them
  // before the node goes away.
  _subInit = hub.InitRoleEvent.Scoped([this] { Init(); });
  _subForce = hub.RoleForceAddEvent.Scoped([this](int id) { passiveJoin(id); });
  _subReady = hub.GameReadyEvent.Scoped([this] { changeToGameState(); });
  OnClick(goBtnAdd, [this] { AddRoleEvent(); });
  OnClick(goBtnDel, [this] { DelRoleEvent(); });
  OnClick(goBtnAutoOn, [this] { AutoOnEvent(); });
  OnClick(goBtnAutoOff, [this] { AutoOffEvent(); });
  changeDelBtnColor();
}

// A seat the panel took back from the last match before this first frame keeps its add hidden.
void RoleControlNode::Start() { viewbits::Show(goBtnAdd, _isShow && !_isExisit); }

void RoleControlNode::Update() {
  // Desktop keys and controllers take and leave seats as the buttons do: Go takes a free seat,
  // autopilot switches a taken one, reverse frees it. Controller n sits at seat n + 1.
  seatkeys::Keys k = seatkeys::ForSeat(RoleIndex);
  int pad = RoleIndex - 1;
  // Once this seat's controller is used its caps name the pad's buttons, not desktop keys.
  if (k.go && !_padCaptions && seatkeys::PadUsed(pad)) {
    _padCaptions = true;
    const seatkeys::Captions c = seatkeys::CaptionsFor(RoleIndex, pad);
    const std::string caps[3] = {c.go, c.reverse, c.autopilot};
    for (int i = 0; i < 3; ++i) viewbits::SetText(gameObject()->Find("Keys/Key" + std::to_string(i) + "/Cap/Key"), caps[i]);
    Log::Info("seat ", RoleIndex, ": controller ", pad + 1, "'s buttons shown");
  }
  // Until Init has run the seat ignores its keys, and a seat without a Go key never reacts to any.
  if (!k.go || !_isShow) return;
  auto pressed = [](int key, int padCode) { return Input::GetKeyDown(key) || Input::GetKeyDown(padCode); };
  int padGo = KeyCode::Joystick(pad, seatkeys::PadGo);
  int padRe = KeyCode::Joystick(pad, seatkeys::PadReverse);
  int padAuto = KeyCode::Joystick(pad, seatkeys::PadAuto);
  if (!_isExisit) {
    if (pressed(k.go, padGo)) {
      AddRoleEvent();
      // RoleManage compares this with the current frame to tell that a controller's A took the
      // seat, so the same press does not also confirm a button.
      _keyTakenFrame = Time::frameCount();
    }
    // A free seat answers to Go alone; the autopilot and reverse keys below need someone seated.
    return;
  }
  // When autopilot and reverse go down in the same frame, autopilot wins and the seat stays taken.
  if (pressed(k.autopilot, padAuto)) {
    if (_autoState == 1) AutoOffEvent();
    else AutoOnEvent();
  } else if (pressed(k.reverse, padRe)) {
    DelRoleEvent();
    // By the time RoleManage looks, _isExisit may already be false; this stamp still shows that
    // the back press was spent on freeing the seat.
    _keyFreedFrame = Time::frameCount();
  }
}

void RoleControlNode::OnDestroy() {
  _subInit.Reset();
  _subForce.Reset();
  _subReady.Reset();
}

void RoleControlNode::Init() { _isShow = true; }

void RoleControlNode::AddRoleEvent() {
  viewbits::PlayClick();
  // The state is set before the hub is told, so whatever reads it during AddRole, such as
  // RoleManage::TakenSeats, already counts this seat.
  _isExisit = true;
  _autoState = 0;
  changeRoleBtnState();
  State_RoleCtrl::Instance()->AddRole(RoleIndex);
}

void RoleControlNode::DelRoleEvent() {
  viewbits::PlayClick();
  _isExisit = false;
  _autoState = -1;
  changeRoleBtnState();
  State_RoleCtrl::Instance()->DelRole(RoleIndex);
}

void RoleControlNode::AutoOnEvent() {
  viewbits::PlayClick();
  _autoState = 1;
  changeAutoBtnState();
  State_RoleCtrl::Instance()->OpenAuto(RoleIndex);
}

void RoleControlNode::AutoOffEvent() {
  viewbits::PlayClick();
  _autoState = 0;
  changeAutoBtnState();
  State_RoleCtrl::Instance()->OffAuto(RoleIndex);
}

void RoleControlNode::changeRoleBtnState() {
  viewbits::Show(goBtnAdd, !_isExisit);
  viewbits::Show(goBtnDel, _isExisit);
  bgMoveAction(_isExisit);
  changeAutoBtnState();
}

// Each button offers the change, not the state: with a person driving (0) ButtonOn shows, with the
// autopilot (1) ButtonOff. A free seat shows neither.
void RoleControlNode::changeAutoBtnState() {
  viewbits::Show(goBtnAutoOn, _isExisit && _autoState == 0);
  viewbits::Show(goBtnAutoOff, _isExisit && _autoState == 1);
}

void RoleControlNode::bgMoveAction(bool show) {
  if (!goBackGround) return;
  // A seat taken and freed within the slide's 0.2 seconds would otherwise have two tweens pulling
  // the background to opposite ends.
  Tween::Kill(goBackGround);
  Tween::MoveLocal(goBackGround, show ? vBgEnd : vBgStart, kSlideSeconds);
}

void RoleControlNode::passiveJoin(int roleId) {
  // Each seat compares the id with its own. Only the flag changes: no click, no slide and no
  // AddRole call, and _autoState stays as it was.
  if (roleId == RoleIndex) _isExisit = true;
}

void RoleControlNode::changeToGameState() {
  gameObject()->SetActive(false);
  // Testing for "not 1" rather than "is 0" counts a passively joined seat, whose state is still
  // -1, as a person too.
  if (_isExisit && _autoState != 1) State_RoleCtrl::Instance()->AddRealRole(RoleIndex);
}

// The leave button wears its card's colour family, a shade darker so its cross reads.
Color RoleControlNode::DelBtnColor(int seat) { return seat >= 1 && seat <= 4 ? rolepalette::Light(seat) : Color::Black(); }

// Awake calls this, so RoleIndex has to be set by then for the button to get its seat's colour.
void RoleControlNode::changeDelBtnColor() { viewbits::SetColor(gameObject()->Find("ButtonDel/Image"), DelBtnColor(RoleIndex)); }
