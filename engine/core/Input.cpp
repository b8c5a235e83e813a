// Per-frame key and pointer state.
#include "engine/core/Input.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace engine {

namespace {
// Collects the key, pointer and text events fed in and answers queries from one shared state.
// BeginFrame empties the per-frame lists, so events are fed after it and read before the next one,
// while held keys and the pointer position carry over. While a holder is set, the ordinary key and
// text queries report nothing, and GetKeyDownHeld shows presses to that holder alone.
struct InputState {
  std::set<int> held;
  std::vector<int> down, up;
  std::vector<PointerEvent> pointers;
  std::string text;
  Vec2 pointerPos;
  const void* holder = nullptr;
};
const std::vector<int>& NoKeys() {
  // Static because callers get a reference, which must outlive the call.
  static const std::vector<int> none;
  return none;
}
const std::string& NoText() {
  static const std::string none;
  return none;
}
InputState& I() {
  static InputState s;
  return s;
}

const std::map<std::string, int>& Names() {
  // Names are in lower case because KeyFromName lowers its input before the lookup. Several may
  // share one code.
  static const std::map<std::string, int> m = {
      {"confirm", KeyCode::Confirm}, {"return", KeyCode::Confirm}, {"enter", KeyCode::Confirm},
      {"escape", KeyCode::Escape},   {"esc", KeyCode::Escape},     {"back", KeyCode::Escape},
      {"space", KeyCode::Space},     {"tab", KeyCode::Tab},        {"backspace", KeyCode::Backspace},
      {"up", KeyCode::UpArrow},      {"down", KeyCode::DownArrow}, {"left", KeyCode::LeftArrow},
      {"right", KeyCode::RightArrow}, {"f1", KeyCode::F1}, {"f9", KeyCode::F9},         {"f11", KeyCode::F11},
      {"lshift", KeyCode::LeftShift}, {"rshift", KeyCode::RightShift}, {"lctrl", KeyCode::LeftControl},
      {"rctrl", KeyCode::RightControl}, {"lalt", KeyCode::LeftAlt}, {"ralt", KeyCode::RightAlt},
      {"joy0", KeyCode::JoystickButton0}, {"menu", KeyCode::Menu},
  };
  return m;
}
}  // namespace

std::string KeyName(int code) {
  switch (code) {
    case KeyCode::Confirm: return "Enter";
    case KeyCode::Escape: return "Esc";
    case KeyCode::Space: return "Space";
    case KeyCode::Tab: return "Tab";
    case KeyCode::Backspace: return "Backspace";
    case KeyCode::UpArrow: return "Up";
    case KeyCode::DownArrow: return "Down";
    case KeyCode::LeftArrow: return "Left";
    case KeyCode::RightArrow: return "Right";
    case KeyCode::F1: return "F1";
    case KeyCode::F9: return "F9";
    case KeyCode::F11: return "F11";
    case KeyCode::Menu: return "Menu";
    case KeyCode::LeftShift: return "L-Shift";
    case KeyCode::RightShift: return "R-Shift";
    case KeyCode::LeftControl: return "L-Ctrl";
    case KeyCode::RightControl: return "R-Ctrl";
    case KeyCode::LeftAlt: return "L-Alt";
    case KeyCode::RightAlt: return "R-Alt";
    case KeyCode::JoystickButton0: return "Pad A";
    default: break;
  }
  // Covers eight controllers with JoystickStride codes each. The quotient is the controller and
  // the remainder the button: JoystickBase + JoystickStride + 1 gives idx 1 and btn 1, so "Pad 2
  // B".
  if (code >= KeyCode::JoystickBase && code < KeyCode::JoystickBase + 8 * KeyCode::JoystickStride) {
    static const char* b[] = {"A", "B", "X", "Y", "Back", "Guide", "Start", "LS", "RS", "LB", "RB", "Up", "Down", "Left", "Right"};
    int idx = (code - KeyCode::JoystickBase) / KeyCode::JoystickStride;
    int btn = (code - KeyCode::JoystickBase) % KeyCode::JoystickStride;
    return "Pad " + std::to_string(idx + 1) + " " + (btn < 15 ? b[btn] : std::to_string(btn));
  }
  // Printable ASCII without the space, which the switch has already named; 'a' shows as "A".
  if (code > 32 && code < 127) return std::string(1, static_cast<char>(std::toupper(code)));
  return "#" + std::to_string(code);
}

int KeyFromName(const std::string& name) {
  std::string n = name;
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  auto it = Names().find(n);
  if (it != Names().end()) return it->second;
  // "pad2 a", "pad1 up": a button of one controller (what KeyName shows as "Pad 2 A").
  if (n.size() > 3 && n.compare(0, 3, "pad") == 0) {
    // Same order as the labels in KeyName, since the index is the button number; change both
    // together.
    static const char* buttons[] = {"a", "b", "x", "y", "back", "guide", "start", "ls", "rs", "lb", "rb", "up", "down", "left", "right"};
    size_t i = 3;
    while (i < n.size() && n[i] == ' ') ++i;
    size_t d = i;
    while (i < n.size() && std::isdigit(static_cast<unsigned char>(n[i]))) ++i;
    // One or two digits are accepted, which also keeps stoi in range. For "pad2 a", d is 3 and i
    // is 4, so pad is 2, b is "a" and k is 0, giving Joystick(1, 0).
    if (i > d && i - d < 3) {
      int pad = std::stoi(n.substr(d, i - d));
      while (i < n.size() && n[i] == ' ') ++i;
      std::string b = n.substr(i);
      for (int k = 0; k < 15 && pad >= 1 && pad <= 8; ++k)
        if (b == buttons[k]) return KeyCode::Joystick(pad - 1, k);
    }
    // An unknown pad button ends here with 0, the result for any name not recognised.
    return 0;
  }
  // Tested before the numeric form, so "5" is the character code 53 while "13" is the code 13.
  if (n.size() == 1 && n[0] > 32 && n[0] < 127) return n[0];
  if (!n.empty() && std::all_of(n.begin(), n.end(), ::isdigit)) return std::stoi(n);
  return 0;
}

bool Input::GetKeyDown(int code) {
  auto& d = I().down;
  return !I().holder && std::find(d.begin(), d.end(), code) != d.end();
}
bool Input::GetKeyUp(int code) {
  auto& u = I().up;
  return !I().holder && std::find(u.begin(), u.end(), code) != u.end();
}
bool Input::GetKey(int code) { return !I().holder && I().held.count(code) > 0; }
bool Input::AnyKeyDown() { return !I().holder && !I().down.empty(); }
// The list is in order of pressing. It is returned by reference and BeginFrame clears it, so copy
// it to keep it longer.
const std::vector<int>& Input::KeysDownThisFrame() { return I().holder ? NoKeys() : I().down; }

// One holder at a time: a new one replaces the last, and null gives the keys back to the ordinary
// queries.
void Input::HoldKeys(const void* holder) { I().holder = holder; }
const void* Input::KeysHolder() { return I().holder; }
bool Input::GetKeyDownHeld(const void* holder, int code) {
  auto& d = I().down;
  // The null test matters: without it, a null holder would match whenever nobody holds the keys.
  return holder && I().holder == holder && std::find(d.begin(), d.end(), code) != d.end();
}

void Input::FeedKey(int code, bool down) {
  auto& s = I();
  if (down) {
    // insert succeeds only for a key not yet held, so auto-repeat adds no further presses.
    if (s.held.insert(code).second) s.down.push_back(code);
  } else if (s.held.erase(code)) {
    // Reached only if the key was held. A press and release within one frame leaves the code in
    // both lists, so a quick tap is still seen though GetKey is false.
    s.up.push_back(code);
  }
}

void Input::FeedPointer(const PointerEvent& e) {
  I().pointers.push_back(e);
  // A scroll event is queued, but its pos does not move the stored pointer position.
  if (e.type != PointerType::Scroll) I().pointerPos = e.pos;
}

void Input::FeedText(const std::string& utf8) { I().text += utf8; }

void Input::BeginFrame() {
  auto& s = I();
  s.down.clear();
  s.up.clear();
  s.pointers.clear();
  s.text.clear();
}

const std::vector<PointerEvent>& Input::PointerEvents() { return I().pointers; }
// Text is still gathered while the keys are held, just not shown here.
const std::string& Input::TextThisFrame() { return I().holder ? NoText() : I().text; }
Vec2 Input::PointerPosition() { return I().pointerPos; }

void Input::Reset() {
  auto& s = I();
  // With the held keys forgotten, the next FeedKey for a key still down counts as a new press. The
  // pointer position is kept.
  s.held.clear();
  s.holder = nullptr;
  BeginFrame();
}

}  // namespace engine
