// The secure channel drops every datagram that was not sealed by the peer, once, recently.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/crypto/SecureChannel.h"

using namespace engine::crypto;

namespace {

struct Pair {
  KxKeyPair a = NewKxKeyPair(), b = NewKxKeyPair();
  SessionKeys ka = *DeriveSessionKeys(a, b.publicKey);
  SessionKeys kb = *DeriveSessionKeys(b, a.publicKey);
  SecureChannel aToB{1, 2, ka};  // device 1's channel to device 2
  SecureChannel bFromA{2, 1, kb};
};

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

TEST(SecureKeys, BothSidesDeriveMirroredKeysAndRefuseThemselvesAndBadKeys) {
  ASSERT_TRUE(SodiumReady());
  KxKeyPair a = NewKxKeyPair(), b = NewKxKeyPair();
  auto ka = DeriveSessionKeys(a, b.publicKey);
  auto kb = DeriveSessionKeys(b, a.publicKey);
  ASSERT_TRUE(ka && kb);
  EXPECT_TRUE(std::equal(ka->tx.data(), ka->tx.data() + 32, kb->rx.data()));
  EXPECT_TRUE(std::equal(ka->rx.data(), ka->rx.data() + 32, kb->tx.data()));
  EXPECT_FALSE(std::equal(ka->tx.data(), ka->tx.data() + 32, ka->rx.data()));
  EXPECT_FALSE(DeriveSessionKeys(a, a.publicKey)) << "a device talking to its own key";
  EXPECT_FALSE(DeriveSessionKeys(a, PublicKey{})) << "the all-zero point gives a known shared secret";

  EXPECT_EQ(PublicKeyFromHex(PublicKeyToHex(a.publicKey)), a.publicKey);
  for (std::string bad : {std::string(), std::string(63, 'a'), std::string(65, 'a'), std::string(64, 'g'),
                          std::string(62, '0') + " 1"})
    EXPECT_FALSE(PublicKeyFromHex(bad)) << "'" << bad << "'";
}

TEST(SecureChannel, OpensWhatThePeerSealedAndDropsEveryDamagedDatagram) {
  Pair p;
  const auto good = p.aToB.Seal(Bytes("thrust").data(), 6);
  ASSERT_EQ(good.size(), 6 + SECURE_OVERHEAD);

  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>(std::vector<uint8_t>)> damage;
    SecureVerdict verdict;
  };
  const Case cases[] = {
      {"one bit of the payload", [](auto d) { d[SECURE_HEADER_BYTES] ^= 1; return d; }, SecureVerdict::Forged},
      {"one bit of the tag", [](auto d) { d.back() ^= 0x80; return d; }, SecureVerdict::Forged},
      {"the counter", [](auto d) { d[5] ^= 2; return d; }, SecureVerdict::Forged},
      {"the sender id", [](auto d) { d[1] = 3; return d; }, SecureVerdict::WrongSender},
      {"the version byte", [](auto d) { d[0] = 0; return d; }, SecureVerdict::Malformed},
      {"the last byte cut", [](auto d) { d.pop_back(); return d; }, SecureVerdict::Forged},
      {"cut to the header and a short tag", [](auto d) { d.resize(SECURE_OVERHEAD - 1); return d; },
       SecureVerdict::Malformed},
      {"empty", [](auto) { return std::vector<uint8_t>(); }, SecureVerdict::Malformed},
      {"counter zero", [](auto d) { std::fill(d.begin() + 5, d.begin() + 13, 0); return d; },
       SecureVerdict::Malformed},
  };
  std::vector<uint8_t> out;
  for (const Case& c : cases) {
    auto bad = c.damage(good);
    EXPECT_EQ(p.bFromA.Open(bad.data(), bad.size(), out), c.verdict) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
  }
  // None of them moved the window: the real datagram still opens, once.
  ASSERT_EQ(p.bFromA.Open(good.data(), good.size(), out), SecureVerdict::Accepted);
  EXPECT_EQ(out, Bytes("thrust"));
  EXPECT_EQ(p.bFromA.Open(good.data(), good.size(), out), SecureVerdict::Replayed);

  // Sealed with another match's keys (or by a stranger who knows the ids): forged.
  Pair other;
  other.aToB.Seal(Bytes("go").data(), 2);
  auto stranger = other.aToB.Seal(Bytes("go").data(), 2);  // counter 2: fresh for device 2
  EXPECT_EQ(p.bFromA.Open(stranger.data(), stranger.size(), out), SecureVerdict::Forged);
  // Device 1's own outgoing datagram reflected back to it: its rx key is not its tx key.
  SecureChannel aFromB{1, 1, p.ka};
  auto mine = p.aToB.Seal(Bytes("go").data(), 2);
  EXPECT_EQ(aFromB.Open(mine.data(), mine.size(), out), SecureVerdict::Forged);
}

TEST(SecureChannel, ReorderedWithinTheWindowOnceEachOlderOnesDropped) {
  Pair p;
  std::vector<std::vector<uint8_t>> sent;
  for (int i = 0; i < 2000; ++i) {
    uint8_t b = static_cast<uint8_t>(i);
    sent.push_back(p.aToB.Seal(&b, 1));
  }
  std::vector<uint8_t> out;
  auto open = [&](int i) { return p.bFromA.Open(sent[i].data(), sent[i].size(), out); };
  // Counters are i + 1. Newest first, then the ones it overtook, in any order.
  EXPECT_EQ(open(10), SecureVerdict::Accepted);
  for (int i : {3, 9, 0, 5})
    EXPECT_EQ(open(i), SecureVerdict::Accepted) << i;
  for (int i : {3, 10, 0})
    EXPECT_EQ(open(i), SecureVerdict::Replayed) << i;
  // A jump forward: the window now ends at 1500; 1500 - 1024 and below are too old, the rest of
  // the window is fresh even where old bits sat (counters 477..1499 never arrived).
  EXPECT_EQ(open(1499), SecureVerdict::Accepted);
  EXPECT_EQ(open(475), SecureVerdict::TooOld);  // counter 476 = 1500 - 1024
  EXPECT_EQ(open(5), SecureVerdict::TooOld);
  EXPECT_EQ(open(476), SecureVerdict::Accepted);  // counter 477, the oldest still inside
  EXPECT_EQ(open(1000), SecureVerdict::Accepted);
  EXPECT_EQ(open(1000), SecureVerdict::Replayed);
  // A slide by less than the window clears exactly the bits it passes over.
  EXPECT_EQ(open(1999), SecureVerdict::Accepted);  // counter 2000: window 977..2000
  EXPECT_EQ(open(1000), SecureVerdict::Replayed) << "counter 1001 stays seen inside the window";
  EXPECT_EQ(open(1998), SecureVerdict::Accepted);
  EXPECT_EQ(open(975), SecureVerdict::TooOld);  // counter 976 = 2000 - 1024
}

TEST(SecureDrops, OneLinePerSecondWithTheCountsAndNoSecret) {
  std::vector<std::string> lines;
  const int sub = engine::Log::Subscribe([&](const std::string& m, const std::string&, engine::LogType) {
    if (m.rfind("probe", 0) == 0) lines.push_back(m);
  });
  engine::Log::SetEcho(false);
  SecureDrops drops("probe");
  drops.Note(SecureVerdict::Forged, 0);  // the first drop is told at once
  for (int i = 1; i < 500; ++i) drops.Note(i % 2 ? SecureVerdict::Replayed : SecureVerdict::Forged, i);
  drops.Note(SecureVerdict::Accepted, 600);
  drops.Tick(999);
  EXPECT_EQ(lines.size(), 1u);
  drops.Tick(1000);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "probe: dropped 1 datagram (1 forged)");
  EXPECT_EQ(lines[1], "probe: dropped 499 datagrams (249 forged, 250 replayed)");
  drops.Tick(5000);  // nothing new: no line
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(drops.Total(SecureVerdict::Forged), 250u);
  EXPECT_EQ(drops.TotalDropped(), 500u);
  engine::Log::Unsubscribe(sub);
  engine::Log::SetEcho(true);
}
