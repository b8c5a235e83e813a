// The list view: item copies laid out inside a scroll area.
#include "ui/UguiScrollView.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {
// Walks up from o itself, so root counts as inside itself; a null o gives false.
bool IsInside(const GameObject* o, const GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}
}  // namespace

// Pointers and built items are left out because they belong to the original's tree; Resolve finds
// the copy's own.
std::unique_ptr<Component> UguiScrollView::Clone() const {
  auto c = std::make_unique<UguiScrollView>();
  c->viewType = viewType;
  c->templateName = templateName;
  c->spacing = spacing;
  return c;
}

void UguiScrollView::Awake() { Resolve(); }

void UguiScrollView::Resolve() {
  GameObject* self = gameObject();
  if (!self) return;
  // A reference already set within this view is kept; a null one or one from another tree is
  // looked up again.
  if (!itemTemplate || !IsInside(itemTemplate, self)) itemTemplate = self->FindDeep(templateName);
  if (!viewContentRtrf || !IsInside(viewContentRtrf, self)) viewContentRtrf = self->Find("Viewport/Content");
}

void UguiScrollView::InitView(int num) {
  itemNum = num;
  if (num <= 0) return;
  itemArray.clear();
  // Must run before AddItems, which relies on the references and template size obtained here.
  SetContentSize();
  AddItems();
}

void UguiScrollView::SetContentSize() {
  Resolve();
  if (!viewContentRtrf || !itemTemplate) {
    Log::Warning("UguiScrollView: no Viewport/Content or item template under ",
                 gameObject() ? gameObject()->Path() : std::string("?"));
    return;
  }
  itemTemplateSize = ui::RT(itemTemplate)->size();
  auto* rt = ui::RT(viewContentRtrf);
  // Each item brings one spacing, the last included: 3 items of height 100 with spacing 10 give
  // 330.
  if (viewType == ScrollViewType::Vertical)
    rt->SetHeight((itemTemplateSize.y + spacing) * itemNum);
  else
    rt->SetWidth((itemTemplateSize.x + spacing) * itemNum);
}

void UguiScrollView::AddItems() {
  if (!viewContentRtrf || !itemTemplate) return;
  const float w = itemTemplateSize.x, h = itemTemplateSize.y;
  for (int i = 0; i < itemNum; ++i) {
    GameObjectPtr item = Resources::Instantiate(itemTemplate, viewContentRtrf);
    // A failed copy leaves a gap in the row, so later list indexes then fall behind the item
    // names.
    if (!item) continue;
    item->SetName(std::to_string(i));
    // The template is kept inactive, so its copy has to be switched on.
    item->SetActive(true);
    item->transform.localScale = Vec3::One();
    // Offsets start half an item in: height 100 and spacing 10 put y at -50, -160, -270.
    if (viewType == ScrollViewType::Vertical)
      item->transform.localPosition = Vec3(0, -(h * 0.5f + i * (h + spacing)), 0);
    else
      item->transform.localPosition = Vec3(w * 0.5f + i * (w + spacing), 0, 0);
    itemArray.push_back(item.get());
  }
}

void UguiScrollView::Clean() {
  for (GameObject* o : itemArray) Destroy(o);
  itemArray.clear();
  // The content may not have been looked up yet; only its x returns to 0.
  Resolve();
  if (viewContentRtrf) viewContentRtrf->transform.localPosition.x = 0;
}
