// Press-and-hold buttons of the match screen.
#include "ui/OnButtonPressed.h"

#include "engine/core/Clock.h"
#include "engine/ui/Button.h"
#include "ui/FrontLinks.h"
#include "ui/PopupManager.h"
#include "ui/ViewBits.h"

using namespace engine;

// Each listener captures this and only forwards, so the three handlers behave the same when code
// calls them directly. Without a Button on the object nothing is bound.
void OnButtonPressed::Awake() {
  // The button on the same object delivers the pointer: press, release (wherever the finger is
  // lifted) and sliding off.
  if (auto* b = gameObject()->GetComponent<ui::Button>()) {
    b->onPress.AddListener([this](const ui::PointerEventData&) { OnPointerDown(); });
    b->onRelease.AddListener([this](const ui::PointerEventData&) { OnPointerUp(); });
    b->onLeave.AddListener([this](const ui::PointerEventData&) { OnPointerExit(); });
  }
}

void OnButtonPressed::OnPointerDown() {
  isDown = true;
  // The press time starts the interval, so the first repeat in Update comes only after a full
  // delay.
  lastIsDownTime = Time::Now();
  const std::string& name = gameObject()->name();
  if (isRoleCtr) {
    if (name == "Go")
      frontlink::PlayerGo(RolePath());
    else if (name == "Roate")
      frontlink::PlayerRE(RolePath());
    else if (name == "Auto")
      frontlink::PlayerAuto(RolePath());
    return;
  }
  if (name == "Button_Cam") {
    frontlink::ChangeCamera();
  } else if (name == "Button_Start") {
    if (frontlink::RoleCount() < 2) {
      PopupManager::AddText(frontlink::GetText("popup.07"));
    } else {
      // Hiding the button also tells PanelGameCtrl that the host has started: it sees the inactive
      // button and clears isHost, so the down arrow sends no second start.
      gameObject()->SetActive(false);
      frontlink::ClientStartGame();
      frontlink::LogClickBtnEvent("Button_Start");
    }
  }
}

void OnButtonPressed::Update() {
  if (!isDown) return;
  double now = Time::Now();
  if (now - lastIsDownTime > delay) {
    // The interval restarts from now, so missed repeats are not made up: with delay 0.1, a frame
    // of 0.35 s sends one Go, not three.
    lastIsDownTime = now;
    if (gameObject()->name() == "Go") frontlink::PlayerGo(RolePath());
  }
}

void OnButtonPressed::OnPointerUp() {
  isDown = false;
  if (isRoleCtr && gameObject()->name() == "Go") frontlink::PlayerStop(RolePath());
}

// Sliding off ends the repeats only. The stop goes out from OnPointerUp, which comes wherever the
// finger is lifted.
void OnButtonPressed::OnPointerExit() { isDown = false; }
