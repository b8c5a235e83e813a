// The LAN host this device runs for its match session (see LanHost.h).
#include "app/wiring/LanHost.h"

#include <mutex>

#include "engine/core/Object.h"
#include "lan/LocalClientLogic.h"
#include "lan/LocalServerLogic.h"

namespace wiring {

namespace {
struct Slot {
  std::mutex lock;  // the logic thread ends the host's match; the main thread starts and stops it
  LocalServerLogic* host = nullptr;
  engine::GameObjectWeak node;
};
Slot& TheSlot() {
  static Slot s;
  return s;
}
}  // namespace

bool StartHost(engine::GameObject* node, int hostKey) {
  StopHost();
  if (!node) return false;
  if (auto* old = node->GetComponent<LocalServerLogic>()) engine::Destroy(old);
  auto* s = node->AddComponent<LocalServerLogic>();
  if (!s->isWork()) {
    engine::Destroy(s);
    return false;
  }
  s->SetHostKey(hostKey);
  // The host player is this device's own client, known by its key before anything can arrive
  // from the network; the announced host key is never a player's key.
  auto* c = LocalClientLogic::Instance();
  s->SetHostPlayerKey(c ? c->clientKey() : hostKey);
  {
    std::lock_guard<std::mutex> g(TheSlot().lock);
    TheSlot().host = s;
    TheSlot().node = node->Weak();
  }
  if (c) c->SelectLocalServer();
  return true;
}

void StopHost() {
  LocalServerLogic* s = nullptr;
  engine::GameObjectPtr node;
  {
    std::lock_guard<std::mutex> g(TheSlot().lock);
    s = TheSlot().host;
    node = TheSlot().node.lock();
    TheSlot().host = nullptr;
    TheSlot().node.reset();
  }
  if (!node || !s) return;
  for (auto& c : node->components())
    if (c.get() == s && !c->isDestroyed()) {
      engine::Destroy(s);
      return;
    }
}

void HostGameOver() {
  std::lock_guard<std::mutex> g(TheSlot().lock);
  if (TheSlot().host) TheSlot().host->GameOver();
}

LocalServerLogic* LocalHost() {
  std::lock_guard<std::mutex> g(TheSlot().lock);
  return TheSlot().host;
}

}  // namespace wiring
