// The round strip, the time format and the formatting of language texts.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/ui/UI.h"
#include "match/GameLogic.h"
#include "ui/ResaultTitle.h"
#include "ui/ResaultTitleCtrl.h"

using namespace engine;

// Table-driven cases pin the two static formatters of ResaultTitle, then a fixture builds a strip
// of three titles and drives it through its ResaultTitleCtrl. Marks and times go in through the
// controller, and the tests read them back from its counts, from the label texts and from the
// round tally in GameLogic. That tally is shared by the whole process, so the fixture clears it
// both before and after each case.
TEST(ResaultTitle, TimeFormatHasThreeDecimals) {
  struct Case {
    int ms;
    const char* text;
  } cases[] = {{0, "0.000s"}, {5, "0.005s"}, {60, "0.060s"}, {999, "0.999s"}, {1000, "1.000s"},
               {12345, "12.345s"}, {60020, "60.020s"}, {123456789, "123456.789s"}};
  for (auto& c : cases) EXPECT_EQ(ResaultTitle::FormatTime(c.ms), c.text) << c.ms;
}

// A format after the colon pads with zeros, so both {2:000} with 20 and {1:D3} with 5 give three
// digits, 020 and 005. Doubled braces come out as single ones, and a place that is unclosed, not a
// number or without an argument stays as written.
TEST(ResaultTitle, FormatTextFillsNumberedPlaces) {
  struct Case {
    const char* fmt;
    std::vector<long long> args;
    const char* out;
  } cases[] = {
      {"Level {0} failed.", {3}, "Level 3 failed."},
      {"This run {1}.{2:000}s, best {3}.{4:000}s", {1, 41, 20, 40, 7}, "This run 41.020s, best 40.007s"},
      {"{0}.{1:D3}s", {9, 5}, "9.005s"},
      {"{1} then {0}", {1, 2}, "2 then 1"},
      {"{{literal}} {0}", {7}, "{literal} 7"},
      {"no args {0}", {}, "no args {0}"},
      {"unclosed {0", {1}, "unclosed {0"},
      {"{x} stays", {1}, "{x} stays"},
  };
  for (auto& c : cases) EXPECT_EQ(ResaultTitle::FormatText(c.fmt, c.args), c.out) << c.fmt;
}

class StripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::Reset();
    // The strip shows the session's round tally, which outlives a test's scene: each case
    // starts from none won.
    GameLogic::Instance().roundTally.Clear();
    strip = GameObject::Create("Strip", Scene::Root());
    // Names run from Title1 to match the round numbers, because TimeText finds a label by that
    // path.
    for (int i = 1; i <= 3; ++i) {
      GameObject* t = GameObject::Create("Title" + std::to_string(i), strip.get()).get();
      GameObject::Create("Yes", t);
      GameObject::Create("No", t);
      GameObject::Create("Time", t)->AddComponent<ui::Text>();
      t->AddComponent<ResaultTitle>();
    }
    ctrl = strip->AddComponent<ResaultTitleCtrl>();
  }
  void TearDown() override {
    Scene::Reset();
    GameLogic::Instance().roundTally.Clear();
  }
  std::string TimeText(int round) {
    return strip->Find("Title" + std::to_string(round) + "/Time")->GetComponent<ui::Text>()->text;
  }
  GameObjectPtr strip;
  ResaultTitleCtrl* ctrl = nullptr;
};

TEST_F(StripTest, CountsWonRoundsAndSumsTimesOnlyWhenAllThreeWon) {
  EXPECT_EQ(ResaultTitleCtrl::Instance(), ctrl);
  EXPECT_EQ(ctrl->getYesCount(), 0);
  ctrl->setYesOrNo(1, true);
  ctrl->setTime(1, 10000);
  ctrl->setYesOrNo(2, false);
  ctrl->setTime(2, 8020);
  ctrl->setYesOrNo(3, true);
  ctrl->setTime(3, 12500);
  EXPECT_EQ(ctrl->getYesCount(), 2);
  // Round 2 has a time but is marked lost, so the total stays 0 instead of a partial sum.
  EXPECT_EQ(ctrl->get3rTime(), 0);
  EXPECT_EQ(TimeText(2), "8.020s");
  // Only the mark changes here; the 8020 stored earlier still counts, giving 10000 + 8020 + 12500
  // = 30520.
  ctrl->setYesOrNo(2, true);
  EXPECT_EQ(ctrl->getYesCount(), 3);
  EXPECT_EQ(ctrl->get3rTime(), 30520);
}

TEST_F(StripTest, OtherRoundsAreIgnoredAndClearingResetsMarksAndTimes) {
  // 0 and 4 are the nearest values outside the valid rounds 1 to 3.
  ctrl->setYesOrNo(0, true);
  ctrl->setYesOrNo(4, true);
  ctrl->setTime(4, 999);
  EXPECT_EQ(ctrl->getYesCount(), 0);
  const MissionTally& tally = GameLogic::Instance().roundTally;
  EXPECT_EQ(tally.Time(1) + tally.Time(2) + tally.Time(3), 0);
  for (int r = 1; r <= 3; ++r) {
    ctrl->setYesOrNo(r, true);
    ctrl->setTime(r, 1000 * r);
  }
  ctrl->ClearTitle(2);
  EXPECT_EQ(ctrl->getYesCount(), 2);
  EXPECT_FALSE(strip->Find("Title2/Time")->activeSelf());
  ctrl->Hide();
  EXPECT_FALSE(strip->activeSelf());
  EXPECT_EQ(ctrl->getYesCount(), 0);
  EXPECT_EQ(ctrl->get3rTime(), 0);
  // The reference was taken before Hide, so this shows that the session's own tally was emptied
  // too.
  EXPECT_EQ(tally.Time(1), 0);
  ctrl->Show();
  EXPECT_TRUE(strip->activeSelf());
}

TEST_F(StripTest, DestroyedStripLeavesNoInstance) {
  // The fixture still holds its strip pointer here, so Instance must become null through the
  // destruction itself.
  DestroyImmediate(strip.get());
  EXPECT_EQ(ResaultTitleCtrl::Instance(), nullptr);
}
