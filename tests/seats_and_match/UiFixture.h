// A fresh front end on a test clock: the UI root (panel node, popups, audio sources, UI manager,
// remote reader) in an empty scene, the real match session without its thread, stand-in main
// menu and results screens, and a recorder of every call the screens make into other parts.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/layouts/UiRoot.h"
#include "app/wiring/Wiring.h"
#include "match/GameLogic.h"
#include "match/MatchLinks.h"
#include "tests/common/HeadlessFrames.h"
#include "tests/match/MatchFixture.h"
#include "ui/FrontLinks.h"
#include "ui/PopupManager.h"
#include "ui/RoleManage.h"
#include "ui/SeatKeys.h"
#include "ui/State_Main.h"
#include "ui/State_RoleCtrl.h"
#include "ui/UIManger.h"

class UiTest : public ::testing::Test, protected testscene::HeadlessFrames {
 protected:
  void SetUp() override {
    using namespace engine;
    StartEngine(50.0);
    State_RoleCtrl::ResetForTests();
    State_Main::ResetForTests();
    RoleManage::ForgetSeatsForTests();
    seatkeys::ForgetPadsForTests();
    PopupManager::ClearHistory();
    UIManger::backKeyPlatform = false;

    ResetTestMatchSession();
    GameLogic::Instance().manualLogic = true;
    GameLogic::Instance().OnInit();
    wiring::ConnectMatchSession();

    frontlink::ResetForTests();
    frontlink::hooks().record = [this](const std::string& what, const std::string& arg) {
      calls.push_back(arg.empty() ? what : what + "(" + arg + ")");
    };
    // Stand-ins for the screens of the other front-end files.
    for (const char* name : {"Prefabs/PanelMain_new", "Prefabs/PanelResult"}) {
      std::string n = std::string(name).substr(8);
      Resources::RegisterBuilder(name, [n] {
        auto g = GameObject::Create(n);
        ui::RT(g.get())->Stretch();
        return g;
      });
    }
    canvas = layouts::BuildUiRoot(Scene::Root());
    ui = UIManger::Instance();
    Frame();
  }
  void TearDown() override {
    using namespace engine;
    frontlink::ResetForTests();
    GameLogic::Instance().Clear();
    GameLogic::ResetInstance();
    MatchLinks::ResetForTests();
    State_RoleCtrl::ResetForTests();
    State_Main::ResetForTests();
    StopEngine();
    UIManger::backKeyPlatform = false;
  }

  // Key down or up at the start of the next frame, then that frame.
  void Key(int code, bool down) {
    feed.pending.push_back([code, down] { engine::Input::FeedKey(code, down); });
    Frame();
  }
  void Tap(int code) {
    Key(code, true);
    Key(code, false);
  }
  // Pointer events at an element's centre.
  void Pointer(engine::GameObject* o, engine::PointerType type, int id = 0) {
    ASSERT_NE(o, nullptr);
    engine::PointerEvent e;
    e.type = type;
    e.id = id;
    e.pos = engine::ui::UISystem::ScreenCenterOf(o);
    feed.pending.push_back([e] { engine::Input::FeedPointer(e); });
    Frame();
  }
  void Click(engine::GameObject* o) {
    Pointer(o, engine::PointerType::Down);
    Pointer(o, engine::PointerType::Up);
  }
  engine::GameObject* Panel() const { return ui->CurrentPanel(); }
  engine::GameObject* Find(const std::string& path) const {
    return Panel() ? Panel()->Find(path) : nullptr;
  }
  int PanelCount() const { return ui->rtfPanelNode->childCount(); }
  int Count(const std::string& call) const { return CountIn(calls, call); }

  engine::GameObject* canvas = nullptr;
  UIManger* ui = nullptr;
  std::vector<std::string> calls;
};
