// The UI manager: keeps the one open screen under the panel node, owns the front end's two audio
// sources (click, music), the shop camera switch and the Android back key. Main thread only;
// threads other than the main one post their calls to the main-thread queue.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Audio.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "ui/Event.h"
#include "ui/PanelResult.h"

enum class GameModel : int;  // match/GameLogic.h
class Role;                  // match/Role.h

// The screen kinds; each names the resource "Prefabs/" + name.
enum class UIModel : int { Main = 0, SelectPlayer = 1, GameCtrl = 2, GameResult = 3, Replay = 4, ReplayList = 5 };
struct Replay;

class UIManger : public engine::Component {
 public:
  UIManger();
  ~UIManger() override;
  // Set when constructed, cleared when destroyed.
  static UIManger* Instance();

  // Scene objects set in the layout (any may be null: the step that needs it is skipped).
  engine::GameObject* planeGame = nullptr;
  engine::GameObject* rtfPanelNode = nullptr;
  engine::AudioSource* asButtonClick = nullptr;
  engine::AudioSource* asBGM = nullptr;
  engine::GameObject* goMallCamera = nullptr;
  engine::GameObject* pingtai = nullptr;

  Event<> ChangedHeadEvent;
  Event<> ChangedInfoEvent;

  std::map<int, engine::Color> goColors;
  bool isStartRest = false;
  int putDownNum = 0;

  // "PanelMain_new", "PanelPlayerSelect", "PanelGameCtrl", "PanelResult", "PanelReplay",
  // "PanelReplays"; "" for other values.
  static std::string ScreenName(UIModel model);

  engine::GameObject* addPanelByUIType(UIModel model);
  void clearPanelNode();
  // The open screen panel or null.
  engine::GameObject* CurrentPanel() const;

  void OpenPlaneMain();
  void OpenPanelPlayerSelect(GameModel model);
  void StartSingleGame(int levelId, int round);
  void StartMultiGame();
  void OpenPlaneGame();
  void OpenPlaneGameCtrl(const std::vector<int>& seats, bool showBtnStart = false);
  void SetPlaneGameCtrl(const std::vector<int>& seats, const std::map<int, engine::Color>& colors,
                        bool showBtnStart = false);
  // Standings: the roles in the order they were lost, the winner last.
  void OpenPanelScore(const std::vector<Role*>& scoreList, const std::map<int, engine::Color>& colors);
  // outcome: what the mission earned, settled by the game's flow (stars, gold, best times).
  void OpenPanelScoreAsSingle(int levelId, int round, bool isWin, int dtTime, const MissionOutcome& outcome = {});
  // Watches a replay ("PanelReplay"); leaving goes back to the list of replays or to the menu.
  // False (with a popup) when the replay cannot be built.
  bool OpenReplay(const Replay& replay, bool backToList);
  // The match just played, watched from its results: the results screen waits, hidden, and
  // leaving the replay comes back to it (its rematch keeps the seats). False as OpenReplay.
  bool OpenReplayFromResults(const Replay& replay);
  // Back from that replay to the results that waited (the menu if they are gone).
  void ReturnToResults();
  // The kept replays ("PanelReplays").
  void OpenReplayList();
  void ShowMallCamera(bool isShow = true);

  // The click, at most once a frame.
  void PlayButtonClick();
  // The menu loop, unless it is already playing (OpenPlaneMain calls it: the menu has its music
  // from its first frame, at launch too).
  void PlayMenuMusic();
  void playBGM(engine::AudioClipPtr clip);
  void playUIAudio(engine::AudioClipPtr clip);
  void playAudio(engine::AudioClipPtr clip);
  void StopMusic();

  void changedHead();
  void changedInfo();

  // The back key is read only where the platform has one (Android); tests switch it on.
  static bool backKeyPlatform;
  // One press of the back key (escape): the first shows "popup.12", a second within 2 s quits.
  void OnBackKey();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // An arrow, confirm or back went down this frame on a screen of the menus.
  bool MenuKeysClick() const;
  engine::GameObjectWeak _panel;
  engine::GameObjectPtr _waitingResults;  // the results behind the replay watched from them
  long long _clickFrame = -1;
};
