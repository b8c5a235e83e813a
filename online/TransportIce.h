// Connected ICE paths to the other devices as one PathSocket: an address is the name the path
// was added under (the device id as text), datagrams from all paths arrive in one queue.
#pragma once
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/net/Ice.h"
#include "online/Transport.h"

namespace online {

class IceTransport final : public PathSocket {
 public:
  IceTransport() = default;
  ~IceTransport() override;
  // Takes an agent (described and started by the caller); its datagrams arrive from `name`.
  void Add(const std::string& name, std::unique_ptr<engine::net::IceAgent> agent);
  engine::net::IceAgent* Agent(const std::string& name);

  bool SendTo(const std::string& to, const uint8_t* data, size_t size) override;
  bool Receive(std::vector<uint8_t>& data, std::string& from, int timeoutMs) override;
  void Wake() override;
  // Datagrams dropped because the queue was full (a reader that stopped reading).
  uint64_t Overflowed() const;

 private:
  // A few seconds of traffic of a six-device match: more means nobody reads.
  static constexpr size_t MAX_QUEUED = 2048;
  mutable std::mutex _lock;
  std::condition_variable _arrived;
  std::deque<std::pair<std::string, std::vector<uint8_t>>> _queue;
  std::map<std::string, std::unique_ptr<engine::net::IceAgent>> _agents;
  uint64_t _overflowed = 0;
  bool _wake = false;
};

}  // namespace online
