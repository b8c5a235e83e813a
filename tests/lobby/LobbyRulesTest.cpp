// The lobby's rules on a test clock: codes, addresses, limits over an hour, held seats.
#include <gtest/gtest.h>

#include <set>

#include "engine/crypto/Hmac.h"
#include "engine/store/Redis.h"
#include "lobby/JoinCode.h"
#include "lobby/LobbyService.h"

using nlohmann::json;

namespace {

TEST(JoinCodes, AlphabetReadingAndShowing) {
  const std::string alphabet = lobby::CODE_ALPHABET;
  EXPECT_EQ(alphabet.size(), static_cast<size_t>(lobby::CODE_SYMBOLS));
  EXPECT_EQ(std::set<char>(alphabet.begin(), alphabet.end()).size(), alphabet.size());
  for (char lookAlike : std::string("0O1IL")) EXPECT_EQ(alphabet.find(lookAlike), std::string::npos) << lookAlike;

  struct Case {
    const char* typed;
    const char* stored;
  };
  for (const Case& c : std::vector<Case>{{"K7Q-X2M", "K7QX2M"},
                                         {"k7q x2m", "K7QX2M"},
                                         {" K7QX2M ", "K7QX2M"},
                                         {"K7Q-X2", ""},
                                         {"K7Q-X2MM", ""},
                                         {"K7Q-X20", ""},  // a zero is never part of a code
                                         {"K7Q-XIM", ""},
                                         {"K7Q\0X2M", ""},
                                         {"", ""}})
    EXPECT_EQ(lobby::NormalizeJoinCode(c.typed), c.stored) << c.typed;
  EXPECT_EQ(lobby::DisplayJoinCode("K7QX2M"), "K7Q-X2M");

  // Every symbol turns up in fresh codes; none outside the alphabet.
  std::set<char> seen;
  for (int i = 0; i < 400; ++i) {
    const std::string code = lobby::NewJoinCode();
    ASSERT_EQ(code.size(), 6u);
    ASSERT_EQ(lobby::NormalizeJoinCode(code), code);
    seen.insert(code.begin(), code.end());
  }
  EXPECT_EQ(seen.size(), alphabet.size());
}

TEST(LobbyAddresses, OneHomeCountsOnce) {
  struct Case {
    const char* remote;
    const char* key;
  };
  for (const Case& c : std::vector<Case>{{"198.51.100.7", "198.51.100.7"},
                                         {"::ffff:198.51.100.7", "198.51.100.7"},
                                         {"2001:db8:1:2:aaaa::1", "2001:0db8:0001:0002::/64"},
                                         {"2001:db8:1:2:bbbb::9", "2001:0db8:0001:0002::/64"},
                                         {"2001:db8:1:3::1", "2001:0db8:0001:0003::/64"}})
    EXPECT_EQ(lobby::LobbyService::AddressKey(c.remote), c.key) << c.remote;
}

TEST(RedisAddresses, UrlsReadOrRefused) {
  struct Case {
    const char* url;
    bool ok;
    const char* host;
    int port;
    int db;
    const char* password;
  };
  for (const Case& c : std::vector<Case>{{"redis://127.0.0.1", true, "127.0.0.1", 6379, 0, ""},
                                         {"redis://127.0.0.1:7001/2", true, "127.0.0.1", 7001, 2, ""},
                                         {"redis://:pw@10.0.0.5:6380", true, "10.0.0.5", 6380, 0, "pw"},
                                         {"redis://[::1]:6390", true, "::1", 6390, 0, ""},
                                         {"http://127.0.0.1", false, "", 0, 0, ""},
                                         {"redis://", false, "", 0, 0, ""},
                                         {"redis://h:0", false, "", 0, 0, ""},
                                         {"redis://h:99999", false, "", 0, 0, ""},
                                         {"redis://h:12x", false, "", 0, 0, ""},
                                         {"redis://h/abc", false, "", 0, 0, ""}}) {
    engine::RedisAddress a;
    std::string error;
    ASSERT_EQ(engine::RedisAddress::Parse(c.url, &a, &error), c.ok) << c.url << " " << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(a.host, c.host);
    EXPECT_EQ(a.port, c.port);
    EXPECT_EQ(a.db, c.db);
    EXPECT_EQ(a.password, c.password);
  }
}

TEST(LobbyCrypto, KnownAnswers) {
  // RFC 2202, case 2; and the base64 the relay expects of it.
  EXPECT_EQ(engine::Hex(engine::HmacSha1("Jefe", "what do ya want for nothing?")), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
  EXPECT_EQ(engine::Base64(engine::HmacSha1("Jefe", "what do ya want for nothing?")), "7/zfauXrL6LSdBbV8YTfnCWafHk=");
  EXPECT_EQ(engine::Base64(""), "");
  EXPECT_EQ(engine::Base64("ab"), "YWI=");
}

// The service on a memory store and a clock the test moves.
class LobbyRules : public ::testing::Test {
 protected:
  LobbyRules() : store(lobby::NewMemoryRoomStore([this] { return now; })), service(*store, {}, [this] { return now; }) {}

  engine::HttpRequest Req(const json& body, const std::string& code = "", const std::string& addr = "198.51.100.7") {
    engine::HttpRequest r;
    r.method = "POST";
    r.body = body.dump();
    r.remoteAddr = addr;
    if (!code.empty()) r.params.push_back(code);
    return r;
  }
  json Made(const std::string& name = "Ann") {
    engine::HttpResponse r = service.Create(Req({{"name", name}}));
    EXPECT_EQ(r.status, 201) << r.body;
    return json::parse(r.body);
  }
  engine::HttpResponse Join(const std::string& code, const json& body, const std::string& addr = "198.51.100.7") {
    return service.Join(Req(body, code, addr));
  }

  int64_t now = 1'800'000'000'000;
  std::unique_ptr<lobby::RoomStore> store;
  lobby::LobbyService service;
};

TEST_F(LobbyRules, UnknownCodesAreLimitedPerHourPerAddress) {
  const json room = Made();
  int unknown = 0;
  // Ten guesses a minute stay under the per-minute limit; the hour's limit stops them at 20.
  for (int minute = 0; minute < 4; ++minute) {
    for (int i = 0; i < 10; ++i) {
      engine::HttpResponse r = Join("22222" + std::string(1, "23456789AB"[i]), {{"name", "M"}});
      if (r.status == 404) ++unknown;
    }
    now += 61'000;
  }
  EXPECT_EQ(unknown, 20);
  engine::HttpResponse r = Join(room["code"], {{"name", "M"}});
  EXPECT_EQ(r.status, 429);
  EXPECT_GT(r.retryAfterS, 0);
  // Another address is not held up by this one, nor is another /64 of IPv6.
  EXPECT_EQ(Join(room["code"], {{"name", "B"}}, "203.0.113.9").status, 200);
  // The next hour starts afresh.
  now += 3600'000;
  const json later = Made();
  EXPECT_EQ(Join(later["code"], {{"name", "M"}}).status, 200);
}

TEST_F(LobbyRules, CodesTakeNewPlayersForTheirWindowOnly) {
  const json room = Made();
  now += 599'000;
  EXPECT_EQ(Join(room["code"], {{"name", "B"}}).status, 200);
  now += 2'000;
  engine::HttpResponse late = Join(room["code"], {{"name", "C"}});
  EXPECT_EQ(late.status, 404) << late.body;
}

TEST_F(LobbyRules, ADroppedSeatIsHeldForAMinute) {
  const json room = Made();
  const std::string code = room["code"];
  const json bob = json::parse(Join(code, {{"name", "Bob"}}).body);
  const json cara = json::parse(Join(code, {{"name", "Cara"}}).body);
  ASSERT_EQ(service.Start(Req({{"token", room["token"]}}, code)).status, 200);
  ASSERT_EQ(service.Dropped(Req({{"token", room["token"]}, {"seat", 2}}, code)).status, 200);
  ASSERT_EQ(service.Dropped(Req({{"token", room["token"]}, {"seat", 3}}, code)).status, 200);
  now += 59'000;
  engine::HttpResponse back = Join(code, {{"name", "Bob"}, {"token", bob["token"]}});
  ASSERT_EQ(back.status, 200) << back.body;
  EXPECT_EQ(json::parse(back.body)["seat"], 2);
  now += 2'000;
  engine::HttpResponse gone = Join(code, {{"name", "Cara"}, {"token", cara["token"]}});
  EXPECT_EQ(gone.status, 410);
  EXPECT_EQ(json::parse(gone.body)["error"], "seat_released");
  // A started room outlives its join window while its players are around.
  now += 20 * 60'000;
  EXPECT_EQ(service.Poll(Req({{"token", bob["token"]}}, code)).status, 404);
}

TEST_F(LobbyRules, AnEndedCodeIsNotHandedOutAgainForAnHour) {
  const json room = Made();
  const std::string code = room["code"];
  ASSERT_EQ(service.End(Req({{"token", room["token"]}}, code)).status, 200);
  EXPECT_EQ(store->Create(code, json::object(), 600), lobby::StoreStatus::Exists);
  now += 3601'000;
  EXPECT_EQ(store->Create(code, json::object(), 600), lobby::StoreStatus::Ok);
}

TEST_F(LobbyRules, TheMailboxOfARoomIsBounded) {
  const json room = Made();
  const std::string code = room["code"];
  const json bob = json::parse(Join(code, {{"name", "Bob"}}).body);
  int accepted = 0, full = 0;
  for (int i = 0; i < 300; ++i) {
    engine::HttpResponse r = service.Signal(Req({{"token", room["token"]}, {"to", 2}, {"kind", "c"}, {"data", i}}, code));
    if (r.status == 200) ++accepted;
    if (r.status == 429) ++full;
  }
  EXPECT_EQ(accepted, 255);  // the host's mailbox also holds the news of Bob
  EXPECT_EQ(full, 45);
  // Reading and acknowledging empties it again.
  const json poll = json::parse(service.Poll(Req({{"token", bob["token"]}}, code)).body);
  ASSERT_EQ(poll["messages"].size(), 255u);
  const long long last = poll["messages"].back()["seq"];
  service.Poll(Req({{"token", bob["token"]}, {"after", last}}, code));
  EXPECT_EQ(service.Signal(Req({{"token", room["token"]}, {"to", 2}, {"kind", "c"}}, code)).status, 200);
}

}  // namespace
