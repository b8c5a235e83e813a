// Script commands that play seats and check the player store (see ScriptBots.cpp).
#pragma once

namespace app {
void RegisterScriptBots();
}
