// Connected ICE paths to the other devices as one PathSocket.
#include "online/TransportIce.h"

#include <chrono>

namespace online {

// Gathers the datagrams of several ICE agents into one bounded queue that a reader drains through
// Receive. The callback that Add installs on an agent queues a copy of the bytes with the path's
// name and notifies the reader; SendTo goes the other way, straight to the agent of that name. One
// lock covers the queue, the agents, the wake flag and the overflow count.
IceTransport::~IceTransport() {
  // The agents' threads call back into the queue: stop them before it goes.
  std::map<std::string, std::unique_ptr<engine::net::IceAgent>> agents;
  {
    std::lock_guard<std::mutex> g(_lock);
    // Taken out under the lock but ended outside it, since a callback still running needs this
    // lock to finish.
    agents.swap(_agents);
  }
  for (auto& [name, agent] : agents) agent->OnReceive(nullptr);
  agents.clear();
}

void IceTransport::Add(const std::string& name, std::unique_ptr<engine::net::IceAgent> agent) {
  agent->OnReceive([this, name](const uint8_t* data, size_t size) {
    std::lock_guard<std::mutex> g(_lock);
    // When the queue is full the newest datagram is lost and the waiting ones stay.
    if (_queue.size() >= MAX_QUEUED) {
      ++_overflowed;
      return;
    }
    _queue.emplace_back(name, std::vector<uint8_t>(data, data + size));
    _arrived.notify_one();
  });
  std::lock_guard<std::mutex> g(_lock);
  _agents[name] = std::move(agent);
}

engine::net::IceAgent* IceTransport::Agent(const std::string& name) {
  std::lock_guard<std::mutex> g(_lock);
  auto it = _agents.find(name);
  return it == _agents.end() ? nullptr : it->second.get();
}

bool IceTransport::SendTo(const std::string& to, const uint8_t* data, size_t size) {
  engine::net::IceAgent* agent = Agent(to);
  return agent && agent->Send(data, size);
}

bool IceTransport::Receive(std::vector<uint8_t>& data, std::string& from, int timeoutMs) {
  std::unique_lock<std::mutex> g(_lock);
  _arrived.wait_for(g, std::chrono::milliseconds(timeoutMs), [this] { return !_queue.empty() || _wake; });
  // One Receive uses up a wake, even one that came before the wait began.
  _wake = false;
  if (_queue.empty()) return false;
  from = std::move(_queue.front().first);
  data = std::move(_queue.front().second);
  _queue.pop_front();
  return true;
}

void IceTransport::Wake() {
  std::lock_guard<std::mutex> g(_lock);
  _wake = true;
  _arrived.notify_all();
}

uint64_t IceTransport::Overflowed() const {
  std::lock_guard<std::mutex> g(_lock);
  return _overflowed;
}

}  // namespace online
