// Swapping what two devices need to connect (the ICE description of their candidates and their
// key-exchange public keys) through the lobby: the host makes a room and hands out its code, the
// joiner joins by that code, and each sends its description to the other.
#pragma once
#include <string>

#include "online/LobbyClient.h"

namespace online {

class LobbyDescriptionSwap {
 public:
  LobbyDescriptionSwap(const std::string& url, const std::string& caFile);
  // Host: makes a room (its code in Code()); joiner: joins the room of `code`. Called before
  // gathering candidates, so that the lobby's relay credentials can be used for them.
  LobbyError Open(bool host, const std::string& code, const std::string& publicKeyHex);
  std::string Code() const { return _lobby.Room().display; }
  LobbyIce Ice() const { return _lobby.Room().ice; }
  // Sends this device's description (the host: once a joiner came) and waits for the other's.
  LobbyError Swap(const std::string& myDescription, int timeoutMs, std::string* theirKey, std::string* theirDescription);
  // The host closes the room once connected; nobody else can join a pair.
  void Close();
  std::string LastMessage() const { return _lobby.LastMessage(); }

 private:
  LobbyClient _lobby;
  bool _host = false;
  int _peerSeat = 0;
  std::string _peerKey;
};

// "turn:198.51.100.2:3478?transport=udp" or "stun:host:3478" -> host and port (3478 if none).
bool ParseIceUri(const std::string& uri, std::string* host, int* port);

}  // namespace online
