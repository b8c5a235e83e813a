// The list view's item placement and its keeping of items, and the small view components.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/ui/UI.h"
#include "ui/RoateSkyBox.h"
#include "ui/UguiScrollView.h"

using namespace engine;

namespace {
// Builds the ScrollView/Viewport/Content tree that the tests later look up by path, with the item
// template beside the viewport so it never counts as a child of Content. No items exist until the
// caller runs InitView.
UguiScrollView* MakeList(GameObject* parent, ScrollViewType type, Vec2 item, int spacing) {
  GameObject* sv = ui::CreateUIObject("ScrollView", parent, {300, 300});
  GameObject* vp = ui::CreateUIObject("Viewport", sv);
  ui::CreateUIObject("Content", vp);
  GameObject* t = ui::CreateUIObject("ItemTemplate", sv, item);
  // The template itself stays hidden, so an item made from it has to be switched on; the
  // activeSelf check on item 4 covers that.
  t->SetActive(false);
  auto* v = sv->AddComponent<UguiScrollView>();
  v->viewType = type;
  v->spacing = spacing;
  return v;
}
}  // namespace

TEST(UguiScrollView, PlacesItemsAlongTheListAndSizesTheContent) {
  Scene::Reset();
  auto root = GameObject::Create("Root", Scene::Root());
  auto* h = MakeList(root.get(), ScrollViewType::Horizontal, {100, 80}, 10);
  h->InitView(5);
  ASSERT_EQ(h->itemArray.size(), 5u);
  EXPECT_EQ(h->itemArray[4]->name(), "4");
  // Items are placed by their centre: half a width plus four steps of width and spacing, 50 + 4 *
  // (100 + 10) = 490.
  EXPECT_FLOAT_EQ(h->itemArray[4]->transform.localPosition.x, 490);
  EXPECT_TRUE(h->itemArray[4]->activeSelf());
  // The gap after the last item counts too: 5 * 110 = 550, not 540.
  EXPECT_FLOAT_EQ(ui::RT(h->viewContentRtrf)->size().x, 550);

  auto* v = MakeList(root.get(), ScrollViewType::Vertical, {200, 40}, 4);
  v->InitView(3);
  // A vertical list runs downwards, so y is negative: half of 40, then two steps of 40 + 4.
  EXPECT_FLOAT_EQ(v->itemArray[2]->transform.localPosition.y, -(20 + 2 * 44));
  EXPECT_FLOAT_EQ(ui::RT(v->viewContentRtrf)->size().y, 132);
  Scene::Reset();
}

TEST(UguiScrollView, ZeroItemsKeepsTheOldItemsAndCleanEmptiesTheList) {
  Scene::Reset();
  auto root = GameObject::Create("Root", Scene::Root());
  auto* h = MakeList(root.get(), ScrollViewType::Horizontal, {100, 80}, 10);
  h->InitView(2);
  // Scrolls the content away from 0, so that the position check after Clean proves a reset.
  h->viewContentRtrf->transform.localPosition.x = -197;
  h->InitView(0);
  EXPECT_EQ(h->itemArray.size(), 2u);
  EXPECT_EQ(h->viewContentRtrf->childCount(), 2);
  h->Clean();
  EXPECT_TRUE(h->itemArray.empty());
  EXPECT_FLOAT_EQ(h->viewContentRtrf->transform.localPosition.x, 0);
  Scene::Reset();
}

TEST(UguiScrollView, ACopiedListFindsItsOwnTemplateAndContent) {
  Scene::Reset();
  auto templ = GameObject::Create("Panel");
  MakeList(templ.get(), ScrollViewType::Vertical, {50, 50}, 0);
  auto copy = Resources::Instantiate(templ.get(), Scene::Root());
  auto* v = copy->Find("ScrollView")->GetComponent<UguiScrollView>();
  v->InitView(1);
  ASSERT_EQ(v->itemArray.size(), 1u);
  EXPECT_EQ(v->itemArray[0]->parent(), copy->Find("ScrollView/Viewport/Content"));
  // Had the copy kept pointing at the original's nodes, the new item would have landed here.
  EXPECT_EQ(templ->Find("ScrollView/Viewport/Content")->childCount(), 0);
  Scene::Reset();
}

TEST(RoateSkyBox, TurnsOneDegreePerSecondAndWrapsSmoothly) {
  Scene::Reset();
  auto o = GameObject::Create("Sky", Scene::Root());
  auto* sky = o->AddComponent<Skybox>();
  auto* r = o->AddComponent<RoateSkyBox>();
  r->Start();
  r->rot = 359.5f;
  r->Advance(0.25f);
  EXPECT_NEAR(sky->material->GetFloat("_Rotation"), 359.75f, 1e-3);
  // 359.75 + 0.5 = 360.25, which must wrap to 0.25: the part past the full turn is kept, not
  // dropped to 0.
  r->Advance(0.5f);
  EXPECT_NEAR(r->rot, 0.25f, 1e-3);
  EXPECT_NEAR(sky->material->GetFloat("_Rotation"), 0.25f, 1e-3);
  Scene::Reset();
}
