// The desktop keys and game controllers of the four seats of a same-screen match. Each seat has
// its own Go (hold), reverse and autopilot keys, spread over the keyboard so four held Go keys
// never share a row or column group of a cheap keyboard matrix, away from the arrows, Enter,
// Escape and A that the screens read. Controllers: A go, B reverse, Y autopilot.
#pragma once
#include <string>

namespace seatkeys {

struct Keys {
  int go, reverse, autopilot;
};
// Seat 1..4; other seats get zeros.
Keys ForSeat(int seat);
// "Q / W / E" style hint for the seat panel.
std::string Hint(int seat);
// Controller buttons.
constexpr int PadGo = 0, PadReverse = 1, PadAuto = 3;
constexpr int MaxPads = 4;
// True when any controller's A went down (or up, for `up`) in this frame: the centre key events
// of that frame belong to the controller, not to a remote.
bool PadAChanged(bool up);

// Controller `pad` (0-based) has been used in this run: one of its buttons went down, this frame
// or before. The key hints of the seat it drives then name its buttons instead of desktop keys,
// which a player holding a controller does not have under the hand.
bool PadUsed(int pad);
// The hints of a seat's Go, reverse and autopilot controls driven also by `pad`: "A", "B", "Y"
// once that pad was used, else the seat's desktop keys.
struct Captions {
  std::string go, reverse, autopilot;
  bool pad = false;
};
Captions CaptionsFor(int seat, int pad);
void ForgetPadsForTests();

}  // namespace seatkeys
