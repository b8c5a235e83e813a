// SDL window and input translation.
#include "engine/Platform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Input.h"
#include "engine/core/Locale.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/Renderer.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"

namespace engine {

namespace {
// Plain preference per controller GUID holding its slot, e.g. "PadSlot_0300...".
const std::string kPadPrefPrefix = "PadSlot_";
// Bounds only what is read back from the preferences: a saved slot counts when it is 0 to 15. The
// search for a fresh slot in SlotForGuid has no upper limit.
constexpr int kMaxRememberedSlot = 16;

// The window icon, drawn like the desktop icon (dark tile, arena square, two discs) at 64
// pixels with soft edges, so the task bar shows the game and not a blank square.
SDL_Surface* MakeIcon() {
  // The shapes below are given in a 256 x 256 square and sampled down to n x n, so n can change
  // without touching their coordinates. The caller owns the returned surface; null means it could
  // not be created.
  const int n = 64;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  // Signed distance from a point to a box with corner radius r: negative inside, zero on the edge,
  // positive outside. For the first tile (16 to 240, r 36) at the centre (128, 128), hx is 112 -
  // 36 = 76, qx is -76, and the result is -76 - 36 = -112, the distance to the nearest side.
  auto box = [](float x, float y, float x0, float y0, float x1, float y1, float r) {
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f, hx = (x1 - x0) * 0.5f - r, hy = (y1 - y0) * 0.5f - r;
    float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
  };
  auto circle = [](float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; };
  struct Rgb {
    float r, g, b;
  };
  for (int y = 0; y < n; ++y) {
    // The pitch is in bytes and may include padding, so the row offset is added to a byte pointer
    // before the cast to pixels.
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < n; ++x) {
      // Samples at the pixel's centre: with n = 64, pixel 0 lands on 2 and pixel 63 on 254.
      float px = (x + 0.5f) * 256.0f / n, py = (y + 0.5f) * 256.0f / n;
      float a = 0;
      Rgb c{0, 0, 0};
      auto over = [&](float dist, Rgb col) {
        // Turns distance into coverage over an edge one output pixel wide. At n = 64 a pixel is 4
        // units, so a distance of -2 gives 1, 0 gives 0.5 and +2 gives 0.
        float k = std::clamp(0.5f - dist * n / 256.0f, 0.0f, 1.0f);
        c = {c.r + (col.r - c.r) * k, c.g + (col.g - c.g) * k, c.b + (col.b - c.b) * k};
        a = a + (1 - a) * k;
      };
      // Painted from back to front: each shape covers those before it, so reordering these calls
      // changes the picture.
      over(box(px, py, 16, 16, 240, 240, 36), {0x1d / 255.f, 0x24 / 255.f, 0x40 / 255.f});
      over(box(px, py, 36, 36, 220, 220, 14), {1.0f, 0xd4 / 255.f, 0x47 / 255.f});
      over(box(px, py, 44, 44, 212, 212, 8), {0x2f / 255.f, 0x3d / 255.f, 0x6b / 255.f});
      over(circle(px, py, 100, 140, 34), {1.0f, 0x4d / 255.f, 0x6d / 255.f});
      over(circle(px, py, 164, 104, 30), {0x4d / 255.f, 0xd8 / 255.f, 1.0f});
      over(box(px, py, 95, 88, 105, 140, 5), {1, 1, 1});
      // The result is Uint32 because the alpha value is shifted left by 24, which would overflow a
      // signed int at 255.
      auto u8 = [](float v) { return Uint32(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
      row[x] = (u8(a) << 24) | (u8(c.r) << 16) | (u8(c.g) << 8) | u8(c.b);
    }
  }
  return s;
}
}  // namespace

// Shutdown reaches through the stored renderer pointer, so the renderer given to Open must still
// exist here unless Shutdown has already run.
PlatformWindow::~PlatformWindow() { Shutdown(); }

// Stops at the first step that fails and leaves what is already open in the members, where
// Shutdown finds it. The hints come before the video start so that they are in force when the
// subsystem and window are created.
bool PlatformWindow::Open(const WindowOptions& o, Renderer& renderer) {
  // Touch screens: no mouse copies of fingers, no finger copies of the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error("cannot start the video system: ", SDL_GetError());
    return false;
  }
  // PollInput does nothing until this or _padsInit is set.
  _videoInit = true;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int width = std::max(320, o.width), height = std::max(200, o.height);
  // A window larger than the screen is one nobody can see whole, and every frame of it costs.
  // (Only real displays: the offscreen and dummy drivers report a made-up 1024x768.)
  const char* driver = SDL_GetCurrentVideoDriver();
  bool realDisplay = driver && std::string(driver) != "offscreen" && std::string(driver) != "dummy";
  SDL_Rect usable{};
  // The size is only fitted when the usable area is itself at least 320 x 200; this keeps the
  // lower limits applied to fitW and fitH from exceeding the display again.
  if (realDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= 320 && usable.h >= 200 &&
      (width > usable.w || height > usable.h)) {
    // The smaller ratio makes both sides fit and keeps the proportions. A 1600 x 1200 request on a
    // usable 1280 x 600 has ratios 0.8 and 0.5, so it opens at 800 x 600.
    double k = std::min(double(usable.w) / width, double(usable.h) / height);
    int fitW = std::max(320, int(width * k)), fitH = std::max(200, int(height * k));
    Log::Warning("window ", width, "x", height, " (display.width, display.height) is larger than the display's ",
                 usable.w, "x", usable.h, "; opening ", fitW, "x", fitH);
    width = fitW;
    height = fitH;
  }
  _window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!_window) {
    Log::Error("cannot open the window: ", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(_window, 480, 270);
  if (SDL_Surface* icon = MakeIcon()) {
    // SDL copies the icon's pixels, so the surface can be freed straight away. Without an icon the
    // window still opens.
    SDL_SetWindowIcon(_window, icon);
    SDL_FreeSurface(icon);
  }
  // Set directly and not through SetFullscreen, which would write the setting back.
  _fullscreen = o.fullscreen;
  // Stored before CreateForWindow, so Shutdown also reaches the renderer when that call fails.
  _renderer = &renderer;
  if (!renderer.CreateForWindow(_window, o.renderer)) return false;
  // A failure to start controllers is only logged; the window remains usable with keyboard, mouse
  // and touch.
  InitControllers();
  // Text input must be on for the SDL_TEXTINPUT events that HandleEvent passes to Input::FeedText.
  SDL_StartTextInput();
  return true;
}

// Safe to call repeatedly: it does its work once, and after a failed start _padsInit stays false,
// so a later call tries again. The mappings are loaded before the device-added events are polled,
// because they decide whether a device is taken by AddController or AddJoystick.
void PlatformWindow::InitControllers() {
  if (_padsInit) return;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    Log::Warning("game controllers unavailable: ", SDL_GetError());
    return;
  }
  _padsInit = true;
  // SDL has a built-in database; a file shipped with the game or named by the player adds to it.
  auto addFile = [](const std::string& file) {
    int n = SDL_GameControllerAddMappingsFromFile(file.c_str());
    if (n < 0) Log::Warning("controller database unreadable: ", file, ": ", SDL_GetError());
    else Log::Info("controller mappings loaded from ", file, ": ", n);
  };
  // A later mapping replaces an earlier one for the same GUID. The order therefore gives the
  // player's file precedence over the shipped one, and the file named in the environment
  // precedence over both.
  if (auto file = Resources::ContentFile("Config/gamecontrollerdb.txt")) addFile(*file);
  // The player's own mappings (a remote or pad SDL does not know) live next to the settings.
  std::string own = Paths::ConfigDir() + "/gamecontrollerdb.txt";
  if (Paths::Exists(own)) addFile(own);
  if (const char* extra = SDL_getenv("WHIRLBUMP_CONTROLLERDB"))
    if (SDL_GameControllerAddMappingsFromFile(extra) < 0) Log::Warning("controller database unreadable: ", extra);
  // Pads present at start arrive as device-added events too.
}

// The renderer goes before the window it was created for. Pointers are nulled and the pad map is
// cleared, so a second call, such as the destructor's after an explicit one, closes nothing twice.
void PlatformWindow::Shutdown() {
  for (auto& [id, p] : _pads) {
    if (p.pad) SDL_GameControllerClose(p.pad);
    if (p.stick) SDL_JoystickClose(p.stick);
  }
  _pads.clear();
  if (_renderer) _renderer->Shutdown();
  _renderer = nullptr;
  if (_window) SDL_DestroyWindow(_window);
  _window = nullptr;
}

// Returns 0 for an unmapped key, which HandleEvent takes as nothing to feed. Several physical keys
// may share one game code.
int PlatformWindow::MapKey(int k) {
  switch (k) {
    case SDLK_RETURN: case SDLK_RETURN2: case SDLK_KP_ENTER: case SDLK_SELECT: return KeyCode::Confirm;
    case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_MENU: case SDLK_APPLICATION: return KeyCode::Menu;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: break;
  }
  // SDL numbers F1 to F12 consecutively, so F5 becomes KeyCode::F1 + 4.
  if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode::F1 + (k - SDLK_F1);
  // SDL's codes for these keys are their lower-case ASCII values, which pass through unchanged.
  if ((k >= 'a' && k <= 'z') || (k >= '0' && k <= '9')) return k;
  // SDL places keypad 0 after keypad 9, so 1 to 9 convert by offset (keypad 5 is '1' + 4) and 0
  // needs its own line.
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return '1' + (k - SDLK_KP_1);
  if (k == SDLK_KP_0) return '0';
  if (k == '-' || k == '=' || k == ',' || k == '.' || k == '/' || k == ';' || k == '\'' || k == '[' || k == ']') return k;
  return 0;
}

// One press yields a code for the pad's own slot plus, for some buttons, codes shared by all
// devices. Button A in slot 1 gives Joystick(1, 0), Confirm and JoystickButton0. A button outside
// 0 to JoystickStride - 1 gives an empty list.
std::vector<int> PlatformWindow::MapControllerButton(int b, int slot) {
  std::vector<int> out;
  if (b < 0 || b >= KeyCode::JoystickStride) return out;
  out.push_back(KeyCode::Joystick(slot, b));
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      out.push_back(KeyCode::Confirm);
      out.push_back(KeyCode::JoystickButton0);
      break;
    case SDL_CONTROLLER_BUTTON_B: out.push_back(KeyCode::Escape); break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out.push_back(KeyCode::UpArrow); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out.push_back(KeyCode::DownArrow); break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out.push_back(KeyCode::LeftArrow); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out.push_back(KeyCode::RightArrow); break;
    default: break;
  }
  return out;
}

// Buttons 0 to 10 get a per-pad code. Button 12 gives an empty list; passed through, it would read
// as the d-pad's down.
std::vector<int> PlatformWindow::MapJoystickButton(int b, int slot) {
  std::vector<int> out;
  if (b < 0) return out;
  // Per-pad codes 11..14 are the d-pad; a plain joystick's higher buttons have no code.
  if (b < SDL_CONTROLLER_BUTTON_DPAD_UP) out.push_back(KeyCode::Joystick(slot, b));
  if (b == 0) {
    out.push_back(KeyCode::Confirm);
    out.push_back(KeyCode::JoystickButton0);
  }
  if (b == 1) out.push_back(KeyCode::Escape);
  return out;
}

// Tries the slot known for this GUID, then the saved one, then the lowest free one. Call it before
// the new pad enters _pads, or the pad would find its own slot taken. With two identical pads, the
// first gets 0 and the second 1, while the GUID keeps owning 0; the next of them to connect while
// 0 is free gets 0.
int PlatformWindow::SlotForGuid(const std::string& guid) {
  auto it = _guidSlots.find(guid);
  if (it == _guidSlots.end() && rememberSlots) {
    // Seen in an earlier run: the same pad is the same player again, unless another pad
    // already plays in that slot now.
    int saved = PlayerPrefs::GetInt(kPadPrefPrefix + guid, -1);
    // The default of -1 makes a GUID with no saved slot count as claimed, so it falls through to
    // the search.
    bool claimed = saved < 0 || saved >= kMaxRememberedSlot;
    // Slots of GUIDs seen in this run stay reserved even while their pads are unplugged.
    for (auto& [g, s] : _guidSlots) claimed |= s == saved;
    for (auto& [id, p] : _pads) claimed |= p.slot == saved;
    if (!claimed) it = _guidSlots.emplace(guid, saved).first;
  }
  if (it != _guidSlots.end()) {
    // Two identical pads share a GUID: the second one takes a fresh slot while the first is in.
    bool taken = false;
    for (auto& [id, p] : _pads) taken |= p.slot == it->second;
    if (!taken) return it->second;
  }
  // A fresh slot is one no GUID has claimed and no connected pad is using (a twin of a
  // connected pad plays in a slot its GUID does not own).
  int slot = 0;
  // Ends without a limit because only finitely many slots are in use.
  for (;; ++slot) {
    bool used = false;
    for (auto& [g, s] : _guidSlots) used |= s == slot;
    for (auto& [id, p] : _pads) used |= p.slot == slot;
    if (!used) break;
  }
  // Only a GUID without a slot records one; a twin must not overwrite the slot its GUID owns. If a
  // saved slot was refused above, the new one replaces it in the preferences.
  if (it == _guidSlots.end()) {
    _guidSlots[guid] = slot;
    if (rememberSlots) PlayerPrefs::SetInt(kPadPrefPrefix + guid, slot);
  }
  return slot;
}

// Added events carry a device index, valid only for opening; everything afterwards, including
// removal, uses the instance id that keys _pads.
void PlatformWindow::AddController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    Log::Warning("cannot open controller: ", SDL_GetError());
    return;
  }
  SDL_Joystick* js = SDL_GameControllerGetJoystick(pad);
  int id = SDL_JoystickInstanceID(js);
  // The device is already registered. SDL counts opens, so this close balances the extra open and
  // leaves the first handle working.
  if (_pads.count(id)) {
    SDL_GameControllerClose(pad);
    return;
  }
  char guid[64];
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(js), guid, sizeof guid);
  int slot = SlotForGuid(guid);
  Pad p;
  p.pad = pad;
  p.slot = slot;
  _pads[id] = p;
  const char* name = SDL_GameControllerName(pad);
  // Slots count from 0, while the log counts pads from 1.
  Log::Info("controller connected: ", name ? name : "?", " (", guid, ") as pad ", slot + 1);
}

void PlatformWindow::AddJoystick(int deviceIndex) {
  // Controllers arrive as controller events of their own.
  if (SDL_IsGameController(deviceIndex)) return;
  SDL_Joystick* js = SDL_JoystickOpen(deviceIndex);
  if (!js) {
    Log::Warning("cannot open joystick: ", SDL_GetError());
    return;
  }
  int id = SDL_JoystickInstanceID(js);
  if (_pads.count(id)) {
    SDL_JoystickClose(js);
    return;
  }
  char guid[64];
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(js), guid, sizeof guid);
  int slot = SlotForGuid(guid);
  Pad p;
  // A set stick, with pad left null, marks a plain joystick; HandleEvent checks it before
  // accepting raw joystick events.
  p.stick = js;
  p.slot = slot;
  _pads[id] = p;
  const char* name = SDL_JoystickName(js);
  Log::Info("joystick without a controller mapping connected: ", name ? name : "?", " (", guid, ") as pad ", slot + 1,
            "; button 1 confirms, button 2 goes back, the hat steers");
}

// Records held codes so RemoveController can release them. With a null pad the keys are still fed,
// but nothing is remembered.
void PlatformWindow::PadKeys(Pad* pad, const std::vector<int>& codes, bool down) {
  for (int code : codes) {
    if (pad) {
      if (down) pad->held.insert(code);
      else pad->held.erase(code);
    }
    Input::FeedKey(code, down);
  }
}

// An unknown id is ignored. The GUID's entry in _guidSlots stays, which is how a re-plugged pad
// finds its slot again.
void PlatformWindow::RemoveController(int instanceId) {
  auto it = _pads.find(instanceId);
  if (it == _pads.end()) return;
  Log::Info("controller disconnected: pad ", it->second.slot + 1);
  // A pad pulled out with a button down sends no release; the game must not see it held.
  for (int code : it->second.held) Input::FeedKey(code, false);
  if (it->second.pad) SDL_GameControllerClose(it->second.pad);
  if (it->second.stick) SDL_JoystickClose(it->second.stick);
  _pads.erase(it);
}

// Converts window units to renderer output pixels, which differ on high-DPI displays: in a
// 1280-wide window with 2560 output pixels, x = 100 becomes 200. Without a window, a renderer or a
// positive window size the point is returned unchanged.
Vec2 PlatformWindow::ToOutput(float x, float y) const {
  if (!_window || !_renderer) return {x, y};
  int ww = 0, wh = 0;
  SDL_GetWindowSize(_window, &ww, &wh);
  if (ww <= 0 || wh <= 0) return {x, y};
  return {x * _renderer->width() / ww, y * _renderer->height() / wh};
}

// Gives a finger a small id that lasts until it lifts. Only a press may create one; otherwise an
// unknown finger returns -1.
int PlatformWindow::FingerId(long long touch, long long finger, bool create) {
  auto key = std::make_pair(touch, finger);
  auto it = _fingers.find(key);
  if (it != _fingers.end()) return it->second;
  if (!create) return -1;
  // Finds the lowest free id from 1, since 0 is the mouse. The scan repeats until a whole pass
  // meets no clash: with 1 and 3 in use, the first pass moves to 2 and the second confirms it.
  int id = 1;
  for (bool used = true; used; ) {
    used = false;
    for (auto& [k, v] : _fingers)
      if (v == id) { used = true; ++id; }
  }
  _fingers[key] = id;
  return id;
}

void PlatformWindow::SetFullscreen(bool on) {
  // When SDL refuses, the flag and the setting keep their old values. Without a window only the
  // flag changes.
  if (_window && SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning("cannot switch fullscreen: ", SDL_GetError());
    return;
  }
  _fullscreen = on;
  if (_renderer) _renderer->UpdateOutputSize();
  if (rememberFullscreen && _window) Settings::Instance().SetPersistent("display.fullscreen", on ? "true" : "false");
}

bool PlatformWindow::SetWindowSize(int w, int h) {
  if (!_window) return false;
  // Fullscreen must be left first; if that fails, the size and flag stay as they were.
  if (_fullscreen && SDL_SetWindowFullscreen(_window, 0) != 0) {
    Log::Warning("cannot leave fullscreen: ", SDL_GetError());
    return false;
  }
  _fullscreen = false;
  SDL_SetWindowSize(_window, w, h);
  // Centres on the display the window is on now, which need not be the first.
  SDL_SetWindowPosition(_window, SDL_WINDOWPOS_CENTERED_DISPLAY(SDL_GetWindowDisplayIndex(_window)),
                        SDL_WINDOWPOS_CENTERED_DISPLAY(SDL_GetWindowDisplayIndex(_window)));
  if (_renderer) _renderer->UpdateOutputSize();
  return true;
}

void InstallPlatformServices() {
  SetPreferredLocaleSource([] {
    std::string out;
    // The list is a single allocation, so both strings are copied before it is freed. Language
    // "pt" with country "BR" gives "pt_BR"; no known locale gives an empty string.
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
      if (list[0].language) {
        out = list[0].language;
        if (list[0].country) out += std::string("_") + list[0].country;
      }
      SDL_free(list);
    }
    return out;
  });
}

bool PlatformWindow::OnUnaskedInvisibleDriver() const {
  if (!_window) return false;
  const char* d = SDL_GetCurrentVideoDriver();
  const std::string driver = d ? d : "";
  // A variable that is set but empty counts as not asked for.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return (driver == "offscreen" || driver == "dummy") && !(asked && *asked);
}

bool PlatformWindow::DisplayBounds(int& w, int& h) const {
  int index = _window ? SDL_GetWindowDisplayIndex(_window) : 0;
  SDL_DisplayMode m{};
  // A failed display lookup gives a negative index. On false, w and h are left untouched.
  if (index < 0 || SDL_GetDesktopDisplayMode(index, &m) != 0 || m.w <= 0 || m.h <= 0) return false;
  w = m.w;
  h = m.h;
  return true;
}

// The flag lets minimising and going to the background, which can both be reported, pause the game
// only once.
void PlatformWindow::PutAside() {
  if (_putAside) return;
  _putAside = true;
  Scene::ApplicationPauseAll();
}

void PlatformWindow::BackFromAside() {
  // A window can also be restored from maximised; without a preceding pause that must not send a
  // resume.
  if (!_putAside) return;
  _putAside = false;
  Scene::ApplicationResumeAll();
}

void PlatformWindow::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: Engine::Instance().Quit(0); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      SDL_Keycode k = e.key.keysym.sym;
      bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      // _altEnterDown keeps swallowing Enter when Alt is released first. Alt+Enter down sets it,
      // and the later Enter up, now without Alt, still lands here and clears it, so the game sees
      // no stray confirm release.
      if ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (alt || _altEnterDown)) {
        // Alt+Enter is the fullscreen switch, not a confirm.
        if (down && !e.key.repeat) ToggleFullscreen();
        _altEnterDown = down;
        break;
      }
      if (k == SDLK_F11) {
        if (down && !e.key.repeat) ToggleFullscreen();
        break;
      }
      // Input is fed only real presses and releases, not the keyboard's auto-repeat.
      if (e.key.repeat) break;
      if (int code = MapKey(k)) Input::FeedKey(code, down);
      break;
    }
    case SDL_TEXTINPUT: Input::FeedText(e.text.text); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Drops mouse events made from touches even if the hint did not stop them; fingers arrive
      // through their own events.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      PointerEvent p;
      p.type = e.type == SDL_MOUSEBUTTONDOWN ? PointerType::Down : PointerType::Up;
      p.id = 0;
      p.pos = ToOutput(float(e.button.x), float(e.button.y));
      Input::FeedPointer(p);
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      PointerEvent p;
      p.type = PointerType::Move;
      p.pos = ToOutput(float(e.motion.x), float(e.motion.y));
      Input::FeedPointer(p);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      PointerEvent p;
      p.type = PointerType::Scroll;
      p.pos = Input::PointerPosition();
      float dy = e.wheel.preciseY;
      // With natural scrolling SDL reports the opposite sign; negating it gives the same direction
      // under either system setting.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
      p.scroll = dy;
      Input::FeedPointer(p);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // A motion or release whose press was never seen gets -1 and is dropped.
      int id = FingerId(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      PointerEvent p;
      p.type = e.type == SDL_FINGERDOWN ? PointerType::Down : e.type == SDL_FINGERUP ? PointerType::Up : PointerType::Move;
      p.id = id;
      // Finger positions are fractions of the window from 0 to 1, so they scale by the output size
      // and bypass ToOutput: (0.5, 0.25) at 1920 x 1080 is (960, 270).
      float w = _renderer && _renderer->width() > 0 ? float(_renderer->width()) : 1280.0f;
      float h = _renderer && _renderer->height() > 0 ? float(_renderer->height()) : 720.0f;
      p.pos = {e.tfinger.x * w, e.tfinger.y * h};
      Input::FeedPointer(p);
      // Forgotten only after the release is fed, which frees the id for the next finger.
      if (e.type == SDL_FINGERUP) _fingers.erase({e.tfinger.touchId, e.tfinger.fingerId});
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: AddController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: RemoveController(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto it = _pads.find(e.cbutton.which);
      // A button from an unregistered pad is still fed, as slot 0.
      Pad* pad = it != _pads.end() ? &it->second : nullptr;
      PadKeys(pad, MapControllerButton(e.cbutton.button, pad ? pad->slot : 0), e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    }
    case SDL_JOYDEVICEADDED: AddJoystick(e.jdevice.which); break;
    case SDL_JOYDEVICEREMOVED: {
      auto it = _pads.find(e.jdevice.which);
      // Mapped controllers also send this event; their removal is left to the controller event
      // above.
      if (it != _pads.end() && it->second.stick) RemoveController(e.jdevice.which);
      break;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
      auto it = _pads.find(e.jbutton.which);
      if (it == _pads.end() || !it->second.stick) break;  // controllers send controller events
      PadKeys(&it->second, MapJoystickButton(e.jbutton.button, it->second.slot), e.type == SDL_JOYBUTTONDOWN);
      break;
    }
    case SDL_JOYHATMOTION: {
      auto it = _pads.find(e.jhat.which);
      // Only the first hat of a plain joystick steers.
      if (it == _pads.end() || !it->second.stick || e.jhat.hat != 0) break;
      Pad& p = it->second;
      const struct {
        int bit, arrow, button;
      } dirs[] = {{SDL_HAT_UP, KeyCode::UpArrow, SDL_CONTROLLER_BUTTON_DPAD_UP},
                  {SDL_HAT_DOWN, KeyCode::DownArrow, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
                  {SDL_HAT_LEFT, KeyCode::LeftArrow, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
                  {SDL_HAT_RIGHT, KeyCode::RightArrow, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}};
      for (auto& d : dirs) {
        // Only directions that changed are fed. Moving from up to up-right presses right and
        // leaves up held.
        bool was = (p.hat & d.bit) != 0, is = (e.jhat.value & d.bit) != 0;
        if (was != is) PadKeys(&p, {d.arrow, KeyCode::Joystick(p.slot, d.button)}, is);
      }
      // Updated after the loop, which compares the new value with the old one.
      p.hat = e.jhat.value;
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        if (_renderer) _renderer->UpdateOutputSize();
      // A minimised window is the desktop's pause; focus alone changes nothing.
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) PutAside();
      // A minimised window can come back maximised, so either event ends the pause.
      if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED) BackFromAside();
      break;
    case SDL_APP_WILLENTERBACKGROUND: PutAside(); break;
    case SDL_APP_DIDENTERFOREGROUND: BackFromAside(); break;
    default: break;
  }
}

void PlatformWindow::PollInput() {
  // Controllers alone are enough to poll, which serves runs without a window.
  if (!_videoInit && !_padsInit) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

}  // namespace engine
