// A host and two clients on real sockets over loopback, with their own threads: the port and
// address settings decide where the host binds, where it announces and where clients listen;
// discovery, join by list and by address, start, frames and an input all cross the sockets.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Settings.h"
#include "lan/LanLinks.h"
#include "lan/LocalClientLogic.h"
#include "lan/LocalServerLogic.h"
#include "lan/MsgStreamCtrl.h"
#include "LanTestKit.h"

namespace {

// Settings of this test only; the defaults come back however the test ends.
struct SettingsGuard {
  SettingsGuard() {
    auto& s = engine::Settings::Instance();
    s.Set("lan.bindAddress", "127.0.0.1");
    s.Set("lan.announceTarget", "127.0.0.1");
  }
  ~SettingsGuard() {
    auto& s = engine::Settings::Instance();
    s.Set("lan.bindAddress", "0.0.0.0");
    s.Set("lan.announceTarget", "255.255.255.255");
    s.Set("lan.hostPort", "17789");
    s.Set("lan.clientPort", "17787");
  }
};

template <class F>
bool WaitFor(F done, double seconds = 10) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

constexpr int kLoopbackHostKey = 190000007;

}  // namespace

TEST(LanLoopback, HostAndTwoClientsFollowThePortAndAddressSettings) {
  engine::Log::SetEcho(false);
  MsgStreamCtrl::SetManualForTests(false);
  LanLinks::ResetForTests();
  SettingsGuard guard;
  auto& settings = engine::Settings::Instance();

  // Frames per receiving thread: each client's stream has a worker of its own.
  std::mutex m;
  std::map<std::thread::id, std::vector<LogicFrame>> frames;
  int starts = 0;
  auto& h = LanLinks::hooks();
  h.deviceModelName = [] { return std::string("loopback box"); };
  h.majorEvent = [](const std::string&) {};
  h.popupText = [](const std::string&) {};
  lantest::FeedStandIn feed;
  feed.startGame = [&] {
    std::lock_guard<std::mutex> g(m);
    ++starts;
  };
  feed.addLogicFrames = [&](const std::vector<LogicFrame>& f) {
    std::lock_guard<std::mutex> g(m);
    auto& v = frames[std::this_thread::get_id()];
    v.insert(v.end(), f.begin(), f.end());
  };

  std::unique_ptr<LocalServerLogic> host;
  int hostPort = 0;
  for (int p = 27400; p < 27500 && !host; ++p) {
    settings.Set("lan.hostPort", std::to_string(p));
    host = std::make_unique<LocalServerLogic>();
    if (!host->isWork()) host.reset();
    hostPort = p;
  }
  ASSERT_TRUE(host);
  host->SetHostKey(kLoopbackHostKey);
  host->SetHostPlayerKey(111111111);  // the hosting device's own client
  ASSERT_EQ(host->stream()->localEndPoint().ToString(), "127.0.0.1:" + std::to_string(hostPort));

  auto openClient = [&](int from, int key) {
    auto c = std::make_unique<LocalClientLogic>();
    c->SetClientKeyForTests(key);
    for (int p = from; p < from + 100 && !c->isWork(); ++p) {
      settings.Set("lan.clientPort", std::to_string(p));
      c->Init();
    }
    return c;
  };
  // The host announces to the client port as it is set when its thread builds the announcement.
  auto a = openClient(27500, 111111111);
  ASSERT_TRUE(a->isWork());
  ASSERT_TRUE(WaitFor([&] { return !a->ServerListCopy().empty(); })) << "no announcement heard";
  auto listed = a->ServerListCopy().front();
  EXPECT_EQ(listed.hostId, "127.0.0.1:" + std::to_string(hostPort));
  EXPECT_EQ(listed.hostKey, kLoopbackHostKey);
  EXPECT_EQ(listed.hostName, "loopback box");
  a->SelectServer(listed.hostId);
  ASSERT_TRUE(WaitFor([&] { return host->GetPlayerCount() == 1; }));
  EXPECT_EQ(host->hostPlayerKey(), 111111111);

  // By address without a port: lan.hostPort supplies it, and the key comes from the reply.
  auto b = openClient(27600, 122222222);
  ASSERT_TRUE(b->isWork());
  ASSERT_TRUE(b->SelectServerByAddress("127.0.0.1"));
  ASSERT_TRUE(WaitFor([&] { return host->GetPlayerCount() == 2; }));
  ASSERT_TRUE(WaitFor([&] { return b->chosenHostKey() == kLoopbackHostKey; }));

  b->StartGame();  // not the host player: ignored
  a->StartGame();
  ASSERT_TRUE(WaitFor([&] { return host->state() == LogicServerState::Runing; }));
  b->c2sKeyAction(2, KeyAction::FIRE_GO);
  // Both clients get the frame that carries B's input in slot 1.
  auto threadsWithInput = [&] {
    std::lock_guard<std::mutex> g(m);
    int n = 0;
    for (auto& [t, v] : frames) {
      bool has = false;
      for (auto& f : v)
        for (int k = 0; k < 3; ++k) has = has || f.actions[1][k] == static_cast<uint8_t>(KeyAction::FIRE_GO);
      n += has;
    }
    return n;
  };
  EXPECT_TRUE(WaitFor([&] { return threadsWithInput() == 2; }));
  // Every thread of a running match carries a name of its own (the test's main thread keeps the
  // program's): the host's frame thread and the three streams' workers.
  {
    std::map<std::string, int> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
      std::ifstream comm(task.path() / "comm");
      std::string name;
      std::getline(comm, name);
      ++names[name];
    }
#if defined(__SANITIZE_THREAD__)
    const int runtime = 1;  // ThreadSanitizer's own background thread carries the program's name
#else
    const int runtime = 0;
#endif
    EXPECT_EQ(names["test_lan"], 1 + runtime) << "an unnamed thread";
    EXPECT_EQ(names["lan-frames"], 1);
    EXPECT_EQ(names["lan-worker"], 3);
  }
  host->GameOver();
  a->SocketQuit();
  b->SocketQuit();
  host.reset();
  {
    std::lock_guard<std::mutex> g(m);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(frames.size(), 2u);
    // Both saw the same frames under the same ids.
    std::map<int, LogicFrame> first;
    for (auto& f : frames.begin()->second) first.emplace(f.id, f);
    for (auto& f : std::next(frames.begin())->second)
      if (first.count(f.id)) {
        EXPECT_EQ(first[f.id], f) << "frame " << f.id;
      }
  }
  LanLinks::ResetForTests();
  engine::MainThreadQueue::Instance().Clear();
  engine::Log::SetEcho(true);
}
