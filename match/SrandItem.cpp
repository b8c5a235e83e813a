// The pickup's timer and effects.
#include "match/SrandItem.h"

#include <algorithm>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneComponents.h"
#include "match/ResNode.h"

namespace {
// Effect copy at a scene position with a looping particle system; null without a template.
engine::GameObjectPtr SpawnLooping(const engine::GameObjectPtr& templ, engine::Vec3 pos) {
  if (!templ) return nullptr;
  auto obj = engine::Resources::Instantiate(templ.get(), engine::Scene::Root());
  obj->transform.localPosition = pos;
  obj->transform.localEuler = engine::Vec3();
  std::vector<engine::ParticleSystem*> ps;
  obj->GetComponentsInChildren<engine::ParticleSystem>(ps);
  for (auto* p : ps) p->loop = true;
  return obj;
}

void DestroyEffect(engine::GameObjectWeak& w) {
  if (auto o = w.lock())
    if (!o->isDestroyed()) engine::Destroy(o.get());
  w.reset();
}
}  // namespace

void SrandItem::ResetWait() {
  itemId = 0;
  showTime = 10000;
  state = 0;
}

void SrandItem::OnUpdate(int dt) {
  if (state == 2) return;
  if (showTime <= 0) return;
  showTime = std::max(showTime - dt, 0);
  if (showTime > 0) return;
  if (state == 0)
    Show();
  else if (state == 1)
    canEat();
}

void SrandItem::Show() {
  showTime = 3000;
  state = 1;
  itemId = 1;
  engine::PostMain([this] {
    auto* res = ResNode::Instance();
    if (!res) return;
    DestroyEffect(effObj);
    if (auto obj = SpawnLooping(res->NewItem, engine::Vec3(0, 1, 0))) effObj = obj;
  });
}

void SrandItem::canEat() {
  state = 2;
  engine::PostMain([this] {
    auto* res = ResNode::Instance();
    if (effObj.expired()) return;
    DestroyEffect(effObj);
    if (!res) return;
    if (auto obj = SpawnLooping(res->ElectricBall, engine::Vec3(0, 10, 0))) effObj = obj;
  });
}

void SrandItem::Hide() {
  showTime = 10000;
  state = 0;
  itemId = 0;
  engine::PostMain([this] { DestroyEffect(effObj); });
}
