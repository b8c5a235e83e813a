// Names of the protocol's message types for log lines.
#include "lan/LanTypes.h"

// Maps a message type to a string literal, so the result stays valid for good and needs no
// freeing. SC_SERVER_ADDRESS has no case because it shares the value 1 with CS_SERVER_ADDRESS, and
// a second case would not compile.
const char* MsgTypeName(MsgType t) {
  switch (t) {
    case MsgType::CS_SERVER_ADDRESS: return "CS_SERVER_ADDRESS";
    case MsgType::SC_Create: return "SC_Create";
    case MsgType::CS_JOIN: return "CS_JOIN";
    case MsgType::SC_JOIN: return "SC_JOIN";
    case MsgType::SC_OTHER_JOIN: return "SC_OTHER_JOIN";
    case MsgType::SC_UPDATE_PLAYER_LIST: return "SC_UPDATE_PLAYER_LIST";
    case MsgType::CS_EXIT: return "CS_EXIT";
    case MsgType::CS_START: return "CS_START";
    case MsgType::SC_START: return "SC_START";
    case MsgType::CS_ACTION: return "CS_ACTION";
    case MsgType::SC_LOGIC_FRAME: return "SC_LOGIC_FRAME";
    case MsgType::CS_LOST_FRAME: return "CS_LOST_FRAME";
    case MsgType::SC_LOST_FRAME: return "SC_LOST_FRAME";
    case MsgType::TCP_PING: return "TCP_PING";
    case MsgType::UDP_PING: return "UDP_PING";
    case MsgType::REG_WAN_SERVER_ADDRESS: return "REG_WAN_SERVER_ADDRESS";
    case MsgType::GET_WAN_SERVER_ADDRESS: return "GET_WAN_SERVER_ADDRESS";
    case MsgType::GET_LOST_MSG: return "GET_LOST_MSG";
    case MsgType::SET_HIT_MSG: return "SET_HIT_MSG";
  }
  // Reached by a byte cast to MsgType that matches no enumerator, such as 0 or 20, since the cast
  // checks nothing.
  return "unknown";
}
