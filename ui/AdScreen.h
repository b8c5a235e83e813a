// The full-screen advertisement of desktop builds: a short animated clip (vehicles circling and
// bumping on a little arena) with a countdown and a skip button. A rewarded ad reports Finished
// when the countdown ends, Skipped when skipped, Failed when the screen goes away before either.
// An interstitial has a close button and no countdown to wait for.
#pragma once
#include <string>
#include <vector>

#include "data/Advertisement.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Text;
class Image;
}  // namespace engine::ui

class AdScreen : public engine::Component {
 public:
  // Opens the screen over everything else; null when it cannot be shown.
  static AdScreen* Open(const std::string& placement, Advertisement::ResultCallback done);
  // The screen now open, or null.
  static AdScreen* Current();

  std::string placement;
  bool rewarded = false;
  float duration = 5.0f;  // seconds of the clip
  float elapsed = 0;
  Advertisement::ResultCallback done;

  engine::ui::Text* countdownText = nullptr;
  engine::ui::Image* progress = nullptr;
  std::vector<engine::GameObject*> discs;

  void Skip();
  void Update() override;
  void OnDestroy() override;

 private:
  void Finish(ShowResult r);
  void Animate();
  bool _reported = false;
};
