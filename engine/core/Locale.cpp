// The preferred locale's source and the default text language, kept by the core so both the
// data layer and the fonts reach them.
#include "engine/core/Locale.h"

#include <mutex>

namespace engine {
namespace {
std::mutex g_lock;
std::function<std::string()>& Source() {
  static std::function<std::string()> s;
  return s;
}
std::string& TextLanguage() {
  static std::string s = "en";
  return s;
}
}  // namespace

std::string PreferredLocale() {
  std::function<std::string()> source;
  {
    std::lock_guard<std::mutex> g(g_lock);
    source = Source();
  }
  return source ? source() : std::string();
}

void SetPreferredLocaleSource(std::function<std::string()> source) {
  std::lock_guard<std::mutex> g(g_lock);
  Source() = std::move(source);
}

void SetDefaultTextLanguage(const std::string& tag) { TextLanguage() = tag.empty() ? "en" : tag; }
const std::string& DefaultTextLanguage() { return TextLanguage(); }

}  // namespace engine
