// A role's scene holder: its lifecycle, the role operations as calls on its slot of the match
// state, and the scene updates that show what the steps did.
#include "match/Role.h"

#include <mutex>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneComponents.h"
#include "match/ResNode.h"
#include "match/SrandItem.h"

namespace {
// Passes role operations to the role's slot of the match state at once, and shows their results
// later through actions posted to the main thread. PostToSelf is the way there: it drops the
// action when there is no host or updates are quiet, and asks the host again when the action runs.
// Position and heading cross over in atomics, while the place of a crash or bump travels inside
// its action. Start finds the scene parts that these actions use, so it has to run before thrust,
// trail or sound can show.
engine::GameObjectPtr SpawnEffect(const engine::GameObjectPtr& templ, engine::Vec3 pos, engine::GameObject* parent,
                                  bool loop) {
  if (!templ) return nullptr;
  auto obj = engine::Resources::Instantiate(templ.get(), parent ? parent : engine::Scene::Root());
  obj->transform.localPosition = pos;
  obj->transform.localEuler = engine::Vec3();
  // This only switches looping on; with false the template's own setting stays.
  if (loop) {
    std::vector<engine::ParticleSystem*> ps;
    obj->GetComponentsInChildren<engine::ParticleSystem>(ps);
    for (auto* p : ps) p->loop = true;
  }
  return obj;
}

void PlayClip(engine::AudioSource* src, const engine::AudioClipPtr& clip) {
  if (!src || !clip) return;
  src->clip = clip;
  src->Play();
}
}  // namespace

// The header's reference members bind through _st, which is declared before them, so it has to be
// set here. Pointing it at another slot later would leave them on the old one.
Role::Role(RoleState* slot) : _st(slot ? slot : &_own) {}

template <class F>
void Role::PostToSelf(F fn) {
  const RoleHost* host = _host;
  // quiet is read when posting, not when running: actions already queued still run after it is
  // switched on.
  if (!host || (host->quiet && host->quiet->load())) return;
  // The role may be gone when the action runs, so host and id are copied and self is not
  // dereferenced until isLive accepts it. The host itself must outlive the queued actions.
  Role* self = this;
  const int id = _id;
  engine::PostMain([host, self, id, fn] {
    if (host->isLive && host->isLive(id, self)) fn(self);
  });
}

// ---- lifecycle ----

void Role::Start() {
  // Start writes the radius and resets the slot, which the logic thread may also use, so it holds
  // the match lock when the host has one.
  std::unique_lock<std::recursive_mutex> g;
  if (_host && _host->lock) g = std::unique_lock<std::recursive_mutex>(*_host->lock);
  radius = 845;
  engine::GameObject* holder = gameObject();
  Par_guangquan = holder->GetComponentInChildren<EffFire>();
  _arrow = holder->GetComponentInChildren<Arrow>();
  trailGM = holder->GetComponentInChildren<TrailFire>();
  if (_arrow) _arrow->roate(GetRoateFloat());
  if (holder->parent()) {
    audioSource = holder->parent()->AddComponent<engine::AudioSource>();
    audioSource->volume = 0.4f;
  }
  Reset();
  closeFire();
}

void Role::OnDestroy() {
  // The sound source lives on the "Role" node, which outlives the holder.
  engine::GameObject* holder = gameObject();
  if (!audioSource || !holder || !holder->parent()) return;
  // The source is looked up by address among the parent's components before it is touched, because
  // it may already have been removed.
  for (auto& c : holder->parent()->components())
    if (c.get() == audioSource && !c->isDestroyed()) {
      engine::Destroy(audioSource);
      break;
    }
  audioSource = nullptr;
}

void Role::Reset() {
  _st->Reset();
  update3dPos();
}

void Role::ResetAfterCrash() {
  if (!_resetPending) return;
  _resetPending = false;
  Reset();
}

// ---- turning and thrust ----

void Role::SetRoate(int rot) {
  _st->SetRoate(rot);
  // Only the number is published here; the arrow turns when an action posted by Publish runs.
  _pubRoate.store(_roateNow, std::memory_order_relaxed);
}

void Role::onRoate(int dt) {
  _st->Turn(dt);
  _pubRoate.store(_roateNow, std::memory_order_relaxed);
}

void Role::FireGo() {
  // Thrust starts only from rest; a call while the role is moving changes nothing and plays no
  // sound.
  if (!isStop()) return;
  openFire();
  _st->FireGo(nullptr, 0);
  if (auto* res = ResNode::Instance()) PlaySound(res->sound_FireGo);
}

void Role::FireStop() {
  closeFire();
  _st->FireStop(nullptr, 0);
}

void Role::openFire() {
  // Checked here to avoid a useless post, and again in the action, which runs later.
  if (!Par_guangquan) return;
  PostToSelf([](Role* r) {
    if (r->Par_guangquan) r->Par_guangquan->Open();
  });
}

void Role::closeFire() {
  if (!Par_guangquan) return;
  PostToSelf([](Role* r) {
    if (r->Par_guangquan) r->Par_guangquan->Close();
  });
}

void Role::emitTrail(bool on) {
  // Emit is atomic, so it is set directly from the calling thread without a posted action.
  if (trailGM) trailGM->Emit.store(on, std::memory_order_relaxed);
}

// ---- movement and the role's own step ----

void Role::onMove(int dt) {
  // Decided from the velocity before the move, so a role that comes to rest in this step still
  // trails until the next call.
  emitTrail(_pm.getVX() != 0 || _pm.getVY() != 0);
  _st->Move(dt);
}

void Role::OnUpdate(int dt) {
  // x and y are references into the slot, so the place is copied before Update can change it.
  const int cx = x, cy = y;
  const bool was = _IsDead;
  _st->Update(dt, nullptr, 0);
  // Only the change from alive to dead shows a crash; a role that was already dead shows no second
  // one.
  if (_IsDead && !was) ShowCrash(cx, cy);
}

void Role::update3dPos() {
  _pubX.store(x, std::memory_order_relaxed);
  _pubY.store(y, std::memory_order_relaxed);
  // The action reads the atomics when it runs, so after two quick steps both actions may show the
  // later position. The state's y is the scene's z, and 1250 becomes 12.5; the height is left
  // alone.
  PostToSelf([](Role* r) {
    auto& t = r->gameObject()->transform;
    t.localPosition.x = static_cast<float>(r->_pubX.load(std::memory_order_relaxed) / 100.0);
    t.localPosition.z = static_cast<float>(r->_pubY.load(std::memory_order_relaxed) / 100.0);
  });
}

// ---- collisions ----

void Role::Collision(Role* b0, Role* b1) {
  int mx = 0, my = 0;
  // Fills in the point for the flash. Both roles then get the sound and their follow-up, but only
  // b1 shows the flash, so one bump gives one effect.
  RoleState::Collision(b0->state(), b1->state(), mx, my);
  b1->PengGo();
  b0->PengGo();
  b1->pengBomb(0, mx, my);
}

void Role::PengGo() {
  if (auto* res = ResNode::Instance()) PlaySound(res->sound_Peng);
  // The flags are read before AfterBump, which works on the same slot and could change them.
  if (IsAutoGo && IsFireGo) closeFire();
  _st->AfterBump(nullptr, 0);
}

void Role::pengBomb(int scale, int px, int py) {
  (void)scale;
  ShowBump(px, py);
}

// ---- autopilot helpers ----

bool Role::isInLine(const Role* b0, const Role* b1) {
  return isInLine(b0->GetRoateFloat(), b0->x, b0->y, b1->x, b1->y);
}

bool Role::isItemInLine(const Role* b0, const SrandItem& item) {
  return isInLine(b0->GetRoateFloat(), b0->x, b0->y, item.px, item.py);
}

bool Role::isPoInLine(const Role* b0, int px, int py) { return isInLine(b0->GetRoateFloat(), b0->x, b0->y, px, py); }

void Role::gotoAndStop(const Role* role) {
  // Copies where the other role is now; the target does not follow it afterwards.
  _gotoX = role->x;
  _gotoY = role->y;
  _hasGoto = true;
}

// ---- pickup ----

bool Role::isEat(const Role* role, const SrandItem& item) { return item.value().IsEat(role->state()); }

void Role::Eat(SrandItem& item) {
  if (!isEat(this, item)) return;
  // The item is used up even when the role gains nothing. At massPower 3 it rises to 4 and the
  // aura shows; at 4 only the item disappears.
  item.Hide();
  if (massPower > 3) return;
  massPower += 1;
  ShowPickup();
}

// ---- the view ----

void Role::Publish() {
  _pubX.store(x, std::memory_order_relaxed);
  _pubY.store(y, std::memory_order_relaxed);
  _pubRoate.store(_roateNow, std::memory_order_relaxed);
  // Does what update3dPos does and also turns the arrow: a heading of 4500 is shown as 45 degrees.
  PostToSelf([](Role* r) {
    auto& t = r->gameObject()->transform;
    t.localPosition.x = static_cast<float>(r->_pubX.load(std::memory_order_relaxed) / 100.0);
    t.localPosition.z = static_cast<float>(r->_pubY.load(std::memory_order_relaxed) / 100.0);
    if (r->_arrow) r->_arrow->roate(static_cast<float>(r->_pubRoate.load(std::memory_order_relaxed) / 100.0));
  });
}

void Role::PlaySound(const engine::AudioClipPtr& clip) {
  if (!clip) return;
  PostToSelf([clip](Role* r) { PlayClip(r->audioSource, clip); });
}

void Role::ShowCrash(int cx, int cy) {
  // The crash place is captured by value, because the published position may already be the start
  // again when this runs.
  PostToSelf([cx, cy](Role* r) {
    std::unique_lock<std::recursive_mutex> g;
    if (r->_host->lock) g = std::unique_lock<std::recursive_mutex>(*r->_host->lock);
    engine::GameObject* holder = r->gameObject();
    if (auto* res = ResNode::Instance()) {
      PlayClip(r->audioSource, res->sound_DieBomb);
      const engine::Vec3 p(static_cast<float>(cx / 100.0), holder->transform.localPosition.y + 5,
                           static_cast<float>(cy / 100.0));
      // Attached to the holder's parent, since the holder is switched off below and would hide an
      // effect placed under it.
      if (auto fx = SpawnEffect(res->DieBomb, p, holder->parent(), false)) r->Diebomb = fx;
    }
    holder->SetActive(false);
  });
}

void Role::ShowBump(int px, int py) {
  // The point travels with the action; the role and id are checked when it runs.
  PostToSelf([px, py](Role* self) {
    auto* res = ResNode::Instance();
    if (!res) return;
    // A flash left from an earlier bump is destroyed first. The weak pointer covers one that has
    // already gone.
    if (auto old = self->Pengbomb.lock())
      if (!old->isDestroyed()) engine::Destroy(old.get());
    engine::GameObject* holder = self->gameObject();
    const engine::Vec3 p(static_cast<float>(px / 100.0), holder->transform.localPosition.y + 8,
                         static_cast<float>(py / 100.0));
    if (auto fx = SpawnEffect(res->PengBomb, p, holder->parent(), false)) self->Pengbomb = fx;
  });
}

void Role::ShowPickup() {
  PostToSelf([](Role* r) {
    auto* res = ResNode::Instance();
    if (!res) return;
    // A child of the holder, so the aura follows the role.
    SpawnEffect(res->ElectricBall, engine::Vec3(0, 5, 0), r->gameObject(), true);
  });
}
