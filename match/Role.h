// One round vehicle's scene holder: it binds the role's slot of the match state (positions in
// 1/100 world unit, velocities in position units per second, headings in 1/100 degree, times in
// ms) by reference under the names the rest of the game reads, and shows what the steps did:
// its position, heading, thrust, trail, bumps, crash and aura, as posted actions.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "engine/core/Audio.h"
#include "engine/core/Object.h"
#include "match/MatchState.h"
#include "match/Power.h"
#include "match/RoleParts.h"

class Role;
class SrandItem;

// What a role's holder needs of the session that built it, handed down when the role is built:
// the match lock, whether scene updates are wanted now, and whether the role is still in play
// when a posted action runs. A role without one (a test's own) posts nothing.
struct RoleHost {
  std::recursive_mutex* lock = nullptr;
  const std::atomic<bool>* quiet = nullptr;
  std::function<bool(int id, const Role*)> isLive;
};

class Role : public engine::Component {
  // The state this holder shows: its slot of the match state, or its own for a role built alone.
  RoleState _own;
  RoleState* _st;

 public:
  static constexpr int SSR = RoleState::SSR;
  static constexpr int ROATE360 = RoleState::ROATE360;
  static constexpr int ROATE180 = RoleState::ROATE180;
  static constexpr int INT2FLOAT = RoleState::INT2FLOAT;
  static constexpr float INT2FLOAT_f = 100.0f;
  static constexpr int DT2S = RoleState::DT2S;
  static constexpr int _roateSpeed = RoleState::ROATE_SPEED;
  static constexpr int FireDelayTime = RoleState::FIRE_DELAY_TIME;

  explicit Role(RoleState* slot = nullptr);
  Role(const Role&) = delete;
  Role& operator=(const Role&) = delete;
  RoleState& state() { return *_st; }
  const RoleState& state() const { return *_st; }
  const RoleHost* _host = nullptr;

  std::string roleName;
  int& _roateNow = _st->roateNow;
  bool& _roateDir = _st->roateDir;
  int& _moveSpeed = _st->moveSpeed;
  bool& IsFireGo = _st->fireGo;
  bool& IsAutoGo = _st->autoGo;
  int& _fireDelayTime = _st->fireDelayTime;
  int& _id = _st->id;
  int modelId = 0;  // the hero model it was built from
  bool& _IsDead = _st->dead;
  bool& _resetPending = _st->resetPending;
  PowerManger& _pm = _st->pm;
  engine::GameObjectWeak Diebomb, Pengbomb;
  EffFire* Par_guangquan = nullptr;
  Arrow* _arrow = nullptr;
  engine::AudioSource* audioSource = nullptr;
  int& radius = _st->radius;
  int& x = _st->x;
  int& y = _st->y;
  int& mass = _st->mass;
  int& massPower = _st->massPower;
  int& bx = _st->bx;
  int& by = _st->by;
  int& lifeTime = _st->lifeTime;
  TrailFire* trailGM = nullptr;
  int& _gotoX = _st->gotoX;
  int& _gotoY = _st->gotoY;
  bool& _hasGoto = _st->hasGoto;

  // What the posted scene updates show: written by whoever changes the state (logic thread, or the
  // main thread under the match lock), read by the posted action when it runs on the main thread.
  std::atomic<int> _pubX{0}, _pubY{0}, _pubRoate{0};

  // Main thread, first frame after AddRole.
  void Start() override;
  void OnDestroy() override;

  void Reset();
  // At the end of the step in which the role crashed: back to its start, forces cleared. Does
  // nothing for a role that did not crash in this step.
  void ResetAfterCrash();
  void SetRoate(int rot);
  void onRoate(int dt);
  void FireGo();
  void FireStop();
  void onMove(int dt);
  // The role's own update; a crash here is the role's alone (the session learns of it from the
  // step's events when the step runs it).
  void OnUpdate(int dt);
  static bool checkDie(int x, int y) { return RoleState::CheckDie(x, y); }
  static bool checkOut250ms(const Role* role) { return RoleState::CheckOut250ms(role->state()); }
  void update3dPos();
  void openFire();
  void closeFire();
  void emitTrail(bool on);
  float GetRoateFloat() const { return static_cast<float>(_roateNow / 100.0); }
  int GetPowerLifeTime(int vx, int vy) const { return _st->PowerLifeTime(vx, vy); }
  bool isStop() const { return _pm.isStop(); }
  int GetId() const { return _id; }
  int getX() const { return x; }
  int getY() const { return y; }
  bool isDead() const { return _IsDead; }
  void Auto() { IsAutoGo = !IsAutoGo; }
  void ReRoateDir() { _roateDir = !_roateDir; }
  bool roateDir() const { return _roateDir; }

  // Collisions.
  static bool isCollision(const Role* b0, const Role* b1) { return RoleState::IsCollision(b0->state(), b1->state()); }
  static void Collision(Role* b0, Role* b1);
  static int getLenth(const Role* b0, const Role* b1) { return RoleState::Lenth(b0->state(), b1->state()); }
  void PengGo();
  void pengBomb(int scale, int x, int y);

  // Autopilot helpers.
  static bool isInLine(float angle, int x0, int y0, int x1, int y1) { return RoleState::IsInLine(angle, x0, y0, x1, y1); }
  static bool isInLine(const Role* b0, const Role* b1);
  static bool isItemInLine(const Role* b0, const SrandItem& item);
  static bool isPoInLine(const Role* b0, int x, int y);
  bool checkGoto() { return _st->CheckGoto(); }
  void gotoAndStop(const Role* role);

  // Pickup.
  static bool isEat(const Role* role, const SrandItem& item);
  void Eat(SrandItem& item);

  // Thrust vector (fx, fy) of the current heading at _moveSpeed.
  void ThrustVector(int& fx, int& fy) const { _st->ThrustVector(fx, fy); }

  // ---- the view: what a step did, shown on the main thread ----
  // Position and heading as the state holds them now; the trail while the role moves.
  void Publish();
  void ShowCrash(int x, int y);
  void ShowBump(int x, int y);
  void ShowPickup();
  void PlaySound(const engine::AudioClipPtr& clip);

 private:
  // Posts fn(role) to the main thread; skipped when the role is gone by then, when scene updates
  // are off, and for a role without a host.
  template <class F>
  void PostToSelf(F fn);
};
