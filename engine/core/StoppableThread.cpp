/*
 * Runs a body on one named thread and ends it by lowering the flag, then joining, or detaching
 * when called on that thread itself.
 */
#include "engine/core/StoppableThread.h"

#include <pthread.h>

namespace engine {

void NameThisThread(const std::string& name) { pthread_setname_np(pthread_self(), name.substr(0, 15).c_str()); }

StoppableThread::~StoppableThread() {
  Stop();
  Join();
}

bool StoppableThread::Start(std::function<void()> body) {
  if (_thread.joinable()) return false;
  _run = true;
  try {
    _thread = std::thread([name = _name, body = std::move(body)] {
      NameThisThread(name);
      body();
    });
  } catch (...) {
    // The flag was raised before creation, so a failed start must lower it.
    _run = false;
    throw;
  }
  return true;
}

void StoppableThread::JoinOrLetGo(std::thread& t) {
  if (!t.joinable()) return;
  if (t.get_id() == std::this_thread::get_id())
    t.detach();
  else
    t.join();
}

}  // namespace engine
