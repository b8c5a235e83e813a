// The in-match panel ("Prefabs/PanelGameCtrl"): the one-button controls of each person-driven
// seat, the camera switch, the LAN host's start button, the exit and one energy bar per role.
#pragma once
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "ui/Event.h"

class EnergyBar;
class PanelPause;

class PanelGameCtrl : public engine::Component {
 public:
  // Control group of role id n at index n - 1 (child "Image" and buttons "Go", "Roate", "Auto").
  std::vector<engine::GameObject*> goBtnGroup;
  engine::GameObject* btnStartGame = nullptr;
  std::vector<EnergyBar*> groupEnergyBar;
  bool isHost = false;

  void Show(const std::vector<int>& seats);
  void SetGoColor(const std::map<int, engine::Color>& colors);
  // Logic thread: posts the bar change to the main thread.
  void refreshRoleEnergy(int roleId, int energyLv);
  void OnClickChangeCarmeraEvent();
  void OnClickExitGameEvent();
  // The pause panel (child "PausePanel"; null in a layout without one).
  PanelPause* pausePanel = nullptr;
  // Opens the pause panel; quitFocused for the ways that used to leave at once (up arrow, exit).
  void OpenPause(bool quitFocused);
  void OnApplicationPause() override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  std::unique_ptr<engine::Component> Clone() const override;

 private:
  // Desktop seat keys and controllers drive the roles of the seats that have controls.
  // While paused only releases count (a held Go stops), nothing new is pressed.
  void ReadSeatKeys(bool paused);
  // A key of this frame asks for the pause: escape (not a controller's B, which is a seat's
  // reverse here), a remote's menu key, a controller's Start.
  static bool PauseKeyDown();
  void RefreshBars();
  // The waiting line of a LAN match not started yet (above the host's start button): the
  // players in the arena so far.
  void RefreshHostInfo();
  int _hostInfoCount = -1;
  Subscription _subEnergy;
  bool _keyHeld[7] = {};
  double _keyGoSentAt[7] = {};  // application clock, seconds
  bool _padCaptions[7] = {};    // the group's key hints name its controller's buttons
  bool _hostSilentShown = false;
  // Seconds since the last lockstep frame reached this device in a running LAN match; negative
  // when none runs. The played step count stands still exactly when no frame has arrived.
  double SecondsSinceLastFrame();
  int _quietFrame = -1;
  double _quietSince = 0;
};
