// The match's one listener (see MatchListener.h).
#include "match/MatchListener.h"

#include <atomic>

namespace {
std::atomic<MatchListener*> g_listener{nullptr};
}

namespace matchlistener {
void Set(MatchListener* listener) { g_listener.store(listener); }
MatchListener* Get() { return g_listener.load(); }
}  // namespace matchlistener
