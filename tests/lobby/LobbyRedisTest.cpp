// Two lobby servers on one redis-server started by the test: one code space, one set of limits.
#include <gtest/gtest.h>

#include <thread>

#include "lobby/RoomStore.h"
#include "tests/lobby/LobbyRig.h"

using lobbytest::Answer;
using lobbytest::Call;
using nlohmann::json;

namespace {

class LobbyOnRedis : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!redis.Start(dir.path)) GTEST_SKIP() << "redis-server is not installed";
  }
  lobbytest::TempDir dir;
  lobbytest::RedisServer redis;
};

TEST_F(LobbyOnRedis, ACodeMadeOnOneServerIsJoinedThroughTheOther) {
  lobbytest::LobbyServer a, b;
  ASSERT_TRUE(a.Start({"--redis", redis.Url()})) << a.Process().Output();
  ASSERT_TRUE(b.Start({"--redis", redis.Url()})) << b.Process().Output();
  engine::HttpClient ca(a.Url()), cb(b.Url());
  EXPECT_EQ(json::parse(cb.Get("/v1/health").body)["storage"], "redis");

  Answer room = Call(ca, "/v1/rooms", {{"name", "Ann"}, {"pubkey", "a2V5QQ"}});
  ASSERT_EQ(room.status, 201) << room.body.dump() << room.error;
  const std::string code = room.body["code"], host = room.body["token"];

  // The host waits on server A; the joiner arrives through server B; A's poll wakes at once.
  Answer first = Call(ca, "/v1/rooms/" + code + "/poll", {{"token", host}});
  Answer woken;
  double waitedS = 0;
  std::thread poller([&] {
    engine::HttpClient own(a.Url());
    const auto t0 = std::chrono::steady_clock::now();
    woken = Call(own, "/v1/rooms/" + code + "/poll", {{"token", host}, {"ver", first.body["ver"]}, {"waitMs", 8000}});
    waitedS = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Answer bob = Call(cb, "/v1/rooms/" + code + "/join", {{"name", "Bob"}, {"pubkey", "a2V5Qg"}});
  ASSERT_EQ(bob.status, 200) << bob.body.dump();
  EXPECT_EQ(bob.body["host"]["pubkey"], "a2V5QQ");
  poller.join();
  ASSERT_EQ(woken.status, 200) << woken.error;
  ASSERT_EQ(woken.body["messages"].size(), 1u) << woken.body.dump();
  EXPECT_EQ(woken.body["messages"][0]["data"]["pubkey"], "a2V5Qg");
  EXPECT_LT(waitedS, 6.0);

  // Candidates cross the two servers both ways.
  const std::string bobToken = bob.body["token"];
  ASSERT_EQ(Call(ca, "/v1/rooms/" + code + "/signal", {{"token", host}, {"to", 2}, {"kind", "candidates"}, {"data", {{"c", 1}}}}).status, 200);
  Answer got = Call(cb, "/v1/rooms/" + code + "/poll", {{"token", bobToken}});
  ASSERT_EQ(got.body["messages"].size(), 1u) << got.body.dump();
  EXPECT_EQ(got.body["messages"][0]["data"]["c"], 1);

  // Started through A, refused to newcomers through B.
  ASSERT_EQ(Call(ca, "/v1/rooms/" + code + "/start", {{"token", host}}).status, 200);
  EXPECT_EQ(Call(cb, "/v1/rooms/" + code + "/join", {{"name", "Cara"}}).Code(), "room_started");
  // Ended through B, gone on A.
  ASSERT_EQ(Call(cb, "/v1/rooms/" + code + "/end", {{"token", host}}).status, 200);
  EXPECT_EQ(Call(ca, "/v1/rooms/" + code + "/join", {{"name", "Bob"}, {"token", bobToken}}).Code(), "code_unknown");
}

TEST_F(LobbyOnRedis, GuessesThroughEitherServerCountTogether) {
  lobbytest::LobbyServer a, b;
  ASSERT_TRUE(a.Start({"--redis", redis.Url()})) << a.Process().Output();
  ASSERT_TRUE(b.Start({"--redis", redis.Url()})) << b.Process().Output();
  engine::HttpClient ca(a.Url()), cb(b.Url());
  int unknown = 0, limited = 0;
  for (int i = 0; i < 16; ++i) {
    engine::HttpClient& c = i % 2 ? cb : ca;
    const int status = c.PostJson("/v1/rooms/ZZZZZ" + std::string(1, "23456789ABCDEFGH"[i]) + "/join", R"({"name":"M"})").status;
    if (status == 404) ++unknown;
    if (status == 429) ++limited;
  }
  EXPECT_EQ(unknown, 10);
  EXPECT_EQ(limited, 6);
}

TEST_F(LobbyOnRedis, ALostRedisGivesAClearErrorAndTheServerCarriesOnWhenItIsBack) {
  lobbytest::LobbyServer a;
  ASSERT_TRUE(a.Start({"--redis", redis.Url()})) << a.Process().Output();
  engine::HttpClient ca(a.Url());
  ASSERT_EQ(Call(ca, "/v1/rooms", {{"name", "Ann"}}).status, 201);
  redis.Stop();
  Answer down = Call(ca, "/v1/rooms", {{"name", "Ann"}});
  EXPECT_EQ(down.status, 503);
  EXPECT_EQ(down.Code(), "store_unavailable");
  ASSERT_TRUE(redis.Start(dir.path, redis.Port()));
  Answer back = Call(ca, "/v1/rooms", {{"name", "Ann"}});
  EXPECT_EQ(back.status, 201) << back.body.dump() << a.Process().Output();
}

// Both stores keep the same promises.
class RoomStores : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::string(GetParam()) == "memory") {
      store = lobby::NewMemoryRoomStore(lobby::WallClockMs);
      return;
    }
    if (!redis.Start(dir.path)) GTEST_SKIP() << "redis-server is not installed";
    std::string error;
    store = lobby::NewRedisRoomStore(redis.Url(), &error);
    ASSERT_TRUE(store) << error;
  }
  lobbytest::TempDir dir;
  lobbytest::RedisServer redis;
  std::unique_ptr<lobby::RoomStore> store;
};

TEST_P(RoomStores, CreateUpdateDeleteExpireAndCount) {
  using lobby::RoomStore;
  using lobby::StoreStatus;
  std::vector<std::string> changed;
  std::mutex m;
  store->SetOnChange([&](const std::string& code) {
    std::lock_guard lock(m);
    changed.push_back(code);
  });
  ASSERT_EQ(store->Create("AAAAAA", json{{"n", 1}}, 60), StoreStatus::Ok);
  EXPECT_EQ(store->Create("AAAAAA", json{{"n", 2}}, 60), StoreStatus::Exists);
  EXPECT_EQ(store->Update("AAAAAA", [](json* r) {
    (*r)["n"] = r->value("n", 0) + 10;
    return RoomStore::Change{RoomStore::Change::Kind::Write, 60};
  }), StoreStatus::Ok);
  json got;
  ASSERT_EQ(store->Get("AAAAAA", &got), StoreStatus::Ok);
  EXPECT_EQ(got["n"], 11);
  EXPECT_EQ(store->Update("BBBBBB", [](json* r) { return RoomStore::Change{}; }), StoreStatus::Missing);
  EXPECT_EQ(store->Update("AAAAAA", [](json*) { return RoomStore::Change{RoomStore::Change::Kind::Delete, 0}; }), StoreStatus::Ok);
  EXPECT_EQ(store->Get("AAAAAA", &got), StoreStatus::Missing);
  EXPECT_EQ(store->Create("AAAAAA", json::object(), 60), StoreStatus::Exists);  // recently used

  ASSERT_EQ(store->Create("CCCCCC", json::object(), 1), StoreStatus::Ok);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_EQ(store->Get("CCCCCC", &got), StoreStatus::Missing);

  // Concurrent changes of one room lose none.
  ASSERT_EQ(store->Create("DDDDDD", json{{"n", 0}}, 60), StoreStatus::Ok);
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&] {
      for (int i = 0; i < 25; ++i)
        store->Update("DDDDDD", [](json* r) {
          (*r)["n"] = (*r)["n"].get<int>() + 1;
          return RoomStore::Change{RoomStore::Change::Kind::Write, 60};
        });
    });
  for (auto& w : writers) w.join();
  ASSERT_EQ(store->Get("DDDDDD", &got), StoreStatus::Ok);
  EXPECT_EQ(got["n"], 100);

  EXPECT_EQ(store->Count("k", 600), 1);
  EXPECT_EQ(store->Count("k", 600, 2), 3);
  EXPECT_EQ(store->Count("k", 600, 0), 3);
  EXPECT_EQ(store->Count("other", 600, 0), 0);

  // Changes are announced (Redis: through its channel, so allow it a moment).
  for (int i = 0; i < 50; ++i) {
    {
      std::lock_guard lock(m);
      if (std::count(changed.begin(), changed.end(), "DDDDDD") >= 100) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::lock_guard lock(m);
  EXPECT_GE(std::count(changed.begin(), changed.end(), "AAAAAA"), 3);
  EXPECT_GE(std::count(changed.begin(), changed.end(), "DDDDDD"), 100);
}

INSTANTIATE_TEST_SUITE_P(Backends, RoomStores, ::testing::Values("memory", "redis"));

}  // namespace
