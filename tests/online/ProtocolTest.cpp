// The online datagrams: what is written is read back, rows and inputs compress as changes, and
// anything malformed is refused with a reason instead of being half-read.
#include <gtest/gtest.h>

#include <random>

#include "online/OnlineProtocol.h"

namespace {

using namespace online;

// A failed decode is recorded but does not stop the caller, because ASSERT macros cannot be used
// in a function that returns a value. Callers therefore check the type or contents of the message
// themselves.
Message DecodeOk(const std::vector<uint8_t>& b) {
  Message m;
  std::string error;
  EXPECT_TRUE(Decode(b.data(), b.size(), m, error)) << error;
  return m;
}

TEST(OnlineProtocol, ConfirmedRowsComeBackAsWrittenAndSteadyRowsCostAByte) {
  ConfirmMsg c;
  c.session = 0xABCD1234;
  c.timing = {111, 222, 33};
  c.hostStep = 5000;
  c.ackInput = 4990;
  c.first = 4980;
  c.roles = 6;
  InputRow row{};
  for (int s = 0; s < 400; ++s) {
    // 37 leaves 1 when divided by 6, so the toggles walk through the roles in turn: step 0 changes
    // role index 0, step 37 index 1, step 74 index 2.
    if (s % 37 == 0) row[s % 6] ^= INPUT_THRUST;
    if (s == 200) row[2] = INPUT_GONE;
    c.rows.push_back(row);
  }
  size_t written = 0;
  auto bytes = EncodeConfirm(c, written);
  EXPECT_EQ(written, c.rows.size());
  // 400 rows with 12 changes: runs of equal rows take one byte each.
  EXPECT_LT(bytes.size(), 100u);
  Message m = DecodeOk(bytes);
  ASSERT_EQ(m.type, OnlineMsg::CONFIRM);
  EXPECT_EQ(m.confirm.rows, c.rows);
  EXPECT_EQ(m.confirm.first, 4980u);
  EXPECT_EQ(m.confirm.timing.hold, 33);
}

TEST(OnlineProtocol, RowsThatDoNotFitWaitForTheNextDatagram) {
  ConfirmMsg c;
  c.roles = 6;
  std::mt19937 rng(3);
  for (int s = 0; s < 2000; ++s) {
    InputRow r;
    // Six independent values from 0 to 3 make a row equal to the one before only about once in
    // 4096, so runs save almost nothing and the datagram fills up.
    for (auto& v : r) v = static_cast<uint8_t>(rng() % 4);
    c.rows.push_back(r);
  }
  size_t written = 0;
  auto bytes = EncodeConfirm(c, written);
  EXPECT_LE(bytes.size(), MAX_DATAGRAM);
  ASSERT_GT(written, 100u);
  // This also keeps begin() + written inside the vector for the comparison below.
  ASSERT_LT(written, c.rows.size());
  Message m = DecodeOk(bytes);
  EXPECT_EQ(m.confirm.rows, std::vector<InputRow>(c.rows.begin(), c.rows.begin() + written));
}

TEST(OnlineProtocol, InputsTravelAsChangesAndTheNewestWinWhenTooManyWait) {
  InputMsg in;
  in.session = 9;
  in.first = 100;
  // The button flips every 50 steps: 0 to 49 released, 50 to 99 pressed, and so on up to 299.
  for (int s = 0; s < 300; ++s) in.inputs.push_back(s / 50 % 2 ? INPUT_THRUST : 0);
  DigestReport d;
  d.checkpoint = 89;
  for (int i = 0; i < DIGEST_EVERY; ++i) d.digests[i] = 1000u + i;
  in.digest = d;
  Message m = DecodeOk(EncodeInput(in));
  ASSERT_EQ(m.type, OnlineMsg::INPUT);
  // The oldest inputs are dropped, and first moves up by the number dropped, so each remaining
  // input still belongs to its own step.
  EXPECT_EQ(m.input.first, 100u + 300 - MAX_INPUTS_PER_PACKET);
  EXPECT_EQ(m.input.inputs, std::vector<uint8_t>(in.inputs.end() - MAX_INPUTS_PER_PACKET, in.inputs.end()));
  ASSERT_TRUE(m.input.digest);
  EXPECT_EQ(m.input.digest->digests[9], 1009u);
}

TEST(OnlineProtocol, MalformedDatagramsAreRefused) {
  ConfirmMsg c;
  c.roles = 6;
  c.rows.assign(3, InputRow{});
  c.rows[1][0] = INPUT_THRUST;
  size_t w = 0;
  const auto confirm = EncodeConfirm(c, w);
  // No digest is set, so the flag is the last byte; the digest flag case below relies on that.
  InputMsg in;
  in.inputs = {0, 1, 1, 3};
  const auto input = EncodeInput(in);
  struct Bad {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The helpers take their bytes by value, so each case starts from the intact datagram.
  auto with = [](std::vector<uint8_t> b, size_t at, uint8_t v) {
    b[at] = v;
    return b;
  };
  auto cut = [](std::vector<uint8_t> b, size_t n) {
    b.resize(b.size() - n);
    return b;
  };
  auto plus = [](std::vector<uint8_t> b) {
    b.push_back(0);
    return b;
  };
  // The sum is 28. If a field before the roles byte changes size, this must follow, or the cases
  // would damage some other byte and could be refused for the wrong reason.
  const size_t confirmRows = 4 + 4 + 6 + 4 + 4 + 4 + 2;  // head .. count: the roles byte
  const Bad cases[] = {
      {"empty", {}},
      {"shorter than a head", {0x57, 0x42, 1}},
      {"wrong magic", with(confirm, 0, 0)},
      {"unknown type", with(confirm, 3, 99)},
      {"another version", with(confirm, 2, PROTOCOL_VERSION + 1)},
      {"truncated rows", cut(confirm, 1)},
      {"trailing byte", plus(confirm)},
      {"too many roles", with(confirm, confirmRows, 7)},
      {"input value out of range", with(confirm, confirmRows + 1, 0x40)},
      {"truncated inputs", cut(input, 2)},
      {"digest flag not 0 or 1", with(input, input.size() - 1, 2)},
      {"slot out of range", with(EncodeWelcome({1, 2}), 8, 6)},
      {"start without the own role", EncodeStart({1, 2, 0x02, 0})},
      {"refusal of no known kind", with(EncodeRefuse(RefuseReason::REFUSE_FULL), 4, 9)},
      {"name longer than allowed", with(EncodeHello({1, "x"}), 8, MAX_NAME + 1)},
  };
  for (const Bad& b : cases) {
    // Fresh for each case, so a reason left by an earlier one cannot pass for this one.
    Message m;
    std::string error;
    EXPECT_FALSE(Decode(b.bytes.data(), b.bytes.size(), m, error)) << b.what;
    EXPECT_FALSE(error.empty()) << b.what;
  }
}

TEST(OnlineProtocol, RandomBytesAndFlippedBitsNeverReadOutOfBounds) {
  std::mt19937 rng(12);
  ConfirmMsg c;
  c.roles = 6;
  c.rows.assign(30, InputRow{1, 0, 2, 3, 0, 1});
  size_t w = 0;
  const auto good = EncodeConfirm(c, w);
  // Shared by all rounds, so Decode also has to cope with a message already filled by an earlier
  // call.
  Message m;
  std::string error;
  for (int i = 0; i < 20000; ++i) {
    std::vector<uint8_t> b = good;
    if (i % 2) {
      b.resize(rng() % 64);
      for (auto& v : b) v = static_cast<uint8_t>(rng());
      // Without a valid head nearly all random datagrams would be refused at the magic; with it
      // the bytes reach the parsers of types 1 to 8. Those under four bytes stay wholly random.
      if (b.size() >= 4) b[0] = 0x57, b[1] = 0x42, b[2] = PROTOCOL_VERSION, b[3] = static_cast<uint8_t>(1 + rng() % 8);
    } else {
      // Even rounds flip a single bit, so the rest of the datagram stays plausible.
      b[rng() % b.size()] ^= static_cast<uint8_t>(1 << (rng() % 8));
    }
    Decode(b.data(), b.size(), m, error);  // any answer, but no crash (the sanitizer builds check reads)
  }
  SUCCEED();
}

TEST(OnlineProtocol, AutoInputDelayStaysZeroWhileThePredictionFitsTheCap) {
  // The pairs sit on both sides of the thresholds: 199 gives 0 and 200 gives 1, 239 still gives 1
  // and 240 gives 2. From 280 the delay is 3, and 900 shows it goes no higher.
  const std::pair<int, int> table[] = {{-1, 0}, {0, 0}, {150, 0}, {199, 0}, {200, 1}, {239, 1}, {240, 2}, {280, 3}, {900, 3}};
  for (auto [rtt, d] : table) EXPECT_EQ(AutoInputDelay(rtt), d) << rtt;
}

}  // namespace
