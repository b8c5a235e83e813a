// The energy pickup's scene side: it binds the pickup's part of the match state by reference
// under the names the rest of the game reads, and shows the pickup's effects (posted to the main
// thread). The timer itself is ItemState's, advanced by the step.
#pragma once
#include "engine/core/Object.h"
#include "match/MatchState.h"

class SrandItem {
  ItemState _own;
  ItemState* _st;

 public:
  explicit SrandItem(ItemState* slot = nullptr) : _st(slot ? slot : &_own) {}
  SrandItem(const SrandItem&) = delete;
  SrandItem& operator=(const SrandItem&) = delete;
  ItemState& value() { return *_st; }
  const ItemState& value() const { return *_st; }

  int& px = _st->px;  // always the arena centre
  int& py = _st->py;
  int& radius = _st->radius;
  int& itemId = _st->itemId;      // -1 never started, 0 waiting, 1 shown
  int& showTime = _st->showTime;  // ms left on the current countdown
  int& state = _st->state;        // 0 waiting (hidden), 1 appearing, 2 edible
  // The effect now shown; main thread only.
  engine::GameObjectWeak effObj;

  // Back to waiting; done when a logic thread starts.
  void ResetWait() { _st->ResetWait(); }
  // The timer, with its effects.
  void OnUpdate(int dt);
  void Show();
  void canEat();
  void Hide();

  // The effects alone, for what a step did to the state.
  void ShowAppearing();
  void ShowEdible();
  void ShowGone();
};
