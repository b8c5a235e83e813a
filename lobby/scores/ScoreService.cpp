// Submissions checked in order of cost (rate, form, name, signature, the rounds played), boards.
#include "lobby/scores/ScoreService.h"

#include <charconv>
#include <chrono>
#include <cmath>

#include "engine/Log.h"
#include "engine/crypto/Sign.h"

namespace scores {

namespace {
bool ParseLevel(const std::map<std::string, std::string>& q, int& level) {
  auto it = q.find("level");
  if (it == q.end()) return false;
  const std::string& v = it->second;
  const auto r = std::from_chars(v.data(), v.data() + v.size(), level);
  return r.ec == std::errc() && r.ptr == v.data() + v.size() && level >= 0 && level < MISSION_COUNT;
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string Short(const std::string& player) { return player.substr(0, 12); }
}  // namespace

ScoreService::ScoreService(ScoreStore& store, ScoreServiceOptions opt)
    : _store(store), _opt(std::move(opt)), _limit(_opt.burst, _opt.perSecond) {}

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
    if (req.method != "GET") return Refused(405, "BAD_REQUEST", "boards are read with GET");
    return GetBoard(req.query);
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
  if (_limitedLoggedAt < 0 || now - _limitedLoggedAt >= 1) {
    engine::Log::Info("scores: refused ", _limitedUnlogged, " submission(s) over the rate limit");
    _limitedUnlogged = 0;
    _limitedLoggedAt = now;
  }
}

ScoreResponse ScoreService::Submit(const std::string& body, const std::string& remote) {
  double retry = 0;
  if (!_limit.Take(remote, retry)) {
    NoteLimited();
    const int seconds = std::max(1, static_cast<int>(std::ceil(retry)));
    ScoreResponse r = Refused(429, "RATE_LIMITED",
                              "too many submissions from this address; try again in " + std::to_string(seconds) + " s");
    r.retryAfterSeconds = seconds;
    return r;
  }
  auto refuse = [&](int status, const std::string& code, const std::string& reason, const std::string& player) {
    {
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
  if (!IsPlayerId(s.player)) return refuse(400, "BAD_REQUEST", "the player id is not 64 lower-case hex digits", "");
  why = CheckDisplayName(s.name);
  if (!why.empty()) return refuse(400, "BAD_NAME", why, s.player);
  // Before anything is played: a forged submission costs one signature check.
  if (!engine::crypto::VerifyHex(s.SigningText(), s.sig, s.player))
    return refuse(403, "BAD_SIGNATURE", "the signature is not the player's", s.player);
  const RunVerdict v = CheckRun(s.rounds, s.level, s.ms, _opt.check);
  if (!v.ok) return refuse(422, v.code, v.reason, s.player);

  RunRecord run{v.runId, s.player, s.name, s.level, v.ms};
  bool newBest = false;
  const AddResult added = _store.AddRun(run, newBest, why);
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

ScoreResponse ScoreService::GetBoard(const std::map<std::string, std::string>& query) {
  int level = 0;
  if (!ParseLevel(query, level)) return Refused(400, "BAD_REQUEST", "level must be a mission from 0 to 4");
  Board b;
  b.level = level;
  std::string error;
  if (!_store.Top(level, BOARD_TOP, b.top, error)) {
    engine::Log::Error("scores: the store failed: ", error);
    return Refused(503, "STORE_FAILED", "the board cannot be read just now");
  }
  auto player = query.find("player");
  if (player != query.end() && !player->second.empty()) {
    if (!IsPlayerId(player->second)) return Refused(400, "BAD_REQUEST", "the player id is not 64 lower-case hex digits");
    bool found = false;
    if (_store.Row(level, player->second, b.mine, found, error)) b.hasMine = found;
  }
  auto with = query.find("with");
  if (with != query.end() && !with->second.empty()) {
    const std::string& list = with->second;
    size_t start = 0, count = 0;
    while (start <= list.size()) {
      const size_t comma = std::min(list.find(',', start), list.size());
      const std::string id = list.substr(start, comma - start);
      start = comma + 1;
      if (id.empty()) continue;
      if (!IsPlayerId(id)) return Refused(400, "BAD_REQUEST", "a player id beside is not 64 lower-case hex digits");
      if (++count > MAX_BOARD_WITH) return Refused(400, "BAD_REQUEST", "at most 32 players beside");
      BoardRow row;
      bool found = false;
      if (_store.Row(level, id, row, found, error) && found) b.others.push_back(row);
    }
  }
  return ScoreResponse{200, b.ToJson(), 0};
}

}  // namespace scores
