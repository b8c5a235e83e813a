// What the game and the score service say to each other: a mission run submitted for the
// boards (the three round replays, signed by the player's key), the board a player asks for,
// and the display-name rule both sides check. Shared by the game and the server; no platform
// library beyond the engine's core.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace scores {

constexpr int WIRE_VERSION = 1;
constexpr int MISSION_COUNT = 5;      // level ids 0 .. 4
constexpr int MISSION_ROUNDS = 3;
constexpr size_t MAX_NAME_CHARS = 16;
constexpr size_t MAX_REPLAY_BYTES = 256 * 1024;  // a ten-minute round with a press every step
constexpr size_t MAX_SUBMISSION_BYTES = MISSION_ROUNDS * MAX_REPLAY_BYTES * 2 + 4096;
constexpr int BOARD_TOP = 10;
constexpr size_t MAX_BOARD_WITH = 32;  // players beside on one board request

// The service's routes, POSTed with JSON bodies.
constexpr const char* SUBMIT_PATH_CLIENT = "/scores/v1/submit";
constexpr const char* BOARD_PATH_CLIENT = "/scores/v1/board";

// 1 to 16 characters (UTF-8 code points), none of them a control character, no space at either
// end; the text must be valid UTF-8. Empty reason when it is fine.
std::string CheckDisplayName(const std::string& name);

struct Submission {
  std::string player;  // the public key, 64 hex digits
  std::string name;
  int level = 0;       // 0 .. 4
  int ms = 0;          // the three-round time claimed
  std::vector<std::string> rounds;  // the replay files of rounds 1, 2 and 3
  std::string sig;     // 128 hex digits over SigningText()

  // Exactly the bytes the signature covers: every field, each with its length, so no two
  // submissions share a text.
  std::string SigningText() const;
  std::string ToJson() const;
  // False with a reason for a body that is no submission (too large, not JSON, fields missing
  // or of the wrong kind); the values themselves are checked by the service.
  static bool FromJson(const std::string& body, Submission& out, std::string& reason);
};

// The service's answer to a submission: ok, or a code (upper snake case) with a reason a
// player can read.
struct SubmitAnswer {
  bool ok = false;
  std::string code;
  std::string reason;
  int rank = 0;     // ok: the player's rank on the level's board now
  int bestMs = 0;   // ok: the player's best time there
  bool newBest = false;
  std::string ToJson() const;
  static bool FromJson(const std::string& body, SubmitAnswer& out);
};

struct BoardRow {
  int rank = 0;
  std::string player;
  std::string name;
  int ms = 0;
};

// One level's board as a player sees it: the top ten, the player's own row (when on the board)
// and the rows of the players asked for beside (those played with online).
struct Board {
  int level = 0;
  std::vector<BoardRow> top;
  bool hasMine = false;
  BoardRow mine;
  std::vector<BoardRow> others;
  std::string ToJson() const;
  static bool FromJson(const std::string& body, Board& out, std::string& reason);
};

// The body of a board request: the level, the asking player (may be empty) and those beside.
std::string BoardQueryJson(int level, const std::string& player, const std::vector<std::string>& with);

bool IsPlayerId(const std::string& hex);

}  // namespace scores
