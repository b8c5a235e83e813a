// The match state's own rules: a role's turning, thrust, movement, crash, push and aim, and the
// pickup's timer. What they did goes to the event list the caller passes (or nowhere).
#include <algorithm>

#include "match/FixMath.h"
#include "match/FixVector.h"
#include "match/HeadingTable.h"
#include "match/MatchState.h"
#include "match/MatchStep.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr float INT2FLOAT_f = 100.0f;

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

inline void Emit(MatchEvents* ev, MatchEventKind kind, int step, int role, int other = 0, int x = 0, int y = 0,
                 int a = 0) {
  if (ev) ev->push_back(MatchEvent{kind, step, role, other, x, y, a});
}
}  // namespace

// ---- a role ----

void RoleState::SetRoate(int degrees) {
  roateNow = degrees * 100;
  Turn(0);
}

void RoleState::Turn(int dt) {
  if (fireGo) return;
  const int a = dt * ROATE_SPEED / DT2S;
  if (roateDir)
    roateNow += a;
  else
    roateNow -= a;
  roateNow = roateNow % ROATE360;
}

void RoleState::ThrustVector(int& fx, int& fy) const {
  // The heading table holds trunc(cos, sin of roateNow * pi / 18000 times 65536) for every heading.
  const FixVector2 v = FixVector2::Heading(roateNow) * moveSpeed;
  fx = INT2FLOAT * FixToInt(v.y);
  fy = INT2FLOAT * FixToInt(v.x);
}

int RoleState::PowerLifeTime(int vx, int vy) const {
  const int l = FixToInt(FixVector2::FromInts(vx / INT2FLOAT, vy / INT2FLOAT).Length());
  const int lm = l * mass;
  return lm < 80 ? 1 : lm / 80;
}

void RoleState::FireGo(MatchEvents* ev, int step) {
  if (!IsStop()) return;
  Emit(ev, MatchEventKind::FIRE_ON, step, id);
  fireGo = true;
  fireDelayTime = 0;
  int fx = 0, fy = 0;
  ThrustVector(fx, fy);
  const int d = PowerLifeTime(fx, fy);
  pm.AddLongPower(0, fx, fy, (d * 100) / 200);
}

void RoleState::FireStop(MatchEvents* ev, int step) {
  Emit(ev, MatchEventKind::FIRE_OFF, step, id);
  if (Power* p = pm.FindPower(0)) {
    const int cx = p->x(), cy = p->y();
    pm.AddTimePower(cx, cy, PowerLifeTime(cx, cy));
    pm.DelPower(0);
  }
  fireGo = false;
}

void RoleState::Move(int dt) {
  const int vx = pm.getVX(), vy = pm.getVY();
  if (vx == 0 && vy == 0) return;
  x += dt * vx / DT2S;
  y += dt * vy / DT2S;
}

bool RoleState::Update(int dt, MatchEvents* ev, int step) {
  if (fireDelayTime < FIRE_DELAY_TIME) fireDelayTime = std::min(fireDelayTime + dt, FIRE_DELAY_TIME);
  Turn(dt);
  lifeTime += dt;
  bool crashed = false;
  if (CheckDie(x, y)) {
    FireStop(ev, step);
    // The reset is the step's own (Settle, at its end): the autopilot may still look at a lost
    // role, so a reset left to the main thread would make the match depend on its timing.
    Emit(ev, MatchEventKind::OUT, step, id, 0, x, y);
    resetPending = true;
    dead = true;
    crashed = true;
  }
  pm.Update(dt);
  return crashed;
}

void RoleState::Reset() {
  pm.Clear();
  x = bx;
  y = by;
}

void RoleState::AfterBump(MatchEvents* ev, int step) {
  if (!autoGo) return;
  if (fireGo) {
    Emit(ev, MatchEventKind::FIRE_OFF, step, id);
    pm.DelPower(0);
  }
  fireGo = false;
  hasGoto = false;
  gotoX = gotoY = 0;
}

bool RoleState::CheckOut250ms(const RoleState& r) { return CheckDie(r.x + r.pm.getVX() / 3, r.y + r.pm.getVY() / 3); }

bool RoleState::IsCollision(const RoleState& b0, const RoleState& b1) {
  return Sq32(b1.x - b0.x, b1.y - b0.y) < Mul32(Mul32(b0.radius, b1.radius), 4);
}

int RoleState::Lenth(const RoleState& b0, const RoleState& b1) { return Sq32(b1.x - b0.x, b1.y - b0.y); }

void RoleState::Collision(RoleState& b0, RoleState& b1, int& mxOut, int& myOut) {
  // sin and cos of atan2(dy, dx), in a form of our own that gives glibc's bits for every pair.
  float s, c;
  FixMath::PushAxes(b1.x - b0.x, b1.y - b0.y, s, c);

  const float p0x = b0.pm.getFVX(), p0y = b0.pm.getFVY();
  const float p1x = b1.pm.getFVX(), p1y = b1.pm.getFVY();

  const float u0x = p0x * c + p0y * s;
  const float u0y = p0y * c - p0x * s;
  const float u1x = p1x * c + p1y * s;
  const float u1y = p1y * c - p1x * s;

  const int m0 = b0.mass + b0.massPower * 100;
  const int m1 = b1.mass + b1.massPower * 100;

  const float w0 = (u0x * static_cast<float>(m0 - m1) + u1x * static_cast<float>(2 * m1)) / static_cast<float>(m0 + m1);
  const float w1 = (u0x - u1x) + w0;

  const float v0x = w0 * c - u0y * s;
  const float v0y = w0 * s + u0y * c;
  const float v1x = w1 * c - u1y * s;
  const float v1y = w1 * s + u1y * c;

  // Back to position units: a single-precision product like every other step of the response,
  // then truncated toward zero (a double product would give 28 instead of 29 for 0.29f).
  auto push = [](RoleState& r, float vx, float vy) {
    r.pm.Clear();
    const float sx = vx * INT2FLOAT_f;
    const float sy = vy * INT2FLOAT_f;
    const int P = static_cast<int>(sx);
    const int Q = static_cast<int>(sy);
    r.pm.AddTimePower(P, Q, r.PowerLifeTime(P, Q));
  };
  push(b0, v0x, v0y);
  push(b1, v1x, v1y);

  const int hx = (b0.x - b1.x) / 2;
  const int hy = (b0.y - b1.y) / 2;
  const int mx = b1.x + hx;
  const int my = b1.y + hy;
  const float g = static_cast<float>((b0.radius + b1.radius) / 2 + 4);

  float ax, ay, bxv, byv;
  Unit(static_cast<float>(-hx), static_cast<float>(-hy), ax, ay);
  ax *= g;
  ay *= g;
  Unit(static_cast<float>(b0.x - mx), static_cast<float>(b0.y - my), bxv, byv);
  bxv *= g;
  byv *= g;
  if (b0.x == b1.x && b0.y == b1.y) {
    ax = 1;
    bxv = -1;
  }
  b1.x = mx + static_cast<int>(ax);
  b1.y = my + static_cast<int>(ay);
  b0.x = mx + static_cast<int>(bxv);
  b0.y = my + static_cast<int>(byv);
  mxOut = mx;
  myOut = my;
}

bool RoleState::IsInLine(float angle, int x0, int y0, int x1, int y1) {
  float dx, dy;
  Unit(static_cast<float>(x1 - x0), static_cast<float>(y1 - y0), dx, dy);
  const double rad = static_cast<double>(angle) * kPi / 180.0;
  float hx, hy;
  Unit(static_cast<float>(FixMath::Sin(rad)), static_cast<float>(FixMath::Cos(rad)), hx, hy);
  const float dot = hx * dx + hy * dy;
  return FixMath::AcosDeg(dot) < 6.0f;
}

bool RoleState::IsInLineHeading(int heading, int x0, int y0, int x1, int y1) {
  float dx, dy;
  Unit(static_cast<float>(x1 - x0), static_cast<float>(y1 - y0), dx, dy);
  float s, c;
  HeadingTable::Aim(heading, s, c);
  float hx, hy;
  Unit(s, c, hx, hy);
  return FixMath::InLine(hx * dx + hy * dy);
}

bool RoleState::CheckGoto() {
  if (hasGoto && Sq32(gotoX - x, gotoY - y) < Mul32(4, Mul32(radius, radius))) {
    hasGoto = false;
    gotoX = gotoY = 0;
    return true;
  }
  return false;
}

// ---- the pickup ----

void ItemState::ResetWait() {
  itemId = 0;
  showTime = 10000;
  state = 0;
}

void ItemState::Update(int dt, MatchEvents* ev, int step) {
  if (state == 2) return;
  if (showTime <= 0) return;
  showTime = std::max(showTime - dt, 0);
  if (showTime > 0) return;
  if (state == 0)
    Show(ev, step);
  else if (state == 1)
    CanEat(ev, step);
}

void ItemState::Show(MatchEvents* ev, int step) {
  showTime = 3000;
  state = 1;
  itemId = 1;
  Emit(ev, MatchEventKind::ITEM_SHOWN, step, 0);
}

void ItemState::CanEat(MatchEvents* ev, int step) {
  state = 2;
  Emit(ev, MatchEventKind::ITEM_READY, step, 0);
}

void ItemState::Hide(MatchEvents* ev, int step) {
  showTime = 10000;
  state = 0;
  itemId = 0;
  Emit(ev, MatchEventKind::ITEM_TAKEN, step, 0);
}

bool ItemState::IsEat(const RoleState& r) const {
  return state == 2 && Sq32(px - r.x, py - r.y) < Mul32(Mul32(r.radius, radius), 4);
}

