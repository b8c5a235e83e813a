// The whole simulation state of one match as a value: copy it, save it to a small buffer, restore
// it, hash it. Nothing in it points anywhere; a copy is a snapshot.
//
//   MatchSetup setup;                       // mode, seat of this device, the roles (id, start, heading, autopilot)
//   MatchState s = MatchState::Create(setup);   // the state a match starts from, no scene needed
//   MatchEvents ev;
//   StepInput in;                           // this step's inputs: actions before it, the lockstep frame
//   StepOutcome o = MatchStep(s, in, ev);   // one 20 ms step (match/MatchStep.h)
//   uint64_t h = s.Digest();                // every field, equal on every device after the same steps
//   std::vector<uint8_t> buf; s.Save(buf); MatchState t; t.Restore(buf.data(), buf.size(), why);
//
// Units as in the rest of the match: positions in 1/100 world unit, velocities in position units
// per second, headings in 1/100 degree, times in ms. A role's slot is its id - 1; `order` is the
// processing order of the step. The roles' scene holders (`Role`) read and write their slot
// through references, so the runtime and the step share this one state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "match/LogicFrame.h"
#include "match/Power.h"

struct MatchEvent;
using MatchEvents = std::vector<MatchEvent>;

// One role's part of the match.
struct RoleState {
  static constexpr int SSR = 7500;  // half-width of the arena square
  static constexpr int ROATE360 = 36000;
  static constexpr int ROATE180 = 18000;
  static constexpr int INT2FLOAT = 100;
  static constexpr int DT2S = 1000;
  static constexpr int ROATE_SPEED = 21000;    // heading units per second
  static constexpr int FIRE_DELAY_TIME = 100;  // ms

  int id = -1;
  int x = 0, y = 0;
  int bx = 0, by = 0;  // start position, where a crash puts the role back
  int roateNow = 0;    // strictly inside (-36000, 36000); may be negative
  bool roateDir = true;
  bool fireGo = false;
  bool autoGo = false;
  bool dead = false;
  bool resetPending = false;  // crashed in the running step; Settle ends it
  bool hasGoto = false;
  int moveSpeed = 120;
  int fireDelayTime = 0;
  int radius = 563;  // 845 once the role has started
  int mass = 350;
  int massPower = 1;  // energy level 1..4
  int lifeTime = 0;   // ms in the running match, until lost
  int gotoX = 0, gotoY = 0;
  PowerManger pm;

  // ---- the role's own rules (each appends what it did to `ev`, which may be null) ----
  void SetRoate(int degrees);
  void Turn(int dt);
  void FireGo(MatchEvents* ev, int step);
  void FireStop(MatchEvents* ev, int step);
  void Move(int dt);
  // Fire delay, turning, the crash test and the forces; true when the role crashed now.
  bool Update(int dt, MatchEvents* ev, int step);
  void Reset();  // back to the start, forces cleared
  void ThrustVector(int& fx, int& fy) const;
  int PowerLifeTime(int vx, int vy) const;
  bool IsStop() const { return pm.isStop(); }
  float RoateFloat() const { return static_cast<float>(roateNow / 100.0); }
  // After a bump: an autopilot gives up its run.
  void AfterBump(MatchEvents* ev, int step);

  static bool CheckDie(int x, int y) { return x > SSR || x < -SSR || y > SSR || y < -SSR; }
  static bool CheckOut250ms(const RoleState& r);
  static bool IsCollision(const RoleState& b0, const RoleState& b1);
  static int Lenth(const RoleState& b0, const RoleState& b1);
  // The push of two touching roles; (mx, my) is where they met.
  static void Collision(RoleState& b0, RoleState& b1, int& mx, int& my);
  // Whether (x1, y1) lies within 6 degrees of the line of sight at `angle` degrees (the C
  // library's trigonometry; the step uses IsInLineHeading, the same for angle = heading / 100).
  static bool IsInLine(float angle, int x0, int y0, int x1, int y1);
  static bool IsInLineHeading(int heading, int x0, int y0, int x1, int y1);
  bool CheckGoto();
};

// The energy pickup at the arena centre: waits 10 s, appears for 3 s, then stays edible until a
// role eats it.
struct ItemState {
  int px = 0, py = 0;  // always the arena centre
  int radius = 563;
  int itemId = -1;   // -1 never started, 0 waiting, 1 shown
  int showTime = 0;  // ms left on the current countdown
  int state = 0;     // 0 waiting (hidden), 1 appearing, 2 edible

  void ResetWait();
  void Update(int dt, MatchEvents* ev, int step);
  void Show(MatchEvents* ev, int step);
  void CanEat(MatchEvents* ev, int step);
  void Hide(MatchEvents* ev, int step);
  bool IsEat(const RoleState& r) const;
};

// How a match starts: what MatchState::Create builds from.
struct MatchSetup {
  struct RoleRow {
    int id = 0;
    int bx = 0, by = 0;  // start, position units
    int roate = 0;       // start heading, degrees
    bool autopilot = false;
  };
  GameModel mode = GameModel::Multi;  // the mode played (not Report)
  int playerId = 0;                   // the device's own role (0: none): the autopilots' target
  int level = -1, round = 1;
  std::vector<RoleRow> roles;  // in the order they were added
};

struct MatchState {
  static constexpr int kRoles = LogicFrame::kSlots;
  static constexpr uint32_t kSaveMagic = 0x57424d53;  // "WBMS"
  static constexpr uint32_t kSaveVersion = 1;

  RoleState roles[kRoles];  // slot = id - 1; a slot whose id is -1 holds no role
  int8_t order[kRoles] = {};  // role ids in processing order
  int count = 0;
  int8_t lost[kRoles] = {};  // role ids in the order they were lost, the winner last
  int lostCount = 0;
  ItemState item;
  int step = 0;  // steps played (xframe)
  // Lockstep playback: the next frame id, the next sub-step (3: take the next frame), the frame
  // being played.
  int logicFrameNum = 0;
  int frameNum = 3;
  LogicFrame curFrame;
  bool hasCurFrame = false;
  bool hasServer = false;
  bool over = false;  // the end test held; no step plays any more
  GameModel mode = GameModel::BackGround;  // the mode played
  int playerId = 0;
  int level = -1, round = 1;

  static MatchState Create(const MatchSetup& setup);

  RoleState* Find(int id) { return id >= 1 && id <= kRoles && roles[id - 1].id == id ? &roles[id - 1] : nullptr; }
  const RoleState* Find(int id) const {
    return id >= 1 && id <= kRoles && roles[id - 1].id == id ? &roles[id - 1] : nullptr;
  }
  RoleState& At(int i) { return roles[order[i] - 1]; }
  const RoleState& At(int i) const { return roles[order[i] - 1]; }
  // Puts a role in its slot at the end of the processing order; false for a bad or taken id.
  bool AddRole(int id);
  void RemoveRole(int id);
  void AddLoser(int id);

  // Every field, as little-endian 32-bit words; what Digest hashes. A few hundred bytes.
  void Save(std::vector<uint8_t>& out) const;
  // False, with a reason, for a buffer that is not a saved state of this version or holds values
  // no match reaches (the state is then left as it was).
  bool Restore(const uint8_t* data, size_t size, std::string& reason);
  // FNV-1a 64 over the saved words.
  uint64_t Digest() const;
  // The text digest lockstep matches and version-1 replays compare (GameLogic::StepDigest).
  std::string LegacyDigest() const;
  uint64_t LegacyHash() const;
};
