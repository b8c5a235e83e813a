// Television remote reader.
#include "ui/XMInput.h"

#include "engine/ui/UISystem.h"
#include "ui/FrontLinks.h"
#include "ui/PanelPause.h"
#include "ui/SeatKeys.h"
#include "ui/UIManger.h"

using namespace engine;

bool XMInput::ReadRemote() {
  // Centre-key events of a frame in which a controller's A changed are that controller's;
  // it drives its own seat through the in-match panel.
  bool padDown = seatkeys::PadAChanged(false);
  bool padUp = seatkeys::PadAChanged(true);
  auto down = [](int k) { return Input::GetKeyDown(k); };
  auto up = [](int k) { return Input::GetKeyUp(k); };
  // The pause panel has the keys; only a Go let go still stops, so no thrust outlasts the pause.
  // So have every screen but the in-match panel (the menus, the LAN list, the seat panel and its
  // countdown, the results) and any focus on screen: there the arrows and the centre key are the
  // screen's, and steering as well toggled seat 3's autopilot behind its seat card.
  UIManger* manager = UIManger::Instance();
  GameObject* screen = manager ? manager->CurrentPanel() : nullptr;
  const bool inMatch = screen && screen->name() == "PanelGameCtrl";
  GameObject* focus = ui::UISystem::Instance().selected();
  if (PanelPause::AnyOpen() || !inMatch || (focus && focus->activeInHierarchy())) {
    if (!padUp && (up(DPAD_CENTER) || up(KeyCode::JoystickButton0))) {
      frontlink::PlayerStop();
      return true;
    }
    return false;
  }
  if (down(KeyCode::LeftArrow)) {
    frontlink::PlayerRE();
    return true;
  }
  if (down(KeyCode::RightArrow)) {
    frontlink::PlayerAuto();
    return true;
  }
  if (down(KeyCode::UpArrow) || down(KeyCode::DownArrow) || down(KeyCode::Escape)) return false;
  if (!padDown && (down(DPAD_CENTER) || down(KeyCode::JoystickButton0))) {
    frontlink::PlayerGo();
    return true;
  }
  if (up(KeyCode::LeftArrow) || up(KeyCode::RightArrow) || up(KeyCode::UpArrow) || up(KeyCode::DownArrow) ||
      up(KeyCode::Escape))
    return false;
  if (!padUp && (up(DPAD_CENTER) || up(KeyCode::JoystickButton0))) {
    frontlink::PlayerStop();
    return true;
  }
  return false;
}

void XMInput::Update() { ReadRemote(); }
