// One worker thread that stops by clearing its run flag, which its body tests every turn, and
// that carries a name (profiles, debuggers and crash reports tell the threads apart by it).
// The match's logic thread, a message stream's worker and a LAN host's announcement and frame
// threads are each one of these.
//
// Stop() is a signal only: it may be called from any thread, from the body itself, and under
// locks the body takes. Start(), Join() and Release() change the held thread object; callers that
// share one across threads guard them with a lock of their own, as they would a std::thread.
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace engine {

// Names the calling thread (at most 15 characters are kept).
void NameThisThread(const std::string& name);

class StoppableThread {
 public:
  explicit StoppableThread(std::string name) : _name(std::move(name)) {}
  // Stops and joins (or lets go of the thread, when destroyed from it).
  ~StoppableThread();
  StoppableThread(const StoppableThread&) = delete;
  StoppableThread& operator=(const StoppableThread&) = delete;

  // Runs body on a new thread with this name. The flag is set before the thread exists, so a
  // Stop() right after is not lost. False, and nothing started, while a thread is still held (not
  // joined or released). A failure to create the thread throws std::system_error, as std::thread.
  bool Start(std::function<void()> body);
  void Stop() { _run = false; }
  // The run flag the body tests.
  bool Running() const { return _run; }
  const std::atomic<bool>& flag() const { return _run; }

  bool Joinable() const { return _thread.joinable(); }
  bool IsCurrent() const { return _thread.get_id() == std::this_thread::get_id(); }
  // Waits for the thread to end. From the thread itself it lets the thread go instead (detach):
  // it is on its way out, and a thread never waits for itself.
  void Join() { JoinOrLetGo(_thread); }
  // Hands the held thread over (to be joined later with JoinOrLetGo), leaving this one free to
  // start again; the flag stays as it is. The flag is not handed over: this object must outlive
  // a body that tests it, and start again only once the handed-over thread has ended.
  std::thread Release() { return std::move(_thread); }
  static void JoinOrLetGo(std::thread& t);

 private:
  std::string _name;
  std::thread _thread;
  std::atomic<bool> _run{false};
};

}  // namespace engine
