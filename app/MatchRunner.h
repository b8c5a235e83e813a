// Headless match runner: plays a real match session on a test clock as fast as the machine
// allows, running the main-thread queue after every logic step (or, to test that nothing in the
// match depends on it, less often). Used by the "sim" command, the tests and the benchmark.
#pragma once
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "match/LogicFrame.h"
#include "match/Replay.h"

class GameLogic;

namespace MatchRunner {

enum class Mode { Multi, Single, Net };

struct Options {
  Mode mode = Mode::Multi;
  std::vector<int> roles = {1, 2, 3};  // Single: only whether 3 joins matters
  std::vector<int> autos;              // roles put on autopilot
  int level = 0;                       // Single
  // This device's own role id (0: none). Multi: the reference role (the one with the player's
  // own hero); Single: always 3 (the mission's own role); Net: the role whose inputs it sends.
  int playerId = 0;
  // Net: delivered as the match plays, each frame a little before its turn. Multi and Single:
  // the players' presses, each frame's sub-step s pressed just before step 3 * id + s of the match
  // (of every round in a mission), by the role of its slot, as a seat's button would.
  std::vector<LogicFrame> frames;
  int maxSteps = 30000;                // logic steps in all (a mission counts its rounds together)
  // Net: replaces the delivery of `frames`; called before every turn with the turn number.
  std::function<void(int turn, GameLogic& gl)> deliver;
  // After every logic step, before the main-thread queue runs.
  std::function<void(const GameLogic& gl)> onStep;
  // Stop after this many turns without a step while waiting for frames.
  int maxIdleTurns = 200;
  // Runs the main-thread queue only after every this many steps (and at the end of a match): a
  // main thread that lags behind the logic thread, as it may in the live game.
  int queueEvery = 1;
  // Records the match (a mission: each round) as the live game does; the recordings go to
  // `recorded` (or, without it, to the replay store).
  bool record = false;
  std::function<void(const Replay&)> recorded;
};

struct RoundResult {
  int round = 0;
  bool won = false;
  int ms = 0;
};

struct Result {
  int steps = 0;  // logic steps played in all
  bool ended = false;
  std::string stopReason;       // "end", "step limit", "waiting for frame N", "no roles"
  std::vector<int> standings;   // first lost first, winner last (non-mission)
  std::vector<RoundResult> rounds;  // mission
  bool missionPassed = false;
  std::string finalDigest;
};

// Runs one match (a whole mission in Single mode) on GameLogic::Instance(), which must be idle.
// Registers stand-in scene nodes and role templates where none exist. Leaves the session cleared.
Result Run(const Options& opt);

struct PlayResult {
  bool ok = false;       // the replay could be set up (else `reason`)
  std::string reason;
  int steps = 0;
  bool ended = false;    // reached the end of the match
  std::string finalDigest;
  uint64_t chain = 0;
  int divergedAt = 0;    // first checkpoint step that differed from the recording (0: none)
  // The whole replay agrees with its recording: every checkpoint, the steps, the chain and the
  // final digest; else `difference` names the first place where they part.
  bool matches = false;
  std::string difference;
};

// The first place where a replayed match (its checkpoints and result) parts from its recording,
// or "" when it agrees in every checkpoint, its length, its chain and its final digest.
std::string FirstDifference(const Replay& recorded, const std::vector<ReplayCheck>& played, const PlayResult& p);

// Plays a replay headless on the test clock as fast as the machine allows (GameLogic must be idle;
// stand-in scene nodes and templates are registered where missing). onStep: after every step.
PlayResult Play(const Replay& replay, const std::function<void(const GameLogic& gl)>& onStep = nullptr);

// Frames file: one frame per line, its id then 18 action bytes (slot 0 sub-steps 0..2, slot 1...),
// decimal, separated by spaces. Blank lines and lines starting with '#' are skipped.
bool ParseFrames(std::istream& in, std::vector<LogicFrame>& out, std::string& error);

// "step roleId x y vx vy _roateNow massPower lost" per role, ascending role id.
std::string TraceLines(const GameLogic& gl);

}  // namespace MatchRunner
