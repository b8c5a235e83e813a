// The game: builds the main scene, plugs the platform layers into the frame loop and runs it.
#pragma once

namespace app {
class Args;
int RunGame(const Args& args);
}  // namespace app
