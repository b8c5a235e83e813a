// Types shared by the match, the LAN protocol and the front end: the match mode, the input codes
// and one lockstep frame (three 20 ms sub-steps of input for up to six player slots).
#pragma once
#include <cstdint>
#include <string>

enum class GameModel : int {
  BackGround = 0,  // idle
  Single = 1,      // mission
  Multi = 2,       // same screen
  LanServer = 3,
  LanClient = 4,
  Arena = 5,   // rewarded like network matches; nothing creates it
  Report = 6,  // nothing creates it
};

// Name used in analytics events ("GameModel." + name).
const char* GameModelName(GameModel m);

// Input code carried in lockstep frames and CS_ACTION messages. The "no input" value is spelled
// NULL_ because NULL is a macro of the C library.
enum class KeyAction : uint8_t {
  NULL_ = 0,
  FIRE_GO = 1,
  FIRE_STOP = 2,
  REDIR = 3,
};

struct LogicFrame {
  static constexpr int kSlots = 6;     // player slot = role id - 1
  static constexpr int kSubSteps = 3;  // one sub-step per 20 ms logic step
  int id = 0;
  // Raw KeyAction bytes; a byte outside 0..3 does nothing when played.
  uint8_t actions[kSlots][kSubSteps] = {};

  KeyAction At(int slot, int sub) const { return static_cast<KeyAction>(actions[slot][sub]); }
  void Set(int slot, int sub, KeyAction a) { actions[slot][sub] = static_cast<uint8_t>(a); }
  bool operator==(const LogicFrame&) const = default;
};
