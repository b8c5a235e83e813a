// The desktop window and its input: SDL events become engine::Input keys and pointers the way
// players expect them on a PC, a touch screen, a TV remote or a game controller.
//   * Return, keypad Enter, Select and controller A give the confirm key (10); Escape,
//     AC Back and controller B give escape (27); the D-pad gives the arrows.
//   * Touches are pointers of their own (ids 1, 2, ...); SDL's mouse copies of touches are
//     dropped, so a tap is never a double press.
//   * Joysticks SDL has no controller mapping for still work: button 0 confirms, button 1 is
//     escape, the hat gives the arrows.
//   * Controllers may come and go while the game runs; each keeps its slot (the index in
//     KeyCode::Joystick) by GUID, so a re-plugged pad is the same player again, also in the
//     next run (the slots are kept in the plain preferences).
//   * F11 and Alt+Enter switch desktop fullscreen; the renderer follows resizes and high-DPI
//     output sizes.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

union SDL_Event;
struct SDL_Window;
struct _SDL_GameController;
struct _SDL_Joystick;

namespace engine {

class Renderer;

// Gives the core what only the platform knows (the user's preferred locale when the environment
// names none). The application calls it once at start, before the player's data loads.
void InstallPlatformServices();

struct WindowOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  std::string renderer = "auto";  // auto, software, hardware
  std::string title = "Whirlbump";
};

class PlatformWindow : public System {
 public:
  ~PlatformWindow() override;
  const char* Name() const override { return "window"; }

  // Opens SDL video, the window and its renderer (owned by the caller and passed in).
  bool Open(const WindowOptions& o, Renderer& renderer);
  // Controllers and their database without a window (headless runs may still read pads).
  void InitControllers();

  void PollInput() override;
  void Shutdown() override;

  // Handles one SDL event (the poll loop; tests feed synthetic events).
  void HandleEvent(const SDL_Event& e);

  // Desktop fullscreen on or off; the choice is kept in the setting "display.fullscreen" for
  // the next start unless rememberFullscreen is false (tests).
  void SetFullscreen(bool on);
  bool rememberFullscreen = true;
  void ToggleFullscreen() { SetFullscreen(!_fullscreen); }
  bool fullscreen() const { return _fullscreen; }
  // Leaves fullscreen and gives the window w x h (clamped by the desktop's window manager);
  // false without a window. The caller keeps the choice in the settings.
  bool SetWindowSize(int w, int h);
  // Size of the display the window is on (the whole first display without a window);
  // false when the video driver does not know.
  bool DisplayBounds(int& w, int& h) const;
  SDL_Window* window() const { return _window; }
  // Without a display the video library falls back on a driver that shows nothing (offscreen,
  // dummy): true when the open window is on such a driver and the environment did not ask for it
  // (a driver named in SDL_VIDEODRIVER is kept).
  bool OnUnaskedInvisibleDriver() const;

  // Slot of a controller GUID: assigned on first sight and kept in the plain preferences, so a
  // pad is the same player in the next run too (rememberSlots = false: this run only).
  int SlotForGuid(const std::string& guid);
  bool rememberSlots = true;
  int connectedControllers() const { return int(_pads.size()); }

  // SDL key code to the game's key code (0 for keys the game does not use).
  static int MapKey(int sdlKey);
  // Game key codes a controller button gives (SDL_GameControllerButton), for slot.
  static std::vector<int> MapControllerButton(int sdlButton, int slot);
  // A plain joystick without a controller mapping (some TV remotes and old pads): button 0
  // confirms, button 1 backs out, the hat gives the arrows. Codes of button b, for slot.
  static std::vector<int> MapJoystickButton(int button, int slot);

 private:
  Vec2 ToOutput(float windowX, float windowY) const;
  int FingerId(long long touchId, long long fingerId, bool create);
  void AddController(int deviceIndex);
  void RemoveController(int instanceId);

  SDL_Window* _window = nullptr;
  Renderer* _renderer = nullptr;
  bool _fullscreen = false;
  bool _videoInit = false, _padsInit = false;
  bool _altEnterDown = false;
  // Put aside by the system (minimised, in the background): its return is a resume.
  bool _putAside = false;
  void PutAside();
  void BackFromAside();
  std::map<std::string, int> _guidSlots;
  struct Pad {
    _SDL_GameController* pad = nullptr;
    _SDL_Joystick* stick = nullptr;  // a device SDL has no controller mapping for
    int slot = 0;
    int hat = 0;                     // last hat position of a plain joystick (SDL_HAT_* bits)
    std::set<int> held;              // game key codes this pad holds down
  };
  void AddJoystick(int deviceIndex);
  void PadKeys(Pad* pad, const std::vector<int>& codes, bool down);
  std::map<int, Pad> _pads;  // by joystick instance id
  std::map<std::pair<long long, long long>, int> _fingers;
};

}  // namespace engine
