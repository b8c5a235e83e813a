// Where the game keeps things: XDG config (settings), data (saves, preferences, recordings)
// and state (logs, analytics, traces) directories under "whirlbump", and the content folder.
#pragma once
#include <cstddef>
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
  // What a file is read as: each kind has a size cap far above any real file of its kind, so a
  // huge file (a sparse one, a planted copy) is refused at once instead of filling the memory.
  enum class Kind { Settings, Prefs, Progress, Content, Script, Frames, Replay, Other };
  static size_t ReadCap(Kind kind);
  enum class Read { Ok, Missing, Refused };
  // Reads a whole regular file of at most ReadCap(kind) bytes. A FIFO, a folder, a device (a link
  // to /dev/zero), a socket or a file over the cap is Refused at once, never waited on, with
  // `why` ("is a FIFO, not a file", "is 21474836480 bytes, more than the 1048576 a settings file
  // may have"); Missing when nothing is there. A caller that writes the file later must not
  // replace a Refused one: it belongs to the user.
  static Read ReadBounded(const std::string& path, std::string& out, Kind kind, std::string& why);
  // ReadBounded for callers that only need the text (Kind::Other).
  static bool ReadFile(const std::string& path, std::string& out);
  // Why the path cannot be written as an output file (a FIFO, a device, a socket, a folder, no
  // name), or "": a missing file or a regular one is fine.
  static std::string CheckOutputPath(const std::string& path);
  // Bytes an unprivileged writer may still use on the filesystem of dir (-1 when unknown).
  static long long FreeBytes(const std::string& dir);
  // Local time as YYYYmmdd-HHMMSS, for the names of files kept aside (".bad-", ".unreadable-").
  static std::string FileTimeStamp();
  static bool Exists(const std::string& path);
  static std::string ExecutableDir();
};

}  // namespace engine
