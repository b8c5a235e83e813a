// The headless runner (see MatchRunner.h).
#include "app/MatchRunner.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "match/GameLogic.h"
#include "match/MatchListener.h"
#include "match/MatchLinks.h"
#include "match/Replay.h"
#include "match/Role.h"
#include "app/MatchTemplates.h"

namespace MatchRunner {

namespace {
// Plays a match on the shared GameLogic from set-up to clean-up, under a test clock instead of the
// real one. Run builds the match for its mode; each turn of its loop then feeds frames or presses,
// advances the clock and calls LogicTurn, and stepObserver counts the steps and can halt the
// match. Play steps through a recording instead and lets FirstDifference name where the two part.
// Scope objects put the clock, the hooks and the listener back on return, while the match itself
// has to be cleared by hand.
struct ClockScope {
  engine::Clock* previous;
  explicit ClockScope(engine::Clock* c) : previous(&engine::Time::clock()) { engine::Time::SetClock(c); }
  ~ClockScope() { engine::Time::SetClock(previous); }
};

struct HookScope {
  MatchLinks::Hooks saved;
  // A copy, so hooks set during a run go away with the scope. Play's replayEnded refers to a local
  // variable and must not outlive the call.
  HookScope() : saved(MatchLinks::hooks()) {}
  ~HookScope() { MatchLinks::hooks() = saved; }
};

// The runner is the match's listener while it runs: it keeps what happened for its result, and
// the next mission round is its to start.
struct RunnerEvents final : MatchListener {
  Result& res;
  const Options& opt;
  int& pendingRound;
  // Initialised before the constructor body runs, so it holds the earlier listener and not this
  // one.
  MatchListener* saved = matchlistener::Get();
  RunnerEvents(Result& r, const Options& o, int& pending) : res(r), opt(o), pendingRound(pending) {
    matchlistener::Set(this);
  }
  ~RunnerEvents() override { matchlistener::Set(saved); }
  void RoundEnded(const RoundEnd& e) override {
    res.rounds.push_back({e.round, e.won, e.ms});
    // The next round is only noted here; Run's loop starts it. The loop looks at pendingRound
    // before startGame, so a match that stopped between two rounds is not taken for the end of the
    // run.
    if (!e.missionOver) {
      GameLogic::Instance().Clear();
      pendingRound = e.round + 1;
    } else {
      res.missionPassed = e.passed;
    }
  }
  void MatchEnded(const MatchEnd& e) override {
    res.standings.clear();
    // Ids are kept instead of Role pointers, because the result outlives the match, which Run
    // clears before it returns.
    for (const Role* r : e.standings) res.standings.push_back(r->_id);
  }
  void ReplayRecorded(const Replay& replay) override {
    if (opt.recorded) opt.recorded(replay);
  }
  void Pickup(int, int) override {}
};
}  // namespace

Result Run(const Options& opt) {
  Result res;
  engine::TestClock clock;
  clock.Set(1000.0);
  // Declared after the clock and therefore destroyed before it: Time is back on the previous clock
  // before this one is gone.
  ClockScope clockScope(&clock);
  HookScope hookScope;

  MatchTemplates::EnsureSceneNodes();
  MatchTemplates::EnsureRoleTemplates();

  GameLogic& gl = GameLogic::Instance();
  gl.manualLogic = true;
  gl.recordReplays = opt.record;
  gl._stopwatch.Start();
  gl.FindSceneNodes();

  int pendingRound = 0;
  RunnerEvents events(res, opt, pendingRound);

  auto applyAutos = [&] {
    for (int a : opt.autos) gl.roleAutoOpen(a);
  };
  // Role start-up (radius, start position) runs at the first frame after a role is built.
  auto runFrame = [&] { engine::Engine::Instance().RunFrame(); };

  // Cleared once per mission and not in startRound, so the tally carries over from round to round.
  if (opt.mode == Mode::Single) gl.roundTally.Clear();
  // Autopilots are switched on again for every round, as each one creates its match anew. The
  // frame has to come before the notice, so that the roles have had their start-up when play
  // begins.
  auto startRound = [&](int round) {
    gl.CreateAsSingle(opt.level, round);
    if (std::find(opt.roles.begin(), opt.roles.end(), 3) != opt.roles.end()) gl.addRoleInScene(3);
    applyAutos();
    runFrame();
    gl.gamestartNotice();
  };

  switch (opt.mode) {
    case Mode::Multi:
      gl.CreateAsMulti();
      if (opt.playerId > 0) gl.setPlayerId(opt.playerId);
      for (int r : opt.roles) gl.addRoleInScene(r);
      applyAutos();
      runFrame();
      gl.gamestartNotice();
      break;
    case Mode::Single:
      startRound(1);
      break;
    case Mode::Net:
      gl.CreateAsLanClient();
      gl.setPlayerId(opt.playerId);
      for (int r : opt.roles) gl.addRoleInScene(r);
      applyAutos();
      runFrame();
      gl.StartGame();
      break;
  }
  // Net: the frames reach the match as a host's would, a little ahead of the one in play. The
  // match keeps only a window of frames ahead (a host never sends further), so a long file handed
  // over at once would lose its tail and the match would wait for ever at the window's end.
  std::vector<LogicFrame> byId;
  if (opt.mode == Mode::Net && !opt.deliver) {
    byId = opt.frames;
    // Stable, so frames with the same id keep their given order: ids 5, 3, 5 become 3, 5, 5 with
    // the earlier 5 still in front.
    std::stable_sort(byId.begin(), byId.end(), [](const LogicFrame& a, const LogicFrame& b) { return a.id < b.id; });
  }
  size_t delivered = 0;
  // With frame 10 in play this hands over everything up to id 265 that has not gone out yet;
  // `delivered` remembers the place. In the other modes byId is empty and the call does nothing.
  auto deliverAhead = [&] {
    constexpr int kAhead = 256;  // well inside the match's window
    std::vector<LogicFrame> batch;
    while (delivered < byId.size() && byId[delivered].id < gl._logicFrameNum + kAhead) batch.push_back(byId[delivered++]);
    if (!batch.empty()) gl.OnAddLogicFrames(batch);
  };
  deliverAhead();

  int limitHit = 0;
  gl.stepObserver = [&] {
    ++res.steps;
    if (opt.onStep) opt.onStep(gl);
    // With queueEvery 4 the queue runs after steps 4, 8, 12 and so on. The max keeps a value of 0
    // from dividing by zero.
    if (res.steps % std::max(1, opt.queueEvery) == 0) engine::MainThreadQueue::Instance().RunFrame(clock.Now());
    if (res.steps >= opt.maxSteps) {
      // Kept apart from startGame, which is also false after a normal end, so that the stop reason
      // can tell the two apart.
      limitHit = 1;
      gl.startGame = false;  // the runner halts the match here
    }
  };

  // Local modes: the presses of each step, by the step they come before.
  std::map<int, std::vector<std::pair<int, KeyAction>>> presses;
  // Sub-step 1 of frame 2 in slot 0 becomes a press by role 1 before step 2 * 3 + 1 = 7. A zero
  // byte is no press and gets no entry.
  if (opt.mode != Mode::Net)
    for (const LogicFrame& f : opt.frames)
      for (int slot = 0; slot < LogicFrame::kSlots; ++slot)
        for (int sub = 0; sub < LogicFrame::kSubSteps; ++sub)
          if (const uint8_t a = f.actions[slot][sub])
            presses[f.id * LogicFrame::kSubSteps + sub].push_back({slot + 1, static_cast<KeyAction>(a)});
  // Entries are looked up but not removed, so a mission's next round finds them again when xframe
  // returns to the same step.
  auto press = [&] {
    auto it = presses.find(gl.xframe);
    if (it == presses.end()) return;
    for (const auto& [id, a] : it->second) {
      const std::string path = "Role/Role_" + std::to_string(id);
      switch (a) {
        case KeyAction::FIRE_GO: gl.OnPlayerGo(path); break;
        case KeyAction::FIRE_STOP: gl.OnPlayerStop(path); break;
        case KeyAction::REDIR: gl.OnPlayerRE(path); break;
        default: break;
      }
    }
  };

  int idle = 0;
  for (int turn = 0; !limitHit; ++turn) {
    if (pendingRound) {
      const int r = pendingRound;
      pendingRound = 0;
      startRound(r);
    }
    if (!gl.startGame) break;
    if (opt.deliver) opt.deliver(turn, gl);
    deliverAhead();
    if (!presses.empty()) press();
    clock.AdvanceMs(GameLogic::frameTimeLen);
    const int n = gl.LogicTurn();
    // A lagging queue is left to stepObserver, except once the match has stopped: what was posted
    // by then must run before the next turn tests pendingRound and startGame.
    if (opt.queueEvery <= 1 || !gl.startGame) engine::MainThreadQueue::Instance().RunFrame(clock.Now());
    if (n == 0 && gl.startGame) {
      // Only turns in a row count, since a step sets idle back to 0. With the default of 200, the
      // 201st empty turn gives up.
      if (++idle > opt.maxIdleTurns) {
        res.stopReason = "waiting for frame " + std::to_string(gl._logicFrameNum);
        break;
      }
    } else {
      idle = 0;
    }
  }
  // Leaving the loop by a break, or with a lagging queue, can leave posted work behind; it runs
  // here, before the result is read.
  engine::MainThreadQueue::Instance().RunFrame(clock.Now());
  if (limitHit)
    res.stopReason = "step limit";
  else if (res.stopReason.empty())
    res.stopReason = "end";
  res.ended = res.stopReason == "end";
  {
    // Held over both reads, so the digest and the score list belong to the same state.
    std::lock_guard<std::recursive_mutex> g(gl.MatchLock());
    res.finalDigest = gl.StepDigest();
    // No final standings came in, for example after the step limit: take the score list as it
    // stands.
    if (opt.mode != Mode::Single && res.standings.empty())
      for (const Role* r : gl._roleScoreList) res.standings.push_back(r->_id);
  }
  // The observer refers to locals of this function and must be gone before it returns.
  gl.stepObserver = nullptr;
  gl.Clear();
  // Both flags get fixed values here, whatever they were before the run.
  gl.manualLogic = false;
  gl.recordReplays = true;
  // A frame, not just the queue: components removed with the holders are freed at its end.
  runFrame();
  return res;
}

namespace {
// Pads to 16 digits, so 255 gives 00000000000000ff and hashes line up in messages.
std::string Hex16(uint64_t v) {
  char b[20];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
  return b;
}
}  // namespace

std::string FirstDifference(const Replay& recorded, const std::vector<ReplayCheck>& played, const PlayResult& p) {
  // In the order of the match: the first checkpoint that parts, then the length, the chain over
  // every step and the final state.
  const size_t n = std::max(recorded.checks.size(), played.size());
  // Runs to the longer of the two lists, so a surplus checkpoint on either side is reported too.
  for (size_t i = 0; i < n; ++i) {
    if (i >= played.size())
      return "the recording has a checkpoint at step " + std::to_string(recorded.checks[i].step) +
             ", the replay ended after " + std::to_string(p.steps) + " steps";
    if (i >= recorded.checks.size())
      return "the replay reached step " + std::to_string(played[i].step) + ", the recording has no checkpoint there";
    const ReplayCheck& r = recorded.checks[i];
    const ReplayCheck& q = played[i];
    // Compared before the hashes, which only mean something against each other when taken at the
    // same step.
    if (r.step != q.step)
      return "checkpoint " + std::to_string(i + 1) + " is at step " + std::to_string(r.step) +
             " in the recording and at step " + std::to_string(q.step) + " in the replay";
    if (r.hash != q.hash)
      return "checkpoint at step " + std::to_string(r.step) + ": recorded " + Hex16(r.hash) + ", replayed " + Hex16(q.hash);
  }
  // Reached only when all checkpoints agree; from here on, differences after the last checkpoint
  // show up.
  if (p.steps != recorded.steps)
    return "recorded " + std::to_string(recorded.steps) + " steps, replayed " + std::to_string(p.steps);
  if (p.chain != recorded.chain)
    return "the chain over every step: recorded " + Hex16(recorded.chain) + ", replayed " + Hex16(p.chain);
  if (p.finalDigest != recorded.digest)
    return "the final digest: recorded " + recorded.digest + ", replayed " + p.finalDigest;
  return "";
}

PlayResult Play(const Replay& replay, const std::function<void(const GameLogic& gl)>& onStep) {
  PlayResult res;
  engine::TestClock clock;
  clock.Set(1000.0);
  ClockScope clockScope(&clock);
  HookScope hookScope;
  MatchTemplates::EnsureSceneNodes();
  MatchTemplates::EnsureRoleTemplates();
  // The recording names its own hero models, which need not be the ones in use now, so they are
  // registered before the match is created.
  for (const ReplayRole& r : replay.roles) MatchTemplates::EnsureHeroTemplate(r.model);
  GameLogic& gl = GameLogic::Instance();
  gl._stopwatch.Start();
  gl.FindSceneNodes();
  bool ended = false;
  MatchLinks::hooks().replayEnded = [&] { ended = true; };
  // On failure `ok` stays false and `reason` has been handed over to be filled; the half-made
  // match is still cleared.
  if (!gl.CreateAsReport(replay, res.reason)) {
    gl.Clear();
    engine::Engine::Instance().RunFrame();
    return res;
  }
  res.ok = true;
  std::vector<ReplayCheck> played;
  engine::Engine::Instance().RunFrame();  // role start-up
  gl.stepObserver = [&] {
    if (onStep) onStep(gl);
  };
  // Bounded: a replay never plays more than its own steps and one more.
  for (int guard = 0; guard <= replay.steps + 2 && gl.ReplaySteps(1) > 0;) {
    ++guard;
    engine::MainThreadQueue::Instance().RunFrame(clock.Now());
  }
  gl.ReplaySteps(1);  // the end test, or the end of a match that was left
  engine::MainThreadQueue::Instance().RunFrame(clock.Now());
  {
    std::lock_guard<std::recursive_mutex> g(gl.MatchLock());
    res.steps = gl.nowFrame();
    res.finalDigest = gl.StepDigest();
    res.chain = gl.replayChain();
    res.divergedAt = gl.replayDivergedAt();
    played = gl.replayPlayedChecks();  // every one is held against the recording's
  }
  res.ended = ended;
  // Reads steps, chain and finalDigest from res, so those must be filled in first.
  res.difference = FirstDifference(replay, played, res);
  res.matches = res.difference.empty();
  gl.stepObserver = nullptr;
  gl.Clear();
  engine::Engine::Instance().RunFrame();
  return res;
}

// Appends to `out`. On a bad line it stops there, and the frames of the lines before it stay in
// `out`.
bool ParseFrames(std::istream& in, std::vector<LogicFrame>& out, std::string& error) {
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream ls(line);
    long long v = 0;
    std::vector<long long> nums;
    while (ls >> v) nums.push_back(v);
    // Reading stops at the line's end or at something that is no number. "12 x" stops before the
    // end and is refused.
    if (!ls.eof()) {
      error = "line " + std::to_string(lineNo) + ": not a decimal integer";
      return false;
    }
    if (nums.size() != 1 + LogicFrame::kSlots * LogicFrame::kSubSteps) {
      error = "line " + std::to_string(lineNo) + ": expected 19 numbers, found " + std::to_string(nums.size());
      return false;
    }
    LogicFrame f;
    if (nums[0] < 0 || nums[0] > 0x7fffffff) {
      error = "line " + std::to_string(lineNo) + ": bad frame id";
      return false;
    }
    f.id = static_cast<int>(nums[0]);
    for (int i = 0; i < LogicFrame::kSlots * LogicFrame::kSubSteps; ++i) {
      const long long b = nums[1 + i];
      if (b < 0 || b > 255) {
        error = "line " + std::to_string(lineNo) + ": action byte out of range";
        return false;
      }
      // Slot by slot: i = 7 is slot 2, sub-step 1, read from nums[8] because the id comes first.
      f.actions[i / LogicFrame::kSubSteps][i % LogicFrame::kSubSteps] = static_cast<uint8_t>(b);
    }
    out.push_back(f);
  }
  return true;
}

std::string TraceLines(const GameLogic& gl) {
  // Sorted as a copy, which leaves the match's own role order alone.
  std::vector<const Role*> roles(gl._roleList.begin(), gl._roleList.end());
  std::sort(roles.begin(), roles.end(), [](const Role* a, const Role* b) { return a->_id < b->_id; });
  std::string s;
  const int step = gl.nowFrame();
  for (const Role* r : roles) {
    s += std::to_string(step);
    for (int v : {r->_id, r->x, r->y, r->_pm.vx, r->_pm.vy, r->_roateNow, r->massPower, r->_IsDead ? 1 : 0}) {
      s += ' ';
      s += std::to_string(v);
    }
    s += '\n';
  }
  return s;
}

}  // namespace MatchRunner
