// Headless game devices meeting through the lobby server by join code, then playing one match:
// three processes on loopback.
#include <gtest/gtest.h>

#include <sstream>

#include "online/LobbyClient.h"
#include "tests/lobby/LobbyRig.h"

namespace {

// Runs the game program as separate processes that find each other through a lobby server, then
// compares their exit statuses and printed lines. The order is fixed: the server comes first, then
// the device that opens the room, and its "code " line supplies the argument the second device is
// started with. Results are read from the output by line prefix, and two devices agree when their
// "digest " lines are equal.
std::vector<std::string> Lines(const std::string& out, const std::string& prefix) {
  std::vector<std::string> v;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) v.push_back(line);
  return v;
}

// Separate folders keep the devices from sharing settings or saved data, and keep the tests away
// from those of the user who runs them.
std::vector<std::string> DeviceEnv(const std::string& home) {
  return {"XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data", "XDG_STATE_HOME=" + home + "/state"};
}

// Ports of their own, so the devices meet nothing else on this machine's loopback.
std::vector<std::string> LanPorts(int hostPort) {
  // Called once for each device: the host port is the caller's and has to be the same for both,
  // while the client port is picked anew each time.
  return {"--set", "lan.bindAddress=127.0.0.1", "--set", "lan.hostPort=" + std::to_string(hostPort), "--set",
          "lan.clientPort=" + std::to_string(lobbytest::FreeLoopbackPort())};
}

TEST(LobbyDevices, TwoDevicesMeetByCodeAndPlayTheSameMatch) {
  lobbytest::TempDir dir;
  lobbytest::LobbyServer server;
  ASSERT_TRUE(server.Start({})) << server.Process().Output();
  const std::string game = std::string(WB_BIN_DIR) + "/whirlbump";
  const int hostPort = lobbytest::FreeLoopbackPort();

  lobbytest::Child host, guest;
  std::vector<std::string> hostArgs{game, "lobby-host", "--lobby", server.Url(), "--players", "2", "--name", "Ann", "--timeout", "60"};
  for (const auto& a : LanPorts(hostPort)) hostArgs.push_back(a);
  ASSERT_TRUE(host.Start(hostArgs, DeviceEnv(dir.path + "/host")));
  ASSERT_TRUE(host.WaitFor("code ", 10000)) << host.Output();
  // The prefix can be seen before the code behind it has arrived, so a line end is awaited too.
  ASSERT_TRUE(host.WaitFor("\n", 2000));
  // Cuts off the five characters of "code " and leaves the display form, six symbols and a dash.
  const std::string code = Lines(host.Output(), "code ").at(0).substr(5);
  ASSERT_EQ(code.size(), 7u) << code;

  std::vector<std::string> guestArgs{game, "lobby-join", code, "--lobby", server.Url(), "--name", "Bob", "--timeout", "60"};
  for (const auto& a : LanPorts(hostPort)) guestArgs.push_back(a);
  ASSERT_TRUE(guest.Start(guestArgs, DeviceEnv(dir.path + "/guest")));
  // Longer than the 60 s the devices are given, so a device that times out can still report it
  // through its own status and output.
  EXPECT_EQ(guest.Wait(90000), 0) << guest.Output();
  EXPECT_EQ(host.Wait(30000), 0) << host.Output();

  EXPECT_EQ(Lines(host.Output(), "joined "), std::vector<std::string>{"joined 2 Bob"});
  EXPECT_EQ(Lines(guest.Output(), "host "), std::vector<std::string>{"host 127.0.0.1:" + std::to_string(hostPort)});
  const auto hostFinal = Lines(host.Output(), "final "), guestFinal = Lines(guest.Output(), "final ");
  // Two empty lists would also compare equal, so the line has to be there before the devices are
  // compared.
  ASSERT_EQ(hostFinal.size(), 1u) << host.Output();
  EXPECT_EQ(hostFinal, guestFinal);
  EXPECT_EQ(Lines(host.Output(), "digest "), Lines(guest.Output(), "digest "));

  // The match over, its code is gone.
  lobbytest::Child late;
  ASSERT_TRUE(late.Start({game, "lobby-join", code, "--lobby", server.Url(), "--timeout", "5"}, DeviceEnv(dir.path + "/late")));
  EXPECT_EQ(late.Wait(20000), 1) << late.Output();
  EXPECT_NE(late.Output().find("lobby: code unknown or expired"), std::string::npos) << late.Output();
}

// The ICE path tool with its descriptions and keys swapped through the lobby instead of a folder:
// the two devices connect and their sealed exchange ends on the same digest.
TEST(LobbyDevices, AnIcePathGetsItsCandidatesAndKeysThroughTheLobby) {
  lobbytest::TempDir dir;
  lobbytest::LobbyServer server;
  ASSERT_TRUE(server.Start({})) << server.Process().Output();
  const std::string game = std::string(WB_BIN_DIR) + "/whirlbump";
  lobbytest::Child one, two;
  // Started without --code, this device opens the room and prints the code that the second one is
  // given.
  ASSERT_TRUE(one.Start({game, "online-path", "--id", "1", "--lobby", server.Url(), "--frames", "50", "--timeout", "40"},
                        DeviceEnv(dir.path + "/one")));
  ASSERT_TRUE(one.WaitFor("code ", 10000)) << one.Output();
  ASSERT_TRUE(one.WaitFor("gathered ", 10000)) << one.Output();
  // Without a host candidate the devices have no address to connect on, so such a machine skips
  // the test instead of failing it.
  if (one.Output().find("gathered host 0") != std::string::npos) GTEST_SKIP() << "no network interface to gather on";
  const std::string code = Lines(one.Output(), "code ").at(0).substr(5);
  ASSERT_TRUE(two.Start({game, "online-path", "--id", "2", "--lobby", server.Url(), "--code", code, "--frames", "50", "--timeout", "40"},
                        DeviceEnv(dir.path + "/two")));
  EXPECT_EQ(two.Wait(60000), 0) << two.Output();
  EXPECT_EQ(one.Wait(60000), 0) << one.Output();
  EXPECT_NE(one.Output().find("connected "), std::string::npos) << one.Output();
  const auto a = Lines(one.Output(), "digest "), b = Lines(two.Output(), "digest ");
  ASSERT_EQ(a.size(), 1u) << one.Output();
  EXPECT_EQ(a, b);
  // Connected, the host started the room (it stays, the way to start the checks over after a
  // silence) and left it at the end: its code takes nobody else.
  online::LobbyClient late(server.Url());
  // Any refusal will do, since the point is only that the code no longer admits a newcomer.
  EXPECT_NE(late.Join(code, "Eve", "", 1), online::LobbyError::None);
}

TEST(LobbyDevices, WithoutALobbyTheToolsSaySoAndStop) {
  lobbytest::TempDir dir;
  const std::string game = std::string(WB_BIN_DIR) + "/whirlbump";
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const std::string down = "http://127.0.0.1:" + std::to_string(lobbytest::FreeLoopbackPort());
  // Status 1 means the command was understood but no lobby could be used. Status 2 means the
  // command line itself is wrong, by an address without a scheme or a missing code.
  for (const Case& c : std::vector<Case>{{{"lobby-host"}, 1, "lobby: no lobby configured"},
                                         {{"lobby-join", "K7Q-X2M", "--lobby", down}, 1, "lobby: lobby unreachable"},
                                         {{"lobby-host", "--lobby", "lobby.example.org"}, 2, "http(s)://"},
                                         {{"lobby-join", "--lobby", down}, 2, "CODE"}}) {
    lobbytest::Child child;
    std::vector<std::string> argv{game};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // The home is a fresh temporary folder, so no lobby address from the user's own settings can
    // get in the way of the first case.
    ASSERT_TRUE(child.Start(argv, DeviceEnv(dir.path)));
    EXPECT_EQ(child.Wait(20000), c.status) << child.Output();
    EXPECT_NE(child.Output().find(c.says), std::string::npos) << c.args[0] << ": " << child.Output();
  }
}

}  // namespace
