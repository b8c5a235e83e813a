// Replays: a recorded match plays again step for step; damaged and foreign files are refused; the
// store keeps the newest files and the starred ones.
#include <filesystem>
#include <fstream>

#include "MatchFixture.h"
#include "app/MatchRunner.h"
#include "match/Replay.h"
#include "match/ReplayPlayback.h"
#include "match/ReplaySim.h"
#include "match/ReplayStore.h"
#include "engine/core/Paths.h"

namespace {

std::vector<LogicFrame> SprinkledFrames(int count, const std::vector<int>& slots, uint32_t seed) {
  std::vector<LogicFrame> frames;
  uint32_t s = seed;
  for (int id = 0; id < count; ++id) {
    LogicFrame f;
    f.id = id;
    for (int r : slots)
      for (int k = 0; k < 3; ++k) {
        s = s * 1664525u + 1013904223u;
        const uint32_t v = (s >> 16) % 40;
        f.actions[r - 1][k] = v == 0 ? 1 : v == 1 ? 2 : v == 2 ? 3 : 0;
      }
    frames.push_back(f);
  }
  return frames;
}

struct Recorded {
  std::vector<Replay> replays;
  std::vector<std::string> digests;  // every step of the live match, all rounds in a row
  MatchRunner::Result result;
};

Recorded RecordLive(MatchRunner::Options opt) {
  Recorded rec;
  opt.record = true;
  opt.recorded = [&](const Replay& r) { rec.replays.push_back(r); };
  bool hashIsTheDigests = true;
  opt.onStep = [&](const GameLogic& gl) {
    rec.digests.push_back(gl.StepDigest());
    hashIsTheDigests &= Replay::Hash64(rec.digests.back()) == gl.StepHash();
  };
  rec.result = MatchRunner::Run(opt);
  EXPECT_TRUE(hashIsTheDigests) << "the step hash is the hash of the digest's text";
  return rec;
}

// Replays each recording through its text form and checks every step against the live match.
void ExpectReplaysMatch(const Recorded& rec, const char* name) {
  ASSERT_FALSE(rec.replays.empty()) << name;
  size_t at = 0;
  for (const Replay& recorded : rec.replays) {
    Replay r;
    std::string reason;
    ASSERT_TRUE(Replay::Decode(recorded.Encode(), r, reason)) << name << ": " << reason;
    std::vector<std::string> digests;
    const auto p = MatchRunner::Play(r, [&](const GameLogic& gl) { digests.push_back(gl.StepDigest()); });
    ASSERT_TRUE(p.ok) << name << ": " << p.reason;
    EXPECT_TRUE(p.matches) << name << " round " << r.round << ": steps " << p.steps << "/" << r.steps;
    EXPECT_EQ(p.divergedAt, 0) << name;
    EXPECT_TRUE(p.ended) << name;
    ASSERT_LE(at + digests.size(), rec.digests.size()) << name;
    for (size_t i = 0; i < digests.size(); ++i)
      ASSERT_EQ(digests[i], rec.digests[at + i]) << name << " round " << r.round << ", step " << i + 1;
    at += digests.size();
  }
  EXPECT_EQ(at, rec.digests.size()) << name << ": every live step is in a replay";
}

}  // namespace

using ReplayTest = MatchTest;

// Same-screen with two autopilot seats and presses, a lagging main thread and an autopilot
// handed over half-way; a mission of three rounds; a LAN match played from frames.
TEST_F(ReplayTest, RecordedMatchesPlayAgainStepForStep) {
  MatchRunner::Options multi;
  multi.roles = {1, 2, 3, 4};
  multi.autos = {2, 4};
  multi.queueEvery = 3;
  multi.deliver = [](int turn, GameLogic& gl) {
    if (turn % 37 == 5) gl.OnPlayerGo("Role/Role_1");
    if (turn % 37 == 20) gl.OnPlayerStop("Role/Role_1");
    if (turn % 53 == 11) gl.OnPlayerRE("Role/Role_3");
    if (turn % 41 == 3) gl.OnPlayerGo("Role/Role_3");
    if (turn % 41 == 30) gl.OnPlayerStop("Role/Role_3");
    if (turn == 400) gl.OnPlayerAuto("Role/Role_1");
    if (turn == 700) gl.roleAutoOpen(3);
  };
  const Recorded m = RecordLive(multi);
  EXPECT_EQ(m.result.stopReason, "end");
  ASSERT_EQ(m.replays.size(), 1u);
  EXPECT_GT(m.replays[0].inputs.size(), 20u);
  EXPECT_EQ(m.replays[0].mode, 2);
  EXPECT_EQ(m.replays[0].winner, m.result.standings.back());
  ExpectReplaysMatch(m, "same screen");

  MatchRunner::Options mission;
  mission.mode = MatchRunner::Mode::Single;
  mission.level = 2;
  mission.autos = {3};
  const Recorded s = RecordLive(mission);
  ASSERT_EQ(s.replays.size(), s.result.rounds.size());
  ASSERT_GE(s.replays.size(), 2u);
  for (size_t i = 0; i < s.replays.size(); ++i) {
    EXPECT_EQ(s.replays[i].round, static_cast<int>(i) + 1);
    EXPECT_EQ(s.replays[i].level, 2);
    EXPECT_EQ(s.replays[i].steps * 20, s.result.rounds[i].ms);
  }
  ExpectReplaysMatch(s, "mission");

  MatchRunner::Options net;
  net.mode = MatchRunner::Mode::Net;
  net.roles = {1, 2, 3, 4, 5};
  net.autos = {5};
  net.playerId = 2;
  net.frames = SprinkledFrames(3000, {1, 2, 3, 4}, 7);
  const Recorded n = RecordLive(net);
  ASSERT_EQ(n.replays.size(), 1u);
  EXPECT_GT(n.replays[0].frameCount, 0);
  EXPECT_LT(n.replays[0].frames.size(), static_cast<size_t>(n.replays[0].frameCount)) << "empty frames are left out";
  ExpectReplaysMatch(n, "lan");
}

// A press that lands after the deciding step but before the match is found over is part of the
// recording, and the replay must end on the same digest as the live match did.
TEST_F(ReplayTest, APressAfterTheLastStepStillEndsOnTheRecordedDigest) {
  MatchRunner::Options all;
  all.roles = {1, 2, 3, 4};
  all.autos = all.roles;
  const MatchRunner::Result first = MatchRunner::Run(all);
  ASSERT_EQ(first.stopReason, "end");
  ASSERT_FALSE(first.standings.empty());
  const int last = first.steps;
  const std::string winner = "Role/Role_" + std::to_string(first.standings.back());
  bool pressed = false;
  all.deliver = [&](int, GameLogic& gl) {
    if (gl.xframe == last && !pressed) {
      pressed = true;
      gl.OnPlayerGo(winner);
    }
  };
  const Recorded rec = RecordLive(all);
  ASSERT_TRUE(pressed);
  ASSERT_EQ(rec.replays.size(), 1u);
  ASSERT_FALSE(rec.replays[0].inputs.empty());
  EXPECT_EQ(rec.replays[0].inputs.back().step, last);
  ExpectReplaysMatch(rec, "press after the last step");
}

// A replay of a match that was left half-way ends where it was left, with that step's digest.
TEST_F(ReplayTest, AMatchLeftHalfWayIsKeptUpToWhereItWasLeft) {
  MatchRunner::Options six;
  six.roles = {1, 2, 3, 4, 5, 6};
  six.autos = six.roles;
  six.maxSteps = 300;
  const Recorded rec = RecordLive(six);
  ASSERT_EQ(rec.replays.size(), 1u);
  EXPECT_FALSE(rec.replays[0].finished);
  EXPECT_EQ(rec.replays[0].steps, 300);
  ExpectReplaysMatch(rec, "left");
}

// A replay altered in its inputs (with a valid checksum) no longer matches, and the checkpoints
// name the second at which it went another way.
TEST_F(ReplayTest, AnAlteredReplayIsFoundOutAtItsCheckpoint) {
  MatchRunner::Options multi;
  multi.roles = {1, 2};
  multi.autos = {1, 2};
  Recorded rec = RecordLive(multi);
  ASSERT_EQ(rec.replays.size(), 1u);
  Replay r = rec.replays[0];
  ASSERT_GT(r.steps, 200);
  r.inputs.push_back(ReplayInput{120, 1, ReplayInput::AUTO_OFF});
  const auto p = MatchRunner::Play(r);
  EXPECT_FALSE(p.matches);
  EXPECT_GT(p.divergedAt, 120);
  EXPECT_EQ(p.divergedAt % Replay::kCheckEvery, 0);
}

namespace {
// The file with its sum line made again: what a hand edit that knows the format leaves.
std::string Resummed(std::string text) {
  text.erase(text.rfind("sum "));
  char b[24];
  std::snprintf(b, sizeof b, "sum %016llx\n", static_cast<unsigned long long>(Replay::Hash64(text)));
  return text + b;
}
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}
}  // namespace

// Checkpoints edited by hand, with the sum made again: refused when the file no longer has one
// checkpoint every second of its steps (before playing), and named by the first checkpoint that
// differs when a hash was changed.
TEST_F(ReplayTest, EditedCheckpointsAreFoundAndNamed) {
  MatchRunner::Options multi;
  multi.roles = {1, 2};
  multi.autos = {1, 2};
  multi.maxSteps = 400;
  Recorded rec = RecordLive(multi);
  ASSERT_EQ(rec.replays.size(), 1u);
  const Replay& r = rec.replays[0];
  ASSERT_GE(r.checks.size(), 3u);
  const std::string good = r.Encode();
  const std::string endLine = "end " + std::to_string(r.finished ? 1 : 0) + " " + std::to_string(r.steps) + " ";
  char c100[48], c150[48];
  std::snprintf(c100, sizeof c100, "check 100 %016llx\n", static_cast<unsigned long long>(r.checks[1].hash));
  std::snprintf(c150, sizeof c150, "check 150 %016llx\n", static_cast<unsigned long long>(r.checks[2].hash));
  struct Case {
    const char* name;
    std::string text;
    const char* reasonHas;
  } refused[] = {
      {"removed", Resummed(Replaced(good, c100, "")), "checkpoint at step 150 where the one of step 100 belongs"},
      {"duplicated", Resummed(Replaced(good, c100, std::string(c100) + c100)), "checkpoint at step 100 where the one of step 150"},
      {"out of range", Resummed(Replaced(good, c150, "check 999999 0000000000000000\n")), "checkpoint at step 999999"},
      {"10^8 steps", Resummed(Replaced(good, endLine, "end 0 100000000 ")), "100000000 steps need 2000000 checkpoints"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    Replay out;
    std::string reason;
    EXPECT_FALSE(Replay::Decode(c.text, out, reason));
    EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << reason;
  }
  // A zeroed hash reads (the file is well formed) and the replay names it.
  Replay zeroed;
  std::string reason;
  ASSERT_TRUE(Replay::Decode(Resummed(Replaced(good, c150, "check 150 0000000000000000\n")), zeroed, reason)) << reason;
  const auto p = MatchRunner::Play(zeroed);
  ASSERT_TRUE(p.ok) << p.reason;
  EXPECT_FALSE(p.matches);
  EXPECT_NE(p.difference.find("checkpoint at step 150: recorded 0000000000000000, replayed"), std::string::npos)
      << p.difference;
  // The chain alone edited: every checkpoint and the final digest still agree.
  Replay chained = r;
  chained.chain ^= 1;
  const auto q = MatchRunner::Play(chained);
  EXPECT_FALSE(q.matches);
  EXPECT_NE(q.difference.find("the chain over every step"), std::string::npos) << q.difference;
  // The untouched file agrees in everything.
  const auto same = MatchRunner::Play(r);
  EXPECT_TRUE(same.matches) << same.difference;
}

TEST(ReplayFile, DamagedAndForeignFilesAreRefusedWithAReason) {
  Replay r;
  r.mode = 2;
  r.roles = {{1, 1001, 1, false, -4000, 4000, 135, "blue"}, {2, 1002, 2, true, -4000, -4000, 45, "green one"}};
  r.inputs = {{0, 1, 1}, {12, 1, 2}, {40, 2, 5}};
  r.finished = true;
  r.steps = 321;
  r.winner = 2;
  r.chain = 0x0123456789abcdefull;
  for (int step = 50; step <= 300; step += 50) r.checks.push_back({step, 0xfeedfacecafebeefull + static_cast<uint64_t>(step)});
  r.digest = "step=321 item=0,1 r1:lost r2:1,2,0,0,0,f,e1,g0";
  const std::string good = r.Encode();
  {
    Replay back;
    std::string reason;
    ASSERT_TRUE(Replay::Decode(good, back, reason)) << reason;
    EXPECT_EQ(back.Encode(), good);
    EXPECT_EQ(back.roles[1].name, "green one");
    // The same file with its lines ended in CR LF reads as the original.
    std::string crlf;
    for (char c : good) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Replay viaCrlf;
    ASSERT_TRUE(Replay::Decode(crlf, viaCrlf, reason)) << reason;
    EXPECT_EQ(viaCrlf.Encode(), good);
  }
  std::string flipped = good;
  flipped[flipped.find("in 12") + 3] ^= 0x02;  // "12" -> "32"
  std::string future = good;
  future.replace(0, future.find('\n'), "whirlbump-replay 3");
  struct Case {
    const char* name;
    std::string text;
    const char* reasonHas;
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2), "truncated"},
      {"cut before the last newline", good.substr(0, good.size() - 1), "truncated"},
      {"bit flipped", flipped, "checksum"},
      {"future version", future, "version 3 is not supported"},
      {"empty", "", "not a replay"},
      {"another file", "\x89PNG\r\n\x1a\n", "not a replay"},
      {"version not a number", "whirlbump-replay x1\n", "not a replay"},
  };
  for (const auto& c : cases) {
    Replay out;
    std::string reason;
    EXPECT_FALSE(Replay::Decode(c.text, out, reason)) << c.name;
    EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << c.name << ": " << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << c.name;
  }
}

TEST(ReplayStoreTest, KeepsTheNewestAndEveryStarredOne) {
  namespace fs = std::filesystem;
  const std::string dir = ::testing::TempDir() + "/wb_replays_keep";
  fs::remove_all(dir);
  ReplayStore store(dir);
  auto make = [](int minute) {
    Replay r;
    r.mode = 2;
    r.roles = {{1, 1, 1, false, 0, 0, 0, "a"}, {2, 2, 2, false, 0, 0, 0, "b"}};
    char b[32];
    std::snprintf(b, sizeof b, "2026-12-25T10:%02d:00Z", minute);
    r.started = b;
    r.finished = true;
    r.steps = minute;
    return r;
  };
  for (int m = 0; m < 4; ++m) ASSERT_TRUE(store.Save(make(m), 3));
  auto list = store.List();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].replay.steps, 3);  // newest first
  EXPECT_EQ(list[2].replay.steps, 1);
  std::string starred;
  ASSERT_TRUE(store.SetStarred(list[2].file, true, &starred));
  for (int m = 4; m < 8; ++m) ASSERT_TRUE(store.Save(make(m), 3));
  list = store.List();
  ASSERT_EQ(list.size(), 4u);  // three newest plus the starred one
  EXPECT_EQ(list[0].replay.steps, 7);
  EXPECT_EQ(list[3].file, starred);
  EXPECT_TRUE(list[3].starred);
  // Two matches in the same second get two files.
  ASSERT_TRUE(store.Save(make(7), 10));
  EXPECT_EQ(store.List().size(), 5u);
  // A damaged file is listed with its reason, not dropped or played.
  { std::ofstream(dir + "/replay-20261225-105900-m2.wbreplay") << "whirlbump-replay 1\nmode 2\n"; }
  list = store.List();
  ASSERT_FALSE(list[0].readable);
  EXPECT_NE(list[0].reason.find("truncated"), std::string::npos);
  // Names from outside the folder are not touched.
  EXPECT_FALSE(store.Delete("../settings.json"));
  EXPECT_FALSE(store.SetStarred("../x.wbreplay", true));
  EXPECT_TRUE(store.Delete(starred));
  EXPECT_EQ(store.List().size(), 5u);
  fs::remove_all(dir);
}

// Watching: pause, speeds, a step back (re-simulated from the start) and forward land on the very
// state the live match had at that step.
TEST_F(ReplayTest, WatchingSeeksToTheLiveStateOfEveryStepItLandsOn) {
  MatchRunner::Options six;
  six.roles = {1, 2, 3, 4, 5, 6};
  six.autos = six.roles;
  const Recorded rec = RecordLive(six);
  ASSERT_EQ(rec.replays.size(), 1u);
  const Replay& r = rec.replays[0];
  ASSERT_GT(r.steps, 400);
  auto liveAt = [&](int step) { return rec.digests.at(step - 1); };
  auto nowDigest = [&] {
    std::lock_guard<std::recursive_mutex> g(gl().MatchLock());
    return gl().StepDigest();
  };
  auto frames = [&](int n, double dt) {
    for (int i = 0; i < n; ++i) {
      ReplayPlayback::Instance().Update(dt);
      Frame();
    }
  };
  auto& p = ReplayPlayback::Instance();
  std::string reason;
  ASSERT_TRUE(p.Open(r, reason)) << reason;
  Frame();
  frames(1, 0);
  frames(60, 1.0 / 60);  // one second at 1x: 50 steps
  EXPECT_EQ(gl().nowFrame(), 50);
  EXPECT_EQ(nowDigest(), liveAt(50));
  p.SetSpeed(2);
  frames(30, 1.0 / 60);  // half a second at 2x
  EXPECT_EQ(gl().nowFrame(), 100);
  p.SetPaused(true);
  frames(30, 1.0 / 60);
  EXPECT_EQ(gl().nowFrame(), 100);
  p.SeekSeconds(-1.5);  // back to step 25: rebuilt, then played quietly after the start-up
  EXPECT_EQ(p.Target(), 25);
  frames(2, 1.0 / 60);
  EXPECT_EQ(gl().nowFrame(), 25);
  EXPECT_EQ(nowDigest(), liveAt(25));
  p.Seek(r.steps - 10);  // forward
  EXPECT_EQ(nowDigest(), liveAt(r.steps - 10));
  p.SetSpeed(0.5);
  p.SetPaused(false);
  frames(12, 1.0 / 60);  // 0.2 s at 0.5x: 5 steps
  EXPECT_EQ(gl().nowFrame(), r.steps - 5);
  frames(60, 1.0 / 60);
  EXPECT_TRUE(p.ended());
  EXPECT_EQ(gl().nowFrame(), r.steps);
  EXPECT_EQ(nowDigest(), r.digest);
  p.Close();
  EXPECT_TRUE(gl().isModel(GameModel::BackGround));
}

// Seeking back restores the nearest state kept on the way and plays on from it: the same roles
// (nothing is built again), the live state of the step it lands on, and the replay still plays
// to its recorded verdict afterwards.
TEST_F(ReplayTest, SeekingBackRestoresAKeptStateInsteadOfStartingOver) {
  MatchRunner::Options six;
  six.roles = {1, 2, 3, 4, 5, 6};
  six.autos = six.roles;
  const Recorded rec = RecordLive(six);
  ASSERT_EQ(rec.replays.size(), 1u);
  const Replay& r = rec.replays[0];
  ASSERT_GT(r.steps, 900);
  auto nowDigest = [&] {
    std::lock_guard<std::recursive_mutex> g(gl().MatchLock());
    return gl().StepDigest();
  };
  auto& p = ReplayPlayback::Instance();
  std::string reason;
  ASSERT_TRUE(p.Open(r, reason)) << reason;
  Frame();
  p.Update(0);  // the roles have started: the pending seek to 0 runs
  p.Seek(r.steps - 10);
  const std::vector<Role*> roles = gl()._roleList;
  for (int target : {777, 0, 1, 49, 50, 51, r.steps - 60, 333, r.steps - 10}) {
    p.Seek(target);
    EXPECT_EQ(p.Target(), target);
    EXPECT_EQ(gl().nowFrame(), target) << "at once, no start-up to wait for";
    EXPECT_EQ(gl()._roleList, roles) << target << ": the same roles, not built again";
    EXPECT_EQ(nowDigest(), target == 0 ? ReplayStartState(r).LegacyDigest() : rec.digests.at(target - 1)) << target;
    Frame();
  }
  p.Seek(r.steps - 300);
  p.SetSpeed(2);
  for (int i = 0; i < 1000 && !p.ended(); ++i) {
    p.Update(1.0 / 60);
    Frame();
  }
  EXPECT_TRUE(p.ended());
  EXPECT_EQ(nowDigest(), r.digest);
  EXPECT_EQ(gl().replayChain(), r.chain);
  EXPECT_EQ(gl().replayDivergedAt(), 0);
  // Every checkpoint passed once, however often the seeks went over it.
  const std::vector<ReplayCheck>& passed = gl().replayPlayedChecks();
  ASSERT_EQ(passed.size(), r.checks.size());
  for (size_t i = 0; i < passed.size(); ++i) {
    EXPECT_EQ(passed[i].step, r.checks[i].step) << i;
    EXPECT_EQ(passed[i].hash, r.checks[i].hash) << i;
  }
  p.Close();
}

// A replay that would leave less free space than asked for is not written (the progress needs it).
TEST(ReplayStoreTest, AReplayIsSkippedWhenItWouldTakeTheSpaceKeptFree) {
  namespace fs = std::filesystem;
  const std::string dir = ::testing::TempDir() + "/wb_replays_space";
  fs::remove_all(dir);
  ReplayStore store(dir);
  Replay r;
  r.mode = 2;
  r.roles = {{1, 1, 1, false, 0, 0, 0, "a"}, {2, 2, 2, false, 0, 0, 0, "b"}};
  r.finished = true;
  r.steps = 10;
  ASSERT_TRUE(store.Save(r, 5, nullptr, 1024)) << "a kilobyte is free";
  const long long free = engine::Paths::FreeBytes(dir);
  ASSERT_GT(free, 0);
  EXPECT_FALSE(store.Save(r, 5, nullptr, free));
  EXPECT_EQ(store.List().size(), 1u);
}
