// A list view: copies of an item template laid out in a row or a column inside a scroll area
// ("Viewport/Content"), named "0", "1", ... in order. Used by the settings, the level list, the
// server browser, the shop and the ranking panels.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

enum class ScrollViewType { Horizontal = 0, Vertical = 1 };

class UguiScrollView : public engine::Component {
 public:
  ScrollViewType viewType = ScrollViewType::Vertical;
  // The item template; when the view is copied from a layout it is found again as the child
  // named templateName (kept inactive there so it never shows).
  engine::GameObject* itemTemplate = nullptr;
  std::string templateName = "ItemTemplate";
  int spacing = 0;  // UI units between items
  std::vector<engine::GameObject*> itemArray;
  engine::Vec2 itemTemplateSize;
  engine::GameObject* viewContentRtrf = nullptr;
  int itemNum = 0;

  // Builds num items (num <= 0 leaves the current items and list alone). Items from an earlier
  // call stay: callers that rebuild call Clean() first.
  void InitView(int num);
  void Clean();
  void SetContentSize();
  void AddItems();

  void Awake() override;
  // Copies the settings; references are found again in the copy's own tree.
  std::unique_ptr<engine::Component> Clone() const override;

 private:
  void Resolve();
};
