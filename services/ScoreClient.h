// The game's side of the score boards: the player's identity (a key pair in the saves folder and
// a display name), mission runs signed and queued in the saves folder until a score server takes
// them (offline, or with no server set, they wait), and the boards fetched last, kept with their
// date so the leaderboard has something to show offline. Network calls run on one worker thread;
// the panels read copies under a lock.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/StoppableThread.h"
#include "engine/crypto/Sign.h"
#include "lobby/scores/ScoreWire.h"
#include "match/Replay.h"

class ScoreClient {
 public:
  static ScoreClient& Instance();
  ~ScoreClient() { Stop(); }
  // A fresh instance (tests).
  static void ResetForTests();

  struct Reply {
    int status = 0;  // 0: no answer
    std::string body, error;
  };
  // POSTs a JSON body to a path of the score server. The game's is HTTP(S) to `scores.server`.
  using Transport = std::function<Reply(const std::string& path, const std::string& body)>;

  // Reads the identity, queue and boards from the saves folder. `server` empty: nothing is sent,
  // runs wait in the queue. `name`: the display name setting (a bad or empty one gives "Player").
  void Open(const std::string& savesDir, const std::string& server, const std::string& name);
  void SetTransport(Transport t);
  bool configured() const;
  std::string playerId() const;
  std::string displayName() const;
  // Why the saved name setting was not used ("" when it was).
  std::string nameProblem() const;
  // A new display name for the runs queued from now on; "" when taken, else why not.
  std::string SetName(const std::string& name);

  // A mission passed with all three rounds won: its rounds (1, 2, 3) become a signed submission,
  // saved in the queue at once. False with a reason when the rounds are not such a run.
  bool QueueRun(int level, const std::vector<Replay>& rounds, std::string& why);
  // The same for the newest three kept replays of the level (the run that just ended).
  bool QueueLatestRun(int level, const std::string& replayDir, std::string& why);
  size_t queued() const;

  // Sends what is queued, oldest first, and stops at the first that gets no answer (offline) or
  // is told to wait; an answered one leaves the queue, taken or refused (its reason logged).
  // Returns how many left the queue.
  int SendQueued();
  // Fetches a board; kept with the UTC time it came.
  bool FetchBoard(int level, std::string& why);

  struct Cached {
    bool has = false;
    scores::Board board;
    std::string fetchedUtc;  // "YYYY-MM-DD HH:MM UTC"
  };
  Cached cached(int level) const;
  // The last answer of the server to this player's own runs ("" when none yet).
  std::string lastRefusal() const;

  // Players met in online matches (their player ids and names), shown beside on the boards.
  void AddPlayedWith(const std::string& playerId, const std::string& name);
  std::vector<std::pair<std::string, std::string>> playedWith() const;

  // A worker that sends the queue and refreshes the boards now and then; Kick wakes it.
  void Start();
  void Stop();
  void Kick();

 private:
  void SaveQueue();
  void SaveBoards();
  void Work();
  mutable std::mutex _lock;
  std::string _dir, _server, _name, _nameProblem, _lastRefusal;
  engine::crypto::SignKeyPair _key;
  std::vector<std::string> _queue;  // submission bodies (JSON)
  std::vector<Cached> _boards = std::vector<Cached>(scores::MISSION_COUNT);
  std::vector<std::pair<std::string, std::string>> _with;
  Transport _transport;
  engine::StoppableThread _worker{"scores"};
  std::condition_variable _wake;
  bool _kicked = false;
};

// Gives the client its HTTP(S) transport to `server` ("https://host[:port]", or plain HTTP to
// loopback); an empty or unusable address leaves it without one (runs wait), with a log line.
void InstallScoreTransport(ScoreClient& client, const std::string& server);
