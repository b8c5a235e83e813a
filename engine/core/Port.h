// The shape every subsystem's port (its *Links.h) shares: a struct of std::function hooks that the
// application fills with the real neighbours at start-up, and a copy of what it installed so a
// test that replaced single hooks can go back to them. A call through an empty hook does nothing
// and says so once, naming the port and the hook, so a missing wire shows in the log instead of
// as silently wrong play.
#pragma once
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

// Logs "<port>: <hook> is not wired" the first time that pair is seen in this process.
void LogUnwiredOnce(const char* port, const char* hook);

template <class Hooks>
class Port {
 public:
  Hooks& live() { return _live; }
  // The application's real neighbours; they also become what Restore() returns to.
  void Install(const Hooks& real) { _live = _installed = real; }
  // Back to what was installed (nothing, when no one installed anything).
  void Restore() { _live = _installed; }

 private:
  Hooks _live;
  Hooks _installed;
};

// Calls f with args, or logs once and returns R{} when f is empty.
template <class R, class F, class... Args>
R Forward(const char* port, const char* hook, const F& f, Args&&... args) {
  if (f) return f(std::forward<Args>(args)...);
  LogUnwiredOnce(port, hook);
  if constexpr (!std::is_void_v<R>) return R{};
}

}  // namespace engine

// What every port's .cpp defines the same way, written once: inside the port's namespace (where
// its Hooks struct and the declarations of hooks(), Install() and ResetForTests() are), the one
// Port of the process, those three functions over it, and Fwd<R>(hook, f, args...) for the plain
// forwarding functions, which names this port when it logs an unset hook.
#define WB_PORT_DEFINITIONS(portName)                                  \
  namespace {                                                          \
  engine::Port<Hooks>& ThePort() {                                     \
    static engine::Port<Hooks> p;                                      \
    return p;                                                          \
  }                                                                    \
  template <class R, class F, class... A>                              \
  R Fwd(const char* name, const F& f, A&&... a) {                      \
    return engine::Forward<R>(portName, name, f, std::forward<A>(a)...); \
  }                                                                    \
  }                                                                    \
  Hooks& hooks() { return ThePort().live(); }                          \
  void Install(const Hooks& real) { ThePort().Install(real); }         \
  void ResetForTests() { ThePort().Restore(); }
