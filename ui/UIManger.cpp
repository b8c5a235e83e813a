// UI manager: one screen at a time under the panel node.
#include "ui/UIManger.h"

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "ui/FrontLinks.h"
#include "match/ReplayPlayback.h"
#include "ui/PanelGameCtrl.h"
#include "ui/PanelReplay.h"
#include "ui/PopupManager.h"
#include "ui/RoleManage.h"

using namespace engine;

namespace {
UIManger* g_instance = nullptr;
constexpr int kModelSingle = 1;
constexpr int kModelMulti = 2;

// The screen takes the panel node's whole rectangle.
void FitPanelToNode(GameObject* panel, GameObject* node) {
  if (!node || !panel) return;
  ui::RT(panel)->SetSize(ui::RT(node)->size());
}
}  // namespace

#ifdef __ANDROID__
bool UIManger::backKeyPlatform = true;
#else
bool UIManger::backKeyPlatform = false;
#endif

UIManger::UIManger() { g_instance = this; }
UIManger::~UIManger() {
  if (g_instance == this) g_instance = nullptr;
}
UIManger* UIManger::Instance() { return g_instance; }

std::string UIManger::ScreenName(UIModel model) {
  switch (model) {
    case UIModel::Main:
      return "PanelMain_new";
    case UIModel::SelectPlayer:
      return "PanelPlayerSelect";
    case UIModel::GameCtrl:
      return "PanelGameCtrl";
    case UIModel::GameResult:
      return "PanelResult";
    case UIModel::Replay:
      return "PanelReplay";
    case UIModel::ReplayList:
      return "PanelReplays";
  }
  return "";
}

void UIManger::clearPanelNode() {
  if (!rtfPanelNode) return;
  // A copy: destroying detaches children from the list.
  auto kids = rtfPanelNode->children();
  for (auto& k : kids) DestroyImmediate(k.get());
  _panel.reset();
}

GameObject* UIManger::CurrentPanel() const {
  auto p = _panel.lock();
  return p && !p->isDestroyed() ? p.get() : nullptr;
}

GameObject* UIManger::addPanelByUIType(UIModel model) {
  clearPanelNode();
  // A remote's selection never carries over to the next screen: the arrow that left the old
  // one may have moved it onto a button outside the screens (the recording strip), where the
  // next screen's confirm would press it too. Screens that keep a selection set their own.
  ui::UISystem::Instance().SetSelected(nullptr);
  std::string name = ScreenName(model);
  if (name.empty()) return nullptr;
  GameObject* templ = Resources::Load("Prefabs/" + name);
  if (!templ) {
    Log::Warning("UIManger: no screen resource Prefabs/" + name);
    return nullptr;
  }
  if (!rtfPanelNode) {
    Log::Warning("UIManger: no panel node for " + name);
    return nullptr;
  }
  GameObjectPtr panel = Resources::Instantiate(templ, rtfPanelNode);
  if (!panel) return nullptr;
  panel->transform.localPosition = Vec3();
  panel->transform.localScale = Vec3::One();
  FitPanelToNode(panel.get(), rtfPanelNode);
  _panel = panel;
  // One line per screen change: a run's log then reads as the way the player went.
  Log::Info("UIManger: screen " + name);
  return panel.get();
}

void UIManger::OpenPlaneMain() {
  if (auto waiting = std::move(_waitingResults); waiting && !waiting->isDestroyed()) DestroyImmediate(waiting.get());
  frontlink::ResaultTitleHide();
  frontlink::ClientSocketQuit();
  ShowMallCamera(true);
  addPanelByUIType(UIModel::Main);
  Engine::Instance().SetTargetFrameRate(60);
  PlayMenuMusic();
}

void UIManger::PlayMenuMusic() {
  if (!asBGM) return;
  AudioClipPtr clip = frontlink::Clip("sound_UiBGM");
  if (!clip) return;
  // Coming back from the results screen, its home button has already started the loop: a
  // second start would jump it back to the first bar.
  if (asBGM->clip == clip && asBGM->loop && asBGM->isPlaying()) return;
  playBGM(std::move(clip));
}

bool UIManger::MenuKeysClick() const {
  GameObject* p = CurrentPanel();
  // In a match the arrows and confirm steer the device's own role: no clicks there.
  if (!p || p->name() == ScreenName(UIModel::GameCtrl)) return false;
  for (int k : {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::Confirm,
                KeyCode::Escape})
    if (Input::GetKeyDown(k)) return true;
  return false;
}

void UIManger::OpenPanelPlayerSelect(GameModel model) {
  GameObject* panel = addPanelByUIType(UIModel::SelectPlayer);
  if (!panel) return;
  int m = static_cast<int>(model);
  if (m != kModelSingle && m != kModelMulti) return;
  if (auto* rm = panel->GetComponent<RoleManage>()) rm->Show(m == kModelMulti);
}

void UIManger::StartSingleGame(int levelId, int round) {
  OpenPanelPlayerSelect(static_cast<GameModel>(kModelSingle));
  frontlink::CreateAsSingle(levelId, round);
}

void UIManger::StartMultiGame() {
  OpenPanelPlayerSelect(static_cast<GameModel>(kModelMulti));
  frontlink::CreateAsMulti();
}

void UIManger::OpenPlaneGame() {
  if (planeGame) planeGame->SetActive(true);
}

void UIManger::OpenPlaneGameCtrl(const std::vector<int>& seats, bool showBtnStart) {
  OpenPlaneGame();
  GameObject* panel = addPanelByUIType(UIModel::GameCtrl);
  if (!panel) return;
  auto* ctrl = panel->GetComponent<PanelGameCtrl>();
  if (!ctrl) return;
  if (ctrl->btnStartGame) ctrl->btnStartGame->SetActive(showBtnStart);
  ctrl->Show(seats);
  ctrl->SetGoColor(goColors);
}

void UIManger::SetPlaneGameCtrl(const std::vector<int>& seats, const std::map<int, Color>& colors, bool showBtnStart) {
  goColors = colors;
  OpenPlaneGameCtrl(seats, showBtnStart);
}

void UIManger::OpenPanelScore(const std::vector<Role*>& scoreList, const std::map<int, Color>& colors) {
  Log::Info("OpenPanelScore:" + std::to_string(scoreList.size()));
  GameObject* panel = addPanelByUIType(UIModel::GameResult);
  if (!panel) return;
  if (auto* r = panel->GetComponent<PanelResult>()) r->Show(scoreList, colors);
}

void UIManger::OpenPanelScoreAsSingle(int levelId, int round, bool isWin, int dtTime, const MissionOutcome& outcome) {
  Log::Info("OpenPanelScoreAsSingle");
  GameObject* panel = addPanelByUIType(UIModel::GameResult);
  if (!panel) return;
  if (auto* r = panel->GetComponent<PanelResult>()) r->SingleShow(isWin, dtTime, levelId, round, outcome);
}

bool UIManger::OpenReplay(const Replay& replay, bool backToList) {
  std::string reason;
  if (!ReplayPlayback::Instance().Open(replay, reason)) {
    Log::Warning("UIManger: replay cannot be played: " + reason);
    PopupManager::AddText(reason);
    return false;
  }
  frontlink::ResaultTitleHide();
  ShowMallCamera(false);
  OpenPlaneGame();
  GameObject* panel = addPanelByUIType(UIModel::Replay);
  if (!panel) {
    ReplayPlayback::Instance().Close();
    return false;
  }
  if (backToList)
    if (auto* p = panel->GetComponent<PanelReplay>()) p->onLeave = [this] { OpenReplayList(); };
  playBGM(frontlink::Clip("sound_BattleBGM"));
  return true;
}

bool UIManger::OpenReplayFromResults(const Replay& replay) {
  GameObject* results = CurrentPanel();
  if (!results || results->name() != ScreenName(UIModel::GameResult)) return OpenReplay(replay, false);
  GameObjectPtr keep = results->Shared();
  // Out of the panel node, so the replay's screen does not destroy it; hidden, so it neither
  // draws nor reads a key meanwhile.
  keep->SetActive(false);
  keep->SetParent(gameObject());
  _panel.reset();
  if (!OpenReplay(replay, false)) {
    keep->SetParent(rtfPanelNode);
    _panel = keep;
    keep->SetActive(true);
    return false;
  }
  _waitingResults = keep;
  if (GameObject* panel = CurrentPanel())
    if (auto* p = panel->GetComponent<PanelReplay>()) p->onLeave = [this] { ReturnToResults(); };
  return true;
}

void UIManger::ReturnToResults() {
  GameObjectPtr keep = std::move(_waitingResults);
  if (!keep || keep->isDestroyed() || !rtfPanelNode) return OpenPlaneMain();
  clearPanelNode();
  ui::UISystem::Instance().SetSelected(nullptr);
  keep->SetParent(rtfPanelNode);
  FitPanelToNode(keep.get(), rtfPanelNode);
  _panel = keep;
  // The replay's battle music stops, as it does when the results first open.
  StopMusic();
  keep->SetActive(true);
  Log::Info("UIManger: screen " + ScreenName(UIModel::GameResult) + " (back from the replay)");
  if (auto* r = keep->GetComponent<PanelResult>()) r->FocusFirst();
}

void UIManger::OpenReplayList() {
  frontlink::ResaultTitleHide();
  addPanelByUIType(UIModel::ReplayList);
}

void UIManger::ShowMallCamera(bool isShow) {
  if (pingtai) pingtai->SetActive(!isShow);
  if (goMallCamera) goMallCamera->SetActive(isShow);
}

void UIManger::PlayButtonClick() {
  // One click a frame: a confirm that presses a button reaches both the button's own click and
  // the menu keys' one, and two clicks at once only sound louder.
  long long frame = Time::frameCount();
  if (frame == _clickFrame) return;
  _clickFrame = frame;
  if (asButtonClick) asButtonClick->Play();
}

void UIManger::playBGM(AudioClipPtr clip) {
  if (asBGM) asBGM->loop = true;
  playAudio(std::move(clip));
}

void UIManger::playUIAudio(AudioClipPtr clip) {
  if (asBGM) asBGM->loop = false;
  playAudio(std::move(clip));
}

void UIManger::playAudio(AudioClipPtr clip) {
  if (!asBGM) return;
  asBGM->Stop();
  asBGM->clip = std::move(clip);
  asBGM->Play();
}

void UIManger::StopMusic() {
  if (asBGM) asBGM->Stop();
}

void UIManger::changedHead() { ChangedHeadEvent.Raise(); }
void UIManger::changedInfo() { ChangedInfoEvent.Raise(); }

void UIManger::OnBackKey() {
  ++putDownNum;
  Log::Info("putDownNum:" + std::to_string(putDownNum));
  if (putDownNum >= 2) {
    Engine::Instance().Quit(0);
    return;
  }
  PopupManager::AddText(frontlink::GetText("popup.12"));
  if (isStartRest) return;
  isStartRest = true;
  // The window is reset by the manager that started it; a manager destroyed meanwhile is skipped.
  PostMain(
      [] {
        if (auto* ui = UIManger::Instance()) {
          ui->putDownNum = 0;
          ui->isStartRest = false;
        }
      },
      2.0);
}

void UIManger::Start() {
  // The click clip may be made after the layout (sounds are synthesised at start-up).
  if (asButtonClick && !asButtonClick->clip) asButtonClick->clip = AudioClips::Get("sound_ButtonClick");
  frontlink::GameCenterInit();
  // A tap or a pointer click on any button, toggle or slider clicks, whatever the button does.
  ui::UISystem::Instance().onFeedback = [] {
    if (auto* m = UIManger::Instance()) m->PlayButtonClick();
  };
}

void UIManger::Update() {
  if (backKeyPlatform && Input::GetKeyDown(KeyCode::Escape)) OnBackKey();
  if (MenuKeysClick()) PlayButtonClick();
}

void UIManger::OnDestroy() {
  ui::UISystem::Instance().onFeedback = nullptr;
  if (g_instance == this) g_instance = nullptr;
}
