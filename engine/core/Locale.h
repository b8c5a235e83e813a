// The user's language as the platform knows it, and the language text is drawn in by default,
// for code that does not link the platform part (the player's data, the tools).
#pragma once
#include <functional>
#include <string>

namespace engine {

// The platform's preferred locale ("ja_JP", "en"; empty when unknown). The platform part installs
// where it comes from at start (InstallPlatformServices in engine/Platform.h); without it, empty.
std::string PreferredLocale();
void SetPreferredLocaleSource(std::function<std::string()> source);

// The language tag ("ja", "zh-Hant", ...) of labels that name none; the fonts pick their faces by
// it. Empty means "en".
void SetDefaultTextLanguage(const std::string& tag);
const std::string& DefaultTextLanguage();

}  // namespace engine
