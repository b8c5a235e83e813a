// One writer per save folder. Two windows of the game on one folder each wrote their whole
// in-memory progress, and the last writer won; so the first process to open a folder takes an
// advisory lock (flock) on the folder itself and keeps it for as long as it runs. A process that
// finds the folder locked reads it but must not write it, not even after the other one quits:
// its view of the progress is older than what the other one left.
#pragma once
#include <memory>
#include <string>

namespace engine {

class SaveFolderLock {
 public:
  enum class State {
    Held,      // this process holds the lock: it may write
    Taken,     // another process holds it: read only
    NoFolder,  // the folder cannot be opened (missing, no permission): writes will fail anyway
  };
  // A share of this process's lock on dir; the lock is released when the last share is gone.
  // Opening the same folder twice in one process shares one lock.
  static std::shared_ptr<SaveFolderLock> Acquire(const std::string& dir);

  State state() const { return _state; }
  bool mayWrite() const { return _state != State::Taken; }
  const std::string& dir() const { return _dir; }

  SaveFolderLock(const std::string& dir, int fd, State s) : _dir(dir), _fd(fd), _state(s) {}
  ~SaveFolderLock();
  SaveFolderLock(const SaveFolderLock&) = delete;
  SaveFolderLock& operator=(const SaveFolderLock&) = delete;

 private:
  std::string _dir;
  int _fd = -1;
  State _state;
};

}  // namespace engine
