// A live scene on a test clock, with a fresh progress store, for the shop and ad screens.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "data/Advertisement.h"
#include "data/FrontEndLinks.h"
#include "data/LanguageData.h"
#include "data/MallData.h"
#include "data/ModelCenter.h"
#include "engine/core/Input.h"
#include "tests/common/HeadlessFrames.h"
#include "tests/data/TestHome.h"
#include "ui/FrontLinks.h"
#include "ui/State_Main.h"

class SceneTest : public StoreTest, protected testscene::HeadlessFrames {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    StartEngine(10.0);
    State_Main::ResetForTests();
    LanguageData::ResetForTests();
    LanguageData::Instance().SetLang("en");
    Advertisement::ResetForTests();
    // The advertisement rewards reach the front end through the data port, the shop's calls go
    // straight to it: both are watched here.
    auto& links = FrontEndLinks::hooks();
    links.popup = [this](const std::string& t) { popups.push_back(t); };
    links.changedInfo = [this] { calls.push_back("changedInfo"); };
    frontlink::hooks().record = [this](const std::string& what, const std::string& arg) {
      if (what == "popup")
        popups.push_back(arg);
      else
        calls.push_back(arg.empty() ? what : what + "(" + arg + ")");
    };
  }
  void TearDown() override {
    StopEngine();
    FrontEndLinks::ResetForTests();
    frontlink::ResetForTests();
    State_Main::ResetForTests();
    LanguageData::ResetForTests();
    Advertisement::ResetForTests();
    MallData::ResetForTests();
    ModelCenter::ResetForTests();
    StoreTest::TearDown();
  }
  void Tap(int code) {
    feed.pending.push_back([code] { engine::Input::FeedKey(code, true); });
    Frame();
    feed.pending.push_back([code] { engine::Input::FeedKey(code, false); });
    Frame();
  }
  int Count(const std::string& call) const { return CountIn(calls, call); }

  std::vector<std::string> popups, calls;
};
