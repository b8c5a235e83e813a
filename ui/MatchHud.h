// What the in-match panel tells about the match besides its buttons: a name tag over every
// vehicle, a short notice when a role is out, the dimmed controls of a seat whose role is out,
// the round and running time of a mission, and the fit of the arena between the control
// columns (the view widens until no control, bar or strip covers the arena's square); and the
// end of a match: a hold on the last crash, then the winner's moment, then the results.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneComponents.h"
#include "engine/ui/RectTransform.h"

class MatchHud : public engine::Cloneable<MatchHud> {
 public:
  static constexpr float kArenaHalf = 75.0f;  // world units from the centre to the square's edge
  static constexpr double kNoticeSeconds = 2.2;
  static constexpr double kHoldSeconds = 1.5, kWinnerSeconds = 2.2, kRoundSeconds = 1.2;

  // The end of a match on the panel on screen: the last crash plays out for kHoldSeconds, then
  // the winner (0: none, the hold alone) is shown for kWinnerSeconds with a jingle, then `open`
  // runs. Any key or tap after the hold runs it at once. False when no in-match panel is on screen: the caller
  // opens at once. A panel closed before then runs nothing.
  static bool EndWith(int winnerId, std::function<void()> open);
  // The end of a mission round that is not the last: the last crash held as at the end of a
  // match, then the round's card (won or lost, the player's colours and vehicle) for
  // kRoundSeconds, then `next`. Any key or tap after the hold runs it at once; false when no
  // in-match panel is on screen.
  static bool EndRoundWith(int round, bool won, int playerId, std::function<void()> next);
  // The end under way on the panel on screen: 0 none, 1 hold, 2 winner's moment (or round card).
  static int EndPhase();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // The arena's square on screen (pixels, y down) through the camera in use.
  static bool ArenaScreenRect(engine::ui::Rect& out);
  static bool ArenaScreenRect(const engine::Camera* cam, engine::ui::Rect& out);
  // Everything of the HUD that must stay off the arena, on screen: the visible control groups,
  // bars, buttons, the mission strip and the recording strip. Name tags and notices are not in
  // it: tags belong over their vehicles, notices sit in the strip under the arena.
  std::vector<engine::ui::Rect> KeepOffRects() const;
  // The shown notice ("" when none).
  std::string NoticeText() const;

 private:
  void FitArena();
  void PlaceTags();
  void WatchOuts();
  void RefreshInfo();
  float CanvasScale() const;
  // false: the panel is gone (open ran).
  bool RunEnding();
  void ShowWinner();
  void ShowRound();
  // The card's colour, number, hero and vehicle for role id, shown; gives the hero's name.
  std::string DressCard(engine::GameObject* card, int id);

  std::function<void()> _open;
  int _winnerId = 0;
  int _round = 0;  // the mission round being ended; 0: the end of the match
  bool _roundWon = false;
  int _warmNext = 7;  // the next role whose picture is drawn ahead during the end (7: none)
  int _phase = 0;
  double _endStart = 0;

  struct CameraFov {
    engine::GameObjectWeak cam;
    float fov = 45;
  };
  std::vector<CameraFov> _baseFov;
  std::string _fitKey;
  bool _seen[7] = {};
  bool _out[7] = {};
  double _noticeUntil = 0;
  std::vector<std::string> _notices;
};
