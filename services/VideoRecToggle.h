// The mode menu's recording switch: applies the stored choice when it starts and stores every
// change in the plain preference "VideoRecord" (1 on, also when absent; anything else off).
#pragma once
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

class VideoRecToggle : public engine::Cloneable<VideoRecToggle> {
 public:
  static constexpr const char* PrefKey = "VideoRecord";

  // The switch it drives; null: the Toggle on this object.
  engine::ui::Toggle* toggle = nullptr;
  int toggleState = 1;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // True exactly when "VideoRecord" reads 1 (default 1).
  bool getToggleState() const;
  // One change of the control.
  void OnValueChanged(bool ison, engine::GameObject* sender);
  // The mode menu's entry: flips the control and applies the new value.
  void OnValueChanged();

  std::unique_ptr<engine::Component> Clone() const override;

 private:
  // Places the recording panel ("UI/VideoRECManage") on the top canvas when the scene has none.
  void EnsureRecordingPanel();
  int _listener = 0;
  bool _createdPanel = false;
};
