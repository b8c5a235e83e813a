// Plain key-value preferences (such as "VideoRecord"), kept as JSON in the data directory.
// Writes are flushed at once through a temporary file and a rename.
#pragma once
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  static int GetInt(const std::string& key, int def = 0);
  static void SetInt(const std::string& key, int value);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static void Save();
  // Switches to another file (tests); empty = the default under the data directory.
  static void SetFile(const std::string& path);
  static std::string File();
};

}  // namespace engine
