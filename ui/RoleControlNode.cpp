// One seat of the seat panel.
#include "ui/RoleControlNode.h"

#include <algorithm>

#include "engine/Clock.h"
#include "ui/State_RoleCtrl.h"
#include "ui/UIManger.h"
#include "ui/ViewBits.h"

using namespace engine;

namespace {
void Click() {
  if (auto* ui = UIManger::Instance()) ui->PlayButtonClick();
}
constexpr double kSlideSeconds = 0.2;
}  // namespace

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
  if (goBackGround) vBgStart = goBackGround->transform.localPosition;
  auto& hub = *State_RoleCtrl::Instance();
  _subInit = hub.InitRoleEvent.Scoped([this] { Init(); });
  _subForce = hub.RoleForceAddEvent.Scoped([this](int id) { passiveJoin(id); });
  _subReady = hub.GameReadyEvent.Scoped([this] { changeToGameState(); });
}

void RoleControlNode::Start() { viewbits::Show(goBtnAdd, _isShow); }

void RoleControlNode::Update() {
  if (!_sliding || !goBackGround) return;
  double t = std::clamp((Time::Now() - _slideStart) / kSlideSeconds, 0.0, 1.0);
  // Out-quad: quick start, soft stop.
  float e = static_cast<float>(1.0 - (1.0 - t) * (1.0 - t));
  goBackGround->transform.localPosition = _slideFrom + (_slideTo - _slideFrom) * e;
  if (t >= 1.0) _sliding = false;
}

void RoleControlNode::OnDestroy() {
  _subInit.Reset();
  _subForce.Reset();
  _subReady.Reset();
}

void RoleControlNode::Init() { _isShow = true; }

void RoleControlNode::AddRoleEvent() {
  Click();
  _isExisit = true;
  _autoState = 0;
  changeRoleBtnState();
  State_RoleCtrl::Instance()->AddRole(RoleIndex);
}

void RoleControlNode::DelRoleEvent() {
  Click();
  _isExisit = false;
  _autoState = -1;
  changeRoleBtnState();
  State_RoleCtrl::Instance()->DelRole(RoleIndex);
}

void RoleControlNode::AutoOnEvent() {
  Click();
  _autoState = 1;
  changeAutoBtnState();
  State_RoleCtrl::Instance()->OpenAuto(RoleIndex);
}

void RoleControlNode::AutoOffEvent() {
  Click();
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

void RoleControlNode::changeAutoBtnState() {
  viewbits::Show(goBtnAutoOn, _isExisit && _autoState == 0);
  viewbits::Show(goBtnAutoOff, _isExisit && _autoState == 1);
}

void RoleControlNode::bgMoveAction(bool show) {
  if (!goBackGround) return;
  _slideFrom = goBackGround->transform.localPosition;
  _slideTo = show ? vBgEnd : vBgStart;
  _slideStart = Time::Now();
  _sliding = true;
}

void RoleControlNode::passiveJoin(int roleId) {
  if (roleId == RoleIndex) _isExisit = true;
}

void RoleControlNode::changeToGameState() {
  gameObject()->SetActive(false);
  if (_isExisit && _autoState != 1) State_RoleCtrl::Instance()->AddRealRole(RoleIndex);
}

Color RoleControlNode::DelBtnColor(int seat) {
  auto rgb = [](int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); };
  switch (seat) {
    case 1: return rgb(53, 225, 255);
    case 2: return rgb(74, 249, 65);
    case 3: return rgb(194, 94, 64);
    case 4: return rgb(250, 255, 84);
    default: return Color::Black();
  }
}

void RoleControlNode::changeDelBtnColor() { viewbits::SetColor(gameObject()->Find("ButtonDel/Image"), DelBtnColor(RoleIndex)); }
