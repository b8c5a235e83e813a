// The settings sub-panel: the display language, and the music and effect volumes (kept in the
// settings file). It opens over the mode grid, which stays visible beneath it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "ui/Event.h"

class PanelSetup : public engine::Component {
 public:
  static constexpr const char* MusicSetting = "audio.music";
  static constexpr const char* EffectsSetting = "audio.effects";
  // The colour-blind palette (on: seat colours that stay apart under every kind of colour
  // blindness, at the cost of duller hues); screens and vehicles made after a change use it.
  static constexpr const char* ColorBlindSetting = "display.colorBlind";
  static bool ColorBlind();
  void SetColorBlind(bool on);
  static constexpr float VolumeStep = 0.1f;

  void show();
  void HideSelf();
  void onClickLevelEvent(engine::GameObject* entry);

  // Volume of "audio.music" or "audio.effects", 0..1.
  static float Volume(const std::string& setting);
  void SetVolume(const std::string& setting, float v);

  // Remote focus: the language items first, then the two volume rows, the colour-blind row,
  // then the close button.
  int focusIndex = 0;
  int focusCount() const { return static_cast<int>(_items.size()) + 4; }
  void SetFocus(int index);
  // True while the panel is open, and in the frame it closed (the mode grid leaves the keys to
  // it then).
  static bool IsOpen();

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<PanelSetup>(); }

 private:
  void RefreshVolumes();
  void RefreshColorBlind();
  void RefreshLanguageMarks();
  void ActivateFocus();
  // Moves the language list so that item (one of its entries) is wholly in view.
  void ScrollIntoView(engine::GameObject* item);
  engine::GameObject* FocusObject(int index) const;
  std::vector<engine::GameObject*> _items;
  Subscription _showSub;
  int _langSub = 0;
  long long _shownFrame = -1;
};
