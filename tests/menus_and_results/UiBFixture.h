// The front-end fixture with the real main menu and results screens and a fresh player store
// and language table.
#pragma once
#include "app/layouts/main/MainLayout.h"
#include "app/layouts/result/ResultLayout.h"
#include "data/DataCenter.h"
#include "data/LanguageData.h"
#include "engine/core/Log.h"
#include "tests/seats_and_match/UiFixture.h"
#include "ui/PanelGameModel.h"
#include "ui/ResaultTitleCtrl.h"

// Resets the player store and language table on both sides of a test, so neither saved data nor a
// chosen language leaks between tests. SetUp does this before the base builds the front end, then
// swaps in the real panels. TearDown takes the base down first and only then empties the stores.
// The helpers open the menu and read objects back by path.
class UiBTest : public UiTest {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    DataCenter::Instance().DeleteAll();
    DataCenter::ResetForTests();
    LanguageData::ResetForTests();
    LanguageData::Instance().SetLang("en");
    PanelGameModel::openedFrom = 0;  // a fresh run: no entry opened anything yet
    UiTest::SetUp();
    engine::Resources::Unregister("Prefabs/PanelMain_new");
    engine::Resources::Unregister("Prefabs/PanelResult");
    layouts::RegisterMainPanel();
    layouts::RegisterResultPanel();
    if (!ResaultTitleCtrl::Instance()) layouts::BuildRoundStrip(canvas);
    Frame();
  }
  void TearDown() override {
    UiTest::TearDown();
    DataCenter::Instance().DeleteAll();
    DataCenter::ResetForTests();
    LanguageData::ResetForTests();
    engine::Log::SetEcho(true);
  }
  void OpenMenu() {
    ui->OpenPlaneMain();
    Frame();
    Frame();
  }
  std::string TextOf(const std::string& path) const {
    engine::GameObject* o = Find(path);
    auto* t = o ? o->GetComponent<engine::ui::Text>() : nullptr;
    // A missing object or text component gives a marker holding the path, so a failed comparison
    // names what was not found.
    return t ? t->text : "<missing " + path + ">";
  }
  bool Shown(const std::string& path) const {
    engine::GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
};
