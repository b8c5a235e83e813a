// The LAN host this device runs for its match session: started and stopped at the match's call
// (MatchLinks), kept here so that the match knows only whether it hosts.
#pragma once

namespace engine {
class GameObject;
}
class LocalServerLogic;

namespace wiring {

// A host component on node (any earlier one goes), joined by this device's own client; false
// when it cannot work (it is removed again).
bool StartHost(engine::GameObject* node, int hostKey);
// The host goes, when it is still there.
void StopHost();
// The match is over: the host stops its frames.
void HostGameOver();
// The running host, null when there is none (main thread; the headless host reads its figures).
LocalServerLogic* LocalHost();

}  // namespace wiring
