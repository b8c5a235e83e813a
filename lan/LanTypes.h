// The LAN protocol vocabulary: message types, result codes, host states, limits and ports.
// Every value here is a wire value; changing one breaks play with other devices.
#pragma once
#include <cstdint>

#if __has_include("match/LogicFrame.h")
#include "match/LogicFrame.h"
#else
#include <array>
// Provisional until the match session's frame header exists.
enum class KeyAction : uint8_t { NONE = 0, FIRE_GO = 1, FIRE_STOP = 2, REDIR = 3 };
struct LogicFrame {
  int id = 0;
  std::array<std::array<uint8_t, 3>, 6> actions{};
};
#endif

enum class MsgType : uint8_t {
  CS_SERVER_ADDRESS = 1,
  SC_SERVER_ADDRESS = 1,
  SC_Create = 2,
  CS_JOIN = 3,
  SC_JOIN = 4,
  SC_OTHER_JOIN = 5,
  SC_UPDATE_PLAYER_LIST = 6,
  CS_EXIT = 7,
  CS_START = 8,
  SC_START = 9,
  CS_ACTION = 10,
  SC_LOGIC_FRAME = 11,
  CS_LOST_FRAME = 12,
  SC_LOST_FRAME = 13,
  TCP_PING = 14,
  UDP_PING = 15,
  REG_WAN_SERVER_ADDRESS = 16,
  GET_WAN_SERVER_ADDRESS = 17,
  GET_LOST_MSG = 18,
  SET_HIT_MSG = 19,
};

enum class ErrorCode : uint8_t {
  GOOD = 1,
  ERROR = 2,
  REJOIN = 3,
  PLAYER_FULL = 4,
  PLAYER_LOW = 5,
  NOT_WAIT_PLAYER = 6,
};

enum class LogicServerState : uint8_t { Sleep = 1, WaitPlayer = 2, Ready = 3, Runing = 4, Over = 5 };

struct constNum {
  static constexpr int MaxSendFrame = 5;  // most logic frames carried by one frame message
  static constexpr int MaxFrame = 3;      // 20 ms sub-steps per logic frame
  static constexpr int MaxPlayer = 6;     // player slots of a host
};

struct unPort {
  static constexpr int udpClient = 17787;  // every client binds it; announcements go to it
  static constexpr int udpServer = 17789;  // a host binds it
};

const char* MsgTypeName(MsgType t);
