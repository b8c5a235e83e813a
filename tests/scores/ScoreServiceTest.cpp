// The service in front of the boards: a submission is refused by name and signature before its
// rounds are played, another player's run cannot be claimed, a flood from one address meets the
// limit, and the board gives the top ten, the asker's row and those played with.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/common/MissionRuns.h"
#include "ScratchServers.h"
#include "lobby/scores/ScoreService.h"

namespace {

using scoretest::Runs;

// Each test gets its own folder, SQLite store and service, so neither rows nor spent rate limit
// carry over. The service is declared after the store and is therefore destroyed before it.
class ScoreServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scoretest::FreshSession(clock);
    std::string error;
    store = scores::OpenSqliteScoreStore(dir.path() + "/s.db", error);
    ASSERT_TRUE(store) << error;
    service = std::make_unique<scores::ScoreService>(*store);
    // The limiter reads `now` through this lambda, so its time stands still until a test moves it,
    // whatever the real time a test takes.
    service->rateLimit().SetClock([this] { return now; });
  }
  void TearDown() override { engine::Time::SetClock(nullptr); }

  // Goes through the JSON text both ways, so encoding and parsing are tried as well. Sends without
  // a `from` all draw on the limit of the one default address.
  scores::SubmitAnswer Send(const scores::Submission& s, int* status = nullptr, const std::string& from = "10.0.0.1") {
    const scores::ScoreResponse r = service->Submit(s.ToJson(), from);
    scores::SubmitAnswer a;
    EXPECT_TRUE(scores::SubmitAnswer::FromJson(r.body, a)) << r.body;
    if (status) *status = r.status;
    return a;
  }
  scores::Board Board(int level, const std::string& player, const std::vector<std::string>& with = {}) {
    const auto r = service->GetBoard(scores::BoardQueryJson(level, player, with));
    scores::Board b;
    std::string why;
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_TRUE(scores::Board::FromJson(r.body, b, why)) << why;
    return b;
  }

  engine::TestClock clock;
  scoretest::ScratchDir dir;
  std::unique_ptr<scores::ScoreStore> store;
  std::unique_ptr<scores::ScoreService> service;
  double now = 1000;
};

// The nine sends here (five refusals, then Alice's run, the stolen one, the repeat and Bob's own)
// share one address while `now` stands still. The burst is 10, so a test grown by two more sends
// would get 429 in place of the code it expects, unless it moves `now` or uses another address.
TEST_F(ScoreServiceTest, SignedRunsCountAndForgedOrStolenOnesDoNot) {
  const Runs& runs = Runs::Get();
  const auto alice = scoretest::NewKey(), bob = scoretest::NewKey();
  const auto aliceRun = scoretest::Sign(scoretest::Texts(runs.fast.rounds), 0, runs.fast.ms, alice, "Alice");

  struct Case {
    const char* what;
    scores::Submission s;
    const char* code;
  };
  scores::Submission forged = aliceRun;
  forged.sig = scoretest::Sign(aliceRun.rounds, 0, aliceRun.ms, bob, "Alice").sig;  // Bob's signature, Alice's id
  scores::Submission faster = aliceRun;
  faster.ms -= 100;  // the signed time was another
  // Both names are signed with Alice's own key over a run that is otherwise good, so only the name
  // can be the cause of the refusal.
  scores::Submission badName = scoretest::Sign(aliceRun.rounds, 0, aliceRun.ms, alice, "Al\tice");
  scores::Submission longName = scoretest::Sign(aliceRun.rounds, 0, aliceRun.ms, alice, "Seventeen letters");
  scores::Submission badId = aliceRun;
  // The signature no longer fits this id either; getting BAD_REQUEST and not BAD_SIGNATURE shows
  // that the id's form is checked first.
  badId.player = "ALICE";
  const Case refusals[] = {
      {"a forged signature", forged, "BAD_SIGNATURE"},
      {"a time other than the one signed", faster, "BAD_SIGNATURE"},
      {"a control character in the name", badName, "BAD_NAME"},
      {"a name of 17 characters", longName, "BAD_NAME"},
      {"a player id that is none", badId, "BAD_REQUEST"},
  };
  for (const Case& c : refusals) {
    int status = 0;
    const auto a = Send(c.s, &status);
    EXPECT_FALSE(a.ok) << c.what;
    EXPECT_EQ(a.code, c.code) << c.what << ": " << a.reason;
    EXPECT_GE(status, 400) << c.what;
  }
  // Must be asked before the first accepted run, while an empty board still proves something.
  EXPECT_TRUE(Board(0, "").top.empty()) << "nothing refused was stored";

  // Alice's run has to be stored before Bob sends the same rounds, since they count as another
  // player's only once they have an owner.
  const auto ok = Send(aliceRun);
  ASSERT_TRUE(ok.ok) << ok.code << ": " << ok.reason;
  EXPECT_EQ(ok.rank, 1);
  EXPECT_EQ(ok.bestMs, runs.fast.ms);
  EXPECT_TRUE(ok.newBest);

  // Bob sends Alice's rounds as his own, signed properly with his key.
  const auto stolen = Send(scoretest::Sign(aliceRun.rounds, 0, aliceRun.ms, bob, "Bob"));
  EXPECT_EQ(stolen.code, "OTHER_PLAYERS_RUN") << stolen.reason;
  const auto again = Send(aliceRun);
  EXPECT_EQ(again.code, "DUPLICATE") << again.reason;

  // A slower run of Bob's own ranks second; Alice sees both and Bob beside her.
  const auto bobRun = Send(scoretest::Sign(scoretest::Texts(runs.slow.rounds), 0, runs.slow.ms, bob, "Bob"));
  ASSERT_TRUE(bobRun.ok) << bobRun.reason;
  EXPECT_EQ(bobRun.rank, 2);
  const scores::Board b = Board(0, aliceRun.player, {engine::crypto::PublicHex(bob)});
  ASSERT_EQ(b.top.size(), 2u);
  EXPECT_EQ(b.top[0].name, "Alice");
  EXPECT_EQ(b.top[0].ms, runs.fast.ms);
  EXPECT_EQ(b.top[1].name, "Bob");
  ASSERT_TRUE(b.hasMine);
  EXPECT_EQ(b.mine.rank, 1);
  ASSERT_EQ(b.others.size(), 1u);
  EXPECT_EQ(b.others[0].rank, 2);
  EXPECT_FALSE(Board(1, aliceRun.player).hasMine);
}

// 1,000 submissions in one second from one address: the first few are looked at, the rest are
// refused without being parsed, and the address gets its turn back as time passes; another
// address is not held up meanwhile.
TEST_F(ScoreServiceTest, AFloodFromOneAddressMeetsTheLimit) {
  const Runs& runs = Runs::Get();
  const auto key = scoretest::NewKey();
  scores::Submission forged = scoretest::Sign(scoretest::Texts(runs.fast.rounds), 0, runs.fast.ms, key, "Flood");
  // Swaps one hex digit for a different one, so the signature keeps its form but no longer
  // verifies. The ten that get past the limit therefore store nothing, and the honest run with the
  // same rounds and key can still be accepted below.
  forged.sig[5] = forged.sig[5] == '0' ? '1' : '0';
  const std::string body = forged.ToJson();
  int limited = 0, looked = 0, retry = 0;
  for (int i = 0; i < 1000; ++i) {
    // Runs from 1000.000 to 1000.999, too short a time to earn a token back, so exactly the burst
    // of 10 is looked at and 990 are limited.
    now = 1000 + i / 1000.0;
    const auto r = service->Submit(body, "192.0.2.7");
    if (r.status == 429) {
      ++limited;
      retry = r.retryAfterSeconds;
    } else {
      ++looked;
    }
  }
  EXPECT_EQ(looked, 10) << "the burst of one address";
  EXPECT_EQ(limited, 990);
  EXPECT_GE(retry, 1);
  EXPECT_EQ(service->counts().limited, 990);

  const auto honest = scoretest::Sign(scoretest::Texts(runs.fast.rounds), 0, runs.fast.ms, key, "Honest");
  EXPECT_TRUE(Send(honest, nullptr, "198.51.100.9").ok) << "another address still gets through";
  int status = 0;
  // The run is already on the board, so 429 rather than DUPLICATE shows that the limit is applied
  // before the board is asked.
  Send(honest, &status, "192.0.2.7");
  EXPECT_EQ(status, 429);
  // Seven seconds are enough for at least one token; the answer then comes from the board again.
  now += 7;
  const auto later = Send(honest, &status, "192.0.2.7");
  EXPECT_EQ(later.code, "DUPLICATE") << "looked at again once a token is back: " << later.reason;
}

// An IPv6 sender counts by its /64, so walking through one's own addresses gains nothing; an
// IPv4 address written as IPv6 is the IPv4 one.
TEST_F(ScoreServiceTest, TheLimitCountsAnIPv6SenderByItsPrefix) {
  const std::string junk = "{}";
  int limited = 0;
  for (int i = 0; i < 20; ++i) {
    char addr[64];
    // The first four groups, 2001:db8:1:2, stay fixed and make up the /64; only later groups
    // change, from 0::1 to 13::14 in hex. All 20 senders thus share one burst: 10 pass and 10 are
    // limited.
    std::snprintf(addr, sizeof addr, "2001:db8:1:2:%x::%x", i, i + 1);
    limited += service->Submit(junk, addr).status == 429;
  }
  EXPECT_EQ(limited, 10);
  // The 400 is the refusal of the junk body itself, so it means the limiter let the request
  // through.
  EXPECT_EQ(service->Submit(junk, "2001:db8:1:3::1").status, 400) << "another /64 is another sender";
  // These ten use up the IPv4 address's burst, so the mapped form below is its eleventh request
  // and is limited.
  for (int i = 0; i < 10; ++i) service->Submit(junk, "203.0.113.5");
  EXPECT_EQ(service->Submit(junk, "::ffff:203.0.113.5").status, 429);
}

TEST_F(ScoreServiceTest, MalformedRequestsGetAReasonNotACrash) {
  const char* bodies[] = {"", "[]", "{", "{\"v\":1}", "{\"v\":2,\"player\":\"\"}",
                          "{\"v\":1,\"player\":\"a\",\"name\":\"n\",\"sig\":\"s\",\"level\":0,\"ms\":1,\"rounds\":[1,2,3]}",
                          "{\"v\":1,\"player\":\"a\",\"name\":\"n\",\"sig\":\"s\",\"level\":-1,\"ms\":1,\"rounds\":[]}"};
  for (const char* b : bodies) {
    const auto r = service->Submit(b, "10.0.0.2");
    EXPECT_EQ(r.status, 400) << b;
    scores::SubmitAnswer a;
    ASSERT_TRUE(scores::SubmitAnswer::FromJson(r.body, a)) << b;
    EXPECT_FALSE(a.reason.empty()) << b;
    // Gives tokens back between bodies, so the list can grow past the burst of 10 and still get
    // 400, not 429.
    now += 10;
  }
  // One byte over the size limit, from an address not used before so that the rate limit cannot
  // answer first.
  EXPECT_EQ(service->Submit(std::string(scores::MAX_SUBMISSION_BYTES + 1, ' '), "10.0.0.3").status, 400);
  for (const char* q : {"", "{}", "{\"level\":5}", "{\"level\":0,\"player\":\"x\"}", "{\"level\":0,\"with\":\"x\"}"})
    EXPECT_EQ(service->GetBoard(q).status, 400) << q;
  // A known path with the wrong method gives 405, an unknown path 404.
  EXPECT_EQ(service->Handle({"GET", scores::SUBMIT_PATH, "", "10.0.0.4"}).status, 405);
  EXPECT_EQ(service->Handle({"POST", "/scores/v1/nothing", "", "10.0.0.4"}).status, 404);
}

TEST(DisplayName, OneToSixteenPrintableCharacters) {
  // A \x escape takes in every hex digit that follows it, so the character after one must not be a
  // hex digit: the o of "override" and the space before "utf8" end theirs.
  struct {
    const char* name;
    bool ok;
  } cases[] = {
      {"A", true},         {"Sixteen letters!", true}, {"Dvořák Ödön", true}, {"火箭队长", true},
      {"", false},         {"Seventeen letters", false}, {" lead", false},   {"trail ", false},
      {"tab\there", false}, {"new\nline", false},        {"\x7f", false},     {"bad \xff utf8", false},
      {"\xc0\xaf", false},  {"rtl\xe2\x80\xaeoverride", false},
  };
  // CheckDisplayName returns the reason for a refusal, and an empty one means the name is
  // accepted.
  for (const auto& c : cases) EXPECT_EQ(scores::CheckDisplayName(c.name).empty(), c.ok) << c.name;
}

}  // namespace
