// The mode grid: its entries, their highlight under the remote's arrows, and what each one opens.
#include "ui/PanelGameModel.h"

#include <string>

#include "data/DataCenter.h"
#include "data/GameConfig.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Settings.h"
#include "engine/core/Tween.h"
#include "engine/ui/UI.h"
#include "lan/LocalClientLogic.h"
#include "match/GameLogic.h"
#include "ui/FrontLinks.h"
#include "ui/PaneMall_new.h"
#include "ui/PanelOnline.h"
#include "ui/PanelSetup.h"
#include "ui/State_Main.h"
#include "ui/UIManger.h"
#include "ui/ViewBits.h"

using namespace engine;

namespace {
const Color kSelected(138 / 255.0f, 1.0f, 0.0f, 1.0f);

void ClientInit() {
  if (auto* c = LocalClientLogic::Instance()) c->Init();
}
}  // namespace

int PanelGameModel::ModeIdOf(const GameObject* entry) {
  if (!entry) return -1;
  const std::string& t = entry->tag;
  if (t.rfind("mode=", 0) != 0) return -1;
  try {
    return std::stoi(t.substr(5));
  } catch (...) {
    return -1;
  }
}

std::string PanelGameModel::ClickName(int id) {
  switch (id) {
    case 0: return "Multiplayer Game";
    case 1: return "Mission Impossible";
    case 2: return "Join Wifi Game";
    case 3: return "Create Wifi Game";
    case 4: return "Hero List";
    case 5: return "Auto Change Display";
    case 6: return "Video Record Toggle";
    case 12: return "Replays";
    case 13: return "Online Game";
    default: return "";
  }
}

int PanelGameModel::openedFrom = 0;

void PanelGameModel::Start() {
  models.clear();
  for (auto& child : gameObject()->children()) {
    GameObject* c = child.get();
    if (c->name() == "VideoRecordToggle") videoRecordToggle = c;
    models.push_back(c);
    if (auto* b = c->GetComponent<ui::Button>()) {
      int id = ModeIdOf(c);
      const int place = static_cast<int>(models.size()) - 1;
      b->onClick.AddListener([this, id, place] {
        // A tap needs no hover first: the tapped entry is the one the focus comes back to.
        SetSelectMode(place);
        EnterMode(id);
      });
      // Hovering or touching an entry moves the highlight there too.
      GameObjectWeak w = c->Weak();
      b->onEnter.AddListener([this, w](const ui::PointerEventData&) {
        auto o = w.lock();
        for (size_t i = 0; o && i < models.size(); ++i)
          if (models[i] == o.get()) SetSelectMode(static_cast<int>(i));
      });
    }
  }
  // The recording switch shows and keeps the stored choice ("VideoRecord": 1 on, the default);
  // without the recorder's own switch component a plain toggle keeps it.
  if (videoRecordToggle && !frontlink::HasRecordSwitch(videoRecordToggle))
    if (auto* t = videoRecordToggle->GetComponentInChildren<ui::Toggle>()) {
      t->Set(PlayerPrefs::GetInt("VideoRecord", 1) == 1, false);
      t->onValueChanged.AddListener([](bool on) {
        PlayerPrefs::SetInt("VideoRecord", on ? 1 : 0);
        frontlink::OpenRecorder(on);
      });
    }
  // Back from a screen an entry opened (seats, a match, the replays): the focus is on that entry.
  if (openedFrom > 0 && openedFrom < static_cast<int>(models.size())) curIndex = openedFrom;
  SetSelectMode(curIndex);
}

void PanelGameModel::SetSelectMode(int id) {
  if (models.empty() || id < 0 || id >= static_cast<int>(models.size())) return;
  if (id != curIndex) {
    viewbits::TintImage(models[curIndex], Color::White());
    curIndex = id;
  }
  viewbits::TintImage(models[id], kSelected);
}

void PanelGameModel::EnterMode(int id) {
  Log::Info("PanelGameModel: mode ", id);
  // The focus goes to the entry that runs id (callers may run a mode without a press on it).
  if (curIndex < 0 || curIndex >= static_cast<int>(models.size()) || ModeIdOf(models[curIndex]) != id)
    for (size_t p = 0; p < models.size(); ++p)
      if (ModeIdOf(models[p]) == id) {
        SetSelectMode(static_cast<int>(p));
        break;
      }
  openedFrom = curIndex;
  auto* ui = UIManger::Instance();
  auto& gl = GameLogic::Instance();
  switch (id) {
    case 0:
      if (ui) ui->StartMultiGame();
      break;
    case 1:
      State_Main::Instance()->ShowSingleLevelPanel();
      break;
    case 2:
      ClientInit();
      State_Main::Instance()->ShowLanServerListPanel();
      gl.CreateAsLanClient();
      break;
    case 3:
      ClientInit();
      gl.CreateAsLanServer();
      break;
    case 4:
      if (ui) {
        ui->PlayButtonClick();
        ui->ShowMallCamera(true);
      }
      // The Heroes entry opens the heroes (of the arena in use), not the arenas.
      PaneMall_new::openOnHeroes = true;
      State_Main::Instance()->ShowStylePanel();
      break;
    case 5:
      GameConfig::Instance().autoChangeDisplay();
      break;
    case 6:
      if (!videoRecordToggle) break;
      if (!frontlink::FlipRecordSwitch(videoRecordToggle))
        if (auto* t = videoRecordToggle->GetComponentInChildren<ui::Toggle>()) t->Set(!t->isOn);
      break;
    case 7:
      State_Main::Instance()->ShowSetupPanel();
      break;
    case 8:
      GameConfig::Instance().ShowRewardedAd();
      break;
    case 10:
      frontlink::ShowLeaderboard();
      break;
    case 11:
      frontlink::ReportAchievement("achievementTest", 50);
      // ... and opens what it names: a tile that only reports looks dead.
      frontlink::ShowAchievements();
      break;
    case 12:
      if (ui) {
        ui->PlayButtonClick();
        ui->OpenReplayList();
      }
      break;
    case 13:
      PanelOnline::Open();
      break;
    default:
      break;
  }
  std::string name = ClickName(id);
  if (!name.empty()) frontlink::LogClickBtnEvent(name);
}

void PanelGameModel::Update() {
  // The settings open over the grid and take the remote's keys while they are open.
  if (PanelSetup::IsOpen()) return;
  int i = curIndex;
  if (Input::GetKeyDown(KeyCode::DownArrow) || Input::GetKeyDown(KeyCode::Confirm)) {
    // The entry's own mode id: the grid's order need not follow the ids.
    const int id = curIndex >= 0 && curIndex < static_cast<int>(models.size()) ? ModeIdOf(models[curIndex]) : curIndex;
    EnterMode(id >= 0 ? id : curIndex);
    if (isDestroyed()) return;
  }
  if (Input::GetKeyDown(KeyCode::LeftArrow)) {
    i = i - 1;
    SetSelectMode(i);
  }
  if (Input::GetKeyDown(KeyCode::RightArrow)) SetSelectMode(i + 1);
  if (Input::GetKeyDown(KeyCode::A) && Settings::Instance().GetBool("dev.enabled", false)) {
    Log::Warning("deleteAllData");
    DataCenter::Instance().DeleteAll();
  }
}
