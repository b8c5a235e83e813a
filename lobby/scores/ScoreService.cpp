// Submissions checked in order of cost (rate, form, name, signature, the rounds played), boards.
#include "lobby/scores/ScoreService.h"

#include <arpa/inet.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/crypto/Sign.h"

namespace scores {

namespace {
// Answers the two score requests: Handle sends a submission to Submit and a board query to
// GetBoard. Submit runs its checks in turn and stops at the first that fails, so the store sees
// only runs that CheckRun has played back. GetBoard reads the store without changing it. The
// counters and the state for limiting log lines share one mutex, which is never held during a run
// check or a store call.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Keeps log lines short; the full id is used everywhere else.
std::string Short(const std::string& player) { return player.substr(0, 12); }

// Who a limit counts: an IPv4 address, or an IPv6 address by its /64 (one home or phone gets a
// whole /64 and could walk through it); an IPv4 address written as IPv6 counts as IPv4.
std::string LimitKey(const std::string& remote) {
  in6_addr a6{};
  // Without a colon it is taken as IPv4 and kept as it stands; text that does not parse as IPv6
  // also becomes its own key.
  if (remote.find(':') == std::string::npos || ::inet_pton(AF_INET6, remote.c_str(), &a6) != 1) return remote;
  static const uint8_t kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  char text[INET6_ADDRSTRLEN] = {};
  // Ten zero bytes and two of 0xff mark an IPv4 address inside IPv6. Its last four bytes are the
  // IPv4 address, so both spellings share one bucket.
  if (std::memcmp(a6.s6_addr, kMapped, sizeof kMapped) == 0) {
    ::inet_ntop(AF_INET, a6.s6_addr + 12, text, sizeof text);
    return text;
  }
  // Clearing the lower 8 of the 16 bytes gives all addresses of one /64 the same key.
  std::memset(a6.s6_addr + 8, 0, 8);
  ::inet_ntop(AF_INET6, &a6, text, sizeof text);
  return std::string(text) + "/64";
}
}  // namespace

// `_limit` is built from `_opt`, not from the moved `opt`, so `_opt` has to be declared before it
// in the class.
ScoreService::ScoreService(ScoreStore& store, ScoreServiceOptions opt)
    : _store(store), _opt(std::move(opt)), _limit(_opt.burst, _opt.perSecond) {}

// Returns a copy made under the lock, so the numbers belong together.
ScoreCounts ScoreService::counts() const {
  std::lock_guard<std::mutex> g(_countLock);
  return _counts;
}

ScoreResponse ScoreService::Handle(const ScoreRequest& req) {
  if (req.path == SUBMIT_PATH) {
    if (req.method != "POST") return Refused(405, "BAD_REQUEST", "submissions are POSTed");
    return Submit(req.body, req.remote);
  }
  if (req.path == BOARD_PATH) {
    if (req.method != "POST") return Refused(405, "BAD_REQUEST", "boards are asked for with POST");
    return GetBoard(req.body);
  }
  return Refused(404, "NOT_FOUND", "no such score route");
}

ScoreResponse ScoreService::Refused(int status, const std::string& code, const std::string& reason) {
  SubmitAnswer a;
  a.code = code;
  a.reason = reason;
  return ScoreResponse{status, a.ToJson(), 0};
}

// One line a second at most for a flood, however long it lasts.
void ScoreService::NoteLimited() {
  std::lock_guard<std::mutex> g(_countLock);
  ++_counts.limited;
  ++_limitedUnlogged;
  const double now = SteadySeconds();
  // A negative time means nothing has been logged yet, so the first refusal is logged at once.
  // Later ones add up in `_limitedUnlogged` until a second has passed: 50 refusals within it
  // appear as one line at the next refusal after it.
  if (_limitedLoggedAt < 0 || now - _limitedLoggedAt >= 1) {
    engine::Log::Info("scores: refused ", _limitedUnlogged, " submission(s) over the rate limit");
    _limitedUnlogged = 0;
    _limitedLoggedAt = now;
  }
}

ScoreResponse ScoreService::Submit(const std::string& body, const std::string& remote) {
  double retry = 0;
  // The token is taken before the body is parsed, so malformed submissions count against the
  // address too.
  if (!_limit.Take(LimitKey(remote), retry)) {
    NoteLimited();
    // Rounded up so that a client waiting this long finds a token: 5.4 s becomes 6, and the answer
    // is never 0.
    const int seconds = std::max(1, static_cast<int>(std::ceil(retry)));
    ScoreResponse r = Refused(429, "RATE_LIMITED",
                              "too many submissions from this address; try again in " + std::to_string(seconds) + " s");
    r.retryAfterSeconds = seconds;
    return r;
  }
  auto refuse = [&](int status, const std::string& code, const std::string& reason, const std::string& player) {
    {
      // The inner block releases the lock before the log line is written.
      std::lock_guard<std::mutex> g(_countLock);
      ++_counts.refused;
    }
    engine::Log::Info("scores: refused ", player.empty() ? std::string("?") : Short(player), " from ", remote, ": ",
                      code, " (", reason, ")");
    return Refused(status, code, reason);
  };
  Submission s;
  std::string why;
  if (!Submission::FromJson(body, s, why)) return refuse(400, "BAD_REQUEST", why, "");
  // The signature check below uses the id as the public key, so its form is settled first. The log
  // shows "?" in place of an id that fails.
  if (!IsPlayerId(s.player)) return refuse(400, "BAD_REQUEST", "the player id is not 64 lower-case hex digits", "");
  why = CheckDisplayName(s.name);
  if (!why.empty()) return refuse(400, "BAD_NAME", why, s.player);
  // Before anything is played: a forged submission costs one signature check.
  if (!engine::crypto::VerifyHex(s.SigningText(), s.sig, s.player))
    return refuse(403, "BAD_SIGNATURE", "the signature is not the player's", s.player);
  const RunVerdict v = CheckRun(s.rounds, s.level, s.ms, _opt.check);
  if (!v.ok) return refuse(422, v.code, v.reason, s.player);

  // Time and run id come from the verdict, not from the submission.
  RunRecord run{v.runId, s.player, s.name, s.level, v.ms};
  bool newBest = false;
  const AddResult added = _store.AddRun(run, newBest, why);
  // The store's own message goes to the log only; the player gets a general one.
  if (added == AddResult::Failed) {
    engine::Log::Error("scores: the store failed: ", why);
    return refuse(503, "STORE_FAILED", "the board cannot be written just now; try again later", s.player);
  }
  if (added == AddResult::OtherPlayers)
    return refuse(409, "OTHER_PLAYERS_RUN", "this run is already on the board under another player", s.player);
  if (added == AddResult::AlreadyMine)
    return refuse(409, "DUPLICATE", "this run is already on the board", s.player);

  SubmitAnswer a;
  a.ok = true;
  a.newBest = newBest;
  BoardRow row;
  bool found = false;
  // The run is already stored here, so a failed lookup still answers 200, just without rank and
  // best time. An error would invite a second try, which would end as DUPLICATE. The best time may
  // be an earlier run's, not this one's.
  if (_store.Row(s.level, s.player, row, found, why) && found) {
    a.rank = row.rank;
    a.bestMs = row.ms;
  }
  {
    std::lock_guard<std::mutex> g(_countLock);
    ++_counts.accepted;
  }
  engine::Log::Info("scores: mission ", s.level + 1, " ", v.ms, " ms by ", Short(s.player), " (", s.name, ") from ",
                    remote, ": rank ", a.rank, newBest ? ", a new best" : "");
  return ScoreResponse{200, a.ToJson(), 0};
}

ScoreResponse ScoreService::GetBoard(const std::string& body) {
  // With exceptions off, bad JSON gives a discarded value, and a body over 8192 bytes gives null
  // without being parsed. Neither is an object, so both end in the 400 below.
  const nlohmann::json q = body.size() > 8192 ? nlohmann::json() : nlohmann::json::parse(body, nullptr, false);
  // The order matters, as each test makes the next read valid. Reading the level as long long
  // keeps a value such as 4294967296 from wrapping to mission 0 before the range test.
  if (!q.is_object() || !q.contains("level") || !q["level"].is_number_integer() || q["level"].get<long long>() < 0 ||
      q["level"].get<long long>() >= MISSION_COUNT)
    return Refused(400, "BAD_REQUEST", "level must be a mission from 0 to 4");
  Board b;
  b.level = q["level"].get<int>();
  std::string error;
  if (!_store.Top(b.level, BOARD_TOP, b.top, error)) {
    engine::Log::Error("scores: the store failed: ", error);
    return Refused(503, "STORE_FAILED", "the board cannot be read just now");
  }
  if (q.contains("player")) {
    if (!q["player"].is_string() || !IsPlayerId(q["player"].get<std::string>()))
      return Refused(400, "BAD_REQUEST", "the player id is not 64 lower-case hex digits");
    bool found = false;
    // A failed lookup leaves `hasMine` unset and the board is still sent.
    if (_store.Row(b.level, q["player"].get<std::string>(), b.mine, found, error)) b.hasMine = found;
  }
  if (q.contains("with")) {
    // Each id costs store lookups, so the length is capped before the loop.
    if (!q["with"].is_array() || q["with"].size() > MAX_BOARD_WITH)
      return Refused(400, "BAD_REQUEST", "'with' is a list of at most 32 player ids");
    for (const auto& id : q["with"]) {
      if (!id.is_string() || !IsPlayerId(id.get<std::string>()))
        return Refused(400, "BAD_REQUEST", "a player id beside is not 64 lower-case hex digits");
      BoardRow row;
      bool found = false;
      // Players without a run on this board are left out, so `others` can be shorter than the list
      // asked for.
      if (_store.Row(b.level, id.get<std::string>(), row, found, error) && found) b.others.push_back(row);
    }
  }
  return ScoreResponse{200, b.ToJson(), 0};
}

}  // namespace scores
