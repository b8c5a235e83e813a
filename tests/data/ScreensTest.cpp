// The advertisement screen and the language-bound labels in a live scene.
#include <gtest/gtest.h>

#include "ui/AdScreen.h"
#include "data/GameConfig.h"
#include "ui/TextLanguge_Set.h"
#include "engine/Font.h"
#include "engine/core/Settings.h"
#include "tests/data/SceneFixture.h"

namespace {
class Screens : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The waits and expected countdown labels in the ad tests below are worked out from this
    // five-second length, so they must change with it.
    engine::Settings::Instance().Set("ads.seconds", "5");
  }

 public:
  // Public because the case lambdas below act through a Screens reference, which gives them no
  // access to the protected Tap of the base fixture.
  void Press(int code) { Tap(code); }
};
}  // namespace

TEST_F(Screens, ARewardedAdWatchedToTheEndPays) {
  GameConfig::Instance().ShowRewardedAd();
  AdScreen* ad = AdScreen::Current();
  ASSERT_NE(ad, nullptr);
  Frame();
  EXPECT_EQ(ad->countdownText->text, "Reward in 5s");
  RunFor(2.0);
  EXPECT_EQ(ad->countdownText->text, "Reward in 3s");
  // Two of five seconds is a fill of about 0.4; the lower bound leaves room for frame steps.
  EXPECT_GT(ad->progress->fillAmount, 0.35f);
  EXPECT_EQ(DataCenter::Instance().GetGold(), 0);
  GameConfig::Instance().ShowRewardedAd();  // one ad at a time
  // 2.0 + 3.1 = 5.1 seconds, just past the end of the first ad. Had the second request restarted
  // the countdown or queued another ad, a screen would still be up here.
  RunFor(3.1);
  EXPECT_EQ(AdScreen::Current(), nullptr);
  EXPECT_EQ(engine::Scene::Find("AdScreen"), nullptr);
  EXPECT_EQ(DataCenter::Instance().GetGold(), 5);
  EXPECT_EQ(popups, std::vector<std::string>{"Gold +5"});
  EXPECT_EQ(Count("changedInfo"), 1);
}

TEST_F(Screens, SkippingOrLosingTheAdReportsIt) {
  struct Case {
    const char* how;
    std::function<void(Screens&)> act;
    ShowResult expected;
  } cases[] = {
      {"skip button", [](Screens&) { engine::Scene::Find("AdScreen/Skip")->GetComponent<engine::ui::Button>()->Click(); }, ShowResult::Skipped},
      {"escape", [](Screens& t) { t.Press(27); }, ShowResult::Skipped},
      {"screen destroyed", [](Screens&) { engine::DestroyImmediate(engine::Scene::Find("AdScreen")); }, ShowResult::Failed},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.how);
    // Collects every report rather than the last one, so that an ad reporting twice fails the size
    // check.
    std::vector<ShowResult> results;
    GameConfig::Instance().ShowRewardedAd2x([&](ShowResult r) { results.push_back(r); });
    ASSERT_NE(AdScreen::Current(), nullptr);
    RunFor(1.0);
    c.act(*this);
    // With the second already run this reaches 6 seconds, beyond the ad's full length: an ad that
    // was ended early but still counted down would add a second result by now.
    RunFor(5.0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], c.expected);
    EXPECT_EQ(AdScreen::Current(), nullptr);
  }
  EXPECT_EQ(DataCenter::Instance().GetGold(), 0);
}

TEST_F(Screens, TheInterstitialShowsOnlyWhenTurnedOnAndCanBeClosed) {
  GameConfig::Instance().ShowAd();
  EXPECT_EQ(AdScreen::Current(), nullptr);
  engine::Settings::Instance().Set("ads.interstitial", "true");
  GameConfig::Instance().ShowAd();
  ASSERT_NE(AdScreen::Current(), nullptr);
  EXPECT_FALSE(AdScreen::Current()->rewarded);
  EXPECT_EQ(engine::Scene::Find("AdScreen/Skip/Text")->GetComponent<engine::ui::Text>()->text, "Close");
  Frame();
  engine::Scene::Find("AdScreen/Skip")->GetComponent<engine::ui::Button>()->Click();
  Frame();
  EXPECT_EQ(AdScreen::Current(), nullptr);
  EXPECT_EQ(DataCenter::Instance().GetGold(), 0);
  // The first check of this test needs the setting off, so it is put back for whatever runs later
  // in the same process.
  engine::Settings::Instance().Set("ads.interstitial", "false");
}

TEST_F(Screens, BoundLabelsFollowTheLanguage) {
  ASSERT_TRUE(LanguageData::Instance().LoadFromText(R"({"languages": {
    "en": [{"id": "mall.btn01", "text": "Use"}],
    "ja": [{"id": "mall.btn01", "text": "使う"}],
    "ko": [{"id": "other", "text": ""}]}})"));
  auto label = engine::ui::CreateUIObject("Label", engine::Scene::Root());
  auto* text = label->AddComponent<engine::ui::Text>();
  text->text = "layout text";
  label->AddComponent<TextLanguge_Set>("mall.btn01");
  auto missing = engine::ui::CreateUIObject("Missing", engine::Scene::Root());
  auto* missingText = missing->AddComponent<engine::ui::Text>();
  missing->AddComponent<TextLanguge_Set>("no.such.key");
  auto bare = engine::ui::CreateUIObject("Bare", engine::Scene::Root());
  bare->AddComponent<TextLanguge_Set>("mall.btn01");  // no label: nothing to do
  Frame();
  EXPECT_EQ(text->text, "Use");
  EXPECT_EQ(missingText->text, "+_+");
  LanguageData::Instance().ChangedLanguage("ja");
  // No frame runs after the switch, so the label has to be updated within ChangedLanguage itself.
  EXPECT_EQ(text->text, "使う");
  EXPECT_EQ(text->language, "ja");
  EXPECT_EQ(engine::Fonts::DefaultLanguage(), "ja");
  LanguageData::Instance().ChangedLanguage("ko");  // the key's text is missing there
  EXPECT_EQ(text->text, "+_+");
  // All three components listen, including the one whose key is unknown and the one without a
  // Text.
  EXPECT_EQ(LanguageData::Instance().ChangedLanguageEvent.Count(), 3);
  engine::DestroyImmediate(label);
  engine::DestroyImmediate(missing);
  engine::DestroyImmediate(bare);
  // Destroying a component must end its subscription, or a later language change would call into a
  // destroyed object.
  EXPECT_EQ(LanguageData::Instance().ChangedLanguageEvent.Count(), 0);
}
