// Where the game keeps things: XDG config (settings), data (saves, preferences, recordings)
// and state (logs, analytics, traces) directories under "whirlbump", and the content folder.
#pragma once
#include <string>

namespace engine {

class Paths {
 public:
  static std::string ConfigDir();
  static std::string DataDir();
  static std::string StateDir();
  static std::string VideosDir();
  // Creates the directory (and parents); false when it cannot.
  static bool Ensure(const std::string& dir);
  // Writes text through a temporary file, fsync and rename, so a crash leaves the old or the new file.
  static bool WriteFileAtomic(const std::string& path, const std::string& data);
  static bool ReadFile(const std::string& path, std::string& out);
  static bool Exists(const std::string& path);
  static std::string ExecutableDir();
};

}  // namespace engine
