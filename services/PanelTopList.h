// The leaderboard panel of the main menu, one mission at a time (Left and Right, or the arrows):
// the score server's fastest ten, this player's rank and best time and the players met online,
// from the board fetched last (with its date; offline it says so), then this player's own
// records on this device. Times in seconds only.
#pragma once
#include <string>

#include "engine/core/Object.h"
#include "ui/Event.h"

class PanelTopList : public engine::Cloneable<PanelTopList> {
 public:
  static constexpr int EntryCount = 10;

  void Awake() override;
  void OnDestroy() override;
  // Escape (a remote's back, a controller's B) or the up arrow closes the panel, as its x does.
  void Update() override;
  void show();
  void HideSelf();
  // Shows mission `level` (0-based; wraps round at either end).
  void ShowMission(int level);
  int mission() const { return _level; }
  // The name shown on the boards, changed here: Tab (or a tap on it) starts typing, Enter keeps
  // the name (checked as the server checks it, then saved as the player.name setting), Esc leaves
  // it as it was.
  void BeginNameEdit();
  bool editingName() const { return _editing; }

  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<PanelTopList>(); }

 private:
  void Fill();
  void ShowName();
  void EndNameEdit(bool keep);
  int _level = 0;
  bool _editing = false;
  std::string _typed, _nameNote;
  std::string _shownFetch;  // the fetch time of the board shown: a newer one is filled in
  Event<>::Id _showId = 0;
  long long _shownFrame = -1;  // the key that opened the panel does not also close it
};
