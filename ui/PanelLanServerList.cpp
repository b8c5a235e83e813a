#include "ui/PanelLanServerList.h"

PanelLanServerList*& PanelLanServerList::Current() {
  static PanelLanServerList* shown = nullptr;
  return shown;
}

void PanelLanServerList::UpdateList() {
  if (auto* p = Current()) p->updateListToView();
}

bool PanelLanServerList::IsShow() { return Current() != nullptr; }

void PanelLanServerList::Awake() {}

void PanelLanServerList::OnDestroy() {
  if (Current() == this) Current() = nullptr;
}

void PanelLanServerList::show() {
  if (gameObject()) gameObject()->SetActive(true);
  Current() = this;
  updateListToView();
}

void PanelLanServerList::HideSelf() {
  if (gameObject()) gameObject()->SetActive(false);
  if (Current() == this) Current() = nullptr;
}

void PanelLanServerList::updateListToView() { curIndex = 0; }
