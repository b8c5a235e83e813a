// The game: builds the main scene, plugs the platform layers into the frame loop and runs it.
#pragma once
#include <string>
#include <vector>

namespace app {
int RunGame(std::vector<std::string>& args);
// Defines the settings so --help can list them.
void DefineAllSettingsForHelp();
}  // namespace app
