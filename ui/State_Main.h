// The menu event hub: requests between the sub-panels of the main menu (mode grid, mission
// levels, shop, leaderboards, achievements, LAN server list, settings). Main thread only.
#pragma once
#include "ui/Event.h"

class State_Main {
 public:
  // Created on first use, kept for the life of the process (never null).
  static State_Main* Instance();
  // Drops every subscriber (tests start from a fresh hub).
  static void ResetForTests();

  Event<bool> ShowGameModelPanelEvent;
  Event<> ShowSingleLevelPanelEvent;
  Event<> ShowTopListPanelEvent;
  Event<> ShowAchieventPanelEvent;
  Event<> ShowLanServerListPanelEvent;
  Event<> ShowStylePanelEvent;
  Event<> ShowSetupPanelEvent;

  void ShowGameModelPanel();
  void hideGameModelPanel();
  // Each raises its event, then hides the mode grid.
  void ShowSingleLevelPanel();
  void ShowTopListPanel();
  void ShowAchieventPanel();
  void ShowLanServerListPanel();
  void ShowStylePanel();
  // Settings open over the mode grid, which stays visible.
  void ShowSetupPanel();
};
