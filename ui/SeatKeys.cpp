// Seat keys.
#include "ui/SeatKeys.h"

#include "engine/core/Input.h"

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

// Seats outside 1 to 4 have a zero Go key, which yields an empty hint instead of key names.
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

namespace {
// One bit per controller: PadUsed sets it, and it stays set until ForgetPadsForTests zeroes the
// word.
unsigned& UsedPads() {
  static unsigned used = 0;
  return used;
}
}  // namespace

bool PadUsed(int pad) {
  using namespace engine;
  // Keeps the shift below within bits 0 to 7; any other index counts as an unused pad.
  if (pad < 0 || pad >= 8) return false;
  unsigned& used = UsedPads();
  // Once the bit is set the key scan is skipped. A pad's codes run from its button 0 up to, but
  // excluding, button 0 of the next pad.
  if (!(used & (1u << pad)))
    for (int code : Input::KeysDownThisFrame())
      if (code >= KeyCode::Joystick(pad, 0) && code < KeyCode::Joystick(pad + 1, 0)) used |= 1u << pad;
  return used & (1u << pad);
}

Captions CaptionsFor(int seat, int pad) {
  Keys k = ForSeat(seat);
  if (PadUsed(pad)) return {"A", "B", "Y", true};
  return {engine::KeyName(k.go), engine::KeyName(k.reverse), engine::KeyName(k.autopilot), false};
}

void ForgetPadsForTests() { UsedPads() = 0; }

}  // namespace seatkeys
