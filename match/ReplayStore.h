// The kept replays: one file per match (each mission round its own) in "replays" under the saves
// folder. Written through a temporary file and a rename like the saves; the newest `keep` are
// kept plus every starred one (a starred file carries ".starred" in its name, so starring is one
// rename and survives without any other record).
#pragma once
#include <string>
#include <vector>

#include "match/Replay.h"

class ReplayStore {
 public:
  static constexpr const char* kExt = ".wbreplay";
  static constexpr const char* kStarTag = ".starred";

  struct Entry {
    std::string file;  // name in the folder
    std::string path;
    bool starred = false;
    bool readable = false;
    std::string reason;  // why it cannot be played (readable false)
    Replay replay;       // when readable
  };

  // The folder (created on the first save); tests point it elsewhere.
  explicit ReplayStore(std::string dir);
  // "replays" under the saves folder.
  static std::string DefaultDir();
  const std::string& dir() const { return _dir; }

  // Writes the replay as a new file and then drops the oldest unstarred files beyond keep.
  // False when it could not be written (the reason is logged).
  // keepFree: bytes the folder's disk must still have after the file (for the progress): a
  // replay is skipped, with a log line, rather than take them.
  bool Save(const Replay& replay, int keep, std::string* pathOut = nullptr, long long keepFree = 0);
  // Newest first.
  std::vector<Entry> List() const;
  // Renames the file to carry (or lose) the star; the new name in *newFile. False when missing.
  bool SetStarred(const std::string& file, bool starred, std::string* newFile = nullptr);
  bool Delete(const std::string& file);
  // Keeps the newest `keep` unstarred files.
  void Prune(int keep) const;

  // Reads and checks one file; false with a one-line reason.
  static bool Load(const std::string& path, Replay& out, std::string& reason);

 private:
  bool ValidName(const std::string& file) const;
  std::string _dir;
};
