// Identity, the queue of signed runs and the boards fetched last, kept in the saves folder.
#include "services/ScoreClient.h"

#include <ctime>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "match/ReplayStore.h"

namespace {
using nlohmann::json;

constexpr size_t kMaxQueued = 64;  // a month of daily play offline; beyond it the oldest go
constexpr int kRefreshSeconds = 300;

// Holding the instance in a resettable pointer lets ResetForTests destroy it and the next Instance
// call build a new one.
std::unique_ptr<ScoreClient>& Slot() {
  static std::unique_ptr<ScoreClient> c;
  return c;
}

std::string UtcNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char b[32];
  std::strftime(b, sizeof b, "%Y-%m-%d %H:%M UTC", &tm);
  return b;
}
}  // namespace

ScoreClient& ScoreClient::Instance() {
  auto& s = Slot();
  if (!s) s = std::make_unique<ScoreClient>();
  return *s;
}

void ScoreClient::ResetForTests() {
  if (Slot()) Slot()->Stop();
  Slot().reset();
}

// Call once per object and before Start: the queue and the players met are appended to what is in
// memory. The lock is held throughout, so the accessors that take it, such as playerId, cannot be
// used in here.
void ScoreClient::Open(const std::string& savesDir, const std::string& server, const std::string& name) {
  std::lock_guard<std::mutex> g(_lock);
  _dir = savesDir;
  _server = server;
  // An empty name is no problem to report, it simply shows as "Player". A name that fails the
  // check shows the same but leaves its reason in _nameProblem.
  _nameProblem = name.empty() ? "" : scores::CheckDisplayName(name);
  _name = name.empty() || !_nameProblem.empty() ? "Player" : name;
  if (!_nameProblem.empty()) engine::Log::Warning("scores: player.name: ", _nameProblem, "; the boards show 'Player'");
  engine::Paths::Ensure(_dir);
  std::string note;
  // A note can come with a key that loaded, so it is logged in either case.
  if (!engine::crypto::LoadOrCreateSignKey(_dir + "/player.key", _key, note) || !note.empty())
    engine::Log::Warning("scores: ", note);
  std::string text;
  if (engine::Paths::ReadFile(_dir + "/score-queue.json", text)) {
    // With exceptions off, malformed text gives a discarded value that is not an object, so a
    // damaged file ends in the warning below instead of a throw.
    const json j = json::parse(text, nullptr, false);
    if (j.is_object() && j.contains("queue") && j["queue"].is_array()) {
      for (const json& q : j["queue"])
        if (q.is_string() && _queue.size() < kMaxQueued) _queue.push_back(q.get<std::string>());
    } else {
      engine::Log::Warning("scores: the queue of runs to send is unreadable; it starts empty");
    }
  }
  if (engine::Paths::ReadFile(_dir + "/boards.json", text)) {
    const json j = json::parse(text, nullptr, false);
    if (j.is_object() && j.contains("boards") && j["boards"].is_array())
      for (const json& b : j["boards"]) {
        if (!b.is_object() || !b.contains("board") || !b.contains("fetched") || !b["fetched"].is_string()) continue;
        Cached c;
        std::string why;
        if (!scores::Board::FromJson(b["board"].dump(), c.board, why)) continue;
        // The level from the file becomes an array index, so it is range-checked here; one bad
        // entry is skipped and the others still load.
        if (c.board.level < 0 || c.board.level >= scores::MISSION_COUNT) continue;
        c.has = true;
        c.fetchedUtc = b["fetched"].get<std::string>();
        _boards[static_cast<size_t>(c.board.level)] = c;
      }
    if (j.is_object() && j.contains("with") && j["with"].is_array())
      for (const json& w : j["with"])
        if (w.is_object() && w.contains("player") && w["player"].is_string() &&
            scores::IsPlayerId(w["player"].get<std::string>()) && _with.size() < scores::MAX_BOARD_WITH)
          _with.emplace_back(w["player"].get<std::string>(), w.value("name", std::string()));
  }
  engine::Log::Info("scores: player ", engine::crypto::PublicHex(_key).substr(0, 12), " (", _name, "), ",
                    _server.empty() ? std::string("no score server set: runs wait in the queue")
                                    : "score server " + _server,
                    ", ", _queue.size(), " run(s) queued");
}

void ScoreClient::SetTransport(Transport t) {
  std::lock_guard<std::mutex> g(_lock);
  _transport = std::move(t);
}

bool ScoreClient::configured() const {
  std::lock_guard<std::mutex> g(_lock);
  return !_server.empty() && _transport != nullptr;
}

std::string ScoreClient::playerId() const {
  std::lock_guard<std::mutex> g(_lock);
  return engine::crypto::PublicHex(_key);
}

std::string ScoreClient::displayName() const {
  std::lock_guard<std::mutex> g(_lock);
  return _name;
}

std::string ScoreClient::nameProblem() const {
  std::lock_guard<std::mutex> g(_lock);
  return _nameProblem;
}

// A refused name returns the reason and leaves the current name in place. Runs already queued keep
// the name they were signed with.
std::string ScoreClient::SetName(const std::string& name) {
  const std::string why = scores::CheckDisplayName(name);
  if (!why.empty()) return why;
  std::lock_guard<std::mutex> g(_lock);
  _name = name;
  _nameProblem.clear();
  return {};
}

size_t ScoreClient::queued() const {
  std::lock_guard<std::mutex> g(_lock);
  return _queue.size();
}

std::string ScoreClient::lastRefusal() const {
  std::lock_guard<std::mutex> g(_lock);
  return _lastRefusal;
}

// Returns a copy, since the worker may replace the entry at any moment. An out-of-range level
// gives an empty Cached.
ScoreClient::Cached ScoreClient::cached(int level) const {
  std::lock_guard<std::mutex> g(_lock);
  if (level < 0 || level >= scores::MISSION_COUNT) return {};
  return _boards[static_cast<size_t>(level)];
}

std::vector<std::pair<std::string, std::string>> ScoreClient::playedWith() const {
  std::lock_guard<std::mutex> g(_lock);
  return _with;
}

// Meeting a player again moves the entry to the front instead of adding a second one. A name that
// fails the check is stored empty, and FetchBoard can fill it in later. The player's own id is
// ignored.
void ScoreClient::AddPlayedWith(const std::string& playerId, const std::string& name) {
  {
    std::lock_guard<std::mutex> g(_lock);
    if (!scores::IsPlayerId(playerId) || playerId == engine::crypto::PublicHex(_key)) return;
    for (auto it = _with.begin(); it != _with.end(); ++it)
      if (it->first == playerId) {
        _with.erase(it);
        break;
      }
    // The most recent first; the oldest drop off beyond what one board request carries.
    _with.insert(_with.begin(), {playerId, scores::CheckDisplayName(name).empty() ? name : std::string()});
    if (_with.size() > scores::MAX_BOARD_WITH) _with.pop_back();
  }
  SaveBoards();
}

// Accepts exactly rounds 1, 2 and 3 of one mission, in that order. The run is written to disk
// before the worker is woken, so it survives a quit before it is sent.
bool ScoreClient::QueueRun(int level, const std::vector<Replay>& rounds, std::string& why) {
  if (level < 0 || level >= scores::MISSION_COUNT) {
    why = "no such mission";
    return false;
  }
  if (rounds.size() != scores::MISSION_ROUNDS) {
    why = "a run has three rounds";
    return false;
  }
  int ms = 0;
  for (size_t i = 0; i < rounds.size(); ++i) {
    const Replay& r = rounds[i];
    if (r.mode != 1 || r.level != level || r.round != static_cast<int>(i) + 1 || !r.finished || r.winner != 3) {
      why = "round " + std::to_string(i + 1) + " is not a won round of this mission";
      return false;
    }
    // A step counts 20 ms: rounds of 1500, 1000 and 2000 steps add up to 4500 * 20 = 90000 ms.
    ms += r.steps * 20;
  }
  {
    std::lock_guard<std::mutex> g(_lock);
    if (!_key.valid) {
      why = "no player key";
      return false;
    }
    scores::Submission s;
    s.player = engine::crypto::PublicHex(_key);
    s.name = _name;
    s.level = level;
    s.ms = ms;
    for (const Replay& r : rounds) s.rounds.push_back(r.Encode());
    // Signed last, once the player, name, level, time and rounds are filled in.
    s.sig = engine::crypto::SignHex(s.SigningText(), _key);
    _queue.push_back(s.ToJson());
    if (_queue.size() > kMaxQueued) {
      engine::Log::Warning("scores: more than ", kMaxQueued, " runs wait to be sent; the oldest is dropped");
      _queue.erase(_queue.begin());
    }
  }
  // Outside the block above, because SaveQueue takes the same lock.
  SaveQueue();
  engine::Log::Info("scores: mission ", level + 1, " run of ", ms, " ms queued for the boards");
  Kick();
  return true;
}

bool ScoreClient::QueueLatestRun(int level, const std::string& replayDir, std::string& why) {
  // Newest first: the run that just ended is rounds 3, 2, 1 of the level at the head of the list.
  std::vector<Replay> rounds;
  for (const ReplayStore::Entry& e : ReplayStore(replayDir).List()) {
    if (!e.readable || e.replay.mode != 1) continue;
    // The round expected next is 3 minus those found: 3, then 2, then 1. A list that reads 3, 3,
    // 2, 1 stops at the second 3 with one round found, so rounds of different attempts are not
    // joined.
    if (e.replay.level != level || e.replay.round != 3 - static_cast<int>(rounds.size())) break;
    rounds.insert(rounds.begin(), e.replay);
    if (rounds.size() == 3) break;
  }
  if (rounds.size() != 3) {
    why = "the three rounds of the run are not among the kept replays";
    return false;
  }
  return QueueRun(level, rounds, why);
}

// The text is built under the lock but written without it, so other threads do not wait for the
// disk. An empty dir means Open has not set a folder, and nothing is written.
void ScoreClient::SaveQueue() {
  std::string text, dir;
  {
    std::lock_guard<std::mutex> g(_lock);
    text = json{{"v", 1}, {"queue", _queue}}.dump();
    dir = _dir;
  }
  if (dir.empty()) return;
  if (!engine::Paths::WriteFileAtomic(dir + "/score-queue.json", text))
    engine::Log::Warning("scores: the queue of runs to send cannot be saved in ", dir);
}

void ScoreClient::SaveBoards() {
  std::string text, dir;
  {
    std::lock_guard<std::mutex> g(_lock);
    json j = {{"v", 1}, {"boards", json::array()}, {"with", json::array()}};
    // The board's own JSON is parsed again so that it nests as an object, the form Open expects.
    for (const Cached& c : _boards)
      if (c.has) j["boards"].push_back({{"fetched", c.fetchedUtc}, {"board", json::parse(c.board.ToJson())}});
    for (const auto& [id, name] : _with) j["with"].push_back({{"player", id}, {"name", name}});
    text = j.dump();
    dir = _dir;
  }
  if (dir.empty()) return;
  if (!engine::Paths::WriteFileAtomic(dir + "/boards.json", text))
    engine::Log::Warning("scores: the boards fetched cannot be saved in ", dir);
}

// Sends from the front, oldest first, and returns how many runs left the queue, whether taken or
// refused. Runs added meanwhile wait for the next call.
int ScoreClient::SendQueued() {
  int done = 0;
  // Bounded: at most what was queued when it began.
  for (size_t turn = queued(); turn > 0; --turn) {
    std::string body;
    Transport send;
    {
      std::lock_guard<std::mutex> g(_lock);
      if (_queue.empty() || _server.empty() || !_transport) break;
      body = _queue.front();
      send = _transport;
    }
    const Reply r = send(scores::SUBMIT_PATH_CLIENT, body);
    // No answer, 429 and server errors are temporary: the run stays at the front and the loop
    // ends. Any other status settles the run and removes it.
    if (r.status == 0 || r.status == 429 || r.status >= 500) {
      if (r.status == 0) engine::Log::Info("scores: the score server did not answer (", r.error, "); runs wait");
      break;
    }
    scores::SubmitAnswer a;
    scores::SubmitAnswer::FromJson(r.body, a);
    {
      std::lock_guard<std::mutex> g(_lock);
      // The queue may have changed during the send. If 64 runs waited and a 65th arrived, the one
      // being sent was already dropped, and erasing blindly would lose the next one.
      if (!_queue.empty() && _queue.front() == body) _queue.erase(_queue.begin());
      // DUPLICATE leaves _lastRefusal as it was: a run resent after a lost reply may already be
      // known to the server, which is nothing to tell the player.
      if (a.ok)
        _lastRefusal.clear();
      else if (a.code != "DUPLICATE")
        _lastRefusal = a.reason.empty() ? "refused (" + std::to_string(r.status) + ")" : a.reason;
    }
    if (a.ok)
      engine::Log::Info("scores: a run was taken: rank ", a.rank, ", best ", a.bestMs, " ms");
    else
      engine::Log::Warning("scores: the score server refused a run: ", a.code, " (", a.reason, ")");
    ++done;
  }
  if (done > 0) SaveQueue();
  return done;
}

// `level` must be a valid mission index, as it selects the slot to fill. On failure the board
// cached earlier stays, with its old fetch time.
bool ScoreClient::FetchBoard(int level, std::string& why) {
  std::string body;
  Transport send;
  {
    std::lock_guard<std::mutex> g(_lock);
    if (_server.empty() || !_transport) {
      why = "no score server set";
      return false;
    }
    std::vector<std::string> with;
    for (const auto& w : _with) with.push_back(w.first);
    body = scores::BoardQueryJson(level, engine::crypto::PublicHex(_key), with);
    send = _transport;
  }
  const Reply r = send(scores::BOARD_PATH_CLIENT, body);
  if (r.status != 200) {
    why = r.status == 0 ? r.error : "the server answered " + std::to_string(r.status);
    return false;
  }
  Cached c;
  if (!scores::Board::FromJson(r.body, c.board, why) || c.board.level != level) {
    if (why.empty()) why = "the board is of another mission";
    return false;
  }
  c.has = true;
  c.fetchedUtc = UtcNow();
  {
    std::lock_guard<std::mutex> g(_lock);
    // Names learnt from the board for the players beside, where none was known.
    for (const scores::BoardRow& row : c.board.others)
      for (auto& w : _with)
        if (w.first == row.player && w.second.empty()) w.second = row.name;
    _boards[static_cast<size_t>(level)] = c;
  }
  SaveBoards();
  return true;
}

// Needs a server and a transport, so Open and SetTransport come first. A second call while the
// worker exists does nothing.
void ScoreClient::Start() {
  if (!configured() || _worker.Joinable()) return;
  _worker.Start([this] { Work(); });
}

// The order matters: the running flag is cleared first, so that the worker woken by Kick sees it
// and leaves. Without the Kick, Join could wait out the 60-second sleep.
void ScoreClient::Stop() {
  _worker.Stop();
  Kick();
  _worker.Join();
}

void ScoreClient::Kick() {
  {
    // Setting the flag under the lock means a kick that lands while the worker is busy is not
    // lost; its next wait returns at once.
    std::lock_guard<std::mutex> g(_lock);
    _kicked = true;
  }
  _wake.notify_all();
}

void ScoreClient::Work() {
  std::time_t fetched = 0;
  bool asked = true;  // the first turn fetches
  while (_worker.Running()) {
    const bool sent = SendQueued() > 0;
    // Boards are fetched on the first turn, after a kick, after runs were sent, or once 300 s have
    // passed. With wakes 60 s apart, a quiet refresh comes at about the fifth.
    if (sent || asked || std::time(nullptr) - fetched >= kRefreshSeconds) {
      std::string why;
      bool any = false;
      // |= does not short-circuit, so each mission is asked for even after one succeeded. Testing
      // Running here lets Stop cut in between two requests.
      for (int level = 0; level < scores::MISSION_COUNT && _worker.Running(); ++level) any |= FetchBoard(level, why);
      // A server that does not answer is asked again at the next refresh or kick, not at once.
      fetched = std::time(nullptr);
      if (!any) engine::Log::Info("scores: boards not fetched (", why, ")");
    }
    std::unique_lock<std::mutex> g(_lock);
    // The timeout also serves as the retry interval for runs left in the queue. The predicate and
    // the reset of _kicked share the lock with Kick, so a kick counts for exactly one turn.
    _wake.wait_for(g, std::chrono::seconds(60), [this] { return _kicked || !_worker.Running(); });
    asked = _kicked;
    _kicked = false;
  }
}
