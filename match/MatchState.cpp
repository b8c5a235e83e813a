// The match state's own rules (a role's turning, thrust, movement, crash, push and aim; the
// pickup's timer), how a match's first state is built, and how a state is saved, restored and
// hashed.
#include "match/MatchState.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "match/FixMath.h"
#include "match/FixVector.h"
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
  const double a = static_cast<double>(roateNow) * kPi / static_cast<double>(ROATE180);
  const FixVector2 v = FixVector2::Rotation(a) * moveSpeed;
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
  const double a = FixMath::Atan2(static_cast<double>(b1.y - b0.y), static_cast<double>(b1.x - b0.x));
  const float s = static_cast<float>(FixMath::Sin(a));
  const float c = static_cast<float>(FixMath::Cos(a));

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

// ---- the match ----

bool MatchState::AddRole(int id) {
  if (id < 1 || id > kRoles || roles[id - 1].id == id || count >= kRoles) return false;
  roles[id - 1] = RoleState{};
  roles[id - 1].id = id;
  order[count++] = static_cast<int8_t>(id);
  return true;
}

void MatchState::RemoveRole(int id) {
  RoleState* r = Find(id);
  if (!r) return;
  *r = RoleState{};
  auto drop = [id](int8_t* list, int& n) {
    int k = 0;
    for (int i = 0; i < n; ++i)
      if (list[i] != id) list[k++] = list[i];
    for (int i = k; i < n; ++i) list[i] = 0;
    n = k;
  };
  drop(order, count);
  drop(lost, lostCount);
}

void MatchState::AddLoser(int id) {
  if (lostCount < kRoles) lost[lostCount++] = static_cast<int8_t>(id);
}

MatchState MatchState::Create(const MatchSetup& setup) {
  MatchState s;
  s.mode = setup.mode;
  s.playerId = setup.playerId;
  s.level = setup.level;
  s.round = setup.round;
  s.hasServer = setup.mode == GameModel::LanServer || setup.mode == GameModel::LanClient;
  for (const MatchSetup::RoleRow& row : setup.roles) {
    if (!s.AddRole(row.id)) continue;
    RoleState& r = s.roles[row.id - 1];
    r.SetRoate(row.roate);
    r.bx = row.bx;
    r.by = row.by;
    r.autoGo = row.autopilot;
    r.radius = 845;  // what a role's holder sets when it starts
    r.Reset();
  }
  // Network matches play their roles highest id first on every device.
  if (s.hasServer) std::stable_sort(s.order, s.order + s.count, [](int8_t a, int8_t b) { return a > b; });
  s.item.ResetWait();
  return s;
}

// ---- save, restore, digest ----

namespace {
// Every field in one fixed order, for the writer, the hash and the reader alike.
template <class V>
void Walk(V& v, MatchState& s) {
  v.Word(MatchState::kSaveMagic);
  v.Word(MatchState::kSaveVersion);
  v.Int(s.count);
  for (int8_t& id : s.order) v.Byte(id);
  v.Int(s.lostCount);
  for (int8_t& id : s.lost) v.Byte(id);
  for (RoleState& r : s.roles) {
    v.Int(r.id);
    v.Int(r.x);
    v.Int(r.y);
    v.Int(r.bx);
    v.Int(r.by);
    v.Int(r.roateNow);
    v.Bool(r.roateDir);
    v.Bool(r.fireGo);
    v.Bool(r.autoGo);
    v.Bool(r.dead);
    v.Bool(r.resetPending);
    v.Bool(r.hasGoto);
    v.Int(r.moveSpeed);
    v.Int(r.fireDelayTime);
    v.Int(r.radius);
    v.Int(r.mass);
    v.Int(r.massPower);
    v.Int(r.lifeTime);
    v.Int(r.gotoX);
    v.Int(r.gotoY);
    v.Int(r.pm.vx);
    v.Int(r.pm.vy);
    v.Int(r.pm.powerid);
    v.Powers(r.pm._powerList);
  }
  v.Int(s.item.px);
  v.Int(s.item.py);
  v.Int(s.item.radius);
  v.Int(s.item.itemId);
  v.Int(s.item.showTime);
  v.Int(s.item.state);
  v.Int(s.step);
  v.Int(s.logicFrameNum);
  v.Int(s.frameNum);
  v.Int(s.curFrame.id);
  for (auto& row : s.curFrame.actions)
    for (uint8_t& b : row) v.Byte8(b);
  v.Bool(s.hasCurFrame);
  v.Bool(s.hasServer);
  v.Bool(s.over);
  v.Mode(s.mode);
  v.Int(s.playerId);
  v.Int(s.level);
  v.Int(s.round);
}

// Writers: each value one little-endian 32-bit word.
template <class Out>
struct Writer {
  Out& out;
  void Word(uint32_t w) { out.Put(w); }
  void Int(int& i) { Word(static_cast<uint32_t>(i)); }
  void Bool(bool& b) { Word(b ? 1u : 0u); }
  void Byte(int8_t& b) { Word(static_cast<uint32_t>(static_cast<int32_t>(b))); }
  void Byte8(uint8_t& b) { Word(b); }
  void Mode(GameModel& m) { Word(static_cast<uint32_t>(static_cast<int>(m))); }
  void Powers(PowerList& list) {
    Word(static_cast<uint32_t>(list.size()));
    for (Power& p : list) {
      for (int* f : {&p._x, &p._y, &p._id, &p._lifeTime, &p._srcTime, &p._sx, &p._sy}) Int(*f);
      Bool(p._long);
      Bool(p._die);
    }
  }
};

struct ByteOut {
  std::vector<uint8_t>& v;
  void Put(uint32_t w) {
    const uint8_t b[4] = {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16),
                          static_cast<uint8_t>(w >> 24)};
    v.insert(v.end(), b, b + 4);
  }
};

// FNV-1a 64 over words: a quarter of the multiplications of a byte-wise pass, which matters to
// a recorder that hashes every step.
struct HashOut {
  uint64_t h = 1469598103934665603ull;
  void Put(uint32_t w) {
    h ^= w;
    h *= 1099511628211ull;
  }
};

struct Reader {
  const uint8_t* p;
  const uint8_t* end;
  std::string why;
  bool ok() const { return why.empty(); }
  void Fail(const std::string& w) {
    if (why.empty()) why = w;
  }
  uint32_t Next() {
    if (end - p < 4) {
      Fail("truncated");
      return 0;
    }
    const uint32_t w = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                       static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    p += 4;
    return w;
  }
  void Word(uint32_t expect) {
    if (Next() != expect) Fail(expect == MatchState::kSaveMagic ? "not a saved match state" : "another version");
  }
  void Int(int& i) { i = static_cast<int>(Next()); }
  void Bool(bool& b) {
    const uint32_t w = Next();
    if (w > 1) Fail("bad flag");
    b = w == 1;
  }
  void Byte(int8_t& b) {
    const int32_t w = static_cast<int32_t>(Next());
    if (w < 0 || w > MatchState::kRoles) Fail("bad role id");
    b = static_cast<int8_t>(w);
  }
  void Byte8(uint8_t& b) {
    const uint32_t w = Next();
    if (w > 255) Fail("bad frame byte");
    b = static_cast<uint8_t>(w);
  }
  void Mode(GameModel& m) {
    const uint32_t w = Next();
    if (w > 6) Fail("bad mode");
    m = static_cast<GameModel>(w);
  }
  void Powers(PowerList& list) {
    const uint32_t n = Next();
    if (n > static_cast<uint32_t>(PowerList::kRoom)) {
      Fail("too many forces");
      return;
    }
    list.clear();
    for (uint32_t i = 0; i < n && ok(); ++i) {
      Power p;
      for (int* f : {&p._x, &p._y, &p._id, &p._lifeTime, &p._srcTime, &p._sx, &p._sy}) Int(*f);
      Bool(p._long);
      Bool(p._die);
      list.push_back(p);
    }
  }
};

// What a restored state must hold for the step to be safe on it: lists of known, distinct roles
// in their own slots.
bool Consistent(const MatchState& s, std::string& why) {
  if (s.count < 0 || s.count > MatchState::kRoles || s.lostCount < 0 || s.lostCount > MatchState::kRoles) {
    why = "bad role count";
    return false;
  }
  bool seen[MatchState::kRoles + 1] = {};
  for (int i = 0; i < s.count; ++i) {
    const int id = s.order[i];
    if (id < 1 || seen[id] || s.roles[id - 1].id != id) {
      why = "bad processing order";
      return false;
    }
    seen[id] = true;
  }
  for (int i = 0; i < MatchState::kRoles; ++i)
    if (s.roles[i].id != -1 && (s.roles[i].id != i + 1 || !seen[i + 1])) {
      why = "role in a wrong slot";
      return false;
    }
  for (int i = 0; i < s.lostCount; ++i)
    if (s.lost[i] < 1 || !seen[static_cast<int>(s.lost[i])]) {
      why = "bad standings";
      return false;
    }
  if (s.frameNum < 0 || s.frameNum > LogicFrame::kSubSteps || s.step < 0 || s.logicFrameNum < 0) {
    why = "bad step counters";
    return false;
  }
  return true;
}
}  // namespace

void MatchState::Save(std::vector<uint8_t>& out) const {
  out.clear();
  out.reserve(1024);
  ByteOut o{out};
  Writer<ByteOut> w{o};
  Walk(w, const_cast<MatchState&>(*this));  // the writer only reads
}

bool MatchState::Restore(const uint8_t* data, size_t size, std::string& reason) {
  MatchState t;
  Reader r{data, data + size, {}};
  Walk(r, t);
  if (r.ok() && r.p != r.end) r.Fail("trailing bytes");
  if (!r.ok()) {
    reason = "match state: " + r.why;
    return false;
  }
  std::string why;
  if (!Consistent(t, why)) {
    reason = "match state: " + why;
    return false;
  }
  *this = t;
  return true;
}

uint64_t MatchState::Digest() const {
  HashOut h;
  Writer<HashOut> w{h};
  Walk(w, const_cast<MatchState&>(*this));
  return h.h;
}

// ---- the text digest ----

namespace {
// The text goes either into a string or straight into its hash: the recorder hashes every step,
// and building the string each time cost more than the step itself.
struct StringSink {
  std::string& s;
  void put(char c) { s += c; }
  void put(const char* p, size_t n) { s.append(p, n); }
};
struct TextHashSink {
  uint64_t h = 1469598103934665603ull;
  void put(char c) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  void put(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) put(p[i]);
  }
};
template <class Sink>
void PutInt(Sink& out, long long v) {
  char b[24];
  const auto r = std::to_chars(b, b + sizeof b, v);
  out.put(b, static_cast<size_t>(r.ptr - b));
}
template <class Sink>
void PutText(Sink& out, const char* t) {
  out.put(t, std::char_traits<char>::length(t));
}

template <class Sink>
void WriteText(const MatchState& s, Sink& out) {
  PutText(out, "step=");
  PutInt(out, s.step);
  PutText(out, " item=");
  PutInt(out, s.item.state);
  out.put(',');
  PutInt(out, s.item.showTime);
  for (int i = 0; i < s.count; ++i) {
    const RoleState& r = s.At(i);
    PutText(out, " r");
    PutInt(out, r.id);
    out.put(':');
    if (r.dead) {
      PutText(out, "lost");
      continue;
    }
    for (long long v : {(long long)r.x, (long long)r.y, (long long)r.pm.vx, (long long)r.pm.vy, (long long)r.roateNow}) {
      PutInt(out, v);
      out.put(',');
    }
    out.put('f');
    bool first = true;
    for (const Power& p : r.pm._powerList) {
      if (!first) out.put(';');
      first = false;
      for (long long v : {(long long)p._id, (long long)p._x, (long long)p._y, (long long)p._lifeTime}) {
        PutInt(out, v);
        out.put('/');
      }
      PutInt(out, p._srcTime);
    }
    PutText(out, ",e");
    PutInt(out, r.massPower);
    PutText(out, ",g");
    out.put(r.fireGo ? '1' : '0');
  }
}
}  // namespace

std::string MatchState::LegacyDigest() const {
  std::string s;
  s.reserve(96 * (static_cast<size_t>(count) + 1));
  StringSink sink{s};
  WriteText(*this, sink);
  return s;
}

uint64_t MatchState::LegacyHash() const {
  TextHashSink sink;
  WriteText(*this, sink);
  return sink.h;
}
