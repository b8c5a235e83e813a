// Every setting of the game with its default, in one table.
#pragma once
#include <string>

namespace app {
void DefineAllSettings();
// Text settings whose value has a form (a choice, an address): why value does not fit name, or
// "" when it does or the setting is free text. Numbers and switches are checked by Settings.
std::string CheckTextSetting(const std::string& name, const std::string& value);
}
