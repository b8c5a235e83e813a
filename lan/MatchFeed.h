// What the LAN code hands the match session it plays for: this device's seat, the seats of the
// others, the host's start and the lockstep frames, and what it reads back (the step count for
// its traces, the device's player key). The match session itself takes them, straight down; a
// test of the LAN code alone puts a recorder in its place.
#pragma once
#include <string>
#include <vector>

#include "match/LogicFrame.h"

class MatchFeed {
 public:
  virtual ~MatchFeed() = default;
  // Main thread (posted by the client).
  virtual void SetPlayerId(int playerId) = 0;
  // label: how this device names its own role; empty for the others'.
  virtual void AddRole(int id, const std::string& label) = 0;
  // Stream worker.
  virtual void StartGame() = 0;
  virtual void AddLogicFrames(const std::vector<LogicFrame>& frames) = 0;
  // Any thread.
  virtual int NowFrame() = 0;
  // The device's player key (the match session's host key): a hosting device's host key.
  virtual int DeviceHostKey() = 0;
};

namespace matchfeed {
// The match session, or what a test put in its place.
MatchFeed& Feed();
// A test's stand-in; null returns to the match session.
void SetForTests(MatchFeed* feed);
}  // namespace matchfeed
