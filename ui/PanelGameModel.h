// The mode grid of the main menu: every mode and most features are reached from its entries,
// by touch or by the remote's arrows (left/right walk the entries, down or confirm enter).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

class PanelGameModel : public engine::Component {
 public:
  int curIndex = 0;
  std::vector<engine::GameObject*> models;
  // The video-recording switch on the child "VideoRecordToggle" (any component there that can
  // be flipped; see EnterMode 6).
  engine::GameObject* videoRecordToggle = nullptr;

  // The id an entry's click runs, from its tag "mode=<id>" set in the layout; -1 when none.
  static int ModeIdOf(const engine::GameObject* entry);
  // The analytics click name of a mode id, empty when it sends none.
  static std::string ClickName(int id);

  // The place of the entry that last opened a panel or a screen, this run: the grid takes the
  // focus there again when that panel closes or when the menu is built anew after the screen.
  static int openedFrom;

  void SetSelectMode(int id);
  void EnterMode(int id);

  void Start() override;
  void Update() override;
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<PanelGameModel>(); }
};
