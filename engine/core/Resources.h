// Resources by path: scene templates registered by code ("Prefabs/Hero/2001") and text files
// read from the content folder ("Config/LanguageData"). Load gives the template or null;
// Instantiate gives an independent deep copy.
#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class Resources {
 public:
  using Builder = std::function<GameObjectPtr()>;

  // A template object, kept as is (never enters the scene).
  static void Register(const std::string& path, GameObjectPtr templ);
  // A template built on first Load (so start-up does not pay for unused resources).
  static void RegisterBuilder(const std::string& path, Builder builder);
  static void Unregister(const std::string& path);
  static bool Has(const std::string& path);

  // The template under path, or null when nothing is registered there.
  static GameObject* Load(const std::string& path);
  // Deep copy of a template; placed under parent when one is given (and enters the scene with it).
  static GameObjectPtr Instantiate(const GameObject* templ, GameObject* parent = nullptr);
  // Load + Instantiate; null when the path is unknown.
  static GameObjectPtr InstantiatePath(const std::string& path, GameObject* parent = nullptr);

  // Text resource: content/<path> with the first of the extensions "", ".json", ".xml", ".txt"
  // that exists. nullopt (and a log line) when missing or unreadable.
  static std::optional<std::string> LoadText(const std::string& path);
  // Absolute file path of a content file, if it exists.
  static std::optional<std::string> ContentFile(const std::string& path);

  static void SetContentDir(const std::string& dir);
  static std::string ContentDir();

  // Forgets every registration (tests).
  static void Clear();
};

}  // namespace engine
