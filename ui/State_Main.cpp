// Menu event hub.
#include "ui/State_Main.h"

#include <memory>

namespace {
// Passes menu requests to subscribers through one hub, created on first use and held in a
// function-local static. The methods that open a sub-panel in place of the mode grid raise that
// panel's event first and the grid's event with false second. Settings skip that second step.
std::unique_ptr<State_Main>& Slot() {
  static std::unique_ptr<State_Main> s;
  return s;
}
}  // namespace

State_Main* State_Main::Instance() {
  auto& s = Slot();
  if (!s) s = std::make_unique<State_Main>();
  return s.get();
}

void State_Main::ResetForTests() {
  // Clears the events on the existing hub instead of replacing it, so pointers already taken from
  // Instance stay valid.
  auto* h = Instance();
  h->ShowGameModelPanelEvent.Clear();
  h->ShowSingleLevelPanelEvent.Clear();
  h->ShowTopListPanelEvent.Clear();
  h->ShowAchieventPanelEvent.Clear();
  h->ShowLanServerListPanelEvent.Clear();
  h->ShowStylePanelEvent.Clear();
  h->ShowSetupPanelEvent.Clear();
}

void State_Main::ShowGameModelPanel() { ShowGameModelPanelEvent.Raise(true); }
void State_Main::hideGameModelPanel() { ShowGameModelPanelEvent.Raise(false); }

void State_Main::ShowSingleLevelPanel() {
  ShowSingleLevelPanelEvent.Raise();
  hideGameModelPanel();
}
void State_Main::ShowTopListPanel() {
  ShowTopListPanelEvent.Raise();
  hideGameModelPanel();
}
void State_Main::ShowAchieventPanel() {
  ShowAchieventPanelEvent.Raise();
  hideGameModelPanel();
}
void State_Main::ShowLanServerListPanel() {
  ShowLanServerListPanelEvent.Raise();
  hideGameModelPanel();
}
void State_Main::ShowStylePanel() {
  ShowStylePanelEvent.Raise();
  hideGameModelPanel();
}
void State_Main::ShowSetupPanel() { ShowSetupPanelEvent.Raise(); }
