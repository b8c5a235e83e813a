// The match state as a value: the pure step plays the match the session plays, a saved state
// comes back whole or not at all, and the digest sees every field.
#include <functional>

#include "MatchFixture.h"
#include "ScriptedMatches.h"
#include "match/MatchState.h"
#include "match/MatchStep.h"
#include "match/ReplaySim.h"

namespace {

// One network step with an empty frame (taken when one is due).
StepOutcome StepNet(MatchState& s, MatchEvents& ev) {
  LogicFrame f;
  f.id = s.logicFrameNum;
  StepInput in;
  in.frame = &f;
  return MatchStep(s, in, ev);
}

// A small match with every kind of value set: moving roles, forces of both kinds, a goal, the
// pickup edible, a lockstep frame in play.
MatchState BusyState() {
  MatchSetup setup;
  setup.mode = GameModel::LanClient;
  setup.playerId = 2;
  setup.roles = {{1, -4000, 4000, 135, true}, {2, -4000, -4000, 45, false}, {4, 4000, 4000, 225, true}};
  MatchState s = MatchState::Create(setup);
  LogicFrame f;
  f.id = 0;
  f.Set(1, 0, KeyAction::FIRE_GO);
  MatchEvents ev;
  StepInput in;
  in.frame = &f;
  EXPECT_EQ(MatchStep(s, in, ev), StepOutcome::TOOK_FRAME);
  for (int i = 0; i < 40; ++i) EXPECT_NE(StepNet(s, ev), StepOutcome::WAITING);
  s.item.state = 2;
  s.roles[0].hasGoto = true;
  s.roles[0].gotoX = 12;
  s.roles[0].gotoY = -7;
  s.roles[3].pm.AddTimePower(300, -200, 90);
  return s;
}

}  // namespace

using MatchStateTest = MatchTest;

// Every recording of the scripted matches, played over the state alone, passes through the
// session's digest at every step and ends on its recorded verdict.
TEST_F(MatchStateTest, ThePureStepPlaysTheMatchesTheSessionPlays) {
  for (const scripted::Scenario& sc : scripted::Scenarios()) {
    const scripted::Played live = scripted::PlayLive(sc.opt);
    ASSERT_FALSE(live.replays.empty()) << sc.name;
    size_t at = 0;
    for (const Replay& r : live.replays) {
      ReplaySim sim(r);
      sim.keepStepDigests(true);
      while (sim.Step()) {
        ASSERT_LT(at, live.digests.size()) << sc.name;
        ASSERT_EQ(sim.stepDigest(), live.digests[at]) << sc.name << " round " << r.round << " step " << sim.state().step;
        ++at;
      }
      EXPECT_TRUE(sim.Matches()) << sc.name << " round " << r.round;
      EXPECT_EQ(sim.divergedAt(), 0) << sc.name;
      EXPECT_EQ(r.version, 2) << sc.name;
    }
    EXPECT_EQ(at, live.digests.size()) << sc.name << ": every live step was played";
  }
}

// Files written before the whole-state digest still verify, with the digest they carry, both
// over the state alone and in the session; an altered checkpoint is still found.
TEST_F(MatchStateTest, VersionOneReplaysKeepTheirVerdict) {
  int n = 0;
  for (const char* text : kV1Replays) {
    ++n;
    Replay r;
    std::string reason;
    ASSERT_TRUE(Replay::Decode(text, r, reason)) << n << ": " << reason;
    EXPECT_EQ(r.version, 1);
    EXPECT_EQ(r.Encode(), text) << n << ": written again in its own version";
    ReplaySim sim(r);
    while (sim.Step()) {
    }
    EXPECT_TRUE(sim.Matches()) << n;
    EXPECT_EQ(sim.divergedAt(), 0) << n;
    const MatchRunner::PlayResult p = MatchRunner::Play(r, nullptr);
    EXPECT_TRUE(p.matches) << n;
    EXPECT_EQ(p.divergedAt, 0) << n;
    if (r.checks.empty()) continue;
    Replay bad = r;
    bad.checks[0].hash ^= 1;
    EXPECT_EQ(MatchRunner::Play(bad, nullptr).divergedAt, bad.checks[0].step) << n;
  }
}

// A saved state restores to the same bytes and digest; a copy is a snapshot that stepping the
// original leaves alone.
TEST(MatchStateValueTest, SaveRestoreAndCopyAreWhole) {
  const MatchState s = BusyState();
  std::vector<uint8_t> buf;
  s.Save(buf);
  EXPECT_LT(buf.size(), 1500u) << "a small buffer";
  MatchState t;
  std::string reason;
  ASSERT_TRUE(t.Restore(buf.data(), buf.size(), reason)) << reason;
  std::vector<uint8_t> again;
  t.Save(again);
  EXPECT_EQ(again, buf);
  EXPECT_EQ(t.Digest(), s.Digest());
  EXPECT_EQ(t.LegacyDigest(), s.LegacyDigest());

  MatchState copy = s;
  MatchState moved = s;
  MatchEvents ev;
  for (int i = 0; i < 30; ++i) StepNet(moved, ev);
  EXPECT_NE(moved.Digest(), s.Digest());
  EXPECT_EQ(copy.Digest(), s.Digest());
  // The copy and the restored state step on exactly as the original does.
  MatchState a = s, b = t;
  for (int i = 0; i < 60; ++i) {
    ASSERT_NE(StepNet(a, ev), StepOutcome::WAITING);
    StepNet(b, ev);
    ASSERT_EQ(a.Digest(), b.Digest()) << i;
  }
}

// A buffer that is not a state this game saved is refused with a reason, and the state keeps
// what it held.
TEST(MatchStateValueTest, ADamagedBufferIsRefusedAndChangesNothing) {
  const MatchState s = BusyState();
  std::vector<uint8_t> good;
  s.Save(good);
  auto word = [&](std::vector<uint8_t> b, size_t index, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[index * 4 + k] = static_cast<uint8_t>(v >> (8 * k));
    return b;
  };
  // Words: 0 magic, 1 version, 2 count, 3..8 order, 9 lost count, 10..15 lost, 16.. slot 1.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reasonHas;
  } cases[] = {
      {"empty", {}, "truncated"},
      {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 4), "truncated"},
      {"one byte more", [&] { auto b = good; b.push_back(0); return b; }(), "trailing"},
      {"another file", word(good, 0, 0x12345678), "not a saved match state"},
      {"another version", word(good, 1, 99), "version"},
      {"seven roles", word(good, 2, 7), "count"},
      {"a role id out of range", word(good, 3, 9), "role id"},
      {"a role twice in the order", word(good, 4, static_cast<uint32_t>(good[12])), "order"},
      {"a flag that is not 0 or 1", word(good, 16 + 6, 2), "flag"},
      {"a role in another's slot", word(good, 16, 3), "order"},
  };
  for (const Case& c : cases) {
    MatchState t = s;
    std::string reason;
    EXPECT_FALSE(t.Restore(c.bytes.data(), c.bytes.size(), reason)) << c.name;
    EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << c.name << ": " << reason;
    EXPECT_EQ(t.Digest(), s.Digest()) << c.name << ": unchanged";
  }
}

// Every field is in the digest: a change of any one shows. The text digest the LAN matches
// compare misses the first few, which is why replays now check the whole state.
TEST(MatchStateValueTest, TheDigestSeesEveryField) {
  const MatchState base = BusyState();
  struct Case {
    const char* name;
    std::function<void(MatchState&)> change;
    bool textSees;
  } cases[] = {
      {"turn direction", [](MatchState& s) { s.roles[0].roateDir = !s.roles[0].roateDir; }, false},
      {"fire delay", [](MatchState& s) { s.roles[0].fireDelayTime += 1; }, false},
      {"goal set", [](MatchState& s) { s.roles[0].hasGoto = !s.roles[0].hasGoto; }, false},
      {"goal x", [](MatchState& s) { s.roles[0].gotoX += 1; }, false},
      {"goal y", [](MatchState& s) { s.roles[0].gotoY += 1; }, false},
      {"autopilot", [](MatchState& s) { s.roles[1].autoGo = !s.roles[1].autoGo; }, false},
      {"time in play", [](MatchState& s) { s.roles[1].lifeTime += 20; }, false},
      {"start position", [](MatchState& s) { s.roles[1].bx += 1; }, false},
      {"radius", [](MatchState& s) { s.roles[1].radius += 1; }, false},
      {"mass", [](MatchState& s) { s.roles[1].mass += 1; }, false},
      {"speed", [](MatchState& s) { s.roles[1].moveSpeed += 1; }, false},
      {"reset pending", [](MatchState& s) { s.roles[1].resetPending = true; }, false},
      {"next force id", [](MatchState& s) { s.roles[3].pm.powerid += 1; }, false},
      {"force target", [](MatchState& s) { s.roles[3].pm._powerList[0]._sx += 1; }, false},
      {"force kind", [](MatchState& s) { s.roles[3].pm._powerList[0]._long ^= true; }, false},
      {"pickup radius", [](MatchState& s) { s.item.radius += 1; }, false},
      {"pickup shown", [](MatchState& s) { s.item.itemId = 5; }, false},
      {"standings", [](MatchState& s) { s.AddLoser(4); }, false},
      {"frame in play", [](MatchState& s) { s.curFrame.actions[5][2] = 3; }, false},
      {"sub-step", [](MatchState& s) { s.frameNum = (s.frameNum + 1) % 3; }, false},
      {"next frame", [](MatchState& s) { s.logicFrameNum += 1; }, false},
      {"over", [](MatchState& s) { s.over = true; }, false},
      {"device's role", [](MatchState& s) { s.playerId = 4; }, false},
      {"processing order", [](MatchState& s) { std::swap(s.order[0], s.order[1]); }, true},
      {"position", [](MatchState& s) { s.roles[0].x += 1; }, true},
      {"heading", [](MatchState& s) { s.roles[0].roateNow += 1; }, true},
      {"energy", [](MatchState& s) { s.roles[0].massPower += 1; }, true},
      {"thrust", [](MatchState& s) { s.roles[0].fireGo = !s.roles[0].fireGo; }, true},
      {"pickup timer", [](MatchState& s) { s.item.showTime += 1; }, true},
      {"step", [](MatchState& s) { s.step += 1; }, true},
  };
  for (const Case& c : cases) {
    MatchState s = base;
    c.change(s);
    EXPECT_NE(s.Digest(), base.Digest()) << c.name;
    EXPECT_EQ(s.LegacyDigest() != base.LegacyDigest(), c.textSees) << c.name;
  }
}

// The first state built without a scene is the one the session builds: same digest before the
// first step, same events in the first steps of a mission that crashes a role.
TEST_F(MatchStateTest, TheFirstStateNeedsNoScene) {
  MatchSetup setup;
  setup.mode = GameModel::Multi;
  for (int id : {1, 2, 3}) {
    const RosterRow& row = GameLogic::Roster(id);
    setup.roles.push_back({id, row.x * 100, row.y * 100, row.roate, id != 2});
  }
  const MatchState pure = MatchState::Create(setup);
  gl().CreateAsMulti();
  for (int id : {1, 2, 3}) gl().addRoleInScene(id);
  gl().roleAutoOpen(1);
  gl().roleAutoOpen(3);
  engine::Engine::Instance().RunFrame();
  gl().manualLogic = true;
  gl().gamestartNotice();
  {
    std::lock_guard<std::recursive_mutex> g(gl().MatchLock());
    EXPECT_EQ(gl()._state.LegacyDigest(), pure.LegacyDigest());
    MatchState session = gl()._state;
    session.mode = GameModel::Multi;  // the session writes its mode when it steps
    EXPECT_EQ(session.Digest(), pure.Digest());
  }
  // Nothing in the set-up is left to chance: a bad id or a second role 1 is not added.
  setup.roles.push_back({1, 0, 0, 0, false});
  setup.roles.push_back({9, 0, 0, 0, false});
  EXPECT_EQ(MatchState::Create(setup).count, 3);
}

// The step reports what happened: a thrust lit, a bump, a role out and back at its start, the
// end with its winner; and the end is reported once.
TEST(MatchStepTest, TheStepReportsWhatHappened) {
  MatchSetup setup;
  setup.mode = GameModel::Multi;
  // Role 1 faces role 2 at close range; role 3 sits just inside the edge, already moving out.
  setup.roles = {{1, 0, 0, 90, false}, {2, 2000, 0, 0, false}, {3, 7400, 7400, 0, false}};
  MatchState s = MatchState::Create(setup);
  s.roles[2].pm.AddTimePower(30000, 0, 5000);
  MatchEvents ev;
  StepInput press;
  press.actions = {{1, 1}};
  MatchStep(s, press, ev);
  auto has = [&](MatchEventKind k, int role) {
    for (const MatchEvent& e : ev)
      if (e.kind == k && e.role == role) return true;
    return false;
  };
  EXPECT_TRUE(has(MatchEventKind::FIRE_ON, 1));
  int out = 0;
  for (int i = 0; i < 200 && !has(MatchEventKind::BUMP, 1); ++i) MatchStep(s, StepInput{}, ev);
  EXPECT_TRUE(has(MatchEventKind::BUMP, 1));
  EXPECT_TRUE(has(MatchEventKind::OUT, 3));
  EXPECT_TRUE(has(MatchEventKind::RESET, 3));
  for (const MatchEvent& e : ev)
    if (e.kind == MatchEventKind::OUT) {
      ++out;
      EXPECT_GT(e.x, RoleState::SSR);
    }
  EXPECT_EQ(out, 1);
  EXPECT_EQ(s.roles[2].x, 7400) << "back at its start after the step it crashed in";
  EXPECT_TRUE(s.roles[2].dead);
  // Knock role 2 out too: role 1 wins.
  s.roles[1].x = 9000;
  ev.clear();
  MatchStep(s, StepInput{}, ev);  // role 2 is lost in this step
  ev.clear();
  EXPECT_EQ(MatchStep(s, StepInput{}, ev), StepOutcome::ENDED);
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev.back().kind, MatchEventKind::END);
  EXPECT_EQ(ev.back().role, 1);
  ASSERT_EQ(s.lostCount, 3);
  EXPECT_EQ(s.lost[2], 1) << "the winner last";
  ev.clear();
  EXPECT_EQ(MatchStep(s, StepInput{}, ev), StepOutcome::OVER);
  EXPECT_TRUE(ev.empty());
  EXPECT_EQ(s.lostCount, 3) << "the winner is not added twice";
}

// A network state waits for its frame without changing, and a frame action for a slot without
// a role is reported, not applied.
TEST(MatchStepTest, ANetworkStepWaitsForItsFrame) {
  MatchSetup setup;
  setup.mode = GameModel::LanServer;
  setup.roles = {{1, -4000, 4000, 135, false}, {3, 4000, -4000, 315, false}};
  MatchState s = MatchState::Create(setup);
  EXPECT_EQ(s.order[0], 3) << "highest id first";
  const uint64_t before = s.Digest();
  MatchEvents ev;
  EXPECT_EQ(MatchStep(s, StepInput{}, ev), StepOutcome::WAITING);
  LogicFrame wrong;
  wrong.id = 5;
  StepInput in;
  in.frame = &wrong;
  EXPECT_EQ(MatchStep(s, in, ev), StepOutcome::WAITING);
  EXPECT_EQ(s.Digest(), before);
  LogicFrame f;
  f.Set(4, 0, KeyAction::FIRE_GO);
  f.Set(0, 0, KeyAction::FIRE_GO);
  in.frame = &f;
  EXPECT_EQ(MatchStep(s, in, ev), StepOutcome::TOOK_FRAME);
  ASSERT_FALSE(ev.empty());
  bool noRole = false;
  for (const MatchEvent& e : ev) noRole |= e.kind == MatchEventKind::NO_ROLE && e.a == 4;
  EXPECT_TRUE(noRole);
  EXPECT_TRUE(s.roles[0].fireGo);
  EXPECT_EQ(MatchStep(s, StepInput{}, ev), StepOutcome::PLAYED) << "sub-steps 1 and 2 need no frame";
  EXPECT_EQ(MatchStep(s, StepInput{}, ev), StepOutcome::PLAYED);
  EXPECT_EQ(MatchStep(s, StepInput{}, ev), StepOutcome::WAITING);
  EXPECT_EQ(s.step, 3);
}
