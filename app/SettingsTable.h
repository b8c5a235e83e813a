// Every setting of the game with its default, in one table.
#pragma once
namespace app {
void DefineAllSettings();
}
