// Device ids for the addresses of a plain UDP socket.
#include "online/DirectTransport.h"

#include "engine/core/Log.h"

namespace online {

DirectTransport::DirectTransport(std::unique_ptr<engine::net::DatagramSocket> socket) : _socket(std::move(socket)) {}

uint32_t DirectTransport::Connect(const engine::net::Endpoint& address) {
  auto it = _ids.find(Key(address));
  if (it != _ids.end()) return it->second;
  uint32_t id = _next++;
  _ids[Key(address)] = id;
  _addresses[id] = address;
  return id;
}

engine::net::Endpoint DirectTransport::AddressOf(uint32_t device) const {
  auto it = _addresses.find(device);
  return it == _addresses.end() ? engine::net::Endpoint{} : it->second;
}

bool DirectTransport::Send(uint32_t peer, const uint8_t* data, size_t size) {
  auto it = _addresses.find(peer);
  if (it == _addresses.end() || size > MAX_DATAGRAM) return false;
  std::string error;
  if (_socket->SendTo(it->second, data, size, error)) return true;
  // A full socket buffer or an unreachable peer: the protocol repeats itself, once a second of
  // log is enough to tell.
  if (_sendErrors++ % 50 == 0) engine::Log::Warning("online: ", error);
  return false;
}

bool DirectTransport::Receive(std::vector<uint8_t>& data, uint32_t& from, int timeoutMs) {
  engine::net::Endpoint at;
  while (_socket->Receive(data, at, timeoutMs)) {
    auto it = _ids.find(Key(at));
    if (it != _ids.end()) {
      from = it->second;
      return true;
    }
    if (_ids.size() >= MAX_DEVICES) {
      timeoutMs = 0;
      continue;
    }
    from = Connect(at);
    return true;
  }
  return false;
}

}  // namespace online
