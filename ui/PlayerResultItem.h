// One row of the ranking: rank, survival time, the role's colour, its hero's picture and the
// winner's mark.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Sprite.h"

class PlayerResultItem : public engine::Cloneable<PlayerResultItem> {
 public:
  // Children "TextIndex", "TextDate", "Head" and "Winner", found in the row itself.
  engine::GameObject* textIndex = nullptr;
  engine::GameObject* textDate = nullptr;
  engine::GameObject* head = nullptr;
  engine::GameObject* winner = nullptr;

  static engine::Color WinnerTimeColor() { return engine::Color(1.0f, 0.92f, 0.016f, 1.0f); }

  // rank 1 is the winner: no time, the winner mark shown, and beside it how long the winner
  // lasted (the match's length, labelled so); other ranks show lifeTimeMs.
  void SetData(int rank, int lifeTimeMs, engine::Color color);
  // The hero's picture on the row ("Portrait"); null hides it.
  void SetPortrait(engine::ui::SpritePtr picture);
  // Who the row is: the player's name, the hero driven ("" none), the seat's number, the mark
  // of this device's own row, and the wins of this run ("" none).
  void SetPlayer(const std::string& name, const std::string& hero, const std::string& number, bool isYou,
                 const std::string& wins);

  void Awake() override { Resolve(); }
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<PlayerResultItem>(); }

 private:
  void Resolve();
};
