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
  // Writes text through a temporary file of its own (path + ".tmp-" + a unique suffix), fsync
  // and rename, so a crash leaves the old or the new file and two writers never share a file.
  static bool WriteFileAtomic(const std::string& path, const std::string& data);
  static std::string TempPrefix(const std::string& path);
  // Removes temporary files of path left by a crash (and the fixed ".tmp" name of earlier
  // versions). Without a folder lock, pass a minimum age: a live writer's temporary file exists
  // for milliseconds. Returns how many went.
  static int RemoveStaleTemps(const std::string& path, int minAgeSeconds = 0);
  static bool ReadFile(const std::string& path, std::string& out);
  // Local time as YYYYmmdd-HHMMSS, for the names of files kept aside (".bad-", ".unreadable-").
  static std::string FileTimeStamp();
  static bool Exists(const std::string& path);
  static std::string ExecutableDir();
};

}  // namespace engine
