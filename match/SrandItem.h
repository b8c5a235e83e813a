// The energy pickup at the arena centre: waits 10 s, appears for 3 s, then stays edible until a
// role eats it. Advanced on the logic thread; its effects are posted to the main thread.
#pragma once
#include "engine/core/Object.h"

class SrandItem {
 public:
  int px = 0, py = 0;  // always the arena centre
  int radius = 563;
  int itemId = -1;     // -1 never started, 0 waiting, 1 shown
  int showTime = 0;    // ms left on the current countdown
  int state = 0;       // 0 waiting (hidden), 1 appearing, 2 edible
  // The effect now shown; main thread only.
  engine::GameObjectWeak effObj;

  // Back to waiting; done when a logic thread starts.
  void ResetWait();
  void OnUpdate(int dt);
  void Show();
  void canEat();
  void Hide();
};
