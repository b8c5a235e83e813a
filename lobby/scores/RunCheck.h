// Whether a submitted mission run is one the game could have played: each round's replay is of
// a version this server plays, is the mission's own round (its roles where the game puts them),
// was won by the player, and plays back to exactly the result it records. The run's identity
// for duplicate checks comes from what the re-simulation computed, not from the file's text.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "lobby/scores/ScoreWire.h"

namespace scores {

struct RunVerdict {
  bool ok = false;
  std::string code;    // when refused: UNKNOWN_VERSION, NOT_A_MISSION, ROUND_NOT_WON, TIME_MISMATCH,
                       // REPLAY_MISMATCH, BAD_REQUEST
  std::string reason;
  std::string runId;   // ok: a digest over the rounds' re-simulated chains and final digests
  int ms = 0;          // ok: the three-round time the rounds add up to
};

struct RunCheckOptions {
  // The game versions whose replays this server plays (their simulation is the one linked
  // here). Empty: only the version this server was built as.
  std::set<std::string> playableVersions;
  int maxRoundSteps = 30000;  // ten minutes a round; a longer replay is refused unplayed
};

// Checks the three replays of one submission for mission `level` with the claimed time. Plays
// over the match state alone (no session), so calls may run side by side.
RunVerdict CheckRun(const std::vector<std::string>& rounds, int level, int claimedMs, const RunCheckOptions& opt);

// The version this server's simulation is (what CheckRun accepts by default).
std::string ServerGameVersion();

}  // namespace scores
