// Platform start-up of a game run: window or offscreen target, audio, scripted driver.
#include "app/MainScene.h"

namespace app {

bool StartPlatform(const PlatformSetup& setup) { return true; }

}  // namespace app
