// The leaderboard panel of the main menu: this player's own best mission times, then the highest
// entries of the game's own top-list table.
#pragma once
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

  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<PanelTopList>(); }

 private:
  void Fill();
  Event<>::Id _showId = 0;
  long long _shownFrame = -1;  // the key that opened the panel does not also close it
};
