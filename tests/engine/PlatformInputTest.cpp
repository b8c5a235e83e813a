// The platform layer as players meet it: keys of a keyboard or TV remote, controllers that
// come and go (SDL virtual pads), touches that are not also clicks, the fullscreen switch,
// a window that resizes and scales the UI, and sound that stays silent without a device.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Audio.h"
#include "engine/AudioMixer.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Paths.h"
#include "engine/Platform.h"
#include "engine/core/Prefs.h"
#include "engine/RenderDemo.h"
#include "engine/Renderer.h"
#include "engine/core/Settings.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {

SDL_Event Key(Uint32 type, SDL_Keycode k, Uint16 mod = 0, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

std::vector<PointerEvent> Pointers() { return Input::PointerEvents(); }

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    UISystem().ResetForTests();
  }
  void TearDown() override { Input::Reset(); }
  static ui::UISystem& UISystem() { return ui::UISystem::Instance(); }
};

TEST_F(PlatformTest, KeysOfKeyboardAndRemoteMapToTheGameKeys) {
  struct Case {
    SDL_Keycode sdl;
    int game;
  };
  const Case cases[] = {
      {SDLK_RETURN, KeyCode::Confirm},   {SDLK_KP_ENTER, KeyCode::Confirm}, {SDLK_SELECT, KeyCode::Confirm},
      {SDLK_ESCAPE, KeyCode::Escape},    {SDLK_AC_BACK, KeyCode::Escape},   {SDLK_UP, 273},
      {SDLK_DOWN, 274},                  {SDLK_RIGHT, 275},                 {SDLK_LEFT, 276},
      {SDLK_a, 'a'},                     {SDLK_z, 'z'},                     {SDLK_7, '7'},
      {SDLK_KP_7, '7'},                  {SDLK_F1, KeyCode::F1},            {SDLK_SPACE, KeyCode::Space},
      {SDLK_RSHIFT, KeyCode::RightShift}, {SDLK_CAPSLOCK, 0},               {SDLK_PRINTSCREEN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PlatformWindow::MapKey(c.sdl), c.game) << SDL_GetKeyName(c.sdl);

  auto has = [](const std::vector<int>& v, int k) { return std::find(v.begin(), v.end(), k) != v.end(); };
  auto a = PlatformWindow::MapControllerButton(SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_TRUE(has(a, KeyCode::Confirm));
  EXPECT_TRUE(has(a, KeyCode::Joystick(1, 0)));
  auto b = PlatformWindow::MapControllerButton(SDL_CONTROLLER_BUTTON_B, 0);
  EXPECT_TRUE(has(b, KeyCode::Escape));
  EXPECT_FALSE(has(b, KeyCode::Confirm));
  EXPECT_TRUE(has(PlatformWindow::MapControllerButton(SDL_CONTROLLER_BUTTON_DPAD_UP, 0), KeyCode::UpArrow));
  EXPECT_TRUE(has(PlatformWindow::MapControllerButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0), KeyCode::DownArrow));
  EXPECT_TRUE(has(PlatformWindow::MapControllerButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0), KeyCode::LeftArrow));
  EXPECT_TRUE(has(PlatformWindow::MapControllerButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0), KeyCode::RightArrow));
  EXPECT_TRUE(PlatformWindow::MapControllerButton(-1, 0).empty());
  // Scripts name the same keys.
  EXPECT_EQ(KeyFromName("confirm"), 10);
  EXPECT_EQ(KeyFromName("back"), 27);
  EXPECT_EQ(KeyFromName("pad2 a"), KeyCode::Joystick(1, 0));
  EXPECT_EQ(KeyFromName("Pad1 Right"), KeyCode::Joystick(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  EXPECT_EQ(KeyFromName("pad9 a"), 0);
  EXPECT_EQ(KeyFromName("pad1 nose"), 0);
}

// The desktop's pause is a minimised window and the phone's is the background; only their end is
// a resume. Focus moving between windows is neither.
TEST_F(PlatformTest, ResumeComesOnlyAfterTheWindowWasPutAside) {
  struct Counter : Component {
    int resumes = 0;
    void OnApplicationResume() override { ++resumes; }
  };
  Scene::Reset();
  GameObjectPtr holder = GameObject::Create("ResumeWatcher", Scene::Root());
  Counter* c = holder->AddComponent<Counter>();
  Scene::UpdateAll(Scene::CurrentFrame() + 1);
  auto window = [](Uint8 ev) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = ev;
    return e;
  };
  auto app = [](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
  };
  struct Step {
    SDL_Event e;
    int resumes;
  } steps[] = {
      {window(SDL_WINDOWEVENT_FOCUS_LOST), 0},   {window(SDL_WINDOWEVENT_FOCUS_GAINED), 0},
      {window(SDL_WINDOWEVENT_RESTORED), 0},     {window(SDL_WINDOWEVENT_MINIMIZED), 0},
      {window(SDL_WINDOWEVENT_RESTORED), 1},     {window(SDL_WINDOWEVENT_RESTORED), 1},
      {window(SDL_WINDOWEVENT_MINIMIZED), 1},    {window(SDL_WINDOWEVENT_MAXIMIZED), 2},
      {app(SDL_APP_DIDENTERFOREGROUND), 2},      {app(SDL_APP_WILLENTERBACKGROUND), 2},
      {app(SDL_APP_DIDENTERFOREGROUND), 3},
  };
  PlatformWindow w;
  int i = 0;
  for (const Step& s : steps) {
    w.HandleEvent(s.e);
    EXPECT_EQ(c->resumes, s.resumes) << "after step " << i;
    ++i;
  }
  holder->SetActive(false);  // an inactive object is not told
  w.HandleEvent(window(SDL_WINDOWEVENT_MINIMIZED));
  w.HandleEvent(window(SDL_WINDOWEVENT_RESTORED));
  EXPECT_EQ(c->resumes, 3);
  Scene::Reset();
}

TEST_F(PlatformTest, EnterConfirmsButAltEnterAndF11OnlySwitchFullscreen) {
  PlatformWindow w;
  w.HandleEvent(Key(SDL_KEYDOWN, SDLK_RETURN));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Confirm));
  w.HandleEvent(Key(SDL_KEYUP, SDLK_RETURN));
  Input::BeginFrame();
  // Held keys repeat in SDL; the game sees one press.
  w.HandleEvent(Key(SDL_KEYDOWN, SDLK_SPACE));
  Input::BeginFrame();
  w.HandleEvent(Key(SDL_KEYDOWN, SDLK_SPACE, 0, 1));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  w.HandleEvent(Key(SDL_KEYUP, SDLK_SPACE));
  Input::BeginFrame();

  EXPECT_FALSE(w.fullscreen());
  w.HandleEvent(Key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT));
  w.HandleEvent(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
  EXPECT_TRUE(w.fullscreen());
  // Alt let go first: the Enter that made the switch still does not confirm when it comes up.
  w.HandleEvent(Key(SDL_KEYUP, SDLK_LALT));
  w.HandleEvent(Key(SDL_KEYUP, SDLK_RETURN));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Confirm));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Confirm));
  w.HandleEvent(Key(SDL_KEYDOWN, SDLK_F11));
  w.HandleEvent(Key(SDL_KEYDOWN, SDLK_F11, 0, 1));  // auto-repeat does not flip it back
  w.HandleEvent(Key(SDL_KEYUP, SDLK_F11));
  EXPECT_FALSE(w.fullscreen());
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::F11));
  // The next plain Enter confirms again.
  w.HandleEvent(Key(SDL_KEYDOWN, SDLK_KP_ENTER));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Confirm));
}

TEST_F(PlatformTest, ATouchIsOnePointerAndNeverAlsoAMouseClick) {
  PlatformWindow w;
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.touchId = 7;
  f.tfinger.fingerId = 3;
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.25f;
  w.HandleEvent(f);
  // What SDL makes of the same touch for mouse-only programs.
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.which = SDL_TOUCH_MOUSEID;
  m.button.button = SDL_BUTTON_LEFT;
  m.button.x = 640;
  m.button.y = 180;
  w.HandleEvent(m);
  m.type = SDL_MOUSEMOTION;
  m.motion.which = SDL_TOUCH_MOUSEID;
  w.HandleEvent(m);
  ASSERT_EQ(Pointers().size(), 1u);
  EXPECT_EQ(Pointers()[0].type, PointerType::Down);
  EXPECT_EQ(Pointers()[0].id, 1);
  EXPECT_FLOAT_EQ(Pointers()[0].pos.x, 640);
  EXPECT_FLOAT_EQ(Pointers()[0].pos.y, 180);
  // A second finger is another pointer; lifting frees the id for the next touch.
  f.tfinger.fingerId = 4;
  w.HandleEvent(f);
  EXPECT_EQ(Pointers().back().id, 2);
  f.type = SDL_FINGERUP;
  f.tfinger.fingerId = 3;
  w.HandleEvent(f);
  EXPECT_EQ(Pointers().back().type, PointerType::Up);
  EXPECT_EQ(Pointers().back().id, 1);
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 9;
  w.HandleEvent(f);
  EXPECT_EQ(Pointers().back().id, 1);
  // The real mouse is pointer 0; other mouse buttons are not taps.
  Input::BeginFrame();
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.which = 0;
  m.button.button = SDL_BUTTON_RIGHT;
  w.HandleEvent(m);
  EXPECT_TRUE(Pointers().empty());
  m.button.button = SDL_BUTTON_LEFT;
  w.HandleEvent(m);
  ASSERT_EQ(Pointers().size(), 1u);
  EXPECT_EQ(Pointers()[0].id, 0);
}

// Virtual game controllers: plugged in and out while the loop polls, as real ones would be.
class Pads : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Slots are remembered in the plain preferences: a file of this test's own.
    prefs = ::testing::TempDir() + "/wb_pads_prefs_" + std::to_string(::getpid()) + ".json";
    std::remove(prefs.c_str());
    PlayerPrefs::SetFile(prefs);
    window.InitControllers();
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) GTEST_SKIP() << "no controller subsystem: " << SDL_GetError();
  }
  void TearDown() override {
    window.Shutdown();
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
      if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    PlayerPrefs::SetFile("");
    std::remove(prefs.c_str());
    PlatformTest::TearDown();
  }
  std::string prefs;
  // Attaches a pad; returns its joystick instance id.
  int Plug(Uint16 vendor, Uint16 product) {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.vendor_id = vendor;
    d.product_id = product;
    d.name = "Test Pad";
    int index = SDL_JoystickAttachVirtualEx(&d);
    EXPECT_GE(index, 0) << SDL_GetError();
    int id = SDL_JoystickGetDeviceInstanceID(index);
    Poll();
    return id;
  }
  void Unplug(int instanceId) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == instanceId) SDL_JoystickDetachVirtual(i);
    Poll();
  }
  void Poll() { Poll(*active); }
  void Poll(PlatformWindow& w) {
    Input::BeginFrame();
    w.PollInput();
  }
  // Presses a button of the pad and returns the slot its per-pad key code names (-1: none).
  int PressA(int instanceId) { return PressA(*active, instanceId); }
  int PressA(PlatformWindow& w, int instanceId) {
    SDL_Joystick* js = SDL_JoystickFromInstanceID(instanceId);
    if (!js) return -1;
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 1);
    Poll(w);
    int slot = -1;
    for (int s = 0; s < 8; ++s)
      if (Input::GetKeyDown(KeyCode::Joystick(s, 0))) slot = s;
    bool confirm = Input::GetKeyDown(KeyCode::Confirm);
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 0);
    Poll(w);
    return confirm ? slot : -1;
  }
  PlatformWindow window;
  PlatformWindow* active = &window;  // the one whose loop sees the plug events
};

TEST_F(Pads, ControllersComeAndGoAndKeepTheirSlotByGuid) {
  int first = Plug(0x1234, 0x0001);
  ASSERT_EQ(window.connectedControllers(), 1);
  EXPECT_EQ(PressA(first), 0);
  // B backs out, the d-pad gives arrows.
  SDL_Joystick* js = SDL_JoystickFromInstanceID(first);
  SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_B, 1);
  SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  Poll();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
  SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_B, 0);
  SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
  Poll();

  int other = Plug(0x5678, 0x0002);
  EXPECT_EQ(PressA(other), 1);
  // Pulled out with A held: no release comes from the pad, yet the key is not left held.
  SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 1);
  Poll();
  EXPECT_TRUE(Input::GetKey(KeyCode::Confirm));
  Unplug(first);
  EXPECT_FALSE(Input::GetKey(KeyCode::Confirm));
  EXPECT_FALSE(Input::GetKey(KeyCode::Joystick(0, 0)));
  EXPECT_EQ(window.connectedControllers(), 1);
  // Plugged back in: the same player again, not the next free slot.
  int again = Plug(0x1234, 0x0001);
  EXPECT_EQ(PressA(again), 0);
  // A twin of a connected pad (same GUID) plays in a fresh slot, and a third kind of pad
  // never lands on the twin's slot.
  int twin = Plug(0x1234, 0x0001);
  int twinSlot = PressA(twin);
  EXPECT_EQ(twinSlot, 2);
  int third = Plug(0x9abc, 0x0003);
  int thirdSlot = PressA(third);
  EXPECT_GE(thirdSlot, 0);
  EXPECT_NE(thirdSlot, twinSlot);
  EXPECT_NE(thirdSlot, 0);
  EXPECT_NE(thirdSlot, 1);
  EXPECT_EQ(window.connectedControllers(), 4);
}

TEST_F(Pads, AJoystickWithoutAMappingStillConfirmsBacksOutAndSteers) {
  // Some TV remotes and old pads reach SDL as plain joysticks: four buttons and a hat.
  SDL_VirtualJoystickDesc d{};
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_UNKNOWN;
  d.nbuttons = 4;
  d.nhats = 1;
  d.vendor_id = 0x4242;
  d.name = "Test Remote";
  int index = SDL_JoystickAttachVirtualEx(&d);
  ASSERT_GE(index, 0) << SDL_GetError();
  if (SDL_IsGameController(index)) GTEST_SKIP() << "SDL maps this virtual device as a controller";
  int id = SDL_JoystickGetDeviceInstanceID(index);
  Poll();
  ASSERT_EQ(window.connectedControllers(), 1);
  SDL_Joystick* js = SDL_JoystickFromInstanceID(id);
  ASSERT_NE(js, nullptr);
  SDL_JoystickSetVirtualButton(js, 0, 1);
  Poll();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Confirm));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Joystick(0, 0)));
  SDL_JoystickSetVirtualButton(js, 0, 0);
  SDL_JoystickSetVirtualButton(js, 1, 1);
  Poll();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Confirm));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  SDL_JoystickSetVirtualButton(js, 1, 0);
  SDL_JoystickSetVirtualHat(js, 0, SDL_HAT_LEFTUP);
  Poll();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::UpArrow));
  SDL_JoystickSetVirtualHat(js, 0, SDL_HAT_UP);
  Poll();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
  EXPECT_TRUE(Input::GetKey(KeyCode::UpArrow));
  // Pulled out with the hat held: the arrow is let go.
  Unplug(id);
  EXPECT_EQ(window.connectedControllers(), 0);
  EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow));
}

TEST_F(Pads, APadIsTheSamePlayerInTheNextRun) {
  int a = Plug(0x1234, 0x0001);
  int b = Plug(0x5678, 0x0002);
  EXPECT_EQ(PressA(a), 0);
  EXPECT_EQ(PressA(b), 1);
  Unplug(a);
  Unplug(b);
  window.Shutdown();
  // The next run: the second pad is found first, yet keeps its slot; the first keeps its own.
  PlatformWindow next;
  next.InitControllers();
  active = &next;
  int b2 = Plug(0x5678, 0x0002);
  int a2 = Plug(0x1234, 0x0001);
  EXPECT_EQ(next.connectedControllers(), 2);
  EXPECT_EQ(PressA(b2), 1);
  EXPECT_EQ(PressA(a2), 0);
  // Without remembering, the order of arrival decides.
  Unplug(a2);
  Unplug(b2);
  next.Shutdown();
  PlatformWindow forgetful;
  forgetful.rememberSlots = false;
  forgetful.InitControllers();
  active = &forgetful;
  EXPECT_EQ(PressA(Plug(0x5678, 0x0002)), 0);
  forgetful.Shutdown();
  active = &window;
}

TEST_F(PlatformTest, WithoutASoundDeviceEverythingPlaysSilently) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "test_tone";
  clip->samples.assign(44100, 1000);
  {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    std::string keep = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-sound-device", 1);
    AudioMixer mixer;
    EXPECT_FALSE(mixer.Open(false));
    EXPECT_TRUE(mixer.isSilent());
    AudioSource src;
    src.clip = clip;
    src.Play();
    src.Play();
    EXPECT_EQ(src.playCount(), 2);
    EXPECT_FALSE(src.isPlaying());
    src.Stop();
    if (old) setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
  }
  // Headless runs never open a device even where there is one.
  AudioMixer quiet;
  EXPECT_FALSE(quiet.Open(true));
  EXPECT_TRUE(quiet.isSilent());
}

TEST_F(PlatformTest, MusicAndEffectVolumesFollowTheSettings) {
  auto& s = Settings::Instance();
  s.Set("audio.music", "0.25");
  s.Set("audio.effects", "0.5");
  TestClock clock;
  Time::SetClock(&clock);
  AudioMixer mixer;
  bool open = mixer.Open(false);  // the dummy device under ctest; silent elsewhere
  EXPECT_FLOAT_EQ(mixer.musicVolume(), 0.25f);
  EXPECT_FLOAT_EQ(mixer.effectsVolume(), 0.5f);
  if (open) {
    auto music = std::make_shared<AudioClip>();
    music->name = "test_music";
    music->isMusic = true;
    music->samples.assign(22050, 500);
    int h = mixer.Play(*music, 1.0f, true);
    EXPECT_GE(h, 0);
    EXPECT_TRUE(mixer.IsPlaying(h));
    mixer.Stop(h);
    EXPECT_FALSE(mixer.IsPlaying(h));
    // A source's volume reaches the sound it is playing; a stale handle changes nothing.
    AudioSource src;
    src.clip = music;
    src.loop = true;
    src.Play();
    EXPECT_TRUE(src.isPlaying());
    const int sh = src.handle();
    EXPECT_FLOAT_EQ(mixer.VoiceGain(sh), 0.25f);  // source 1 x music 0.25
    src.SetVolume(0.5f);
    EXPECT_FLOAT_EQ(mixer.VoiceGain(sh), 0.125f);
    mixer.SetVolume(h, 1.0f);  // the old handle is stale now
    EXPECT_FLOAT_EQ(mixer.VoiceGain(sh), 0.125f);
    EXPECT_FLOAT_EQ(mixer.VoiceGain(h), -1.0f);
    src.Stop();
    EXPECT_FALSE(src.isPlaying());
  }
  // Changed while the game runs (the settings screen): picked up, out-of-range values clamped.
  s.Set("audio.music", "3");
  s.Set("audio.effects", "-1");
  clock.Advance(1.0);
  mixer.AfterUpdate();
  EXPECT_FLOAT_EQ(mixer.musicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(mixer.effectsVolume(), 0.0f);
  s.Set("audio.music", "0.7");
  s.Set("audio.effects", "0.9");
  mixer.Shutdown();
  Time::SetClock(nullptr);
}

// A real window on SDL's offscreen video driver: renderer choice, resizes, fullscreen, the
// UI scale that follows the output size, and a drawn frame read back.
TEST_F(PlatformTest, WindowRendersScalesTheUiAndSwitchesFullscreen) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Scene::Reset();
  Engine::Instance().ResetForTests();
  {
    Renderer renderer;
    PlatformWindow w;
    // The fullscreen choice is kept for the next start, in a settings file of this test's own.
    std::string settingsFile = ::testing::TempDir() + "/wb_window_settings_" + std::to_string(::getpid()) + ".json";
    std::remove(settingsFile.c_str());
    Settings::Instance().LoadFile(settingsFile);
    WindowOptions o;
    o.width = 960;
    o.height = 540;
    if (!w.Open(o, renderer)) {
      unsetenv("SDL_VIDEODRIVER");
      GTEST_SKIP() << "no offscreen video driver";
    }
    ASSERT_TRUE(renderer.ok());
    EXPECT_EQ(renderer.width(), 960);
    EXPECT_EQ(UISystem().ScreenSize().x, 960);
    auto canvas = ui::CreateCanvasObject("C");
    Scene::Root()->AddChild(canvas);
    EXPECT_NEAR(canvas->GetComponent<ui::Canvas>()->scaleFactor(), 0.75f, 1e-4);

    SDL_SetWindowSize(w.window(), 1920, 1080);
    w.PollInput();
    renderer.UpdateOutputSize();
    EXPECT_EQ(renderer.width(), 1920);
    EXPECT_NEAR(canvas->GetComponent<ui::Canvas>()->scaleFactor(), 1.5f, 1e-4);
    // A click at window coordinates arrives in output pixels.
    Input::BeginFrame();
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = 960;
    m.button.y = 540;
    w.HandleEvent(m);
    ASSERT_EQ(Pointers().size(), 1u);
    EXPECT_NEAR(Pointers()[0].pos.x, 960, 1);

    w.HandleEvent(Key(SDL_KEYDOWN, SDLK_F11));
    EXPECT_TRUE(w.fullscreen());
    EXPECT_TRUE(SDL_GetWindowFlags(w.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    std::string saved;
    ASSERT_TRUE(Paths::ReadFile(settingsFile, saved));
    EXPECT_NE(saved.find("\"display.fullscreen\": \"true\""), std::string::npos) << saved;
    w.HandleEvent(Key(SDL_KEYUP, SDLK_F11));
    w.HandleEvent(Key(SDL_KEYDOWN, SDLK_F11));
    EXPECT_FALSE(SDL_GetWindowFlags(w.window()) & SDL_WINDOW_FULLSCREEN);
    Settings::Instance().LoadFile(settingsFile);
    EXPECT_FALSE(Settings::Instance().GetBool("display.fullscreen", true));
    Settings::Instance().LoadFile("");
    std::remove(settingsFile.c_str());

    // The frame is drawn with geometry: the demo arena shows its colours, not the clear colour.
    demo::Build(false);
    renderer.UpdateOutputSize();
    renderer.DrawFrame();
    EXPECT_GT(renderer.stats().worldTriangles, 500);
    uint32_t px = renderer.ReadPixel(renderer.width() / 2, renderer.height() * 3 / 4);
    int r = int(px >> 24), g = int((px >> 16) & 255), b = int((px >> 8) & 255);
    EXPECT_GT(b, r) << "arena floor is blue";
    EXPECT_GT(b, 80);
    (void)g;
    Scene::Reset();
    w.Shutdown();
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  unsetenv("SDL_VIDEODRIVER");
  Engine::Instance().ResetForTests();
  UISystem().ResetForTests();
}

}  // namespace

// The mix's limiter: quiet sound passes untouched, a sum of loud sounds never reaches the
// ceiling (the sum of three effects at 0.9 is 2.7), and the gain comes back after the burst.
TEST(PeakLimiterTest, KeepsLoudSumsUnderTheCeilingAndLeavesQuietOnesAlone) {
  struct Case {
    const char* what;
    float amplitude;
    bool touched;
  };
  for (const Case& c : {Case{"quiet music", 0.3f, false}, Case{"one loud effect", 0.88f, false},
                        Case{"two effects", 1.8f, true}, Case{"three effects over music", 3.4f, true}}) {
    SCOPED_TRACE(c.what);
    PeakLimiter lim(0.89f, 44100, 0.08);
    std::vector<float> s(44100 * 2);
    for (size_t f = 0; f < s.size() / 2; ++f) s[2 * f] = s[2 * f + 1] = c.amplitude * std::sin(float(f) * 0.05f);
    const std::vector<float> in = s;
    lim.Process(s.data(), s.size() / 2, 2);
    float peak = 0, change = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      peak = std::max(peak, std::fabs(s[i]));
      change = std::max(change, std::fabs(s[i] - in[i]));
    }
    EXPECT_LE(peak, 0.89f + 1e-6f);
    EXPECT_EQ(change > 0, c.touched);
  }
  // After a burst, silence lets the gain recover within a few release times.
  PeakLimiter lim(0.89f, 44100, 0.08);
  std::vector<float> burst(2000, 3.0f), quiet(44100 * 2, 0.0f);
  lim.Process(burst.data(), burst.size() / 2, 2);
  EXPECT_LT(lim.gain(), 0.3f);
  lim.Process(quiet.data(), quiet.size() / 2, 2);
  EXPECT_GT(lim.gain(), 0.99f);
}
