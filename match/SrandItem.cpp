// The pickup's effects, and its timer as calls on its part of the match state.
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
  // Emptied even when the object was already destroyed elsewhere, because ShowEdible reads an
  // expired effObj as no effect showing.
  w.reset();
}
}  // namespace

void SrandItem::OnUpdate(int dt) {
  const int before = state;
  _st->Update(dt, nullptr, 0);
  // state is a reference into *_st, so it already holds the result of Update. Going from 0 to 1
  // shows the appearing effect and from 1 to 2 the edible one; a change to 0 posts nothing here.
  if (state == before) return;
  if (state == 1) ShowAppearing();
  if (state == 2) ShowEdible();
}

void SrandItem::Show() {
  _st->Show(nullptr, 0);
  ShowAppearing();
}

void SrandItem::canEat() {
  _st->CanEat(nullptr, 0);
  ShowEdible();
}

void SrandItem::Hide() {
  _st->Hide(nullptr, 0);
  ShowGone();
}

void SrandItem::ShowAppearing() {
  engine::PostMain([this] {
    auto* res = ResNode::Instance();
    if (!res) return;
    DestroyEffect(effObj);
    if (auto obj = SpawnLooping(res->NewItem, engine::Vec3(0, 1, 0))) effObj = obj;
  });
}

void SrandItem::ShowEdible() {
  engine::PostMain([this] {
    auto* res = ResNode::Instance();
    // The ball only replaces an effect that is still showing: if ShowGone ran first, effObj is
    // empty and nothing is spawned for a hidden pickup.
    if (effObj.expired()) return;
    DestroyEffect(effObj);
    // Tested after the destroy, so the old effect goes even without a ResNode.
    if (!res) return;
    if (auto obj = SpawnLooping(res->ElectricBall, engine::Vec3(0, 10, 0))) effObj = obj;
  });
}

void SrandItem::ShowGone() {
  engine::PostMain([this] { DestroyEffect(effObj); });
}
