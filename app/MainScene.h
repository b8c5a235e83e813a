// The main scene and the platform layers of a game run.
#pragma once
#include <string>

namespace app {

struct PlatformSetup {
  bool headless = false;
  std::string scriptPath;
};

// Window (or offscreen target), audio, scripted driver. False when nothing can be shown.
bool StartPlatform(const PlatformSetup& setup);
// Registers the resources and builds the start scene with its entry component.
void BuildMainScene();
// Destroys the scene (the entry component's OnDestroy stops the match).
void StopMainScene();

}  // namespace app
