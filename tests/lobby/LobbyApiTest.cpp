// The lobby server as a real process on loopback: its API, its refusals and its limits.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "tests/lobby/LobbyRig.h"

using lobbytest::Answer;
using lobbytest::Call;
using nlohmann::json;

namespace {

// Runs the lobby server as a child process and checks the status, error code and JSON body of its
// replies over HTTP. In this fixture a test starts the server, creates a room, and passes the code
// and tokens from those answers on to the later calls, so each step rests on the one before. Tests
// that need several servers, or a process that has to fail at startup, build their own instead of
// using the fixture.
class LobbyApi : public ::testing::Test {
 protected:
  // Comes before Create, Join and Room, which use the client made here without checking it. The
  // client is built last because it needs the address of a running server.
  void StartServer(const std::vector<std::string>& extra = {}) {
    ASSERT_TRUE(server.Start(extra)) << server.Process().Output();
    client = std::make_unique<engine::HttpClient>(server.Url());
  }
  // The extra fields arrive by value and are completed here, so {"maxPlayers", 2} travels in the
  // same request as name and key. The key ends in the name: Ann's is cHVia2V5Ann, which a joiner
  // later reads back as the host's.
  json Create(const std::string& name, json extra = json::object()) {
    extra["name"] = name;
    extra["pubkey"] = "cHVia2V5" + name;
    Answer a = Call(*client, "/v1/rooms", extra);
    EXPECT_EQ(a.status, 201) << a.body.dump() << a.error;
    return a.body;
  }
  // An empty token is left out of the body rather than sent as "", which makes the request a
  // newcomer's. With a token it asks for the seat that token already holds.
  Answer Join(const std::string& code, const std::string& name, const std::string& token = "") {
    json body{{"name", name}, {"pubkey", "cHVi" + name}};
    if (!token.empty()) body["token"] = token;
    return Call(*client, "/v1/rooms/" + code + "/join", body);
  }
  // The last path segment picks the action. The body has to bring the caller's token itself, since
  // nothing is added here.
  Answer Room(const std::string& code, const std::string& what, json body) {
    return Call(*client, "/v1/rooms/" + code + "/" + what, body);
  }
  lobbytest::TempDir dir;
  lobbytest::LobbyServer server;
  std::unique_ptr<engine::HttpClient> client;
};

TEST_F(LobbyApi, HostAndJoinersMeetExchangeCandidatesStartAndComeBack) {
  StartServer();
  const json room = Create("Ann");
  const std::string code = room["code"];
  // The display form is the code with a dash after its third symbol, so K7QX2M is shown as
  // K7Q-X2M.
  ASSERT_EQ(room["display"], code.substr(0, 3) + "-" + code.substr(3));
  const std::string hostToken = room["token"];

  // The code is found however a player typed it.
  std::string typed = room["display"];
  for (auto& c : typed) c = static_cast<char>(std::tolower(c));
  Answer bob = Join(typed, "Bob");
  ASSERT_EQ(bob.status, 200) << bob.body.dump();
  // The host sits in seat 1, so the first joiner gets 2 and the next one 3.
  EXPECT_EQ(bob.body["seat"], 2);
  EXPECT_EQ(bob.body["host"]["pubkey"], "cHVia2V5Ann");
  Answer cara = Join(code, "Cara");
  ASSERT_EQ(cara.status, 200);
  EXPECT_EQ(cara.body["seat"], 3);
  const std::string bobToken = bob.body["token"], caraToken = cara.body["token"];

  // The host hears of both joiners, with their keys.
  Answer hostPoll = Room(code, "poll", {{"token", hostToken}});
  ASSERT_EQ(hostPoll.status, 200);
  ASSERT_EQ(hostPoll.body["messages"].size(), 2u);
  EXPECT_EQ(hostPoll.body["messages"][0]["kind"], "joined");
  EXPECT_EQ(hostPoll.body["messages"][1]["data"]["pubkey"], "cHViCara");
  EXPECT_EQ(hostPoll.body["players"].size(), 3u);

  // A waiting poll returns as soon as the host's candidates arrive, not at its timeout.
  Answer bobFirst = Room(code, "poll", {{"token", bobToken}});
  ASSERT_EQ(bobFirst.status, 200);
  ASSERT_EQ(bobFirst.body["messages"].size(), 1u);  // Cara's arrival
  // The waiting poll below hands back this message number and the room version from the same
  // answer. Without them the server would still have Cara's arrival to deliver and the poll would
  // have no reason to wait.
  const long long bobSeen = bobFirst.body["messages"][0]["seq"];
  const json candidates{{"ufrag", "u1"}, {"candidates", {"host 10.1.0.2 40000", "srflx 198.51.100.7 40000"}}};
  Answer waited;
  double waitedS = 0;
  std::thread poller([&] {
    // The waiting request occupies its client for as long as it lasts, so the thread has one of
    // its own and the fixture's stays free to send the signal.
    engine::HttpClient own(server.Url());
    const auto t0 = std::chrono::steady_clock::now();
    waited = Call(own, "/v1/rooms/" + code + "/poll",
                  {{"token", bobToken}, {"ver", bobFirst.body["ver"]}, {"after", bobSeen}, {"waitMs", 8000}});
    waitedS = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  });
  // Gives the poll time to reach the server first. If the signal went out earlier, the message
  // could already be there when the poll arrives, and the test would show nothing about waking a
  // waiting one.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Answer sent = Room(code, "signal", {{"token", hostToken}, {"to", 2}, {"kind", "candidates"}, {"data", candidates}});
  ASSERT_EQ(sent.status, 200) << sent.body.dump();
  // The poller thread writes waited and waitedS, so they may be read only after this join.
  poller.join();
  ASSERT_EQ(waited.status, 200) << waited.error;
  ASSERT_EQ(waited.body["messages"].size(), 1u) << waited.body.dump();
  EXPECT_EQ(waited.body["messages"][0]["from"], 1);
  EXPECT_EQ(waited.body["messages"][0]["data"], candidates);
  // The bound lies between the 300 ms before the signal and the poll's own 8 s. A poll answered
  // only at its timeout fails, while a slow machine still has several seconds to spare.
  EXPECT_LT(waitedS, 6.0);

  // Acknowledged messages are gone; the joiner answers the host.
  const long long seq = waited.body["messages"][0]["seq"];
  Answer again = Room(code, "poll", {{"token", bobToken}, {"after", seq}});
  EXPECT_TRUE(again.body["messages"].empty()) << again.body.dump();
  EXPECT_EQ(Room(code, "signal", {{"token", bobToken}, {"to", 1}, {"kind", "candidates"}, {"data", {{"ufrag", "u2"}}}}).status, 200);

  // Started: no new players, but its own come back to their seats.
  ASSERT_EQ(Room(code, "start", {{"token", hostToken}}).status, 200);
  Answer late = Join(code, "Dan");
  EXPECT_EQ(late.status, 409);
  EXPECT_EQ(late.Code(), "room_started");
  // The token is what separates Bob from Dan, who was refused a moment ago without one. The same
  // token comes back, so it stays good for the calls that follow.
  Answer back = Join(code, "Bob", bobToken);
  ASSERT_EQ(back.status, 200) << back.body.dump();
  EXPECT_EQ(back.body["seat"], 2);
  EXPECT_EQ(back.body["rejoined"], true);
  EXPECT_EQ(back.body["token"], bobToken);
  // The host reports seat 3 as dropped, yet the seat is kept: Cara's token brings her back to 3
  // and not to a new number.
  ASSERT_EQ(Room(code, "dropped", {{"token", hostToken}, {"seat", 3}}).status, 200);
  Answer caraBack = Join(code, "Cara", caraToken);
  EXPECT_EQ(caraBack.status, 200) << caraBack.body.dump();
  EXPECT_EQ(caraBack.body["seat"], 3);

  // The host leaves: its players read why; nobody joins any more.
  ASSERT_EQ(Room(code, "leave", {{"token", hostToken}}).status, 200);
  // The room can still be polled after its host has gone, which is how Bob learns the reason. A
  // join then gets that same reason as its error code.
  Answer closed = Room(code, "poll", {{"token", bobToken}});
  EXPECT_EQ(closed.body["state"], "closed");
  EXPECT_EQ(closed.body["reason"], "host_left");
  EXPECT_EQ(Join(code, "Bob", bobToken).Code(), "host_left");
}

TEST_F(LobbyApi, RefusesWhatItCannotServeWithAReason) {
  StartServer();
  // With two seats the room is full once Bob is in. That gives the room_full case below its
  // refusal and leaves seat 5 without a player for the signal case.
  const json room = Create("Ann", {{"maxPlayers", 2}});
  const std::string code = room["code"], host = room["token"];
  Answer bob = Join(code, "Bob");
  ASSERT_EQ(bob.status, 200);
  const std::string bobToken = bob.body["token"];

  // The first field only labels a failure; path and body are sent exactly as written, and the last
  // two are what the reply must carry.
  struct Case {
    const char* what;
    std::string path;
    std::string body;  // raw, so broken JSON can be sent
    int status;
    const char* error;
  };
  const std::string r = "/v1/rooms/" + code;
  auto j = [](const json& v) { return v.dump(); };
  // The reply has to name the rule a case is about, so the rest of a request is kept acceptable
  // where it matters. The signal with 5000 characters has the host's token and the taken seat 2,
  // and stays below the size that refuses the 20000 spaces, so data_too_large is the answer and
  // not body_too_large. Three cases are joins, four with Bob's; past ten in a minute, added ones
  // could meet the rate limit and answer 429.
  const std::vector<Case> cases{
      {"body not JSON", "/v1/rooms", "{name:", 400, "bad_json"},
      {"body not an object", "/v1/rooms", "[1]", 400, "bad_json"},
      {"no name", "/v1/rooms", "{}", 400, "bad_field"},
      {"control character in a name", "/v1/rooms", j({{"name", "A\x1b[2Jx"}}), 400, "bad_name"},
      {"name too long", "/v1/rooms", j({{"name", std::string(40, 'n')}}), 400, "bad_name"},
      {"blank name", "/v1/rooms", j({{"name", "   "}}), 400, "bad_name"},
      {"key with other text", "/v1/rooms", j({{"name", "A"}, {"pubkey", "ab\"; drop"}}), 400, "bad_pubkey"},
      {"more seats than a match has", "/v1/rooms", j({{"name", "A"}, {"maxPlayers", 7}}), 400, "bad_field"},
      {"room full", r + "/join", j({{"name", "Cara"}}), 409, "room_full"},
      {"code of the wrong length", "/v1/rooms/K7Q-X2/join", j({{"name", "Cara"}}), 404, "code_unknown"},
      {"code with a look-alike", "/v1/rooms/K7Q-X2O/join", j({{"name", "Cara"}}), 404, "code_unknown"},
      {"signal with a stranger's token", r + "/signal", j({{"token", "00ff"}, {"to", 1}, {"kind", "c"}}), 403, "not_a_player"},
      {"signal without a token", r + "/signal", j({{"to", 1}, {"kind", "c"}}), 400, "bad_field"},
      {"signal to an empty seat", r + "/signal", j({{"token", host}, {"to", 5}, {"kind", "c"}}), 409, "no_such_player"},
      {"signal kind with capitals", r + "/signal", j({{"token", host}, {"to", 2}, {"kind", "Cand"}}), 400, "bad_field"},
      {"signal data too large", r + "/signal", j({{"token", host}, {"to", 2}, {"kind", "c"}, {"data", std::string(5000, 'x')}}), 413, "data_too_large"},
      {"start by a joiner", r + "/start", j({{"token", bobToken}}), 403, "not_host"},
      {"drop by a joiner", r + "/dropped", j({{"token", bobToken}, {"seat", 2}}), 403, "not_host"},
      {"poll waiting too long", r + "/poll", j({{"token", bobToken}, {"waitMs", 60000}}), 400, "bad_field"},
      {"poll with a negative mark", r + "/poll", j({{"token", bobToken}, {"after", -1}}), 400, "bad_field"},
      {"no such route", "/v1/rooms/" + code + "/explode", "{}", 404, "not_found"},
      {"body over the bound", "/v1/rooms", std::string(20000, ' '), 413, "body_too_large"},
  };
  for (const auto& c : cases) {
    engine::HttpResult res = client->PostJson(c.path, c.body);
    EXPECT_EQ(res.status, c.status) << c.what << ": " << res.body << res.error;
    // Parsing with exceptions off turns a reply that is not JSON into a discarded value. The
    // is_object check then fails with the case's name, and it has to come before value(), which
    // throws on anything but an object.
    const json body = json::parse(res.body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << c.what << ": " << res.body;
    EXPECT_EQ(body.value("error", ""), c.error) << c.what << ": " << res.body;
  }
  // None of it changed the room.
  Answer poll = Room(code, "poll", {{"token", host}});
  EXPECT_EQ(poll.body["players"].size(), 2u);
  EXPECT_EQ(poll.body["state"], "open");
}

TEST_F(LobbyApi, ExpiredEndedAndWrongCodesFindNoRoom) {
  // Codes live for one second here, so Bob's join to Eve's room has to follow without delay. Ann's
  // room is left open just to run out.
  StartServer({"--code-ttl", "1"});
  const json stale = Create("Ann");
  const json ended = Create("Eve");
  const std::string endedCode = ended["code"];
  Answer eveGuest = Join(endedCode, "Bob");
  ASSERT_EQ(eveGuest.status, 200);
  ASSERT_EQ(Room(endedCode, "start", {{"token", ended["token"]}}).status, 200);
  ASSERT_EQ(Room(endedCode, "end", {{"token", ended["token"]}}).status, 200);
  // An ended match's code is gone for everyone, its own players included.
  EXPECT_EQ(Join(endedCode, "Bob", eveGuest.body["token"]).Code(), "code_unknown");
  EXPECT_EQ(Join(endedCode, "Cara").Code(), "code_unknown");

  // Passes the one-second lifetime with 0.6 s to spare. From then on even the host's own token
  // finds no room under the old code.
  std::this_thread::sleep_for(std::chrono::milliseconds(1600));
  Answer late = Join(stale["code"], "Bob");
  EXPECT_EQ(late.status, 404);
  EXPECT_EQ(late.Code(), "code_unknown");
  EXPECT_EQ(Room(stale["code"], "poll", {{"token", stale["token"]}}).Code(), "code_unknown");

  // A code that never was: a different symbol of a live code.
  const json live = Create("Fay");
  std::string wrong = live["code"];
  // The sixth symbol becomes 2, or 3 where it was 2 already. The result always differs from the
  // live code and is still made of symbols a code may have.
  wrong[5] = wrong[5] == '2' ? '3' : '2';
  EXPECT_EQ(Join(wrong, "Bob").Code(), "code_unknown");
}

TEST_F(LobbyApi, AGuessingRunMeetsTheRateLimit) {
  StartServer();
  const json room = Create("Ann");
  // A fixed seed repeats the same guesses from run to run with the same C library, so a failure
  // can be reproduced.
  std::srand(7);
  const std::string alphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
  int unknown = 0, limited = 0, retryAfter = 0;
  for (int i = 0; i < 30; ++i) {
    std::string guess;
    for (int k = 0; k < 6; ++k) guess += alphabet[static_cast<size_t>(std::rand()) % alphabet.size()];
    // The counts below rest on all 30 requests going out, so a right guess would upset them. With
    // 31 symbols in six places there are about 887 million codes, which makes that very unlikely.
    if (guess == room["code"]) continue;
    engine::HttpResult res = client->PostJson("/v1/rooms/" + guess + "/join", json{{"name", "Mallory"}}.dump());
    if (res.status == 404) ++unknown;
    if (res.status == 429) {
      ++limited;
      retryAfter = json::parse(res.body).value("retryAfterS", 0);
    }
  }
  EXPECT_EQ(unknown, 10);  // the joins of one minute
  EXPECT_EQ(limited, 20);
  // The wait starts at 0 and a missing field also reads as 0, so the lower bound fails if the
  // server gives no hint. The upper bound is the one-minute window itself.
  EXPECT_GT(retryAfter, 0);
  EXPECT_LE(retryAfter, 60);
  // While limited, even the right code is refused: a lucky guess is worth nothing.
  EXPECT_EQ(Join(room["code"], "Mallory").status, 429);
}

// Behind a trusted proxy each player counts under the address the proxy names; a header from
// anyone else changes nothing.
TEST(LobbyProxy, OnlyATrustedProxyNamesThePlayersAddress) {
  // The two numbers say how many of twelve guesses get as far as a lookup, for the first and then
  // the second address named in the header.
  struct Case {
    std::vector<std::string> options;
    int unknownFromFirst, unknownFromSecond;
  };
  // With the proxy trusted, each named address has its own allowance of ten, hence 10 and 10.
  // Without that option both runs count under the loopback address they really come from: the
  // first uses up the ten and leaves 0 for the second.
  for (const Case& c : std::vector<Case>{{{"--trusted-proxy", "127.0.0.1"}, 10, 10}, {{}, 10, 0}}) {
    // A new server for each case, so the second does not start with the joins counted in the
    // first.
    lobbytest::LobbyServer server;
    ASSERT_TRUE(server.Start(c.options)) << server.Process().Output();
    engine::HttpClient client(server.Url());
    auto guesses = [&](const std::string& forwardedFor) {
      int unknown = 0;
      for (int i = 0; i < 12; ++i) {
        // The codes run from ZZZZZ2 to ZZZZZD, twelve in all and so two more than the allowance. A
        // 404 adds one to the sum and a 429 adds nothing.
        const std::string code = "ZZZZZ" + std::string(1, "23456789ABCD"[i]);
        // A spoofed entry first, as a client would send it; the proxy appends the real one.
        unknown += client.PostJson("/v1/rooms/" + code + "/join", R"({"name":"M"})",
                                   {{"X-Forwarded-For", "203.0.113.250, " + forwardedFor}}).status == 404;
      }
      return unknown;
    };
    EXPECT_EQ(guesses("198.51.100.1"), c.unknownFromFirst) << c.options.size();
    EXPECT_EQ(guesses("198.51.100.2"), c.unknownFromSecond) << c.options.size();
  }
}

TEST_F(LobbyApi, RelayCredentialsFollowTheSharedSecretScheme) {
  const std::string secret = "north-wind-7f3a";
  // The file ends in a line break but the password below is computed from the bare secret, so the
  // server has to strip the line end before using it as a key.
  const std::string secretFile = dir.Write("turn-secret", secret + "\n");
  StartServer({"--turn-secret-file", secretFile, "--turn-uri", "turn:127.0.0.1:3478?transport=udp", "--stun-uri",
               "stun:127.0.0.1:3478", "--turn-ttl", "600"});
  const json room = Create("Ann");
  const json turn = room["ice"]["turn"];
  ASSERT_TRUE(turn.is_object()) << room.dump();
  EXPECT_EQ(room["ice"]["stun"][0], "stun:127.0.0.1:3478");
  EXPECT_EQ(turn["uris"][0], "turn:127.0.0.1:3478?transport=udp");
  const std::string user = turn["username"];
  const auto colon = user.find(':');
  ASSERT_NE(colon, std::string::npos) << user;
  // The part before the colon is the moment of expiry in Unix seconds.
  const long long expiry = std::stoll(user.substr(0, colon));
  const long long now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // 600 is the --turn-ttl given above. The five seconds either way absorb the time between the
  // server reading its clock and the test reading its own.
  EXPECT_NEAR(expiry, now + 600, 5);
  EXPECT_EQ(turn["expiresS"], expiry);

  // The password as the relay computes it, by an independent implementation.
  const std::string userFile = dir.Write("user", user);
  const std::string cmd = "openssl dgst -sha1 -hmac '" + secret + "' -binary < " + userFile + " | base64";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[128] = {};
  // One byte of the buffer stays zero. A SHA-1 digest has 20 bytes, which is 28 characters in
  // base64, so the output fits with its line end.
  const size_t n = fread(buf, 1, sizeof buf - 1, p);
  pclose(p);
  std::string expected(buf, n);
  while (!expected.empty() && expected.back() == '\n') expected.pop_back();
  EXPECT_EQ(turn["password"], expected);

  // A member may ask for fresh ones; a stranger may not.
  EXPECT_EQ(Room(room["code"], "turn", {{"token", room["token"]}}).status, 200);
  EXPECT_EQ(Room(room["code"], "turn", {{"token", "bad"}}).Code(), "not_a_player");
  // Stopping comes before the search of the log, so that what the server prints while shutting
  // down is searched too.
  EXPECT_EQ(server.Process().Stop(), 0) << "a stop by SIGTERM is a clean exit";
  EXPECT_EQ(server.Process().Output().find(secret), std::string::npos) << "the secret reached the log";
}

TEST_F(LobbyApi, HttpsWithAThrowawayCertificate) {
  const std::string cert = dir.path + "/cert.pem", key = dir.path + "/key.pem";
  // The client connects to an IP address, so the certificate has to list that address as a
  // subjectAltName for the check of the server's identity to succeed.
  const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
                          "subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  ASSERT_TRUE(server.Start({"--cert", cert, "--key", key}, true)) << server.Process().Output();

  engine::HttpClient::Options trusting;
  // The certificate is self-signed, so it serves as its own trust anchor.
  trusting.caFile = cert;
  engine::HttpClient tls(server.Url(), trusting);
  Answer made = Call(tls, "/v1/rooms", {{"name", "Ann"}});
  EXPECT_EQ(made.status, 201) << made.error;
  EXPECT_EQ(tls.Get("/v1/health").status, 200);

  // Without the certificate among its trust anchors a client refuses the server.
  engine::HttpClient stranger(server.Url());
  engine::HttpResult refused = stranger.Get("/v1/health");
  // Status 0 stands for no HTTP answer at all: the connection ended in the handshake and the
  // reason is in the error text.
  EXPECT_EQ(refused.status, 0);
  EXPECT_NE(refused.error.find("not trusted"), std::string::npos) << refused.error;
  // Plain HTTP to the TLS port gets no answer.
  std::string plainUrl = server.Url();
  // Swaps the five characters of "https" for "http" and keeps address and port, so the request
  // reaches the same listener without TLS.
  plainUrl.replace(0, 5, "http");
  engine::HttpClient plain(plainUrl);
  EXPECT_NE(plain.Get("/v1/health").status, 200);
}

TEST(LobbyCommandLine, BadOptionsAndUnsafeSetupsAreRefused) {
  lobbytest::TempDir dir;
  // Mode 0644 lets other users read the file, which the server has to refuse. The second file
  // holds nothing but a line break and has to count as empty.
  const std::string openSecret = dir.Write("open-secret", "s3cret\n", 0644);
  const std::string emptySecret = dir.Write("empty-secret", "\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // Status 2 goes with options that are unknown, incomplete or malformed, and 1 with a setup that
  // was read but cannot be used. A --cert alone gives 2, while --cert and --key naming files that
  // do not exist give 1. A --redis address ends in 1 even when its scheme is what is wrong.
  const std::vector<Case> cases{
      {{"--listen", "0.0.0.0:0"}, 1, "plain HTTP is served on loopback only"},
      {{"--listen", "198.51.100.4:8480"}, 1, "plain HTTP is served on loopback only"},
      {{"--listen", "localhost"}, 2, "ADDR:PORT"},
      {{"--listen", "127.0.0.1:70000"}, 2, "ADDR:PORT"},
      {{"--cert", "/nonexistent.pem"}, 2, "go together"},
      {{"--cert", "/nonexistent.pem", "--key", "/nonexistent.key"}, 1, "cannot load the certificate"},
      {{"--turn-uri", "turn:127.0.0.1:3478"}, 2, "needs --turn-secret-file"},
      {{"--turn-uri", "http://x"}, 2, "turn:HOST:PORT"},
      {{"--turn-secret-file", openSecret}, 1, "readable by everyone"},
      {{"--turn-secret-file", emptySecret}, 1, "is empty"},
      {{"--turn-secret-file", dir.path + "/none"}, 1, "cannot read"},
      {{"--redis", "http://127.0.0.1"}, 1, "not a redis:// address"},
      {{"--redis", "redis://127.0.0.1:1"}, 1, "cannot reach redis"},
      {{"--code-ttl", "0"}, 2, "--code-ttl"},
      {{"--trusted-proxy", "proxy.example.org"}, 2, "wants an IP address"},
      {{"--threads"}, 2, "needs a value"},
      {{"--bogus"}, 2, "unknown option"},
      {{"--help"}, 0, "--turn-secret-file FILE"},
  };
  for (const auto& c : cases) {
    lobbytest::Child child;
    // Port 0 lets the system pick a free one. A case with its own --listen repeats the option, and
    // its expected message depends on the later value winning.
    std::vector<std::string> argv{lobbytest::LobbyBinary(), "--listen", "127.0.0.1:0"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ASSERT_TRUE(child.Start(argv));
    // The limit turns a server that accepts a bad setup and keeps running into a failure instead
    // of a test that hangs.
    EXPECT_EQ(child.Wait(5000), c.status) << c.args[0] << ": " << child.Output();
    EXPECT_NE(child.Output().find(c.says), std::string::npos) << c.args[0] << ": " << child.Output();
  }
}

}  // namespace

namespace {

TEST(LobbyStop, ASignalStopsTheServerAtOnceEvenWithPollsWaiting) {
  lobbytest::LobbyServer server;
  ASSERT_TRUE(server.Start({})) << server.Process().Output();
  engine::HttpClient client(server.Url());
  Answer room = Call(client, "/v1/rooms", {{"name", "Ann"}});
  ASSERT_EQ(room.status, 201);
  // Fetches the current room version. The next poll passes it back, has nothing new to report, and
  // so is still waiting when the signal comes.
  Answer first = Call(client, "/v1/rooms/" + room.body["code"].get<std::string>() + "/poll", {{"token", room.body["token"]}});
  std::thread poller([&] {
    engine::HttpClient own(server.Url());
    Call(own, "/v1/rooms/" + room.body["code"].get<std::string>() + "/poll",
         {{"token", room.body["token"]}, {"ver", first.body["ver"]}, {"waitMs", 10000}});
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto t0 = std::chrono::steady_clock::now();
  // A failed check here must not leave the test early, because destroying a thread that has not
  // been joined ends the whole process.
  EXPECT_EQ(server.Process().Stop(), 0) << server.Process().Output();
  // Well under the 10 s the poll asked for, so a server that lets its waiting polls run out before
  // stopping would fail.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 2.5);
  poller.join();
}

}  // namespace
