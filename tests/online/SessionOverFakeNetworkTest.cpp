// Two to six devices over the fake network: whatever the delay, jitter, loss, reordering and
// duplication, every device ends the match at the same step with the same digest, which is also
// what a straight replay of the confirmed rows gives.
#include <gtest/gtest.h>

#include "tests/online/OnlineRig.h"

namespace {

using onlinetest::Device;
using onlinetest::Rig;
using online::FakeNetwork;

constexpr int MAX_STEPS = 900;  // 18 s of match: long enough for every condition to bite

struct Case {
  const char* name;
  int devices;
  FakeNetwork::Conditions c;
};

const Case CASES[] = {
    {"two_clean", 2, {0, 0, 0, 0, 0}},
    {"two_far_jittery", 2, {75, 20, 0.02, 0, 0}},
    {"three_lossy", 3, {25, 10, 0.05, 0, 0}},
    {"four_reordering", 4, {50, 10, 0.01, 0.10, 0}},
    {"five_duplicating", 5, {50, 15, 0.03, 0, 0.10}},
    {"six_everything", 6, {50, 20, 0.05, 0.05, 0.05}},
    {"six_far", 6, {120, 10, 0.01, 0, 0}},
};

class OverFakeNetwork : public ::testing::TestWithParam<Case> {};

TEST_P(OverFakeNetwork, EveryDeviceEndsWithTheDigestOfAReplayOfTheConfirmedRows) {
  const Case& tc = GetParam();
  Rig rig(tc.devices, 11, {online::TestGameFactory(MAX_STEPS)});
  rig.net.SetDefault(tc.c);
  ASSERT_TRUE(rig.Join(77)) << "seated " << rig.all[0].host->Players();
  rig.RunUntil(rig.now + 40000, [&] { return rig.AllEnded(); });
  ASSERT_TRUE(rig.AllEnded());

  auto& host = *rig.all[0].host;
  const auto rows = host.ConfirmedRows();
  const int finalStep = host.End().finalStep;
  ASSERT_GT(finalStep, 0);
  ASSERT_EQ(static_cast<int>(rows.size()), finalStep);
  uint64_t replay = onlinetest::ReplayDigest(host.Setup(), rows, MAX_STEPS);
  for (size_t i = 0; i < rig.all.size(); ++i) {
    auto& core = rig.all[i].Core();
    SCOPED_TRACE("device " + std::to_string(i));
    EXPECT_EQ(core.End().reason, online::EndReason::END_OVER) << core.End().message;
    EXPECT_EQ(core.End().finalStep, finalStep);
    EXPECT_EQ(core.End().finalDigest, replay);
    EXPECT_EQ(core.ConfirmedRows(), rows);
    EXPECT_LE(rig.all[i].maxDepth, online::PREDICTION_CAP);
  }
  // The rows hold real play: presses of every seated role came through.
  for (int slot = 0; slot < tc.devices; ++slot) {
    int presses = 0;
    for (const auto& r : rows) presses += r[slot] & online::INPUT_THRUST ? 1 : 0;
    EXPECT_GT(presses, 0) << "role " << slot + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Conditions, OverFakeNetwork, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OnlineSession, AClientsPressIsInItsOwnStateWithinAStepWhateverTheDistance) {
  for (int oneWay : {10, 60, 125}) {
    Rig rig(2, 3, {online::TestGameFactory(100000)}, online::SessionOptions{0, 10000, 0, ""});
    rig.net.SetDefault({oneWay, 0, 0, 0, 0});
    for (auto& d : rig.all) d.scripted = false;
    ASSERT_TRUE(rig.Join(5));
    rig.RunUntil(rig.now + 3000);
    Device& c = rig.all[1];
    auto& game = static_cast<online::TestGame&>(*c.client->Game());
    ASSERT_FALSE(game.Thrusting(1));
    c.bits = online::INPUT_THRUST;
    int64_t pressed = rig.now;
    rig.RunUntil(rig.now + 1000, [&] { return game.Thrusting(1); });
    EXPECT_TRUE(game.Thrusting(1));
    // Seen by the next frame that runs a step: a frame plus a step at most.
    EXPECT_LE(rig.now - pressed, 17 + online::STEP_MS) << "one way " << oneWay << " ms";
  }
}

TEST(OnlineSession, AFiveSecondOutageStallsOnlyTheFarDeviceAndPlayResumesWithinASecond) {
  Rig rig(3, 21, {online::TestGameFactory(2000)});
  rig.net.SetDefault({50, 10, 0.01, 0, 0});
  ASSERT_TRUE(rig.Join(9));
  rig.RunUntil(rig.now + 4000);
  Device& far = rig.all[2];
  rig.net.SetCut(far.at, true);
  int hostBefore = rig.all[0].host->Match()->Present();
  int nearStalls = rig.all[1].client->Stats().stalls;
  rig.RunUntil(rig.now + 5000);
  // The near client's predictions stay under the cap: the host stops waiting for the far one
  // soon enough.
  EXPECT_EQ(rig.all[1].client->Stats().stalls, nearStalls);
  // The others went on; the far device waited at the cap, never beyond it.
  EXPECT_GT(rig.all[0].host->Match()->Present(), hostBefore + 200);
  EXPECT_GT(rig.all[1].client->Match()->Present(), hostBefore + 200);
  EXPECT_GT(far.client->Stats().stalls, 0);
  EXPECT_EQ(rig.all[0].host->Stats().stalls, 0);
  EXPECT_LE(far.client->Match()->Present() - far.client->Match()->ConfirmedEnd(), online::PREDICTION_CAP);
  rig.net.SetCut(far.at, false);
  int64_t back = rig.now;
  rig.RunUntil(rig.now + 3000, [&] {
    return far.client->Match()->Present() >= rig.all[0].host->Match()->Present() - 5;
  });
  EXPECT_LE(rig.now - back, 1000) << "caught up after " << rig.now - back << " ms";
  rig.RunUntil(rig.now + 60000, [&] { return rig.AllEnded(); });
  ASSERT_TRUE(rig.AllEnded());
  for (auto& d : rig.all) {
    EXPECT_EQ(d.Core().End().reason, online::EndReason::END_OVER) << d.Core().End().message;
    EXPECT_EQ(d.Core().End().finalDigest, rig.all[0].host->End().finalDigest);
  }
}

TEST(OnlineSession, APlayerWhoLeavesOrFallsSilentGivesUpTheSeatAndTheOthersPlayOn) {
  online::SessionOptions o;
  o.peerTimeoutMs = 2000;
  Rig rig(4, 4, {online::TestGameFactory(1500)}, o);
  rig.net.SetDefault({30, 5, 0, 0, 0});
  ASSERT_TRUE(rig.Join(3));
  rig.RunUntil(rig.now + 2000);
  rig.all[1].client->Leave(rig.now);
  rig.net.SetCut(rig.all[2].at, true);  // never heard from again
  rig.RunUntil(rig.now + 60000, [&] {
    return rig.all[0].Core().End().ended && rig.all[3].Core().End().ended;
  });
  auto rows = rig.all[0].host->ConfirmedRows();
  ASSERT_FALSE(rows.empty());
  const int left = rig.all[1].client->OwnSlot(), silent = rig.all[2].client->OwnSlot();
  EXPECT_EQ(rows.back()[left], online::INPUT_GONE);
  EXPECT_EQ(rows.back()[silent], online::INPUT_GONE);
  EXPECT_NE(rows.back()[rig.all[3].client->OwnSlot()], online::INPUT_GONE);
  EXPECT_EQ(rig.all[1].client->End().message, "left the match");
  EXPECT_EQ(rig.all[2].client->End().reason, online::EndReason::END_HOST_LEFT);  // it heard nothing more
  EXPECT_EQ(rig.all[3].client->End().reason, online::EndReason::END_OVER);
  EXPECT_EQ(rig.all[3].client->End().finalDigest, rig.all[0].host->End().finalDigest);
  // The silent one kept its seat until the timeout, not a step less.
  int goneAt = -1, leftAt = -1;
  for (size_t s = 0; s < rows.size(); ++s) {
    if (goneAt < 0 && rows[s][silent] == online::INPUT_GONE) goneAt = static_cast<int>(s);
    if (leftAt < 0 && rows[s][left] == online::INPUT_GONE) leftAt = static_cast<int>(s);
  }
  // The one who left is let go at once.
  EXPECT_LE(leftAt, 100 + online::PREDICTION_CAP + 5);
  EXPECT_GE(goneAt, 100 + o.peerTimeoutMs / online::STEP_MS - online::PREDICTION_CAP);
}

TEST(OnlineSession, EveryoneIsToldWhenTheHostLeaves) {
  Rig rig(3, 8, {online::TestGameFactory(100000)});
  rig.net.SetDefault({40, 10, 0.02, 0, 0});
  ASSERT_TRUE(rig.Join(1));
  rig.RunUntil(rig.now + 1500);
  rig.all[0].host->Leave(rig.now);
  rig.RunUntil(rig.now + 3000, [&] { return rig.AllEnded(); });
  for (size_t i = 1; i < rig.all.size(); ++i) {
    EXPECT_EQ(rig.all[i].client->End().reason, online::EndReason::END_HOST_LEFT);
    EXPECT_EQ(rig.all[i].client->End().message, "the host left");
  }
}

// A device whose game differs from step 57 on: every device ends the match with a clear message
// and names that step.
class DriftingGame final : public online::OnlineGame {
 public:
  explicit DriftingGame(const online::OnlineSetup& s) : _g(s, 3000) {}
  void Save(std::vector<uint8_t>& into) const override { _g.Save(into); }
  void Load(const std::vector<uint8_t>& from) override { _g.Load(from); }
  void Step(const online::InputRow& row) override {
    online::InputRow r = row;
    if (_g.StepCount() == 57) r[0] ^= online::INPUT_THRUST;
    _g.Step(r);
  }
  uint64_t Digest() const override { return _g.Digest(); }
  bool Over() const override { return _g.Over(); }

 private:
  online::TestGame _g;
};

TEST(OnlineSession, ADesyncEndsTheMatchOnEveryDeviceAndNamesTheFirstDifferingStep) {
  online::GameFactory same = online::TestGameFactory(3000);
  online::GameFactory drifting = [](const online::OnlineSetup& s) { return std::make_unique<DriftingGame>(s); };
  Rig rig(3, 5, {same, same, drifting});
  rig.net.SetDefault({20, 5, 0.01, 0, 0});
  ASSERT_TRUE(rig.Join(2));
  rig.RunUntil(rig.now + 20000, [&] { return rig.AllEnded(); });
  ASSERT_TRUE(rig.AllEnded());
  for (auto& d : rig.all) EXPECT_EQ(d.Core().End().reason, online::EndReason::END_DESYNC) << d.Core().End().message;
  EXPECT_EQ(rig.all[0].host->End().desyncStep, 57);
  EXPECT_EQ(rig.all[2].client->End().desyncStep, 57);
  EXPECT_NE(rig.all[0].host->End().message.find("57"), std::string::npos);
  // Both replays are there to compare.
  EXPECT_GE(rig.all[0].host->ConfirmedRows().size(), 60u);
  EXPECT_GE(rig.all[2].client->ConfirmedRows().size(), 60u);
}

TEST(OnlineSession, JoinsAreRefusedWhenFullOrStartedAndStrangersAreIgnored) {
  Rig rig(6, 2, {online::TestGameFactory(100000)});
  ASSERT_TRUE(rig.Join(4));
  rig.RunUntil(rig.now + 500);
  // A seventh device asks after the start.
  auto lateNet = rig.net.Open(240);
  online::OnlineClient late(*lateNet, rig.all[0].at, online::TestGameFactory(100000), {});
  for (int i = 0; i < 200 && !late.End().ended; ++i) {
    late.Update(rig.now);
    rig.RunUntil(rig.now + 10);
  }
  EXPECT_TRUE(late.End().refused);
  EXPECT_NE(late.End().message.find("already started"), std::string::npos);
  // A stranger sends forged confirmations to a client and inputs to the host: nothing changes.
  auto strangerNet = rig.net.Open(241);
  online::ConfirmMsg forged;
  forged.session = 0;
  forged.roles = 6;
  forged.rows.assign(50, online::InputRow{1, 1, 1, 1, 1, 1});
  size_t written = 0;
  auto bytes = online::EncodeConfirm(forged, written);
  uint64_t badBefore = rig.all[1].client->Stats().badDatagrams;
  for (int i = 0; i < 20; ++i) {
    strangerNet->Send(rig.all[1].at, bytes.data(), bytes.size());
    strangerNet->Send(rig.all[0].at, bytes.data(), bytes.size());
  }
  rig.RunUntil(rig.now + 200);
  EXPECT_GE(rig.all[1].client->Stats().badDatagrams, badBefore + 20);
  EXPECT_GE(rig.all[0].host->Stats().badDatagrams, 20u);
  EXPECT_EQ(rig.all[0].host->Phase(), online::SessionPhase::Running);
}

TEST(OnlineSession, AHostOfAnotherVersionIsNamedAsTheReason) {
  online::FakeNetwork net;
  auto hostNet = net.Open(1), clientNet = net.Open(2);
  online::OnlineClient c(*clientNet, 1, online::TestGameFactory(), {});
  c.Update(0);
  std::vector<uint8_t> data;
  uint32_t from = 0;
  ASSERT_TRUE(hostNet->Receive(data, from, 0));
  data[2] = online::PROTOCOL_VERSION + 1;  // what a newer client would send
  online::OnlineHost h(*hostNet, online::TestGameFactory(), {});
  h.Open(1);
  // Feed the altered HELLO to the host as if it came from the client.
  auto fakeClient = net.Open(3);
  fakeClient->Send(1, data.data(), data.size());
  h.Update(1);
  ASSERT_TRUE(fakeClient->Receive(data, from, 0));
  online::Message m;
  std::string error;
  ASSERT_TRUE(online::Decode(data.data(), data.size(), m, error)) << error;
  EXPECT_EQ(m.type, online::OnlineMsg::REFUSE);
  EXPECT_EQ(m.refuse, online::RefuseReason::REFUSE_VERSION);
  EXPECT_EQ(h.Players(), 1);
}

}  // namespace
