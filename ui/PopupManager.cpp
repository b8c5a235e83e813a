// Floating text popups.
#include "ui/PopupManager.h"

#include <deque>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tweens.h"

using namespace engine;

namespace {
// Shows short texts as toasts that rise, fade and remove themselves. AddText posts to the main
// thread, where the text is recorded in the history and queued on the live manager. Update moves
// queued texts into free slots, and Show builds the toast and keeps only a weak reference to it.
// The animation destroys the toast at its end, which empties that reference and so frees the slot
// without further bookkeeping.
PopupManager* g_instance = nullptr;
std::mutex g_historyLock;
// Created on first use. Callers hold g_historyLock for as long as they touch the list.
std::deque<std::string>& HistoryList() {
  static std::deque<std::string> h;
  return h;
}
}  // namespace

PopupManager::PopupManager() { g_instance = this; }
PopupManager::~PopupManager() {
  // Compared first, so that destroying an older manager does not unregister a newer one.
  if (g_instance == this) g_instance = nullptr;
}
PopupManager* PopupManager::Instance() { return g_instance; }

void PopupManager::AddText(const std::string& content) {
  PostMain([content] {
    {
      // Held only for the history update, and done before the manager is looked up, so a text is
      // recorded even when there is no manager to show it.
      std::lock_guard<std::mutex> g(g_historyLock);
      auto& h = HistoryList();
      h.push_back(content);
      while (h.size() > 64) h.pop_front();
    }
    Log::Info("popup: " + content);
    if (auto* pm = PopupManager::Instance()) {
      pm->_waiting.push_back(content);
      // Run at once, so a text takes a free slot without waiting for the next frame.
      pm->Update();
    }
  });
}

// Returns a copy, which the caller can read without the lock.
std::vector<std::string> PopupManager::History() {
  std::lock_guard<std::mutex> g(g_historyLock);
  return {HistoryList().begin(), HistoryList().end()};
}

void PopupManager::ClearHistory() {
  std::lock_guard<std::mutex> g(g_historyLock);
  HistoryList().clear();
}

void PopupManager::Update() {
  for (int slot = 0; slot < kSlots && !_waiting.empty(); ++slot) {
    if (_slots[slot].lock()) continue;
    // A slot frees once its toast is gone; the earliest waiting text takes the first free one.
    const std::string next = _waiting.front();
    // The text was copied out above because erasing destroys the queue's own string.
    _waiting.erase(_waiting.begin());
    Show(next, slot);
  }
}

void PopupManager::Show(const std::string& content, int slot) { _slots[slot] = BuildPopup(content, slot)->Weak(); }

GameObject* PopupManager::BuildPopup(const std::string& content, int slot) {
  GameObject* bg = ui::CreateUIObject("Popup", gameObject(), {40, 20});
  bg->transform.localPosition = Vec3();
  auto* img = bg->AddComponent<ui::Image>();
  img->sprite = ui::sprites::Get(textBgSprite.empty() ? "UI/Pill" : textBgSprite);
  img->type = ui::ImageType::Sliced;
  img->color = Color(0.06f, 0.07f, 0.12f, 0.88f);

  GameObject* label = ui::CreateUIObject("Text", bg, {0, 0});
  label->transform.localPosition = Vec3();
  auto* text = label->AddComponent<ui::Text>();
  text->text = content;
  text->family = textFont;
  text->fontSize = fontSize;
  text->bold = true;
  text->color = textColor;
  text->alignment = ui::TextAnchor::MiddleCenter;
  text->horizontalOverflow = ui::HorizontalWrap::Overflow;
  text->verticalOverflow = ui::VerticalWrap::Overflow;
  Vec2 pref = text->PreferredSize();
  ui::RT(label)->SetSize(pref);
  // The padding is added around the measured text. This must come before the placing below, which
  // reads the height.
  ui::RT(bg)->SetSize({pref.x + 40, pref.y + 20});

  // The manager's node sits at the canvas's centre: the slot's place from the top edge, where
  // the toast is once it has risen in (it starts 50 lower, fading in).
  GameObject* canvas = gameObject()->parent();
  const float halfH = canvas ? ui::RT(canvas)->size().y * 0.5f : 360.0f;
  // On a canvas 720 high, a toast 60 high in slot 0 starts at 360 - 92 - 0 - 30 - 50 = 188. After
  // rising 50 its centre is at 238 and its top at 268, which is 92 below the edge. Slot 1 sits 70
  // lower.
  ui::RT(bg)->SetAnchoredPosition({0, halfH - kTop - slot * kSlotStep - ui::RT(bg)->size().y * 0.5f - 50});

  auto* group = bg->AddComponent<ui::CanvasGroup>();
  group->alpha = 0;
  group->blocksRaycasts = true;
  img->raycastTarget = true;
  // Started last, because the animation takes the node's current position as its starting point.
  FlyWithFadeOut(bg, group);
  return bg;
}

// Both rises are measured from the starting y, so the second ends 100 above it, not 150. The
// group's alpha must already be 0 for the fade-in to show; BuildPopup sets it. A null group gives
// the movement without fades.
void PopupManager::FlyWithFadeOut(GameObject* node, ui::CanvasGroup* group) {
  if (!node) return;
  float y0 = ui::RT(node)->CanvasPosition().y;
  GameObjectWeak weak = node->Weak();
  auto seq = Tween::Sequence(node);
  seq->Append(Tween::MoveWorldY(node, y0 + 50, 0.5f));
  if (group) seq->Join(ui::Fade(group, 1.0f, 0.5f));
  seq->AppendInterval(1.0f);
  seq->Append(Tween::MoveWorldY(node, y0 + 100, 0.5f));
  if (group) seq->Join(ui::Fade(group, 0.0f, 0.5f));
  // Holds a weak reference, so nothing happens if the node was destroyed earlier.
  seq->AppendCallback([weak] {
    if (auto n = weak.lock()) Destroy(n.get());
  });
}

void PopupManager::FlyTo(ui::Graphic* graphic) {
  if (!graphic || !graphic->gameObject()) return;
  GameObject* node = graphic->gameObject();
  // Unlike FlyWithFadeOut, this clears the alpha itself, so the caller need not prepare the
  // graphic.
  graphic->color.a = 0;
  float y0 = ui::RT(node)->CanvasPosition().y;
  GameObjectWeak weak = node->Weak();
  auto seq = Tween::Sequence(node);
  seq->Append(Tween::MoveWorldY(node, y0 + 50, 0.5f)).Join(ui::Fade(graphic, 1.0f, 0.5f));
  seq->AppendInterval(1.0f);
  seq->Append(Tween::MoveWorldY(node, y0 + 100, 0.5f)).Join(ui::Fade(graphic, 0.0f, 0.5f));
  seq->AppendCallback([weak] {
    if (auto n = weak.lock()) Destroy(n.get());
  });
}

void PopupManager::OnDestroy() {
  if (g_instance == this) g_instance = nullptr;
}
