// The results screen: the ranking after a same-screen or LAN match, or the mission result with
// its stars, gold, best times and the offer to double the gold.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

enum class GameModel : int;
enum class ShowResult;
class Role;

// What a finished mission earned, settled by the game's flow before the screen shows it.
struct MissionOutcome {
  int stars = 0;         // rounds won, 0 to 3
  int gold = 0;          // paid for a passed mission
  int threeRoundMs = 0;  // the three rounds' time when all three were won, else 0
  int bestMs = 0;        // the level's best three-round time now held (with threeRoundMs)
};

class PanelResult : public engine::Component {
 public:
  // Set by the layout (a copy finds them again by name, see Resolve).
  engine::GameObject* goContent = nullptr;
  engine::GameObject* goItemTemplate = nullptr;
  engine::GameObject* textSingle = nullptr;
  engine::GameObject* goNewRecord = nullptr;
  engine::GameObject* goTextBg = nullptr;
  engine::GameObject* goBtnHome = nullptr;
  engine::GameObject* goBtnRestart = nullptr;
  engine::GameObject* goBtnNext = nullptr;
  engine::GameObject* goBtnShare = nullptr;
  engine::GameObject* goBtnReplay = nullptr;
  engine::GameObject* goBtnAD = nullptr;
  engine::GameObject* giftNum = nullptr;
  // The stars of the mission result and the screen's title (extras of this layout).
  engine::GameObject* goStars = nullptr;
  engine::GameObject* textTitle = nullptr;

  int _ResultState = -1;  // -1 not a mission, 0 mission failed, 1 mission passed
  int _NowLevelId = 0;
  int _Gold = 0;
  GameModel _CurGameModel{};

  float rowStep = 74;  // UI units from one ranking row to the next

  // standings: the roles from last place to first (the winner last).
  void Show(const std::vector<Role*>& scoreList, const std::map<int, engine::Color>& colors);
  void SingleShow(bool isWin, int dtTime, int levelId, int round, const MissionOutcome& outcome);

  void OnClickHomeEvent();
  void OnClickRestartEvent();
  void OnClickNextLevelEvent();
  void OnClickShareEvent() {}
  // Watches the match just played again (also the R key).
  void OnClickReplayEvent();
  void OnClickAD();
  void HandleShowResult2x(ShowResult result);
  // Destroys this screen at once and clears the match session.
  void close();
  // The remote's focus on the first of Next, Restart, Home, and the arrows kept on this screen's
  // own buttons (the recording strip beside it is reached by pointer only).
  void FocusFirst();

  // One ranking row (tests use it without roles).
  engine::GameObject* AddRow(int rank, int roleId, int lifeTimeMs, const std::map<int, engine::Color>& colors);
  // Same-screen wins of a seat in this run (counted as each ranking opens); tests start afresh.
  static int SameScreenWins(int roleId);
  static void ResetRunWins();
  int rowCount() const { return _rows; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  std::unique_ptr<engine::Component> Clone() const override;

 private:
  void Resolve();
  // The mission result's badge of the player: name, hero and the hero's picture.
  void ShowPlayer();
  void LayoutButtons();
  void KeepRemoteSelection();
  bool _closed = false;
  int _rows = 0;
};
