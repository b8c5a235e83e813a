// The main menu: the player's level, experience and gold, and the sub-panels on the hub's events.
#include "ui/PanelMain_new.h"

#include <string>

#include "data/DataCenter.h"
#include "data/LanguageData.h"
#include "engine/ui/UI.h"
#include "ui/ResaultTitle.h"
#include "ui/State_Main.h"
#include "ui/UIManger.h"
#include "ui/ViewBits.h"

using namespace engine;

namespace {
}  // namespace

void PanelMain_new::Awake() {
  if (!panelGameModel) panelGameModel = gameObject()->Find("GameModel");
}

void PanelMain_new::Start() {
  GameObject* self = gameObject();
  levelText = self->Find("Info/Level");
  goldText = self->Find("Info/Gold");
  expText = self->Find("Info/LoadingBar/Exp");
  fillBar = self->Find("Info/LoadingBar/Fill");
  curHead = self->Find("Info/Head");
  setInfoData();
  _gridSub = State_Main::Instance()->ShowGameModelPanelEvent.Scoped([this](bool show) { showGameModel(show); });
  if (auto* ui = UIManger::Instance()) {
    _infoSub = ui->ChangedInfoEvent.Scoped([this] { setInfoData(); });
    ui->ShowMallCamera(false);
  }
  ApplyLanguage();
  _langSub = LanguageData::Instance().ChangedLanguageEvent.Add([this] { ApplyLanguage(); });
}

void PanelMain_new::OnDestroy() {
  _gridSub.Reset();
  _infoSub.Reset();
  if (_langSub) LanguageData::Instance().ChangedLanguageEvent.Remove(_langSub);
  _langSub = 0;
}

void PanelMain_new::showGameModel(bool isShow) {
  if (panelGameModel) panelGameModel->SetActive(isShow);
  // The grid's key hints go with the grid: under a sub-panel they named keys that do other
  // things there, and every sub-panel has its own hint line.
  if (GameObject* hints = gameObject()->Find("Hints")) hints->SetActive(isShow);
}

void PanelMain_new::setInfoData() {
  auto& dc = DataCenter::Instance();
  int cur = dc.GetCurExp(), max = dc.GetMaxExp();
  viewbits::SetLabel(levelText, LanguageData::FormatArgs(viewbits::TextOr("progress.level", "Lv{0}"), dc.GetLevel()));
  viewbits::SetLabel(expText, std::to_string(cur) + "/" + std::to_string(max));
  viewbits::SetLabel(goldText, std::to_string(dc.GetGold()));
  if (fillBar)
    if (auto* img = fillBar->GetComponent<ui::Image>())
      img->fillAmount = max > 0 ? static_cast<float>(cur) / static_cast<float>(max) : 0.0f;
}

void PanelMain_new::ApplyLanguage() {
  viewbits::ApplyLanguageTags(gameObject());
  setInfoData();
}
