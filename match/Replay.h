// A replay: everything that defines one match (its roles and the inputs as the simulation took
// them) plus what the match ended with, so it can be played again step for step. Stored as a small
// line-based text file whose first line names the format version; later versions must be able
// to read this one or refuse it with a reason, never misread it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "match/LogicFrame.h"

struct ReplayRole {
  int id = 0;
  int model = 0;  // hero model id
  int seat = 0;   // same-screen seat or LAN slot that drove it (its id); 0: a computer role
  bool autopilot = false;  // at the start of the match
  int bx = 0, by = 0;      // start position, position units
  int roate = 0;           // start heading, degrees
  std::string name;
};

// One input of a local match: it took effect after `step` steps had been played.
struct ReplayInput {
  int step = 0;
  int roleId = 0;
  int action = 0;  // a KeyAction (1..3), or AUTO_ON / AUTO_OFF
  static constexpr int AUTO_ON = 4;
  static constexpr int AUTO_OFF = 5;
};

struct ReplayCheck {
  int step = 0;
  uint64_t hash = 0;  // the step hash of the file's version after that step (see Replay::version)
};

struct Replay {
  // Version 1 checks each step with GameLogic::StepHash, the hash of the text digest; version 2
  // with GameLogic::StateHash, the digest of every field of the match state. The lines are the
  // same in both. A file keeps the version it was written in when it is written again.
  static constexpr int kFormatVersion = 2;
  static constexpr int kOldestVersion = 1;
  static constexpr const char* kMagic = "whirlbump-replay";
  static constexpr int kCheckEvery = 50;  // steps between checkpoints (one second)

  int version = kFormatVersion;
  std::string gameVersion;
  std::string started;  // UTC, "YYYY-MM-DDTHH:MM:SSZ" (for the list only; not part of the match)
  int mode = 0;         // the GameModel played
  int level = -1;
  int round = 1;
  int arena = 0;
  int playerId = 0;  // the device's own role id (0: none)
  std::vector<ReplayRole> roles;  // in processing order
  std::vector<ReplayInput> inputs;  // local modes, in the order they were applied
  int frameCount = 0;               // LAN: frames played, ids 0 .. frameCount - 1
  std::vector<LogicFrame> frames;   // LAN: only the frames that carry an action, ascending id
  bool finished = false;  // the match reached its end (else it was left after `steps` steps)
  int steps = 0;
  int winner = 0;           // role id, 0 when none
  uint64_t chain = 0;       // hash over the step hash of every step
  std::vector<ReplayCheck> checks;
  std::string digest;       // GameLogic::StepDigest when the match ended

  bool IsLan() const { return frameCount > 0 || mode == 3 || mode == 4; }
  // The frame with that id as played (an empty one when none was stored).
  LogicFrame FrameAt(int id) const;

  std::string Encode() const;
  // False with a one-line reason for a file of a format version this game cannot read or a
  // damaged one.
  static bool Decode(const std::string& text, Replay& out, std::string& reason);

  // Folds one step's hash into a chain value.
  static uint64_t Chain(uint64_t chain, uint64_t stepHash);
  // The file's sum and the steps' hashes: FNV-1a's xor-and-multiply over 64 bits, but from the
  // offset basis 1469598103934665603 (the usual one lost its last digit when this was written),
  // so it is not a standard FNV-1a 64 value. Kept: every file and checkpoint written uses it.
  static uint64_t Hash64(const std::string& s);
  // The version of this build, written into every replay (the entry sets it; "dev" before).
  static std::string GameVersion();
  static void SetGameVersion(const std::string& v);
};
