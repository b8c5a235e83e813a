// A role's own part of the simulation (turning, thrust, movement, crash, collisions, autopilot
// helpers, eating) and the scene updates it posts.
#include "match/Role.h"

#include <cmath>
#include <mutex>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneComponents.h"
#include "match/FixMath.h"
#include "match/FixVector.h"
#include "match/GameLogic.h"
#include "match/MatchLinks.h"
#include "match/ResNode.h"
#include "match/SrandItem.h"

namespace {
constexpr double kPi = 3.141592653589793;

// 32-bit products and sums that wrap like the integer arithmetic every device runs.
inline int32_t Mul32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t Add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t Sq32(int32_t dx, int32_t dy) { return Add32(Mul32(dx, dx), Mul32(dy, dy)); }

// Unit vector in single precision; (0, 0) for a vector too short to have a direction.
inline void Unit(float x, float y, float& ox, float& oy) {
  const float m = FixMath::Length(x, y);
  if (m > 0.00001f) {
    ox = x / m;
    oy = y / m;
  } else {
    ox = 0;
    oy = 0;
  }
}

engine::GameObjectPtr SpawnEffect(const engine::GameObjectPtr& templ, engine::Vec3 pos, engine::GameObject* parent,
                                  bool loop) {
  if (!templ) return nullptr;
  auto obj = engine::Resources::Instantiate(templ.get(), parent ? parent : engine::Scene::Root());
  obj->transform.localPosition = pos;
  obj->transform.localEuler = engine::Vec3();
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

template <class F>
void Role::PostToSelf(F fn) {
  if (GameLogic::Instance().quiet) return;
  Role* self = this;
  const int id = _id;
  engine::PostMain([self, id, fn] {
    if (GameLogic::Instance().IsLiveRole(id, self)) fn(self);
  });
}

// ---- lifecycle ----

void Role::Start() {
  std::lock_guard<std::recursive_mutex> g(GameLogic::Instance().MatchLock());
  radius = 845;
  engine::GameObject* holder = gameObject();
  Par_guangquan = holder->GetComponentInChildren<EffFire>();
  _arrow = holder->GetComponentInChildren<Arrow>();
  trailGM = holder->GetComponentInChildren<TrailFire>();
  if (_arrow) _arrow->roate(GetRoateFloat());
  _pm.roleName = holder->name();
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
  for (auto& c : holder->parent()->components())
    if (c.get() == audioSource && !c->isDestroyed()) {
      engine::Destroy(audioSource);
      break;
    }
  audioSource = nullptr;
}

void Role::Reset() {
  _pm.Clear();
  x = bx;
  y = by;
  update3dPos();
}

void Role::ResetAfterCrash() {
  if (!_resetPending) return;
  _resetPending = false;
  Reset();
}

// ---- turning and thrust ----

void Role::SetRoate(int rot) {
  _roateNow = rot * 100;
  onRoate(0);
}

void Role::onRoate(int dt) {
  if (IsFireGo) return;
  const int a = dt * _roateSpeed / DT2S;
  if (_roateDir)
    _roateNow += a;
  else
    _roateNow -= a;
  _roateNow = _roateNow % ROATE360;
  if (_id >= 0) {
    _pubRoate.store(_roateNow, std::memory_order_relaxed);
    PostToSelf([](Role* r) {
      if (r->_arrow) r->_arrow->roate(static_cast<float>(r->_pubRoate.load(std::memory_order_relaxed) / 100.0));
    });
  }
}

void Role::ThrustVector(int& fx, int& fy) const {
  const double a = static_cast<double>(_roateNow) * kPi / static_cast<double>(ROATE180);
  const FixVector2 v = FixVector2::Rotation(a) * _moveSpeed;
  fx = INT2FLOAT * FixToInt(v.y);
  fy = INT2FLOAT * FixToInt(v.x);
}

int Role::GetPowerLifeTime(int vx, int vy) const {
  const int l = FixToInt(FixVector2::FromInts(vx / INT2FLOAT, vy / INT2FLOAT).Length());
  const int lm = l * mass;
  return lm < 80 ? 1 : lm / 80;
}

void Role::FireGo() {
  if (!isStop()) return;
  openFire();
  IsFireGo = true;
  _fireDelayTime = 0;
  int fx = 0, fy = 0;
  ThrustVector(fx, fy);
  const int d = GetPowerLifeTime(fx, fy);
  _pm.AddLongPower(0, fx, fy, (d * 100) / 200);
  PostToSelf([](Role* r) {
    if (auto* res = ResNode::Instance()) PlayClip(r->audioSource, res->sound_FireGo);
  });
}

void Role::FireStop() {
  closeFire();
  if (Power* p = _pm.FindPower(0)) {
    const int cx = p->x(), cy = p->y();
    _pm.AddTimePower(cx, cy, GetPowerLifeTime(cx, cy));
    _pm.DelPower(0);
  }
  IsFireGo = false;
}

void Role::openFire() {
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
  if (trailGM) trailGM->Emit.store(on, std::memory_order_relaxed);
}

// ---- movement and the role's own step ----

void Role::onMove(int dt) {
  const int vx = _pm.getVX(), vy = _pm.getVY();
  if (vx == 0 && vy == 0) {
    emitTrail(false);
    return;
  }
  emitTrail(true);
  x += dt * vx / DT2S;
  y += dt * vy / DT2S;
}

void Role::OnUpdate(int dt) {
  if (_fireDelayTime < FireDelayTime) _fireDelayTime = std::min(_fireDelayTime + dt, FireDelayTime);
  onRoate(dt);
  lifeTime += dt;
  if (checkDie(x, y)) {
    FireStop();
    // Only the sight and sound of the crash go to the main thread. The reset of the role's state
    // is the step's own (ResetAfterCrash at the end of this step): the autopilot may still look
    // at a lost role, so a reset that waited for the main thread would make the match depend on
    // when that thread runs.
    const int cx = x, cy = y;
    PostToSelf([cx, cy](Role* r) {
      std::lock_guard<std::recursive_mutex> g(GameLogic::Instance().MatchLock());
      engine::GameObject* holder = r->gameObject();
      if (auto* res = ResNode::Instance()) {
        PlayClip(r->audioSource, res->sound_DieBomb);
        const engine::Vec3 p(static_cast<float>(cx / 100.0), holder->transform.localPosition.y + 5,
                             static_cast<float>(cy / 100.0));
        if (auto fx = SpawnEffect(res->DieBomb, p, holder->parent(), false)) r->Diebomb = fx;
      }
      GameLogic::Instance().DelRole(holder->name());
    });
    _resetPending = true;
    _IsDead = true;
    GameLogic::Instance().AddLoser(this);
  }
  _pm.Update(dt);
}

bool Role::checkDie(int x, int y) { return x > SSR || x < -SSR || y > SSR || y < -SSR; }

bool Role::checkOut250ms(const Role* role) {
  return checkDie(role->x + role->_pm.getVX() / 3, role->y + role->_pm.getVY() / 3);
}

void Role::update3dPos() {
  _pubX.store(x, std::memory_order_relaxed);
  _pubY.store(y, std::memory_order_relaxed);
  PostToSelf([](Role* r) {
    auto& t = r->gameObject()->transform;
    t.localPosition.x = static_cast<float>(r->_pubX.load(std::memory_order_relaxed) / 100.0);
    t.localPosition.z = static_cast<float>(r->_pubY.load(std::memory_order_relaxed) / 100.0);
  });
}

// ---- collisions ----

bool Role::isCollision(const Role* b0, const Role* b1) {
  return Sq32(b1->x - b0->x, b1->y - b0->y) < Mul32(Mul32(b0->radius, b1->radius), 4);
}

int Role::getLenth(const Role* b0, const Role* b1) { return Sq32(b1->x - b0->x, b1->y - b0->y); }

void Role::Collision(Role* b0, Role* b1) {
  const double a = FixMath::Atan2(static_cast<double>(b1->y - b0->y), static_cast<double>(b1->x - b0->x));
  const float s = static_cast<float>(FixMath::Sin(a));
  const float c = static_cast<float>(FixMath::Cos(a));

  const float p0x = b0->_pm.getFVX(), p0y = b0->_pm.getFVY();
  const float p1x = b1->_pm.getFVX(), p1y = b1->_pm.getFVY();

  const float u0x = p0x * c + p0y * s;
  const float u0y = p0y * c - p0x * s;
  const float u1x = p1x * c + p1y * s;
  const float u1y = p1y * c - p1x * s;

  const int m0 = b0->mass + b0->massPower * 100;
  const int m1 = b1->mass + b1->massPower * 100;

  const float w0 = (u0x * static_cast<float>(m0 - m1) + u1x * static_cast<float>(2 * m1)) / static_cast<float>(m0 + m1);
  const float w1 = (u0x - u1x) + w0;

  const float v0x = w0 * c - u0y * s;
  const float v0y = w0 * s + u0y * c;
  const float v1x = w1 * c - u1y * s;
  const float v1y = w1 * s + u1y * c;

  // Back to position units: a single-precision product like every other step of the response,
  // then truncated toward zero (a double product would give 28 instead of 29 for 0.29f).
  auto push = [](Role* r, float vx, float vy) {
    r->_pm.Clear();
    const float sx = vx * INT2FLOAT_f;
    const float sy = vy * INT2FLOAT_f;
    const int P = static_cast<int>(sx);
    const int Q = static_cast<int>(sy);
    r->_pm.AddTimePower(P, Q, r->GetPowerLifeTime(P, Q));
  };
  push(b0, v0x, v0y);
  push(b1, v1x, v1y);

  const int hx = (b0->x - b1->x) / 2;
  const int hy = (b0->y - b1->y) / 2;
  const int mx = b1->x + hx;
  const int my = b1->y + hy;
  const float g = static_cast<float>((b0->radius + b1->radius) / 2 + 4);

  float ax, ay, bxv, byv;
  Unit(static_cast<float>(-hx), static_cast<float>(-hy), ax, ay);
  ax *= g;
  ay *= g;
  Unit(static_cast<float>(b0->x - mx), static_cast<float>(b0->y - my), bxv, byv);
  bxv *= g;
  byv *= g;
  if (b0->x == b1->x && b0->y == b1->y) {
    ax = 1;
    bxv = -1;
  }
  b1->x = mx + static_cast<int>(ax);
  b1->y = my + static_cast<int>(ay);
  b0->x = mx + static_cast<int>(bxv);
  b0->y = my + static_cast<int>(byv);

  b1->PengGo();
  b0->PengGo();
  b1->pengBomb(0, mx, my);
}

void Role::PengGo() {
  PostToSelf([](Role* r) {
    if (auto* res = ResNode::Instance()) PlayClip(r->audioSource, res->sound_Peng);
  });
  if (IsAutoGo) {
    if (IsFireGo) {
      closeFire();
      _pm.DelPower(0);
    }
    IsFireGo = false;
    _hasGoto = false;
    _gotoX = _gotoY = 0;
  }
}

void Role::pengBomb(int scale, int px, int py) {
  (void)scale;
  if (GameLogic::Instance().quiet) return;
  // The point travels with the action; the role and id are checked when it runs.
  Role* self = this;
  const int id = _id;
  engine::PostMain([self, id, px, py] {
    if (!GameLogic::Instance().IsLiveRole(id, self)) return;
    auto* res = ResNode::Instance();
    if (!res) return;
    if (auto old = self->Pengbomb.lock())
      if (!old->isDestroyed()) engine::Destroy(old.get());
    engine::GameObject* holder = self->gameObject();
    const engine::Vec3 p(static_cast<float>(px / 100.0), holder->transform.localPosition.y + 8,
                         static_cast<float>(py / 100.0));
    if (auto fx = SpawnEffect(res->PengBomb, p, holder->parent(), false)) self->Pengbomb = fx;
  });
}

// ---- autopilot helpers ----

bool Role::isInLine(float angle, int x0, int y0, int x1, int y1) {
  float dx, dy;
  Unit(static_cast<float>(x1 - x0), static_cast<float>(y1 - y0), dx, dy);
  const double rad = static_cast<double>(angle) * kPi / 180.0;
  float hx, hy;
  Unit(static_cast<float>(FixMath::Sin(rad)), static_cast<float>(FixMath::Cos(rad)), hx, hy);
  const float dot = hx * dx + hy * dy;
  return FixMath::AcosDeg(dot) < 6.0f;
}

bool Role::isInLine(const Role* b0, const Role* b1) {
  return isInLine(b0->GetRoateFloat(), b0->x, b0->y, b1->x, b1->y);
}

bool Role::isItemInLine(const Role* b0, const SrandItem& item) {
  return isInLine(b0->GetRoateFloat(), b0->x, b0->y, item.px, item.py);
}

bool Role::isPoInLine(const Role* b0, int px, int py) { return isInLine(b0->GetRoateFloat(), b0->x, b0->y, px, py); }

bool Role::checkGoto() {
  if (_hasGoto && Sq32(_gotoX - x, _gotoY - y) < Mul32(4, Mul32(radius, radius))) {
    _hasGoto = false;
    _gotoX = _gotoY = 0;
    return true;
  }
  return false;
}

void Role::gotoAndStop(const Role* role) {
  _gotoX = role->x;
  _gotoY = role->y;
  _hasGoto = true;
}

// ---- pickup ----

bool Role::isEat(const Role* role, const SrandItem& item) {
  return item.state == 2 && Sq32(item.px - role->x, item.py - role->y) < Mul32(Mul32(role->radius, item.radius), 4);
}

void Role::Eat(SrandItem& item) {
  if (!isEat(this, item)) return;
  item.Hide();
  if (massPower > 3) return;
  if (!GameLogic::Instance().quiet) MatchLinks::RoleEatProp(_id, massPower);
  massPower += 1;
  PostToSelf([](Role* r) {
    auto* res = ResNode::Instance();
    if (!res) return;
    engine::GameObject* holder = r->gameObject();
    // A child of the holder, so the aura follows the role.
    SpawnEffect(res->ElectricBall, engine::Vec3(0, 5, 0), holder, true);
  });
}
