// Buttons and their selection for keyboard / remote navigation. See engine/ui/UI.h.
#pragma once
#include "engine/core/Object.h"
#include "engine/ui/Events.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

// Something that can be selected with the arrow keys and pressed with confirm. It tints its
// target graphic (the Graphic on its own object unless targetPath names a child) by state.
class Selectable : public Component, public PointerHandler {
 public:
  bool interactable = true;
  bool navigable = true;           // reachable with the arrow keys
  std::string targetPath;          // child path of the tinted graphic; empty: own object
  Color normalTint = Color::White();
  Color highlightedTint = Color(1.06f, 1.06f, 1.06f, 1);
  Color pressedTint = Color(0.78f, 0.78f, 0.82f, 1);
  Color disabledTint = Color(0.6f, 0.6f, 0.6f, 0.55f);
  float pressedScale = 0.96f;      // drawn scale while held (feel), 1 to turn off

  bool isPressed() const { return _pressed; }
  bool isHovered() const { return _hovered; }
  bool IsInteractable() const;     // interactable, enabled, active and not under a closed group
  Graphic* targetGraphic() const;
  void Select();                   // makes it the UI's selected object
  bool isSelected() const;

  bool WantsPress() const override { return true; }
  void OnPointerEnter(PointerEventData&) override;
  void OnPointerExit(PointerEventData&) override;
  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override;
  void LateUpdate() override;      // applies the tint
  void OnDisable() override;

 protected:
  bool _pressed = false, _hovered = false;
};

// A clickable button. Subscribe from code, e.g. in a controller's Awake:
//   btn->onClick.AddListener([this] { OnClickHomeEvent(); });
// onPress fires on pointer down inside (or confirm on the selected button), onRelease when
// that press ends (wherever the pointer is), onLeave when the pointer slides off while held,
// onEnter when it comes back, onClick when released over the button (or confirm released).
class Button : public Cloneable<Button, Selectable> {
 public:
  UIEvent<> onClick;
  UIEvent<const PointerEventData&> onPress, onRelease, onLeave, onEnter;

  // Runs the click as a tap would (scripts, keyboard confirm, tests).
  void Click();

  void OnPointerEnter(PointerEventData&) override;
  void OnPointerExit(PointerEventData&) override;
  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override;
  void OnPointerClick(PointerEventData&) override;
};

// A two-state switch (settings). onValueChanged(bool) when the state changes by a click or Set.
class Toggle : public Cloneable<Toggle, Selectable> {
 public:
  bool isOn = false;
  std::string checkmarkPath = "Checkmark";  // child shown while on
  UIEvent<bool> onValueChanged;
  void Set(bool on, bool notify = true);
  void OnPointerClick(PointerEventData&) override;
  void Start() override;
};

}  // namespace engine::ui
