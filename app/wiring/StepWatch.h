// The watchers of every logic step in the game and its tools (the frame log, the headless LAN
// device's digest lines), several at once: each is added and removed by its own id, and together
// they are the match session's one step observer.
#pragma once
#include <cstdint>
#include <functional>

namespace wiring {

// fn runs after every logic step, on the logic thread with the match lock held. Returns the id
// that removes it.
uint64_t WatchSteps(std::function<void()> fn);
// Removes that watcher; once it returns, the watcher runs no more.
void StopWatchingSteps(uint64_t id);

}  // namespace wiring
