// Name tags over the vehicles: each role's tag ("Tag_<id>" children of the node this component
// sits on) rides above its vehicle. Tags that would cover one another are stacked apart, and a
// tag moved off its vehicle keeps a thin leader line down to it, so in a bunch every tag stays
// readable and says whose it is. The seat panel's countdown and the in-match panel both carry
// a layer of tags.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

class NameTags : public engine::Component {
 public:
  // A tag's place, in screen pixels (y down): its centre, its size and the top and bottom of
  // its vehicle, which a leader line reaches to once the tag has moved off it.
  struct Box {
    int id = 0;
    engine::Vec2 centre, size;
    float vehicleTop = 0, vehicleBottom = 0;
  };
  // Moves tags apart until none covers another (a gap of `gap` pixels), each only up or down:
  // of two that meet, the one whose vehicle is higher on screen goes up. Tags pushed past the
  // top of the screen are stacked below their vehicles instead. Pure: the tests drive it.
  static void Spread(std::vector<Box>& boxes, float screenH, float gap = 2);

  // Places the tags now (the panel that owns them calls it after its layout, every frame).
  void Place();
  void LateUpdate() override;
  // The panel calls Place itself (false: the component places its tags in LateUpdate).
  bool placedByOwner = false;
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<NameTags>(*this); }

 private:
  std::string _names[7];
};
