// The Online panel of the main menu: host a room and show its join code, or join one by code on
// a pad a remote can walk. Talks to the lobby (the setting online.lobby) on a thread of its own;
// results come back through the main-thread queue. Once everyone is in, the match runs over the
// address the host hands out, as a LAN match does.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Object.h"
#include "online/LobbyClient.h"
#include "ui/CodePad.h"

class PanelOnline : public engine::Component {
 public:
  enum class View { Choice, Host, Join, Message };
  struct Session;
  using Reply = std::function<void(PanelOnline&)>;

  // Shows the panel over the menu (the mode grid's Online entry).
  static void Open();
  static PanelOnline* Shown();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<PanelOnline>(); }

  View view = View::Choice;
  int choice = 0;  // 0 host, 1 join
  std::string code;  // typed on the join pad
  CodePad pad;

  void Close();
  void ShowChoice();
  void HostRoom();
  void OpenJoin();
  void JoinRoom();
  void StartMatch();
  void PressPadKey(const std::string& key);
  // A message in place of the views: its text key, with the lobby's address where it says {0}.
  void ShowMessage(const std::string& key);
  // Once the room is complete: this device hosts the match as a LAN host; a joiner joins the
  // host's address.
  void OpenLanHost();
  void JoinLanHost(const std::string& address);
  void Refresh();

  // What the panel shows of the room, for tests and scripted runs.
  std::string shownCode;
  std::vector<std::string> shownPlayers;
  std::string status;

 private:
  void RefreshPad();
  void StopSession(bool wait = false);
  std::function<void(Reply)> Reply2Post(const std::shared_ptr<Session>& s);
  std::shared_ptr<Session> _session;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  int _shownFrame = -1;
  std::string _messageKey;
  bool _typedLast = false;
};
