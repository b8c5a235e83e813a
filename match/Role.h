// One round vehicle: the state the logic thread advances (integer units: positions in 1/100
// world unit, velocities in position units per second, headings in 1/100 degree, times in ms)
// and the link to its role holder in the scene, which follows that state through posted actions.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "engine/core/Audio.h"
#include "engine/core/Object.h"
#include "match/Power.h"
#include "match/RoleParts.h"

class SrandItem;

class Role : public engine::Component {
 public:
  static constexpr int SSR = 7500;  // half-width of the arena square
  static constexpr int ROATE360 = 36000;
  static constexpr int ROATE180 = 18000;
  static constexpr int INT2FLOAT = 100;
  static constexpr float INT2FLOAT_f = 100.0f;
  static constexpr int DT2S = 1000;
  static constexpr int _roateSpeed = 21000;  // heading units per second
  static constexpr int FireDelayTime = 100;  // ms

  std::string roleName;
  int _roateNow = 0;  // strictly inside (-36000, 36000); may be negative
  bool _roateDir = true;
  int _moveSpeed = 120;
  bool IsFireGo = false;
  bool IsAutoGo = false;
  int _fireDelayTime = 0;
  int _id = -1;
  int modelId = 0;  // the hero model it was built from
  bool _IsDead = false;
  bool _resetPending = false;  // crashed in the running step; ResetAfterCrash ends it
  PowerManger _pm;
  engine::GameObjectWeak Diebomb, Pengbomb;
  EffFire* Par_guangquan = nullptr;
  Arrow* _arrow = nullptr;
  engine::AudioSource* audioSource = nullptr;
  int radius = 563;  // 845 once started
  int x = 0, y = 0;
  int mass = 350;
  int massPower = 1;  // energy level 1..4
  int bx = 0, by = 0;
  int lifeTime = 0;  // ms in the running match, until lost
  TrailFire* trailGM = nullptr;
  int _gotoX = 0, _gotoY = 0;
  bool _hasGoto = false;

  // What the posted scene updates show: written by whoever changes the state (logic thread, or the
  // main thread under the match lock), read by the posted action when it runs on the main thread.
  std::atomic<int> _pubX{0}, _pubY{0}, _pubRoate{0};

  // Main thread, first frame after AddRole.
  void Start() override;
  void OnDestroy() override;

  void Reset();
  // Logic thread, at the end of the step in which the role crashed: back to its start, forces
  // cleared. Does nothing for a role that did not crash in this step.
  void ResetAfterCrash();
  void SetRoate(int rot);
  void onRoate(int dt);
  void FireGo();
  void FireStop();
  void onMove(int dt);
  void OnUpdate(int dt);
  static bool checkDie(int x, int y);
  static bool checkOut250ms(const Role* role);
  void update3dPos();
  void openFire();
  void closeFire();
  void emitTrail(bool on);
  float GetRoateFloat() const { return static_cast<float>(_roateNow / 100.0); }
  int GetPowerLifeTime(int vx, int vy) const;
  bool isStop() const { return _pm.isStop(); }
  int GetId() const { return _id; }
  int getX() const { return x; }
  int getY() const { return y; }
  bool isDead() const { return _IsDead; }
  void Auto() { IsAutoGo = !IsAutoGo; }
  void ReRoateDir() { _roateDir = !_roateDir; }
  bool roateDir() const { return _roateDir; }

  // Collisions.
  static bool isCollision(const Role* b0, const Role* b1);
  static void Collision(Role* b0, Role* b1);
  static int getLenth(const Role* b0, const Role* b1);
  void PengGo();
  void pengBomb(int scale, int x, int y);

  // Autopilot helpers.
  static bool isInLine(float angle, int x0, int y0, int x1, int y1);
  static bool isInLine(const Role* b0, const Role* b1);
  static bool isItemInLine(const Role* b0, const SrandItem& item);
  static bool isPoInLine(const Role* b0, int x, int y);
  bool checkGoto();
  void gotoAndStop(const Role* role);

  // Pickup.
  static bool isEat(const Role* role, const SrandItem& item);
  void Eat(SrandItem& item);

  // Thrust vector (fx, fy) of the current heading at _moveSpeed.
  void ThrustVector(int& fx, int& fy) const;

 private:
  // Posts fn(role) to the main thread; skipped when the role is gone by then.
  template <class F>
  void PostToSelf(F fn);
};
