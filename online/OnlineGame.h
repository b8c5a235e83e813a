// What an online session needs of a game: its state as bytes, one step with every role's input,
// a digest and whether it is over. The match plugs in here; so does the small test game.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "online/OnlineProtocol.h"

namespace online {

// Everything every device needs to build the same match: the host draws it, START carries it.
struct OnlineSetup {
  uint32_t seed = 0;
  uint8_t roleMask = 0;  // bit i: role i + 1 plays
  int ownSlot = 0;       // this device's role - 1
};

class OnlineGame {
 public:
  virtual ~OnlineGame() = default;
  // The whole simulation state; Load of what Save wrote must give back the same match bit for bit.
  virtual void Save(std::vector<uint8_t>& into) const = 0;
  virtual void Load(const std::vector<uint8_t>& from) = 0;
  // One 20 ms step; row[i] is role i + 1's input byte (INPUT_* bits). Touches nothing outside
  // the state: a rolled-back step is run again.
  virtual void Step(const InputRow& row) = 0;
  virtual uint64_t Digest() const = 0;
  virtual bool Over() const = 0;
};

using GameFactory = std::function<std::unique_ptr<OnlineGame>(const OnlineSetup&)>;

}  // namespace online
