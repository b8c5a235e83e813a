// One seat of the seat panel: free, taken by a person, or taken and handed to the autopilot.
// Its background slides out when the seat is taken; the add, delete and autopilot buttons show
// what can be done next.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "ui/Event.h"

class RoleControlNode : public engine::Component {
 public:
  int RoleIndex = 1;                        // seat 1..4, set in the layout
  engine::Vec3 vBgEnd;                      // background position of a taken seat
  engine::GameObject* goBackGround = nullptr;  // child "Image"
  engine::Vec3 vBgStart;
  engine::GameObject* goBtnAdd = nullptr;      // "ButtonAdd"
  engine::GameObject* goBtnDel = nullptr;      // "ButtonDel"
  engine::GameObject* goBtnAutoOn = nullptr;   // "ButtonOn"
  engine::GameObject* goBtnAutoOff = nullptr;  // "ButtonOff"
  bool _isExisit = false;
  int _autoState = -1;  // -1 free, 0 a person drives, 1 the autopilot drives
  bool _isShow = false;
  // The frame in which a seat key or controller freed the seat (-1: never): that controller's B
  // is also the back key, and the seat panel must not leave on the press that freed a seat.
  long long _keyFreedFrame = -1;
  // The same for a seat taken by its Go key or a controller's A (which is a confirm too).
  long long _keyTakenFrame = -1;
  bool _padCaptions = false;  // the key caps name this seat's controller buttons

  void AddRoleEvent();
  void DelRoleEvent();
  void AutoOnEvent();
  void AutoOffEvent();
  void Init();
  void passiveJoin(int roleId);
  void changeToGameState();
  void changeRoleBtnState();
  void changeAutoBtnState();
  void bgMoveAction(bool show);
  void changeDelBtnColor();
  // The 8-bit seat colour of the delete button's image (black for other seats).
  static engine::Color DelBtnColor(int seat);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  std::unique_ptr<engine::Component> Clone() const override;

 private:
  Subscription _subInit, _subForce, _subReady;
};
