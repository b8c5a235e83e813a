// What the in-match panel tells about the match besides its buttons: a name tag over every
// vehicle, a short notice when a role is out, the dimmed controls of a seat whose role is out,
// the round and running time of a mission, and the fit of the arena between the control
// columns (the view widens until no control, bar or strip covers the arena's square).
#pragma once
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SceneComponents.h"
#include "engine/ui/RectTransform.h"

class MatchHud : public engine::Cloneable<MatchHud> {
 public:
  static constexpr float kArenaHalf = 75.0f;  // world units from the centre to the square's edge
  static constexpr double kNoticeSeconds = 2.2;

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

  struct CameraFov {
    engine::GameObjectWeak cam;
    float fov = 45;
  };
  std::vector<CameraFov> _baseFov;
  std::string _fitKey;
  bool _seen[7] = {};
  bool _out[7] = {};
  std::string _names[7];
  double _noticeUntil = 0;
  std::vector<std::string> _notices;
};
