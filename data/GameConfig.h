// The build's fixed settings (version, number of mission levels), the device model and native
// screen size, the display-resolution cycle of the mode menu, the mission rewards, and the calls
// to the advertising service. Main thread only.
#pragma once
#include <functional>
#include <string>

#include "data/Advertisement.h"

class GameConfig {
 public:
  static GameConfig& Instance();
  static void ResetForTests();

  // What the resolution switch needs from the platform; a desktop build resizes the render
  // resolution of its window. Replaceable for tests and headless runs.
  struct Display {
    std::function<void(int& width, int& height)> currentSize;
    std::function<void(int width, int height, bool fullScreen)> setResolution;
    std::function<std::string()> deviceModel;
    // A desktop window: the largest size that fits the display (false when unknown) and the
    // call that gives the window a size or makes it fullscreen (false when it could not). Both
    // set: the switch steps the window through kWindowSizes and fullscreen; unset (phones, TV
    // boxes): it lowers the drawing height.
    std::function<bool(int& width, int& height)> displayBounds;
    std::function<bool(int width, int height, bool fullScreen)> setWindow;
  };
  struct WindowSize {
    int width, height;
  };
  static constexpr WindowSize kWindowSizes[] = {{1280, 720}, {1600, 900}, {1920, 1080}};
  // What the game gives for this run (its window's sizes); empty parts fall back on the
  // platform's display, then on a screen of 1280x720 that only logs.
  static void SetDisplay(Display d);
  // The platform's current size and render resolution (installed at start by the application).
  static void SetPlatformDisplay(Display d);

  const std::string version = "1.0";
  const int MaxMissionCount = 5;
  int ppi = 0;
  int ScreenWidth = 0;
  int ScreenHeight = 0;
  std::string SystemInfo_deviceModel;

  void Init();
  void InitDisplay();
  void autoChangeDisplay();
  // The desktop step: the next window size that fits the display after the one in the settings
  // (display.width/height, display.fullscreen), then fullscreen, then the first again; kept in
  // those settings for the next start and named in a popup.
  void NextWindowSize();
  void ChangeDisplay(int scaleH);
  // Gold reward of a won mission level (0-based id): (id + 1) * (id * 11 + 5).
  static int getMissonGift(int missonId);

  void ShowAd();
  void ShowRewardedAd();
  void HandleShowResult(ShowResult result);
  void ShowRewardedAd2x(std::function<void(ShowResult)> callback);

  // The last resolution set (for tests and the log).
  int lastWidth = 0, lastHeight = 0;

 private:
  GameConfig();
};
