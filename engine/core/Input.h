// Keys and pointers as the game sees them. The platform (SDL) and the scripted driver both feed
// this; screens read it during Update. Main thread only.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Key codes used by the game. Printable keys use their lower-case ASCII code ('a' == 97).
namespace KeyCode {
constexpr int None = 0;
constexpr int Confirm = 10;  // Return, keypad Enter, a TV remote's centre key, controller A
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Escape = 27;   // Escape, AC Back (Android back / TV remote back), controller B
constexpr int Space = 32;
constexpr int A = 97;
constexpr int UpArrow = 273;
constexpr int DownArrow = 274;
constexpr int RightArrow = 275;
constexpr int LeftArrow = 276;
constexpr int F1 = 282;
constexpr int F9 = 290;
constexpr int Menu = 319;    // a TV remote's menu key, the keyboard's menu (application) key
constexpr int F11 = 292;
constexpr int LeftShift = 304;
constexpr int RightShift = 303;
constexpr int LeftControl = 306;
constexpr int RightControl = 305;
constexpr int LeftAlt = 308;
constexpr int RightAlt = 307;
constexpr int JoystickButton0 = 330;
// Per-controller buttons: JoystickBase + 20 * controllerIndex + button (0 A, 1 B, 2 X, 3 Y,
// 4 back, 5 guide, 6 start, 9 left shoulder, 10 right shoulder, 11..14 d-pad up/down/left/right).
constexpr int JoystickBase = 350;
constexpr int JoystickStride = 20;
inline int Joystick(int index, int button) { return JoystickBase + JoystickStride * index + button; }
}  // namespace KeyCode

// Name of a key for hints on screen ("W", "Up", "Pad 1 A").
std::string KeyName(int code);
// Inverse of KeyName for scripts ("a", "escape", "confirm", "up", "f1", ...); 0 when unknown.
int KeyFromName(const std::string& name);

enum class PointerType { Down, Up, Move, Cancel, Scroll };

// One pointer event in logical UI pixels. Each touch finger has its own id; the mouse is id 0.
struct PointerEvent {
  PointerType type = PointerType::Down;
  int id = 0;
  Vec2 pos;
  float scroll = 0;  // wheel steps for Scroll
};

class Input {
 public:
  static bool GetKeyDown(int code);  // pressed during this frame
  static bool GetKeyUp(int code);    // released during this frame
  static bool GetKey(int code);      // held
  static bool AnyKeyDown();
  static const std::vector<int>& KeysDownThisFrame();

  // Feeding (platform layer, scripted driver, tests).
  static void FeedKey(int code, bool down);
  static void FeedPointer(const PointerEvent& e);
  static void FeedText(const std::string& utf8);
  // Called by the frame loop before feeding a new frame's events.
  static void BeginFrame();
  // Pointer events of this frame, in arrival order (the UI system consumes them).
  static const std::vector<PointerEvent>& PointerEvents();
  static const std::string& TextThisFrame();
  static Vec2 PointerPosition();
  static void Reset();

  // While something holds the keys (a full-screen advertisement), the reads above see no key and
  // no text: nothing behind it can react. The holder reads its keys with GetKeyDownHeld. Null
  // releases; Reset releases too.
  static void HoldKeys(const void* holder);
  static const void* KeysHolder();
  static bool GetKeyDownHeld(const void* holder, int code);
};

}  // namespace engine
