// The UI toolkit: pointer routing to buttons (press, leave, release elsewhere), what blocks
// pointers, keyboard and remote confirm, list positions on a scaled canvas, scroll areas and
// nine-slice piece sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/ui/UI.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Feeds keys at the start of a frame, where the window and the scripted driver feed them.
class KeyFeeder : public System {
 public:
  const char* Name() const override { return "test keys"; }
  void PollInput() override {
    for (auto& [code, down] : queued) Input::FeedKey(code, down);
    queued.clear();
  }
  std::vector<std::pair<int, bool>> queued;
};

class UiToolkit : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::Reset();
    Engine::Instance().ResetForTests();
    UISystem::Instance().ResetForTests();
    Input::Reset();
    EngineOptions o;
    o.headless = true;
    o.fixedStep = true;
    Engine::Instance().Configure(o);
    Engine::Instance().AddSystem(&keys);
    Engine::Instance().AddSystem(&UISystem::Instance());
    canvas = CreateCanvasObject("Canvas");
    Scene::Root()->AddChild(canvas);
  }
  void TearDown() override {
    Scene::Reset();
    UISystem::Instance().ResetForTests();
    Input::Reset();
    Engine::Instance().ResetForTests();
    Time::SetClock(nullptr);
  }
  // A button of w x h canvas units centred at (x, y) canvas units from the canvas centre, with
  // a label child, that logs its events.
  Button* MakeButton(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
    GameObject* o = CreateUIObject(name, parent ? parent : canvas.get(), size);
    RT(o)->SetAnchoredPosition(pos);
    o->AddComponent<Image>();
    auto* b = o->AddComponent<Button>();
    GameObject* label = CreateUIObject("Label", o, size);
    RT(label)->Stretch();
    label->AddComponent<Text>()->text = name;
    b->onPress.AddListener([this, name](const PointerEventData&) { log.push_back(name + ".press"); });
    b->onRelease.AddListener([this, name](const PointerEventData&) { log.push_back(name + ".release"); });
    b->onLeave.AddListener([this, name](const PointerEventData&) { log.push_back(name + ".leave"); });
    b->onEnter.AddListener([this, name](const PointerEventData&) { log.push_back(name + ".enter"); });
    b->onClick.AddListener([this, name] { log.push_back(name + ".click"); });
    return b;
  }
  void Send(PointerType type, Vec2 pos, int id = 0) {
    PointerEvent e;
    e.type = type;
    e.pos = pos;
    e.id = id;
    UISystem::Instance().Dispatch(e);
  }
  std::string Log() {
    std::string s;
    for (auto& e : log) s += (s.empty() ? "" : " ") + e;
    log.clear();
    return s;
  }
  // Down in one frame, up in the next.
  void Key(int code) {
    keys.queued.push_back({code, true});
    Engine::Instance().RunFrame();
    keys.queued.push_back({code, false});
    Engine::Instance().RunFrame();
  }
  KeyFeeder keys;
  GameObjectPtr canvas;
  std::vector<std::string> log;
};

TEST_F(UiToolkit, ReleaseAfterLeavingReachesThePressedButtonButDoesNotClick) {
  MakeButton("A", {-200, 0}, {160, 80});
  MakeButton("B", {200, 0}, {160, 80});
  Vec2 a{440, 360}, b{840, 360}, empty{640, 600};
  // Down inside, slide off, back on, off again, release over the other button.
  Send(PointerType::Down, a);
  Send(PointerType::Move, empty);
  Send(PointerType::Move, a + Vec2(10, 5));
  Send(PointerType::Move, b);
  Send(PointerType::Up, b);
  EXPECT_EQ(Log(), "A.press A.leave A.enter A.leave A.release");
  // Released where it was pressed: release then click.
  Send(PointerType::Down, b);
  Send(PointerType::Up, b + Vec2(30, 0));
  EXPECT_EQ(Log(), "B.press B.release B.click");
  // Pressed on empty space and released over a button: nothing for the button.
  Send(PointerType::Down, empty);
  Send(PointerType::Up, a);
  EXPECT_EQ(Log(), "");
}

TEST_F(UiToolkit, FingersAndMouseAreSeparatePointers) {
  MakeButton("A", {-200, 0}, {160, 80});
  MakeButton("B", {200, 0}, {160, 80});
  Send(PointerType::Down, {440, 360}, 1);
  Send(PointerType::Down, {840, 360}, 2);
  Send(PointerType::Up, {840, 360}, 2);
  Send(PointerType::Up, {440, 360}, 1);
  EXPECT_EQ(Log(), "A.press B.press B.release B.click A.release A.click");
}

TEST_F(UiToolkit, ButtonDestroyedWhileHeldGetsNothingMore) {
  Button* a = MakeButton("A", {0, 0}, {160, 80});
  Send(PointerType::Down, {640, 360});
  DestroyImmediate(a->gameObject());
  Send(PointerType::Move, {10, 10});
  Send(PointerType::Up, {10, 10});
  EXPECT_EQ(Log(), "A.press");
}

TEST_F(UiToolkit, WhatCatchesAndWhatLetsPointersThrough) {
  MakeButton("Under", {0, 0}, {200, 100});
  struct Case {
    const char* what;
    std::function<void(GameObject* cover)> setup;
    bool reachesButton;
  };
  std::vector<Case> cases = {
      {"an image over it blocks", [](GameObject* c) { c->AddComponent<Image>(); }, false},
      {"an image that is no raycast target does not", [](GameObject* c) { c->AddComponent<Image>()->raycastTarget = false; }, true},
      {"a group that blocks no raycasts does not",
       [](GameObject* c) {
         c->AddComponent<Image>();
         c->AddComponent<CanvasGroup>()->blocksRaycasts = false;
       },
       true},
      {"a label does not", [](GameObject* c) { c->AddComponent<Text>()->text = "x"; }, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* cover = CreateUIObject("Cover", canvas.get(), {400, 300});
    c.setup(cover);
    Send(PointerType::Down, {640, 360});
    Send(PointerType::Up, {640, 360});
    EXPECT_EQ(Log(), c.reachesButton ? "Under.press Under.release Under.click" : "");
    DestroyImmediate(cover);
  }
  // A canvas drawn later is on top; a group that is not interactable turns its buttons off.
  auto top = CreateCanvasObject("Top");
  top->GetComponent<Canvas>()->sortingOrder = 5;
  Scene::Root()->AddChild(top);
  MakeButton("Over", {0, 0}, {100, 60}, top.get());
  Send(PointerType::Down, {640, 360});
  Send(PointerType::Up, {640, 360});
  EXPECT_EQ(Log(), "Over.press Over.release Over.click");
  top->AddComponent<CanvasGroup>()->interactable = false;
  Send(PointerType::Down, {640, 360});
  Send(PointerType::Up, {640, 360});
  EXPECT_EQ(Log(), "");
}

TEST_F(UiToolkit, ConfirmPressesTheSelectedButtonAndArrowsMoveTheSelection) {
  Button* left = MakeButton("L", {-200, 0}, {160, 80});
  MakeButton("R", {200, 0}, {160, 80});
  MakeButton("Down", {-200, -200}, {160, 80});
  // Nothing selected: arrows and confirm do nothing to the UI.
  Key(KeyCode::RightArrow);
  Key(KeyCode::Confirm);
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(UISystem::Instance().selected(), nullptr);
  left->Select();
  auto key = [this](int code) { Key(code); };
  key(KeyCode::RightArrow);
  EXPECT_EQ(UISystem::Instance().selected()->name(), "R");
  key(KeyCode::RightArrow);  // nothing further right: stays
  EXPECT_EQ(UISystem::Instance().selected()->name(), "R");
  key(KeyCode::DownArrow);
  EXPECT_EQ(UISystem::Instance().selected()->name(), "Down");
  key(KeyCode::Confirm);
  EXPECT_EQ(Log(), "Down.press Down.release Down.click");
}

TEST_F(UiToolkit, LayoutScalesTheLogicalResolutionToTheOutput) {
  // A top-anchored vertical list: content pivot at its top, items of 60 units, 10 apart.
  GameObject* list = CreateUIObject("List", canvas.get(), {400, 400});
  RT(list)->SetAnchoredPosition({0, 0});
  GameObject* content = CreateUIObject("Content", list, {400, 0});
  RT(content)->anchorMin = {0, 1};
  RT(content)->anchorMax = {1, 1};
  RT(content)->pivot = {0.5f, 1};
  RT(content)->sizeDelta = {0, 3 * 70};
  RT(content)->SetAnchoredPosition({0, 0});
  std::vector<GameObject*> items;
  for (int i = 0; i < 3; ++i) {
    GameObject* it = CreateUIObject("Item" + std::to_string(i), content, {380, 60});
    RT(it)->anchorMin = RT(it)->anchorMax = {0.5f, 1};
    RT(it)->SetAnchoredPosition({0, -(30 + i * 70.0f)});
    it->AddComponent<Image>();
    items.push_back(it);
  }
  struct Case {
    int w, h;
    float scale;
  };
  // 720p, 1080p, a high-DPI 1440p output, and a 5:4 screen (width and height ratios blended).
  for (Case c : {Case{1280, 720, 1}, Case{1920, 1080, 1.5f}, Case{2560, 1440, 2}, Case{1280, 1024, std::sqrt(1024.0f / 720)}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    UISystem::Instance().SetScreenSize(c.w, c.h);
    float k = canvas->GetComponent<Canvas>()->scaleFactor();
    EXPECT_NEAR(k, c.scale, 1e-4);
    Rect lr = RT(list)->ScreenRect();
    EXPECT_NEAR(lr.w, 400 * k, 1e-2);
    EXPECT_NEAR(lr.x + lr.w / 2, c.w / 2.0f, 1e-2);
    EXPECT_NEAR(lr.y + lr.h / 2, c.h / 2.0f, 1e-2);
    for (int i = 0; i < 3; ++i) {
      Rect r = RT(items[i])->ScreenRect();
      EXPECT_NEAR(r.y - lr.y, i * 70 * k, 1e-2) << "item " << i;
      EXPECT_NEAR(r.h, 60 * k, 1e-2);
      EXPECT_NEAR(r.x - lr.x, 10 * k, 1e-2);
    }
    // Pointers arrive in output pixels and land on the same element at every size.
    Vec2 centre = RT(items[2])->ScreenRect().Center();
    EXPECT_EQ(UISystem::Instance().Raycast(centre), items[2]);
  }
}

TEST_F(UiToolkit, ScrollAreaMovesByWheelAndDragWithinItsRange) {
  GameObject* sv = CreateUIObject("Scroll", canvas.get(), {300, 200});
  auto* sr = sv->AddComponent<ScrollRect>();
  sr->horizontal = false;
  sr->movementType = MovementType::Clamped;
  sr->inertia = false;
  sv->AddComponent<Image>();
  GameObject* vp = CreateUIObject("Viewport", sv, {300, 200});
  RT(vp)->Stretch();
  vp->AddComponent<RectMask>();
  GameObject* content = CreateUIObject("Content", vp, {300, 500});
  RT(content)->SetAnchor({0.5f, 1});
  RT(content)->SetAnchoredPosition({0, 0});
  Button* inside = MakeButton("Row", {0, -40}, {280, 60}, content);
  RT(inside->gameObject())->SetAnchor({0.5f, 1});
  RT(inside->gameObject())->SetAnchoredPosition({0, -40});
  Vec2 c = UISystem::ScreenCenterOf(sv);

  // Wheel down two steps scrolls 80 units; far past the end stops at the end (500 - 200).
  PointerEvent wheel;
  wheel.type = PointerType::Scroll;
  wheel.pos = c;
  wheel.scroll = -2;
  UISystem::Instance().Dispatch(wheel);
  Engine::Instance().RunFrame();
  EXPECT_NEAR(RT(content)->anchoredPosition().y, 80, 1e-3);
  wheel.scroll = -50;
  UISystem::Instance().Dispatch(wheel);
  Engine::Instance().RunFrame();
  EXPECT_NEAR(RT(content)->anchoredPosition().y, 300, 1e-3);
  EXPECT_NEAR(sr->normalizedPosition().y, 0, 1e-3);

  // A drag that starts on a row scrolls the list, and the row gets no click.
  sr->SetNormalizedPosition({0, 1});
  Engine::Instance().RunFrame();
  Vec2 row = UISystem::ScreenCenterOf(inside->gameObject());
  Send(PointerType::Down, row);
  for (int i = 1; i <= 6; ++i) Send(PointerType::Move, row + Vec2(0, i * 10.0f));
  Send(PointerType::Up, row + Vec2(0, 60));
  Engine::Instance().RunFrame();
  EXPECT_NEAR(RT(content)->anchoredPosition().y, 0, 1e-3);  // pulling down at the top stays clamped
  Send(PointerType::Down, row);
  for (int i = 1; i <= 6; ++i) Send(PointerType::Move, row - Vec2(0, i * 10.0f));
  Send(PointerType::Up, row - Vec2(0, 60));
  Engine::Instance().RunFrame();
  // The content follows from where the drag began (after the 10-pixel threshold): no jump.
  EXPECT_NEAR(RT(content)->anchoredPosition().y, 60 - UISystem::Instance().dragThreshold, 1e-3);
  std::string events = Log();
  EXPECT_EQ(events.find("Row.click"), std::string::npos) << events;
  EXPECT_NE(events.find("Row.press"), std::string::npos) << events;
}

TEST(NineSlice, CornersKeepTheirSizeAndShrinkOnlyWhenTheyMustFit) {
  Sprite s;
  s.width = 64;
  s.height = 48;
  s.borderLeft = 10;
  s.borderRight = 14;
  s.borderTop = 8;
  s.borderBottom = 12;
  struct Case {
    const char* what;
    Rect dst;
    float scale, ppu;
    float left, midW, right, top, midH, bottom;  // destination column widths and row heights
    size_t pieces;
  };
  const Case cases[] = {
      {"stretched", {0, 0, 200, 100}, 1, 1, 10, 176, 14, 8, 80, 12, 9},
      {"at canvas scale 2", {0, 0, 200, 100}, 2, 1, 20, 152, 28, 16, 60, 24, 9},
      {"two source pixels per unit", {0, 0, 200, 100}, 2, 2, 10, 176, 14, 8, 80, 12, 9},
      {"narrower than both borders", {0, 0, 12, 100}, 1, 1, 5, 0, 7, 8, 80, 12, 6},
      {"exactly the borders", {0, 0, 24, 20}, 1, 1, 10, 0, 14, 8, 0, 12, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.pixelsPerUnit = c.ppu;
    auto pieces = NineSlice(s, c.dst, c.scale);
    EXPECT_EQ(pieces.size(), c.pieces);
    float cols[3] = {-1, -1, -1}, rows[3] = {-1, -1, -1};
    float area = 0;
    for (auto& p : pieces) {
      int col = p.src.x == 0 ? 0 : p.src.x == s.borderLeft ? 1 : 2;
      int row = p.src.y == 0 ? 0 : p.src.y == s.borderTop ? 1 : 2;
      cols[col] = p.dst.w;
      rows[row] = p.dst.h;
      area += p.dst.w * p.dst.h;
      // Each piece samples its own part of the sprite.
      EXPECT_FLOAT_EQ(p.src.w, col == 0 ? 10 : col == 1 ? 40 : 14);
      EXPECT_FLOAT_EQ(p.src.h, row == 0 ? 8 : row == 1 ? 28 : 12);
    }
    const float wantCols[3] = {c.left, c.midW, c.right}, wantRows[3] = {c.top, c.midH, c.bottom};
    for (int i = 0; i < 3; ++i) {
      if (wantCols[i] > 0) { EXPECT_NEAR(cols[i], wantCols[i], 1e-3) << "column " << i; }
      if (wantRows[i] > 0) { EXPECT_NEAR(rows[i], wantRows[i], 1e-3) << "row " << i; }
    }
    // The pieces tile the destination exactly: no gaps, no overlaps.
    EXPECT_NEAR(area, c.dst.w * c.dst.h, 1e-2);
  }
  EXPECT_TRUE(NineSlice(s, {0, 0, 0, 50}, 1).empty());
}

}  // namespace
