// The description swap over the lobby's signal and poll routes.
#include "online/LobbySwap.h"

#include <chrono>

namespace online {

namespace {
constexpr int PATH_PROTOCOL = 2;  // the sealed path exchange; rooms of another kind refuse it
using Clock = std::chrono::steady_clock;
}  // namespace

LobbyDescriptionSwap::LobbyDescriptionSwap(const std::string& url, const std::string& caFile)
    : _lobby(url, LobbyClient::Options{caFile, 3000}) {}

// The joiner knows its peer as soon as it is in: seat 1, with the host's key from the room. The
// host's _peerSeat stays 0 until Swap reads a joined message.
LobbyError LobbyDescriptionSwap::Open(bool host, const std::string& code, const std::string& publicKeyHex) {
  _host = host;
  if (host) return _lobby.Host("device-1", publicKeyHex, PATH_PROTOCOL, 2);
  const LobbyError e = _lobby.Join(code, "device-2", publicKeyHex, PATH_PROTOCOL);
  if (e == LobbyError::None) {
    _peerSeat = 1;
    _peerKey = _lobby.Room().hostPubkey;
  }
  return e;
}

// The deadline is tested only between polls, so a call can outlast timeoutMs by about one poll.
// Running out of time answers Unreachable.
LobbyError LobbyDescriptionSwap::Swap(const std::string& mine, int timeoutMs, std::string* theirKey, std::string* theirs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  bool sent = false;
  if (!_host) {
    const LobbyError e = _lobby.Signal(_peerSeat, "ice", {{"desc", mine}});
    if (e != LobbyError::None) return e;
    sent = true;
  }
  while (Clock::now() < deadline) {
    std::vector<LobbyMessage> news;
    const LobbyError e = _lobby.Poll(1000, &news);
    if (e != LobbyError::None) return e;
    // Poll answers None for a closed room, so without this test the loop would go on until the
    // deadline.
    if (_lobby.Room().state == "closed") return LobbyError::HostLeft;
    for (const auto& m : news) {
      // The joined message and the joiner's description may come in one batch; handling this first
      // sets _peerSeat for the test below.
      if (_host && m.from == 0 && m.kind == "joined" && !sent) {
        _peerSeat = m.data.value("seat", 0);
        _peerKey = m.data.value("pubkey", std::string{});
        const LobbyError s = _lobby.Signal(_peerSeat, "ice", {{"desc", mine}});
        if (s != LobbyError::None) return s;
        sent = true;
      }
      // Messages from the lobby itself carry from 0, so an unset _peerSeat must not match them.
      if (m.from == _peerSeat && _peerSeat != 0 && m.kind == "ice" && m.data.contains("desc") && m.data["desc"].is_string()) {
        *theirKey = _peerKey;
        *theirs = m.data["desc"].get<std::string>();
        if (sent) return LobbyError::None;
      }
    }
  }
  return LobbyError::Unreachable;
}

void LobbyDescriptionSwap::Close() {
  if (_host) _lobby.End();
}

bool ParseIceUri(const std::string& uri, std::string* host, int* port) {
  const auto colon = uri.find(':');
  if (colon == std::string::npos) return false;
  std::string rest = uri.substr(colon + 1);
  rest = rest.substr(0, rest.find('?'));
  const auto p = rest.rfind(':');
  *port = 3478;
  if (p != std::string::npos) {
    const std::string digits = rest.substr(p + 1);
    // Five digits at most keep std::stoi in range; 0 and 65536 to 99999 pass here and fail the
    // last test.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    *port = std::stoi(digits);
    rest = rest.substr(0, p);
  }
  *host = rest;
  return !host->empty() && *port > 0 && *port < 65536;
}

}  // namespace online
