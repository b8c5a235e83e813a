// Seat keys.
#include "ui/SeatKeys.h"

#include "engine/Input.h"

namespace seatkeys {

Keys ForSeat(int seat) {
  switch (seat) {
    case 1: return {'q', 'w', 'e'};
    case 2: return {'z', 'x', 'c'};
    case 3: return {'p', 'o', 'i'};
    case 4: return {'m', 'n', 'b'};
    default: return {0, 0, 0};
  }
}

std::string Hint(int seat) {
  Keys k = ForSeat(seat);
  if (!k.go) return "";
  return engine::KeyName(k.go) + " / " + engine::KeyName(k.reverse) + " / " + engine::KeyName(k.autopilot);
}

bool PadAChanged(bool up) {
  using engine::Input;
  for (int i = 0; i < 8; ++i) {
    int code = engine::KeyCode::Joystick(i, PadGo);
    if (up ? Input::GetKeyUp(code) : Input::GetKeyDown(code)) return true;
  }
  return false;
}

}  // namespace seatkeys
