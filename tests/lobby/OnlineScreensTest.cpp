// The Online screens of the game driven by a script (the remote's keys and taps) against a real
// lobby server: hosting shows a code and the players who join; joining by the pad reaches the
// host's room; the messages for a host that left, an unknown code, no lobby and a lobby that is
// down. Every step leaves a screenshot under build/.../shots/lobby/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "online/LobbyClient.h"
#include "tests/lobby/LobbyRig.h"

namespace fs = std::filesystem;

namespace {

class OnlineScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    out = fs::path(WB_BIN_DIR).parent_path() / "shots" / "lobby" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(out);
    fs::create_directories(out);
  }
  // The remote's way to the Online entry, the grid's last.
  static std::string ToOnline() {
    std::string s = "frames 5\nwait 1\n";
    for (int i = 0; i < 12; ++i) s += "tap right\nframes 2\n";
    return s + "tap confirm\nframes 3\nwait 0.3\n";
  }
  std::string Shot(const std::string& name) { return "screenshot " + (out / name).string() + "\n"; }
  static std::string TypeCode(const std::string& code) {
    std::string s;
    for (char c : code)
      if (c != '-') s += "click UIRoot/PanelNode/PanelMain_new/PanelOnline/Image/Join/Pad/Key_" + std::string(1, c) + "\nframes 2\n";
    return s;
  }
  bool StartGame(const std::string& script, const std::vector<std::string>& extra) {
    std::ofstream(out / "script.txt") << script << "quit\n";
    std::vector<std::string> argv{std::string(WB_BIN_DIR) + "/whirlbump", "--headless", "--script", (out / "script.txt").string(),
                                  "--set", "lan.announceTarget=127.0.0.1", "--set", "lan.directedBroadcast=false",
                                  "--set", "lan.clientPort=" + std::to_string(lobbytest::FreeLoopbackPort())};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const std::string home = (out / "home").string();
    return game.Start(argv, {"XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data", "XDG_STATE_HOME=" + home + "/state"});
  }
  void ExpectShots(std::initializer_list<const char*> names) {
    for (const char* n : names) EXPECT_TRUE(fs::exists(out / n)) << n;
  }
  fs::path out;
  lobbytest::Child game;
};

TEST_F(OnlineScreens, HostShowsTheCodeAndItsPlayersAndJoinReachesARoomUntilItsHostLeaves) {
  lobbytest::LobbyServer server;
  ASSERT_TRUE(server.Start({})) << server.Process().Output();
  // A room the game will join by its code, typed on the pad.
  online::LobbyClient cara(server.Url());
  ASSERT_EQ(cara.Host("Cara", "", 1, 6), online::LobbyError::None);
  const std::string caraCode = cara.Room().display;

  std::string script = ToOnline() + Shot("o01_choice.png");
  script += "tap confirm\nwait 1.5\n" + Shot("o02_host_code.png");
  script += "wait 3\n" + Shot("o03_host_players.png");
  script += "tap escape\nframes 3\ntap right\nframes 2\ntap confirm\nframes 3\n" + Shot("o04_pad.png");
  script += TypeCode(caraCode) + Shot("o05_code_typed.png");
  script += "click UIRoot/PanelNode/PanelMain_new/PanelOnline/Image/Join/Pad/Key_ok\nwait 1\n" + Shot("o06_joined.png");
  script += "wait 4\n" + Shot("o07_host_left.png");
  script += "tap escape\nframes 3\ntap right\nframes 2\ntap confirm\nframes 3\n" + TypeCode("222-222");
  script += "click UIRoot/PanelNode/PanelMain_new/PanelOnline/Image/Join/Pad/Key_ok\nwait 1.5\n" + Shot("o08_code_unknown.png");
  script += "tap escape\nframes 3\ntap escape\nframes 3\n";
  ASSERT_TRUE(StartGame(script, {"--set", "online.lobby=" + server.Url()}));

  // The game's room: join it as Bob once its code shows.
  ASSERT_TRUE(game.WaitFor("PanelOnline: room ", 20000)) << game.Output();
  ASSERT_TRUE(game.WaitFor(" (copied)", 2000));
  const std::string& log = game.Output();
  const auto at = log.find("PanelOnline: room ") + 18;
  const std::string code = log.substr(at, 7);
  online::LobbyClient bob(server.Url());
  ASSERT_EQ(bob.Join(code, "Bob", "", 1), online::LobbyError::None) << bob.LastMessage();
  EXPECT_EQ(bob.Room().players.size(), 2u);

  // Cara hears of the game's join, then leaves: the game must say the host left.
  bool joined = false;
  for (int i = 0; i < 30 && !joined; ++i) {
    std::vector<online::LobbyMessage> news;
    ASSERT_EQ(cara.Poll(1000, &news), online::LobbyError::None);
    for (const auto& m : news) joined = joined || m.kind == "joined";
  }
  ASSERT_TRUE(joined) << game.Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // the screenshot of the joined room first
  ASSERT_EQ(cara.Leave(), online::LobbyError::None);

  EXPECT_EQ(game.Wait(60000), 0) << game.Output();
  const std::string& all = game.Output();
  for (const char* line : {"PanelGameModel: mode 13", "PanelOnline: joining " , "PanelOnline: message online.hostLeft",
                           "PanelOnline: message online.codeUnknown"})
    EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
  EXPECT_NE(all.find("PanelOnline: joining " + caraCode), std::string::npos) << all;
  // Leaving the host view left the room: Bob's poll shows it closed.
  ASSERT_EQ(bob.Poll(0, nullptr), online::LobbyError::None);
  EXPECT_EQ(bob.Room().state, "closed");
  ExpectShots({"o01_choice.png", "o02_host_code.png", "o03_host_players.png", "o04_pad.png", "o05_code_typed.png",
               "o06_joined.png", "o07_host_left.png", "o08_code_unknown.png"});
}

// Hosting from the menu and starting: the joiner (a headless device that joined by the code) is
// sent to the game's LAN host, seated there, and the match starts with both.
TEST_F(OnlineScreens, AHostStartsAndItsJoinerIsSeatedInTheMatch) {
  lobbytest::LobbyServer server;
  ASSERT_TRUE(server.Start({})) << server.Process().Output();
  const int hostPort = lobbytest::FreeLoopbackPort();
  std::string script = ToOnline() + "tap confirm\nwait 4\n" + Shot("s1_room.png");
  script += "tap confirm\nwait 4\n" + Shot("s2_seated.png") + "tap down\nwait 5\n" + Shot("s3_playing.png");
  ASSERT_TRUE(StartGame(script, {"--set", "online.lobby=" + server.Url(), "--set", "lan.bindAddress=127.0.0.1", "--set",
                                 "lan.hostPort=" + std::to_string(hostPort)}));
  ASSERT_TRUE(game.WaitFor(" (copied)", 20000)) << game.Output();
  const auto at = game.Output().find("PanelOnline: room ") + 18;
  const std::string code = game.Output().substr(at, 7);
  lobbytest::Child guest;
  const std::string home = (out / "guest").string();
  ASSERT_TRUE(guest.Start({std::string(WB_BIN_DIR) + "/whirlbump", "lobby-join", code, "--lobby", server.Url(), "--timeout", "40",
                           "--set", "lan.bindAddress=127.0.0.1", "--set", "lan.hostPort=" + std::to_string(hostPort), "--set",
                           "lan.clientPort=" + std::to_string(lobbytest::FreeLoopbackPort())},
                          {"XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data", "XDG_STATE_HOME=" + home + "/state"}));
  EXPECT_TRUE(guest.WaitFor("start player 2 roles 2", 40000)) << guest.Output() << game.Output();
  EXPECT_EQ(game.Wait(60000), 0) << game.Output();
  guest.Stop();
  EXPECT_NE(game.Output().find("PanelOnline: started; joiners go to 127.0.0.1:" + std::to_string(hostPort)), std::string::npos)
      << game.Output();
  EXPECT_NE(guest.Output().find("host 127.0.0.1:" + std::to_string(hostPort)), std::string::npos) << guest.Output();
  ExpectShots({"s1_room.png", "s2_seated.png", "s3_playing.png"});
}

// A private lobby on HTTPS with a certificate of its own: trusted through online.lobbyCa the game
// hosts there; without it the game refuses the server and says the lobby cannot be reached.
TEST_F(OnlineScreens, AnHttpsLobbyIsUsedWhenItsCertificateIsTrusted) {
  const std::string cert = (out / "cert.pem").string(), key = (out / "key.pem").string();
  const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
                          "subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  lobbytest::LobbyServer server;
  ASSERT_TRUE(server.Start({"--cert", cert, "--key", key}, true)) << server.Process().Output();
  const std::string script = ToOnline() + "tap confirm\nwait 2\n" + Shot("t1_https.png") + "tap escape\nframes 3\ntap escape\nframes 3\n";
  ASSERT_TRUE(StartGame(script, {"--set", "online.lobby=" + server.Url(), "--set", "online.lobbyCa=" + cert}));
  EXPECT_EQ(game.Wait(60000), 0) << game.Output();
  EXPECT_NE(game.Output().find(" (copied)"), std::string::npos) << game.Output();
  ASSERT_TRUE(StartGame(script, {"--set", "online.lobby=" + server.Url()}));
  EXPECT_EQ(game.Wait(60000), 0) << game.Output();
  EXPECT_NE(game.Output().find("PanelOnline: message online.unreachable"), std::string::npos) << game.Output();
  EXPECT_NE(game.Output().find("not trusted"), std::string::npos) << game.Output();
}

// A host whose code runs out before anyone starts is told so, not that the code is unknown.
TEST_F(OnlineScreens, AHostIsToldWhenItsCodeHasExpired) {
  lobbytest::LobbyServer server;
  ASSERT_TRUE(server.Start({"--code-ttl", "2"})) << server.Process().Output();
  ASSERT_TRUE(StartGame(ToOnline() + "tap confirm\nwait 5\n" + Shot("e1_expired.png") + "tap escape\nframes 3\ntap escape\nframes 3\n",
                        {"--set", "online.lobby=" + server.Url()}));
  EXPECT_EQ(game.Wait(60000), 0) << game.Output();
  EXPECT_NE(game.Output().find("PanelOnline: message online.codeExpired"), std::string::npos) << game.Output();
  ExpectShots({"e1_expired.png"});
}

TEST_F(OnlineScreens, NoLobbyAndALobbyThatIsDownAreSaidPlainly) {
  const std::string down = "http://127.0.0.1:" + std::to_string(lobbytest::FreeLoopbackPort());
  ASSERT_TRUE(StartGame(ToOnline() + Shot("o01_no_lobby.png") + "tap escape\nframes 3\n", {}));
  EXPECT_EQ(game.Wait(60000), 0) << game.Output();
  EXPECT_NE(game.Output().find("PanelOnline: message online.noLobby"), std::string::npos) << game.Output();
  // Back on the grid after the message: the arrows still walk it.
  EXPECT_EQ(game.Output().find("no active UI element"), std::string::npos);

  ASSERT_TRUE(StartGame(ToOnline() + "tap confirm\nwait 2\n" + Shot("o02_unreachable.png") + "tap escape\nframes 3\ntap escape\nframes 3\n",
                        {"--set", "online.lobby=" + down}));
  EXPECT_EQ(game.Wait(60000), 0) << game.Output();
  EXPECT_NE(game.Output().find("PanelOnline: message online.unreachable"), std::string::npos) << game.Output();
  ExpectShots({"o01_no_lobby.png", "o02_unreachable.png"});
}

}  // namespace
