// The clipboard through SDL's video subsystem, or this process's own when there is none.
#include "engine/Clipboard.h"

#include <SDL.h>

#include <mutex>

namespace engine {
namespace {
std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::string& Own() {
  static std::string text;
  return text;
}
// SDL_GetCurrentVideoDriver is asked only once video is initialised. The dummy and offscreen
// drivers count as no desktop, so both functions then stay on Own().
bool HasDesktopClipboard() {
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  return driver && std::string(driver) != "dummy" && std::string(driver) != "offscreen";
}
}  // namespace

void SetClipboardText(const std::string& text) {
  {
    std::lock_guard lock(Lock());
    // Kept even when a desktop exists, because GetClipboardText falls back to it whenever the
    // desktop reports no text.
    Own() = text;
  }
  if (HasDesktopClipboard()) SDL_SetClipboardText(text.c_str());
}

std::string GetClipboardText() {
  if (HasDesktopClipboard() && SDL_HasClipboardText()) {
    // SDL allocates this string, so it is copied before SDL_free.
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    SDL_free(t);
    return out;
  }
  std::lock_guard lock(Lock());
  return Own();
}

}  // namespace engine
