// The online protocol: datagram layout, message types, limits. Every value here is a wire value;
// changing one means a new PROTOCOL_VERSION, since devices of different builds meet online.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "online/Transport.h"

// Every datagram: u16 MAGIC, u8 PROTOCOL_VERSION, u8 OnlineMsg, then the body. Integers are
// little-endian. A receiver drops a datagram whose magic, version, length or any value is wrong
// (a version mismatch on HELLO is answered with REFUSE/REFUSE_VERSION so the player learns why).
//
// Star topology: every client talks only to the host. The host orders joins, leaves and the
// confirmed input row of every 20 ms step; a client applies its own input at once (after the
// input delay) and predicts the others from their last known input until the host's row comes.
//
// An input byte per role and step is a state, not an event: INPUT_THRUST while the button is held,
// INPUT_REVERSED toggled by each reversal of the turn, INPUT_GONE from the step the role's player
// left. Predicting "the last known input" is then simply repeating the last byte.
//
// "stamp" is the sender's clock in ms (modulo 65536); "echo" the newest stamp it has from the peer
// and "hold" the ms between receiving that stamp and sending this datagram, so the peer's round
// trip is now - echo - hold, with no clock shared.
//
// HELLO      client -> host, repeated until answered: u32 playerKey, u8 n, n bytes name (UTF-8,
//            at most MAX_NAME).
// WELCOME    host -> client: u32 session, u8 slot (role id - 1).
// REFUSE     host -> client: u8 RefuseReason.
// START      host -> client, repeated until that client's first INPUT: u32 session, u32 seed,
//            u8 roleMask (bit i: role i + 1 plays), u8 your slot.
// INPUT      client -> host, once per step (every 20 ms even while it waits): u32 session,
//            u16 stamp, u16 echo, u16 hold, u32 ackConfirmed (rows held contiguously from step 0),
//            u32 first (step of the first input carried), u8 n (inputs carried, from the first
//            the host has not acknowledged to the newest), then the inputs as changes: u8 value of
//            the first, u8 k, k times (u8 offset from first, u8 new value); then u8 hasDigest and,
//            when 1, a digest report: u32 checkpoint step c (c + 1 a multiple of DIGEST_EVERY), 10 x u32
//            low words of the digests after steps c-9..c.
// CONFIRM    host -> client, once per step: u32 session, u16 stamp, u16 echo, u16 hold,
//            u32 hostStep (steps due on the host's clock), u32 ackInput (the client's inputs the
//            host holds or no longer needs, from step 0), u32 first, u16 n (confirmed rows carried from the first the client lacks), u8 roles,
//            then, when n > 0, the first row in full (roles bytes) and for each further row a byte
//            b: b & 0x80: b & 0x7f + 1 rows equal to the previous; else b is a mask of the roles
//            that changed, followed by their new values in role order.
// LEAVE      client -> host, a few times: u32 session.
// END        host -> client, repeated: u32 session, u8 EndReason, u32 step (the final step for
//            END_OVER, the checkpoint for END_DESYNC), u64 digest after that step; END_DESYNC
//            adds 10 x u32 of the host's digests after steps step-9..step.
namespace online {

constexpr uint16_t MAGIC = 0x4257;  // "WB" little-endian
constexpr uint8_t PROTOCOL_VERSION = 1;
constexpr int MAX_ROLES = 6;
constexpr int STEP_MS = 20;
constexpr int MAX_NAME = 32;
// Steps a device may simulate past its last confirmed row before it waits for the host.
constexpr int PREDICTION_CAP = 15;
// Steps behind its present after which the host confirms a silent client's step with that client's
// last known input, so one far device never holds the others: the client's usual lag (half its
// round trip) plus FORCE_MARGIN, at most HOST_FORCE_LAG. Well under the cap, so the other devices'
// predictions (this lag plus their own way back) never reach it while one device is cut off.
constexpr int HOST_FORCE_LAG = 8;
constexpr int FORCE_MARGIN = 3;
constexpr int DIGEST_EVERY = 10;
constexpr int MAX_INPUTS_PER_PACKET = 255;

constexpr uint8_t INPUT_THRUST = 1;
constexpr uint8_t INPUT_REVERSED = 2;
constexpr uint8_t INPUT_GONE = 4;
constexpr uint8_t INPUT_VALID_BITS = 7;

using InputRow = std::array<uint8_t, MAX_ROLES>;

enum class OnlineMsg : uint8_t {
  HELLO = 1,
  WELCOME = 2,
  REFUSE = 3,
  START = 4,
  INPUT = 5,
  CONFIRM = 6,
  LEAVE = 7,
  END = 8,
};

enum class RefuseReason : uint8_t { REFUSE_FULL = 1, REFUSE_STARTED = 2, REFUSE_VERSION = 3 };
enum class EndReason : uint8_t { END_OVER = 1, END_DESYNC = 2, END_HOST_LEFT = 3 };

const char* RefuseText(RefuseReason r);
const char* EndText(EndReason r);

struct Timing {
  uint16_t stamp = 0, echo = 0, hold = 0;
};

struct DigestReport {
  uint32_t checkpoint = 0;
  std::array<uint32_t, DIGEST_EVERY> digests{};
};

struct HelloMsg {
  uint32_t playerKey = 0;
  std::string name;
};
struct WelcomeMsg {
  uint32_t session = 0;
  uint8_t slot = 0;
};
struct StartMsg {
  uint32_t session = 0, seed = 0;
  uint8_t roleMask = 0, slot = 0;
};
struct InputMsg {
  uint32_t session = 0;
  Timing timing;
  uint32_t ackConfirmed = 0;
  uint32_t first = 0;
  std::vector<uint8_t> inputs;  // steps first, first + 1, ...
  std::optional<DigestReport> digest;
};
struct ConfirmMsg {
  uint32_t session = 0;
  Timing timing;
  uint32_t hostStep = 0, ackInput = 0;
  uint32_t first = 0;
  uint8_t roles = 0;
  std::vector<InputRow> rows;  // steps first, first + 1, ...
};
struct EndMsg {
  uint32_t session = 0;
  EndReason reason = EndReason::END_OVER;
  uint32_t step = 0;
  uint64_t digest = 0;
  std::optional<DigestReport> hostDigests;  // END_DESYNC only
};

// One decoded datagram; `type` tells which member is filled.
struct Message {
  OnlineMsg type = OnlineMsg::HELLO;
  uint8_t version = PROTOCOL_VERSION;
  HelloMsg hello;
  WelcomeMsg welcome;
  RefuseReason refuse = RefuseReason::REFUSE_FULL;
  StartMsg start;
  InputMsg input;
  ConfirmMsg confirm;
  uint32_t leaveSession = 0;
  EndMsg end;
};

std::vector<uint8_t> EncodeHello(const HelloMsg& m);
std::vector<uint8_t> EncodeWelcome(const WelcomeMsg& m);
std::vector<uint8_t> EncodeRefuse(RefuseReason r);
std::vector<uint8_t> EncodeStart(const StartMsg& m);
std::vector<uint8_t> EncodeInput(const InputMsg& m);
// Writes as many of m.rows as fit in MAX_DATAGRAM (online/Transport.h); returns how many it wrote in `written`.
std::vector<uint8_t> EncodeConfirm(const ConfirmMsg& m, size_t& written);
std::vector<uint8_t> EncodeLeave(uint32_t session);
std::vector<uint8_t> EncodeEnd(const EndMsg& m);

// False with `error` set for anything malformed: wrong magic, truncated, trailing bytes, values
// out of range. A HELLO of another version decodes (only its head) so the host can refuse it;
// other messages of another version are errors.
bool Decode(const uint8_t* data, size_t size, Message& out, std::string& error);

// The input delay "auto" picks from the measured round trip: none while predictions stay well
// inside the cap, then a step per 40 ms from 200 ms on, at most 3.
int AutoInputDelay(int rttMs);

}  // namespace online
