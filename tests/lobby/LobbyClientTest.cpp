// The game's lobby client against the server program: every path a player's screen shows.
#include <gtest/gtest.h>

#include <thread>

#include "lobby/JoinCode.h"
#include "online/LobbyClient.h"
#include "tests/lobby/LobbyRig.h"

using online::LobbyClient;
using online::LobbyError;

namespace {

// Checks the game's LobbyClient against a running server, with refusals arriving as LobbyError
// values. Each player has a client of its own: Host or Join gives it a room, and the later Signal,
// Poll, Start and Leave calls act on that room. Comparing how the two sides read codes needs no
// server, since both functions are linked into the test.
TEST(LobbyCodesOnBothSides, ClientAndServerReadCodesAlike) {
  EXPECT_STREQ(online::LOBBY_CODE_SYMBOLS, lobby::CODE_ALPHABET);
  // The inputs vary case, separators and white space, and include a symbol no code uses (0), five
  // symbols, seven symbols and none. Only agreement is checked, not what the result is.
  for (const char* typed : {"K7Q-X2M", "k7qx2m", "K7Q X2M", " k7q-x2m\n", "K7Q\tX2M\r\n", "K7Q-X20", "K7Q-X2", "ABCDEFG", "--A-B-C-D-E-F--", ""})
    EXPECT_EQ(online::NormalizeLobbyCode(typed), lobby::NormalizeJoinCode(typed)) << typed;
}

TEST(LobbyClientPaths, HostJoinExchangeStartAndTheRefusalsAPlayerSees) {
  lobbytest::LobbyServer server;
  ASSERT_TRUE(server.Start({})) << server.Process().Output();

  LobbyClient host(server.Url());
  // Both threes matter later: Eve brings version 4 and is refused, and with three seats Dan finds
  // the room full.
  ASSERT_EQ(host.Host("Ann", "a2V5QQ", 3, 3), LobbyError::None) << host.LastMessage();
  const online::LobbyRoom made = host.Room();
  ASSERT_EQ(made.display.size(), 7u);
  EXPECT_EQ(made.seat, 1);

  LobbyClient bob(server.Url()), cara(server.Url()), dan(server.Url());
  ASSERT_EQ(bob.Join(made.display, "Bob", "a2V5Qg", 3), LobbyError::None) << bob.LastMessage();
  EXPECT_EQ(bob.Room().seat, 2);
  EXPECT_EQ(bob.Room().hostPubkey, "a2V5QQ");
  // A refused join must not use up a seat, or Cara would not get the third one below.
  EXPECT_EQ(LobbyClient(server.Url()).Join(made.code, "Eve", "", 4), LobbyError::VersionMismatch);
  ASSERT_EQ(cara.Join(made.code, "Cara", "a2V5Qw", 3), LobbyError::None);
  EXPECT_EQ(dan.Join(made.code, "Dan", "", 3), LobbyError::RoomFull);

  // The host reads both arrivals once; candidates go out and come back through polls.
  std::vector<online::LobbyMessage> got;
  ASSERT_EQ(host.Poll(0, &got), LobbyError::None);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].data["name"], "Cara");
  EXPECT_EQ(host.Room().players.size(), 3u);
  got.clear();
  // The client remembers how far it has read, so the same call brings nothing the second time.
  ASSERT_EQ(host.Poll(0, &got), LobbyError::None);
  EXPECT_TRUE(got.empty());
  ASSERT_EQ(host.Signal(2, "candidates", {{"c", {"host 127.0.0.1 40000"}}}), LobbyError::None);
  std::vector<online::LobbyMessage> bobGot;
  // Bob's first poll may bring only Cara's arrival, so up to three are made and other kinds of
  // message are passed over.
  for (int i = 0; i < 3 && bobGot.empty(); ++i) {
    std::vector<online::LobbyMessage> batch;
    ASSERT_EQ(bob.Poll(2000, &batch), LobbyError::None);
    for (auto& m : batch)
      if (m.kind == "candidates") bobGot.push_back(m);
  }
  ASSERT_EQ(bobGot.size(), 1u);
  EXPECT_EQ(bobGot[0].from, 1);

  // Started: newcomers are told so; a player coming back keeps its seat.
  ASSERT_EQ(host.Start(), LobbyError::None);
  EXPECT_EQ(dan.Join(made.code, "Dan", "", 3), LobbyError::RoomStarted);
  LobbyClient bobAgain(server.Url());
  ASSERT_EQ(bobAgain.Join(made.code, "Bob", "a2V5Qg", 3, bob.Room().token), LobbyError::None);
  EXPECT_EQ(bobAgain.Room().seat, 2);

  // The host leaves: a poll shows it, and a join says so.
  ASSERT_EQ(host.Leave(), LobbyError::None);
  // Poll accepts a null list when only the room's state is wanted. A closed room is not an error
  // of the poll itself; it shows in Room().
  ASSERT_EQ(cara.Poll(0, nullptr), LobbyError::None);
  EXPECT_EQ(cara.Room().state, "closed");
  EXPECT_EQ(cara.Room().reason, "host_left");
  EXPECT_EQ(LobbyClient(server.Url()).Join(made.code, "Bob", "", 3, bob.Room().token), LobbyError::HostLeft);
  EXPECT_EQ(LobbyClient(server.Url()).Join("K7Q-X2M", "Fay", "", 3), LobbyError::CodeUnknown);
  EXPECT_EQ(LobbyClient(server.Url()).Join("K7Q-X2", "Fay", "", 3), LobbyError::CodeUnknown);
}

TEST(LobbyClientPaths, NoLobbyABadAddressAndOneThatIsDown) {
  struct Case {
    std::string url;
    LobbyError error;
  };
  // The last address is well formed and on loopback, with a port picked because it was free, so it
  // fails only on connecting.
  for (const Case& c : std::vector<Case>{{"", LobbyError::NotConfigured},
                                         {"lobby.example.org", LobbyError::BadAddress},
                                         {"http://198.51.100.10:8480", LobbyError::BadAddress},  // plain HTTP off loopback
                                         {"ftp://127.0.0.1", LobbyError::BadAddress},
                                         {"http://127.0.0.1:" + std::to_string(lobbytest::FreeLoopbackPort()), LobbyError::Unreachable}}) {
    LobbyClient client(c.url);
    EXPECT_EQ(client.Host("Ann", "", 3, 6), c.error) << c.url << ": " << client.LastMessage();
    EXPECT_EQ(client.Join("K7QX2M", "Ann", "", 3), c.error) << c.url;
    // An error without a key would leave the player's screen with nothing to show.
    EXPECT_STRNE(online::LobbyErrorKey(c.error), "");
  }
}

}  // namespace
