// Mission runs checked by playing them: setup first (cheap), then the re-simulation of each round.
#include "lobby/scores/RunCheck.h"

#include <charconv>

#include "engine/crypto/Sign.h"
#include "match/GameLogic.h"
#include "match/Replay.h"
#include "match/ReplaySim.h"

namespace scores {

namespace {
// The computer roles of mission `level`, in the order the game adds them, then the player's own.
constexpr int kComputerIds[5] = {1, 2, 4, 5, 6};
// The one id missing from kComputerIds. The replay's player, its inputs, its winner and the last
// role standing are all compared with it.
constexpr int kPlayerRole = 3;

RunVerdict Refuse(const std::string& code, const std::string& reason) {
  RunVerdict v;
  v.code = code;
  v.reason = reason;
  return v;
}

// The format version of a replay's first line, 0 when it names none.
int FormatVersionOf(const std::string& text) {
  const std::string magic = std::string(Replay::kMagic) + " ";
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test.
  if (text.rfind(magic, 0) != 0) return 0;
  const char* p = text.data() + magic.size();
  const char* end = text.data() + std::min(text.size(), magic.size() + 12);
  int v = 0;
  // from_chars stops at the first character that is not a digit, and the 12-character window
  // bounds what it reads. A number too large for int gives 0, as does a missing one.
  const auto r = std::from_chars(p, end, v);
  return r.ec == std::errc() ? v : 0;
}

// Returns an empty string when the setup is right, otherwise the end of a sentence that CheckRun
// starts with "round N ".
std::string SetupFault(const Replay& r, int level, int round) {
  if (r.mode != static_cast<int>(GameModel::Single)) return "is not a mission round";
  if (r.level != level) return "is of mission " + std::to_string(r.level + 1) + ", not " + std::to_string(level + 1);
  if (r.round != round) return "is round " + std::to_string(r.round) + " where round " + std::to_string(round) + " belongs";
  if (r.playerId != kPlayerRole || r.IsLan() || !r.frames.empty()) return "is not a mission round of the player's own";
  // Mission `level` has level + 1 computer roles and the player: level 0 expects ids 1, 3 and
  // level 4 expects 1, 2, 4, 5, 6, 3. The size is checked before any role is indexed, and
  // CheckRun's range check on the level keeps the loop inside kComputerIds.
  const size_t want = static_cast<size_t>(level) + 2;
  if (r.roles.size() != want) return "has " + std::to_string(r.roles.size()) + " roles, the mission has " + std::to_string(want);
  for (size_t i = 0; i + 1 < want; ++i) {
    const ReplayRole& rr = r.roles[i];
    const int id = kComputerIds[i];
    const RosterRow& row = GameLogic::Roster(id);
    // Replay positions are in hundredths of the roster's units, so a roster x of 3 must appear as
    // 300.
    if (rr.id != id || rr.seat != 0 || !rr.autopilot || rr.bx != 100 * row.x || rr.by != 100 * row.y ||
        rr.roate != row.roate)
      return "has computer role " + std::to_string(rr.id) + " where the mission puts none";
  }
  const ReplayRole& me = r.roles.back();
  if (me.id != kPlayerRole || me.autopilot || me.bx != 0 || me.by != 0 || me.roate != GameLogic::Roster(kPlayerRole).roate)
    return "has the player's role where the mission does not start it";
  // Only the player's own inputs may be in the file, or it could steer the computer roles.
  for (const ReplayInput& in : r.inputs)
    if (in.roleId != kPlayerRole) return "presses another role's button";
  return {};
}

}  // namespace

// RegisterScoreRoutes sets this value before the first check can ask for it.
std::string ServerGameVersion() { return Replay::GameVersion(); }

// Works in two passes and returns the first refusal. The first decodes all three rounds and
// compares what they claim; only when every claim and the total agree does the second simulate
// them, so a bad third round costs no simulation of the first two.
RunVerdict CheckRun(const std::vector<std::string>& rounds, int level, int claimedMs, const RunCheckOptions& opt) {
  if (level < 0 || level >= MISSION_COUNT)
    return Refuse("NOT_A_MISSION", "there is no mission " + std::to_string(level + 1));
  if (rounds.size() != MISSION_ROUNDS)
    return Refuse("NOT_A_MISSION", "a mission run has 3 rounds, this one " + std::to_string(rounds.size()));
  std::set<std::string> versions = opt.playableVersions;
  if (versions.empty()) versions.insert(ServerGameVersion());

  std::vector<Replay> replays(MISSION_ROUNDS);
  long long total = 0;
  for (int i = 0; i < MISSION_ROUNDS; ++i) {
    const std::string name = "round " + std::to_string(i + 1);
    const int format = FormatVersionOf(rounds[i]);
    // Tested before decoding, so that a newer format is reported as a version problem rather than
    // as a broken file.
    if (format > Replay::kFormatVersion)
      return Refuse("UNKNOWN_VERSION", name + " was recorded in replay format " + std::to_string(format) +
                                           ", newer than this server plays (" + std::to_string(Replay::kFormatVersion) + ")");
    std::string why;
    if (!Replay::Decode(rounds[i], replays[i], why)) {
      // An older format that fails to decode is also a version problem; the current format, or
      // none named, means a malformed request.
      if (format != Replay::kFormatVersion && format > 0) return Refuse("UNKNOWN_VERSION", name + ": " + why);
      return Refuse("BAD_REQUEST", name + ": " + why);
    }
    const Replay& r = replays[i];
    if (!versions.count(r.gameVersion))
      return Refuse("UNKNOWN_VERSION", name + " was played on game version '" + r.gameVersion +
                                           "', which this server cannot play");
    // Rounds count from 1 in the replay, from 0 in the vector.
    const std::string fault = SetupFault(r, level, i + 1);
    if (!fault.empty()) return Refuse("NOT_A_MISSION", name + " " + fault);
    if (!r.finished || r.winner != kPlayerRole) return Refuse("ROUND_NOT_WON", name + " was not won by the player");
    // This also caps the second pass, whose loop length comes from `steps`.
    if (r.steps <= 0 || r.steps > opt.maxRoundSteps)
      return Refuse("NOT_A_MISSION", name + " lasts " + std::to_string(r.steps) + " steps, beyond what a round can");
    total += static_cast<long long>(r.steps) * GameLogic::frameTimeLen;
  }
  // The match must be exact: rounds of 1000, 1200 and 800 steps allow only 3000 * frameTimeLen,
  // and a claim 1 ms off is refused.
  if (total != claimedMs)
    return Refuse("TIME_MISMATCH", "the rounds add up to " + std::to_string(total) + " ms, not the " +
                                       std::to_string(claimedMs) + " ms claimed");

  // Played over the match state alone: no session, so submissions verify side by side on the
  // server's threads.
  std::string identity;
  for (int i = 0; i < MISSION_ROUNDS; ++i) {
    const std::string name = "round " + std::to_string(i + 1);
    ReplaySim sim(replays[i]);
    // Bounded: a replay never plays more than its own steps and the end test.
    for (int guard = 0; guard <= replays[i].steps + 2 && sim.Step(); ++guard) {
    }
    // A simulation cut off by the loop's bound has not ended, so it is refused here too.
    if (!sim.ended() || !sim.Matches()) {
      std::string where =
          sim.divergedAt() > 0 ? " (it differs from step " + std::to_string(sim.divergedAt()) + ")" : "";
      return Refuse("REPLAY_MISMATCH", name + " does not play back to the result it records" + where);
    }
    // The file's own winner is a claim: the player must be the one role left in the arena.
    const MatchState& st = sim.state();
    // `last` means something only when `standing` is 1; with more roles alive it is just the later
    // one.
    int standing = 0, last = 0;
    for (int k = 0; k < st.count; ++k)
      if (!st.At(k).dead) {
        ++standing;
        last = st.At(k).id;
      }
    if (standing != 1 || last != kPlayerRole) return Refuse("ROUND_NOT_WON", name + " was not won by the player");
    // The separators keep neighbouring numbers from running together, so 1 and 23 differ from 12
    // and 3. The player id is left out on purpose of the key: the same run sent by two players
    // gets the same runId, which lets the store notice it.
    identity += std::to_string(st.step) + ":" + std::to_string(sim.chain()) + ":" + std::to_string(st.Digest()) + "\n";
  }
  RunVerdict v;
  v.ok = true;
  // Loses nothing, since the total equals claimedMs, which is an int.
  v.ms = static_cast<int>(total);
  v.runId = engine::crypto::DigestHex(identity);
  return v;
}

}  // namespace scores
