// The Online panel: its views, its keys, and the lobby sessions behind them.
#include "ui/PanelOnline.h"

#include <ifaddrs.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include "engine/Clipboard.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Settings.h"
#include "lan/LocalClientLogic.h"
#include "match/GameLogic.h"
#include "ui/PopupManager.h"
#include "ui/ResaultTitle.h"
#include "ui/State_Main.h"
#include "ui/ViewBits.h"

using namespace engine;

namespace {

// Drives the online menu card as four views and keeps the lobby's blocking calls on a worker
// thread. HostRoom and JoinRoom put a Session in _session and run RunHost or RunJoin on its
// thread. Those send closures back through Reply2Post, which run on the main thread while that
// session is still the current one; the other way, the panel speaks through the atomics stop and
// startAsked. A change of view stops the old session first, then Refresh redraws the card from the
// panel's fields. A successful room ends in OpenLanHost or JoinLanHost, which hand over to the LAN
// match.
const Color kSelected(138 / 255.0f, 1.0f, 0.0f, 1.0f);
// The lobby's rooms are matched by this number: a device of another wire format is told so.
constexpr int LAN_PROTOCOL_OVER_LOBBY = 1;

// The panel that is open now, or null. It is handed out by reference so that Open, Close and
// OnDestroy can assign it; main thread only, as nothing locks it.
PanelOnline*& Current() {
  static PanelOnline* shown = nullptr;
  return shown;
}

std::string Text(const std::string& key, const std::string& fallback) { return ResaultTitle::TextOr(key, fallback); }

std::string DeviceName() {
  // Zero-filled and one byte longer than gethostname may write, so a name cut short still ends in
  // a zero.
  char buf[256] = {};
  if (gethostname(buf, sizeof buf - 1) != 0 || !buf[0]) return "Player";
  std::string n = buf;
  // Keeps the first 16 bytes: "living-room-player" becomes "living-room-play".
  return n.substr(0, 16);
}

// The address joiners reach this device's LAN host at: the bound address when there is one,
// else the first IPv4 address of an interface that is up and not loopback.
std::string AdvertisedAddress() {
  const std::string bound = Settings::Instance().Get("lan.bindAddress", "0.0.0.0");
  if (!bound.empty() && bound != "0.0.0.0") return bound;
  // The answer when the interfaces cannot be listed or none of them fits; joiners on other devices
  // cannot reach this one by it.
  std::string found = "127.0.0.1";
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    // getifaddrs may give an entry with no address, so the null test has to come before the family
    // is read.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    const auto* a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
    // In host byte order the top byte is the first number of the address, so the shift by 24
    // leaves 127 for the whole loopback range.
    if ((ntohl(a->sin_addr.s_addr) >> 24) == 127) continue;
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
    found = text;
    // Leaves the loop instead of returning, so that the list is still freed below.
    break;
  }
  freeifaddrs(list);
  return found;
}

void ClientInit() {
  if (auto* c = LocalClientLogic::Instance()) c->Init();
}

}  // namespace

// One host or join of the lobby, run on its own thread; it never touches the panel, only posts.
struct PanelOnline::Session {
  // Built on the main thread by HostRoom and JoinRoom, so the settings are read there and not on
  // the session's thread.
  explicit Session(const std::string& url) : lobby(url, online::LobbyClient::Options{Settings::Instance().Get("online.lobbyCa"), 3000}) {}
  online::LobbyClient lobby;
  // Set by the panel and read by the thread between lobby calls; it is never cleared, so a new
  // attempt needs a new Session.
  std::atomic<bool> stop{false};
  // The panel's one request to a hosting thread: StartMatch sets it, RunHost makes the lobby call.
  std::atomic<bool> startAsked{false};
  std::thread thread;
  // Set by the thread as it ends, so that the panel's end can wait a bounded time for it.
  std::mutex doneLock;
  std::condition_variable doneCv;
  // Guarded by doneLock.
  bool done = false;
  // The flag changes under the lock, so StopSession either sees it set before it sleeps or is
  // woken by the notify. It must be the thread's last step, since a join follows it.
  void Finished() {
    std::lock_guard lock(doneLock);
    done = true;
    doneCv.notify_all();
  }
};

PanelOnline* PanelOnline::Shown() { return Current(); }

namespace {
// The panel that woke last, open or not. Open needs it because Current is null until the panel has
// been shown.
PanelOnline*& Registered() {
  static PanelOnline* built = nullptr;
  return built;
}
}  // namespace

void PanelOnline::Awake() { Registered() = this; }

void PanelOnline::Open() {
  // A panel already open is taken again and goes back to its first view, which ends its running
  // session.
  PanelOnline* p = Shown() ? Shown() : Registered();
  if (!p) {
    Log::Warning("PanelOnline: no Online panel in this menu");
    return;
  }
  // Set before the panel is activated: Start hides a panel that is not the current one.
  Current() = p;
  // Update skips this frame, so the key press that opened the panel is not also taken as a choice
  // in it.
  p->_shownFrame = Time::frameCount();
  p->gameObject()->SetActive(true);
  State_Main::Instance()->hideGameModelPanel();
  p->ShowChoice();
}

void PanelOnline::Start() {
  GameObject* self = gameObject();
  viewbits::OnClick(self->Find("Image/BtnBack"), [this] {
    viewbits::PlayClick();
    // Without a lobby, ShowChoice would lead straight back to the same message, so Back has to
    // close the panel here.
    if (view == View::Choice || (view == View::Message && _messageKey == "online.noLobby")) Close();
    else ShowChoice();
  });
  viewbits::OnClick(self->Find("Image/Choice/BtnHost"), [this] {
    choice = 0;
    HostRoom();
  });
  viewbits::OnClick(self->Find("Image/Choice/BtnJoin"), [this] {
    choice = 1;
    OpenJoin();
  });
  viewbits::OnClick(self->Find("Image/Host/BtnStart"), [this] { StartMatch(); });
  viewbits::OnClick(self->Find("Image/Host/BtnCopy"), [this] {
    viewbits::PlayClick();
    if (!shownCode.empty()) SetClipboardText(shownCode);
  });
  // Finds the pad's keys by name, "Key_" plus the key's text, the same names RefreshPad uses. The
  // click handler takes its own copy of k because it outlives the loop.
  for (const auto& row : CodePad::Rows())
    for (const std::string& k : row) viewbits::OnClick(self->Find("Image/Join/Pad/Key_" + k), [this, k] { PressPadKey(k); });
  // A panel that starts without having been opened hides itself and waits for Open.
  if (Current() != this) self->SetActive(false);
  else Refresh();
}

void PanelOnline::OnDestroy() {
  *_alive = false;
  // Comes after _alive is cleared, so a reply already queued finds the panel gone instead of
  // calling into it.
  StopSession(true);
  // Both pointers are cleared only when they still name this panel; a newer one may have taken its
  // place.
  if (Current() == this) Current() = nullptr;
  if (Registered() == this) Registered() = nullptr;
}

// What a session's thread posts with: it never touches the panel itself (it may be gone), only
// the main thread does, after checking that the panel still lives and still shows this session.
std::function<void(PanelOnline::Reply)> PanelOnline::Reply2Post(const std::shared_ptr<Session>& s) {
  // Weak, so that a queued reply does not keep a finished session alive; if it is gone by then,
  // the reply is dropped.
  std::weak_ptr<Session> ws = s;
  std::weak_ptr<bool> alive = _alive;
  PanelOnline* self = this;
  return [ws, alive, self](Reply r) {
    auto held = ws.lock();
    if (!held || held->stop) return;  // a stopped session posts nothing more
    // The checks are made again on the main thread, because the user may have left the view while
    // the reply waited in the queue. The order counts: self is touched only once *a has proved the
    // panel alive, and a reply from an earlier session fails the comparison with _session.
    PostMain([ws, alive, self, r] {
      auto a = alive.lock();
      auto s = ws.lock();
      if (a && *a && s && self->_session == s) r(*self);
    });
  };
}

// Ends the current session from the main thread; without one it does nothing, so callers need not
// check. With wait it blocks for up to three seconds, otherwise it returns at once.
void PanelOnline::StopSession(bool wait) {
  if (!_session) return;
  // Raised before the wait, since the thread leaves its loop only when it sees this or has
  // finished by itself.
  _session->stop = true;
  if (_session->thread.joinable()) {
    // Leaving a view does not wait: the thread ends after its current call (a poll waits at most
    // a second) and leaves the room itself. At the panel's end (the menu closing, the game
    // quitting) it is waited for a moment, so it does not outlive what it posts to.
    bool done = !wait;
    if (wait) {
      std::unique_lock lock(_session->doneLock);
      // Tests done before sleeping too, so a thread that has already finished costs no wait.
      done = _session->doneCv.wait_for(lock, std::chrono::seconds(3), [&] { return _session->done; });
    }
    // A std::thread still joinable when destroyed ends the program, so it is joined or detached
    // here before the session can go. Detaching leaves the thread a valid Session, because its
    // closure holds a shared pointer to it. A wait that timed out detaches as well.
    if (done && wait) _session->thread.join();
    else _session->thread.detach();
  }
  // From here on queued replies no longer match, and JoinRoom and the pad accept input again.
  _session.reset();
}

// The reverse of Open: the mode grid hidden there is shown again.
void PanelOnline::Close() {
  StopSession();
  gameObject()->SetActive(false);
  if (Current() == this) Current() = nullptr;
  State_Main::Instance()->ShowGameModelPanel();
}

// The way back from the other views. Stopping the session makes its thread leave the room, and the
// fields cleared here keep an old code or player list out of the next room.
void PanelOnline::ShowChoice() {
  StopSession();
  status.clear();
  shownCode.clear();
  shownPlayers.clear();
  // Host and Join both need a lobby, so without the setting the choice is not offered.
  if (Settings::Instance().Get("online.lobby").empty()) return ShowMessage("online.noLobby");
  view = View::Choice;
  Refresh();
}

// Also the end of a failed session: the replies of RunHost and RunJoin come here, and StopSession
// then drops whatever else they had queued. The key is kept because Back and Refresh depend on it.
void PanelOnline::ShowMessage(const std::string& key) {
  StopSession();
  view = View::Message;
  _messageKey = key;
  Log::Info("PanelOnline: message ", key);
  Refresh();
}

namespace {

// A session's thread: the lobby's answers become posts to the panel.
void RunHost(std::shared_ptr<PanelOnline::Session> s, std::function<void(PanelOnline::Reply)> post, std::string name,
             std::string lanAddress);
void RunJoin(std::shared_ptr<PanelOnline::Session> s, std::function<void(PanelOnline::Reply)> post, std::string code,
             std::string name);

}  // namespace

void PanelOnline::HostRoom() {
  viewbits::PlayClick();
  StopSession();
  view = View::Host;
  status = Text("online.making", "Making a room\xE2\x80\xA6");
  shownCode.clear();
  // This device stands first in the list until the lobby's own list arrives with the first poll.
  shownPlayers = {DeviceName()};
  Refresh();
  auto s = std::make_shared<Session>(Settings::Instance().Get("online.lobby"));
  _session = s;
  // Worked out before the thread starts, as address:port; RunHost sends it to the joiners once the
  // room has started.
  const std::string lan = AdvertisedAddress() + ":" + std::to_string(Settings::Instance().GetInt("lan.hostPort", 17789));
  Log::Info("PanelOnline: hosting through ", Settings::Instance().Get("online.lobby"));
  // Everything is captured by value, as the thread may outlive the panel. The shared s keeps the
  // Session alive until Finished has returned.
  s->thread = std::thread([s, post = Reply2Post(s), name = DeviceName(), lan] {
    RunHost(s, post, name, lan);
    s->Finished();
  });
}

void PanelOnline::OpenJoin() {
  viewbits::PlayClick();
  StopSession();
  view = View::Join;
  code.clear();
  // The cursor goes back to its starting key along with the emptied code.
  pad = CodePad{};
  status = Text("online.typeCode", "Type the host's code");
  Refresh();
}

// Reached from the pad's ok key and from Enter after typing, so both its guards live here. A code
// of the wrong length leaves the view open with the code still there to complete.
void PanelOnline::JoinRoom() {
  if (_session) return;  // a join is under way
  if (code.size() != CodePad::Length) {
    status = Text("online.typeCode", "Type the host's code");
    Refresh();
    return;
  }
  status = Text("online.joining", "Joining\xE2\x80\xA6");
  Refresh();
  auto s = std::make_shared<Session>(Settings::Instance().Get("online.lobby"));
  _session = s;
  Log::Info("PanelOnline: joining ", online::DisplayLobbyCode(code));
  // The code is copied into c, so the thread never reads the panel's own field.
  s->thread = std::thread([s, post = Reply2Post(s), c = code, name = DeviceName()] {
    RunJoin(s, post, c, name);
    s->Finished();
  });
}

void PanelOnline::StartMatch() {
  viewbits::PlayClick();
  // shownCode stays empty until the lobby has made the room, so a start pressed too early is
  // ignored.
  if (!_session || view != View::Host || shownCode.empty()) return;
  // The list includes the host, so two names mean one joiner.
  if (shownPlayers.size() < 2) {
    PopupManager::AddText(Text("popup.07", "At least 2 players are needed to start."));
    return;
  }
  // Only a request: RunHost sees it when its current poll returns, up to about a second later.
  _session->startAsked = true;
}

void PanelOnline::PressPadKey(const std::string& key) {
  viewbits::PlayClick();
  // Handled before the session check because JoinRoom has the same guard itself.
  if (key == "ok") return JoinRoom();
  if (_session) return;  // the code is sent; it cannot change under the join
  CodePad::Apply(code, key, GetClipboardText());
  Refresh();
}

namespace {

// Runs on the session's thread and passes values, not references, in its posts. It ends on a lobby
// error, on a started match, or on stop; Leave is called in the last case alone.
void RunHost(std::shared_ptr<PanelOnline::Session> s, std::function<void(PanelOnline::Reply)> post, std::string name,
             std::string lanAddress) {
  online::LobbyError e = s->lobby.Host(name, "", LAN_PROTOCOL_OVER_LOBBY, 6);
  if (e != online::LobbyError::None) {
    Log::Warning("PanelOnline: hosting failed: ", online::LobbyErrorName(e), ": ", s->lobby.LastMessage());
    return post([e](PanelOnline& p) { p.ShowMessage(online::LobbyErrorKey(e)); });
  }
  // Copied out here, so the reply does not touch the lobby client from the main thread.
  const std::string display = s->lobby.Room().display;
  post([display](PanelOnline& p) {
    p.shownCode = display;
    SetClipboardText(display);
    Log::Info("PanelOnline: room ", display, " (copied)");
    p.status = Text("online.waiting", "Waiting for players. Tell them the code.");
    p.Refresh();
  });
  std::vector<int> seats;
  while (!s->stop) {
    // Looked at before the poll, so a waiting start request does not sit through one more of them.
    // Start comes before the signals: if it fails, no joiner is sent to a match that does not
    // exist.
    if (s->startAsked) {
      e = s->lobby.Start();
      if (e != online::LobbyError::None) return post([e](PanelOnline& p) { p.ShowMessage(online::LobbyErrorKey(e)); });
      // The joiners learn where the match runs; this device hosts it as a LAN host.
      for (const auto& pl : s->lobby.Room().players)
        if (!pl.host) s->lobby.Signal(pl.seat, "candidates", {{"lan", lanAddress}});
      Log::Info("PanelOnline: started; joiners go to ", lanAddress);
      return post([](PanelOnline& p) { p.OpenLanHost(); });
    }
    std::vector<online::LobbyMessage> news;
    e = s->lobby.Poll(1000, &news);
    // The host's own room gone unstarted: its code ran out (the lobby forgets it then).
    if (e == online::LobbyError::CodeUnknown) return post([](PanelOnline& p) { p.ShowMessage("online.codeExpired"); });
    if (e != online::LobbyError::None) return post([e](PanelOnline& p) { p.ShowMessage(online::LobbyErrorKey(e)); });
    const online::LobbyRoom room = s->lobby.Room();
    std::vector<std::string> names;
    for (const auto& pl : room.players) names.push_back(pl.name);
    // Posted after each good poll, but the card is redrawn only when the names differ. The expiry
    // test needs the state too: no time left counts only while the room is still "open".
    post([names, room](PanelOnline& p) {
      if (p.shownPlayers != names) {
        p.shownPlayers = names;
        p.Refresh();
      }
      if (room.joinRemainingS == 0 && room.state == "open") p.ShowMessage("online.codeExpired");
    });
  }
  // Reached only through stop; the other ends return above.
  s->lobby.Leave();
}

void RunJoin(std::shared_ptr<PanelOnline::Session> s, std::function<void(PanelOnline::Reply)> post, std::string code,
             std::string name) {
  // A room this device was in before (its network dropped, the panel was left): its own seat
  // again, with the token of that join. Kept in memory only: the token is the seat's secret.
  static std::mutex tokensLock;
  // Shared by successive joins, whose threads can overlap because a stopped one is detached; hence
  // the lock. The key is the room code as typed.
  static std::map<std::string, std::string> tokens;
  std::string token;
  {
    std::lock_guard lock(tokensLock);
    if (auto it = tokens.find(code); it != tokens.end()) token = it->second;
  }
  // Called without the lock, so a slow lobby does not hold up another join at the map.
  online::LobbyError e = s->lobby.Join(code, name, "", LAN_PROTOCOL_OVER_LOBBY, token);
  // The stored token no longer gives a seat, so it is dropped and a later try with this code goes
  // in as a new player.
  if (e == online::LobbyError::SeatReleased || (e == online::LobbyError::RoomStarted && !token.empty())) {
    std::lock_guard lock(tokensLock);
    tokens.erase(code);
  }
  if (e == online::LobbyError::None) {
    std::lock_guard lock(tokensLock);
    // Bounds the map: with 33 codes stored, the next successful join empties it and keeps just its
    // own.
    if (tokens.size() > 32) tokens.clear();
    tokens[code] = s->lobby.Room().token;
    if (s->lobby.Room().seat > 0) Log::Info("PanelOnline: seat ", s->lobby.Room().seat, token.empty() ? "" : " (back in it)");
  }
  if (e != online::LobbyError::None) {
    Log::Info("PanelOnline: join refused: ", online::LobbyErrorName(e));
    return post([e](PanelOnline& p) { p.ShowMessage(online::LobbyErrorKey(e)); });
  }
  const online::LobbyRoom joined = s->lobby.Room();
  post([joined](PanelOnline& p) {
    std::vector<std::string> names;
    for (const auto& pl : joined.players) names.push_back(pl.name);
    p.shownPlayers = names;
    p.status = viewbits::Format1(Text("online.joined", "In {0}'s room. Waiting for the host to start."), joined.hostName);
    p.Refresh();
  });
  // Polls until the host's address comes, the room closes, the lobby fails or stop is set. The
  // messages are read before the player list, so the address is acted on in the poll that brings
  // it.
  while (!s->stop) {
    std::vector<online::LobbyMessage> news;
    e = s->lobby.Poll(1000, &news);
    if (e != online::LobbyError::None) return post([e](PanelOnline& p) { p.ShowMessage(online::LobbyErrorKey(e)); });
    if (s->lobby.Room().state == "closed") return post([](PanelOnline& p) { p.ShowMessage("online.hostLeft"); });
    for (const auto& m : news) {
      // Accepts just what RunHost sends: kind "candidates", a text under "lan", and from seat 1.
      // Other messages are passed over and the wait goes on.
      if (m.from != 1 || m.kind != "candidates" || !m.data.contains("lan") || !m.data["lan"].is_string()) continue;
      const std::string address = m.data["lan"].get<std::string>();
      return post([address](PanelOnline& p) { p.JoinLanHost(address); });
    }
    const online::LobbyRoom room = s->lobby.Room();
    std::vector<std::string> names;
    for (const auto& pl : room.players) names.push_back(pl.name);
    post([names](PanelOnline& p) {
      if (p.shownPlayers != names) {
        p.shownPlayers = names;
        p.Refresh();
      }
    });
  }
  // As in RunHost, stop is the one way here.
  s->lobby.Leave();
}

}  // namespace

void PanelOnline::OpenLanHost() {
  Log::Info("PanelOnline: hosting the match for room ", shownCode);
  ClientInit();
  GameLogic::Instance().CreateAsLanServer();
}

// The session is still held at this point although its thread is done, so the pad and typing stay
// locked while the connection is made. A failed selection goes to ShowMessage, which releases it.
void PanelOnline::JoinLanHost(const std::string& address) {
  Log::Info("PanelOnline: the host plays at ", address);
  status = Text("online.connecting", "Connecting to the host\xE2\x80\xA6");
  Refresh();
  ClientInit();
  GameLogic::Instance().CreateAsLanClient();
  auto* client = LocalClientLogic::Instance();
  if (!client || !client->SelectServerByAddress(address)) return ShowMessage("online.noPath");
  // Seated, the seat panel replaces the menu; still here after a while, the host cannot be reached.
  std::weak_ptr<bool> alive = _alive;
  PanelOnline* self = this;
  PostMain(
      [alive, self] {
        auto a = alive.lock();
        if (a && *a && Current() == self && self->view == View::Join) self->ShowMessage("online.noPath");
      },
      12.0);
}

// Draws the whole card from view, choice, code, status and the shown fields without changing them,
// so it can be called after any change to these. Children the card lacks are skipped.
void PanelOnline::Refresh() {
  GameObject* card = gameObject()->Find("Image");
  if (!card) return;
  viewbits::SetLabel(card->Find("Title"), Text("online.title", "Online"));
  viewbits::SetLabel(card->Find("BtnBack/Text"), Text("settings.back", "Back"));
  viewbits::Show(card->Find("Choice"), view == View::Choice);
  viewbits::Show(card->Find("Host"), view == View::Host);
  viewbits::Show(card->Find("Join"), view == View::Join);
  viewbits::Show(card->Find("Message"), view == View::Message);
  const std::string lobby = Settings::Instance().Get("online.lobby");

  if (GameObject* c = card->Find("Choice")) {
    viewbits::SetLabel(c->Find("BtnHost/Text"), Text("online.host", "Host"));
    viewbits::SetLabel(c->Find("BtnHost/Sub"), Text("online.hostHint", "Make a room and get a code"));
    viewbits::SetLabel(c->Find("BtnJoin/Text"), Text("online.join", "Join"));
    viewbits::SetLabel(c->Find("BtnJoin/Sub"), Text("online.joinHint", "Type a friend's code"));
    viewbits::TintImage(c->Find("BtnHost"), choice == 0 ? kSelected : Color::White());
    viewbits::TintImage(c->Find("BtnJoin"), choice == 1 ? kSelected : Color::White());
    viewbits::SetLabel(c->Find("Lobby"), viewbits::Format1(Text("online.lobbyAt", "Lobby: {0}"), lobby));
  }
  if (GameObject* h = card->Find("Host")) {
    // A placeholder stands in until the lobby has given the code.
    viewbits::SetLabel(h->Find("Code"), shownCode.empty() ? "\xC2\xB7\xC2\xB7\xC2\xB7-\xC2\xB7\xC2\xB7\xC2\xB7" : shownCode);
    viewbits::SetLabel(h->Find("Caption"), Text("online.codeCaption", "Join code (copied to the clipboard)"));
    viewbits::SetLabel(h->Find("Status"), status);
    viewbits::SetLabel(h->Find("BtnStart/Text"), Text("online.start", "Start"));
    viewbits::SetLabel(h->Find("BtnCopy/Text"), Text("online.copy", "Copy"));
    // Six rows, as many as the number RunHost passes when it makes the room. With three players,
    // P1 to P3 are filled and P4 to P6 hidden.
    for (int i = 0; i < 6; ++i) {
      GameObject* row = h->Find("Players/P" + std::to_string(i + 1));
      if (!row) continue;
      const bool used = i < static_cast<int>(shownPlayers.size());
      viewbits::Show(row, used);
      if (!used) continue;
      viewbits::SetLabel(row->Find("Name"), shownPlayers[i]);
      // The path and round trip are known once devices connect; in the room they wait.
      viewbits::SetLabel(row->Find("Badge"), i == 0 ? Text("online.badgeHost", "host") : Text("online.badgeWaiting", "waiting"));
    }
  }
  if (GameObject* j = card->Find("Join")) {
    viewbits::SetLabel(j->Find("Field/Text"), CodePad::Shown(code));
    viewbits::SetLabel(j->Find("Caption"), Text("online.codeOfHost", "The host's code"));
    viewbits::SetLabel(j->Find("Status"), status);
    viewbits::SetLabel(j->Find("Pad/Key_del/Text"), Text("lan.padDelete", "Delete"));
    viewbits::SetLabel(j->Find("Pad/Key_paste/Text"), Text("online.paste", "Paste"));
    viewbits::SetLabel(j->Find("Pad/Key_ok/Text"), Text("online.join", "Join"));
    RefreshPad();
  }
  if (GameObject* m = card->Find("Message")) {
    // A key without a translation shows as itself.
    std::string text = _messageKey.empty() ? "" : Text(_messageKey, _messageKey);
    viewbits::SetLabel(m->Find("Text"), viewbits::Format1(text, lobby));
  }
  std::string key, fallback;
  switch (view) {
    case View::Choice: key = "online.hintsChoice", fallback = "\xE2\x86\x90 \xE2\x86\x92 choose    Enter open    \xE2\x86\x91 / Esc back"; break;
    case View::Host: key = "online.hintsHost", fallback = "Enter start    Esc leave the room"; break;
    case View::Join: key = "online.hintsJoin", fallback = "Arrows and Enter, or type; Ctrl+V pastes    Esc back"; break;
    case View::Message: key = "online.hintsMessage", fallback = "Enter / Esc back"; break;
  }
  if (GameObject* hints = card->Find("Hints")) {
    // The hint differs by view, so its tag is rewritten as well; it has the "lang:" form the
    // menu's label tags use.
    hints->tag = "lang:" + key;
    viewbits::SetLabel(hints, Text(key, fallback));
  }
}

// Puts the focus ring on the key at the cursor. After typing no key has it, because Enter then
// joins instead of pressing a key.
void PanelOnline::RefreshPad() {
  GameObject* padObj = gameObject()->Find("Image/Join/Pad");
  if (!padObj) return;
  const auto& rows = CodePad::Rows();
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < static_cast<int>(rows[r].size()); ++c)
      if (GameObject* k = padObj->Find("Key_" + rows[r][c]))
        if (GameObject* ring = k->Find("Focus")) ring->SetActive(!_typedLast && r == pad.row && c == pad.col);
}

void PanelOnline::Update() {
  if (Time::frameCount() == _shownFrame) return;
  const bool back = Input::GetKeyDown(KeyCode::Escape);
  const bool confirm = Input::GetKeyDown(KeyCode::Confirm);
  switch (view) {
    case View::Choice:
      if (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::RightArrow)) {
        // With both arrows down in one frame, left wins.
        choice = Input::GetKeyDown(KeyCode::LeftArrow) ? 0 : 1;
        Refresh();
      }
      if (confirm || Input::GetKeyDown(KeyCode::DownArrow)) return choice == 0 ? HostRoom() : OpenJoin();
      if (back || Input::GetKeyDown(KeyCode::UpArrow)) {
        viewbits::PlayClick();
        return Close();
      }
      break;
    case View::Host:
      if (confirm) return StartMatch();
      if (back || Input::GetKeyDown(KeyCode::UpArrow)) {
        viewbits::PlayClick();
        return ShowChoice();
      }
      break;
    case View::Join: {
      // Up does not go back here as it does in the other views, since it moves the cursor on the
      // pad.
      if (back) {
        viewbits::PlayClick();
        return ShowChoice();
      }
      if (_session) break;  // joining: the code stays as sent
      const bool ctrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
      bool changed = false;
      // Ctrl+V is tested before the typed text, so one frame does not both paste and type.
      if (ctrl && Input::GetKeyDown('v')) {
        changed = CodePad::Apply(code, "paste", GetClipboardText());
      } else if (!Input::TextThisFrame().empty()) {
        changed = CodePad::Type(code, Input::TextThisFrame());
      }
      // Apply stands first in the expression, so the deletion still happens when text has already
      // changed the code.
      if (Input::GetKeyDown(KeyCode::Backspace)) changed = CodePad::Apply(code, "del") || changed;
      if (changed) {
        _typedLast = true;
        Refresh();
      }
      // The key states subtract as 0 or 1: Down alone gives 1, Up alone -1, both together 0.
      const int dr = Input::GetKeyDown(KeyCode::DownArrow) - Input::GetKeyDown(KeyCode::UpArrow);
      const int dc = Input::GetKeyDown(KeyCode::RightArrow) - Input::GetKeyDown(KeyCode::LeftArrow);
      if (dr || dc) {
        // Decides what Enter does next: after a typed letter it joins, after an arrow it presses
        // the key under the cursor.
        _typedLast = false;
        pad.Move(dr, dc);
        RefreshPad();
      }
      // A keyboard's Enter joins what was typed; on the pad it presses the key under the cursor.
      if (confirm) return _typedLast ? JoinRoom() : PressPadKey(pad.Current());
      break;
    }
    case View::Message:
      if (confirm || back || Input::GetKeyDown(KeyCode::UpArrow)) {
        viewbits::PlayClick();
        if (_messageKey == "online.noLobby") return Close();
        return ShowChoice();
      }
      break;
  }
}
