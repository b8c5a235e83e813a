// The LAN protocol vocabulary: message types, result codes, host states, limits and ports.
// Every value here is a wire value; changing one breaks play with other devices.
#pragma once
#include <cstdint>

#include "match/LogicFrame.h"

// The body of each message, after its six-byte head (MessageBuffer.h), in the order written.
// Fields are little-endian: int 4 bytes, long 8, byte 1; a string is an int count of UTF-16 code
// units followed by one byte per unit (the low byte); a frame is an int id followed by 6 x 3
// action bytes (KeyAction), slot by slot, sub-step by sub-step. "key" is the sender's player key
// (a host's host key). The head's ErrorCode is GOOD unless a body says otherwise.
enum class MsgType : uint8_t {
  // Host -> broadcast to the clients' port every 499 ms while it waits: int hostKey, string the
  // device's model name (the name the server list shows). Sent singly (sequence id -1).
  CS_SERVER_ADDRESS = 1,
  SC_SERVER_ADDRESS = 1,
  SC_Create = 2,  // not sent
  // Client -> host: int key, string the device's network name.
  CS_JOIN = 3,
  // Host -> the joiner: int hostKey, byte slot (role id - 1), byte 1 when the joiner is the
  // hosting device's own player. A refusal carries its ErrorCode (PLAYER_FULL, ERROR,
  // NOT_WAIT_PLAYER) in the head and only int hostKey.
  SC_JOIN = 4,
  // Host -> every player: int hostKey, byte the new player's slot.
  SC_OTHER_JOIN = 5,
  // Host -> every player: int hostKey, int n, then n times byte slot and string name.
  SC_UPDATE_PLAYER_LIST = 6,
  CS_EXIT = 7,  // not sent
  // Client (the hosting device's player) -> host: int key.
  CS_START = 8,
  // Host -> every player: int hostKey. A refused start goes back to its sender with ERROR or
  // PLAYER_LOW in the head.
  SC_START = 9,
  // Client -> host: int key, byte slot (role id - 1), byte KeyAction.
  CS_ACTION = 10,
  // Host -> every player each 60 ms: int hostKey, int the message's running number, int n
  // (1..MaxSendFrame), then n frames, newest first (the last n frames closed).
  SC_LOGIC_FRAME = 11,
  CS_LOST_FRAME = 12,           // not sent
  SC_LOST_FRAME = 13,           // not sent
  TCP_PING = 14,                // not sent
  // Client -> host, and back unchanged as the echo: int key, long the client's clock in ms.
  UDP_PING = 15,
  REG_WAN_SERVER_ADDRESS = 16,  // not sent
  GET_WAN_SERVER_ADDRESS = 17,  // not sent
  // Stream control, within one reliable stream: int the sequence id the receiver is missing.
  GET_LOST_MSG = 18,
  // Stream control: the acknowledgement of a stream message: int its sequence id. A stand-in
  // for a message no longer held carries the id in its head and -1 as its body.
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
