// The LAN server browser: one item per announced host (name and address), one item selected,
// refreshed every 2 s and whenever a new host appears; tap or confirm to join. An address field
// joins a host that is not announced (other subnet, blocked broadcast); it is the last stop of the
// arrows' order, after the hosts, so a remote reaches its digit pad with games listed too.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "ui/AddressPad.h"
#include "ui/Event.h"

class PanelLanServerList : public engine::Component {
 public:
  // Refreshes the shown panel, if any (the LAN client posts this when a new host appears).
  static void UpdateList();
  static bool IsShow();
  // The host a join from this list went to never answered (the LAN client gave up on it): says
  // so over the list, which stays open to try another; false when no list is shown.
  static bool JoinUnanswered();

  engine::GameObject* content = nullptr;
  int curIndex = 0;
  std::vector<engine::GameObject*> servers;

  static constexpr float ItemStep = 197;
  static constexpr double RefreshSeconds = 2.0;

  void show();
  void HideSelf();
  void updateListToView();
  void onClickLevelEvent(engine::GameObject* item);
  void SetSelectServer(int id);
  void MoveContent(int num);

  // The address field: typed text, and joining the host at that address. addressSelected: the
  // field holds the selection instead of a host (it always does while no host is listed);
  // addressFocused: its pad is open and takes the keys.
  std::string addressText;
  bool addressSelected = false;
  bool addressFocused = false;
  bool AddressHasSelection() const { return addressSelected || servers.empty(); }
  void SelectAddress(bool select);
  void FocusAddress(bool focus);
  bool JoinAddress();
  // The digit pad shown while the field has focus; a key pressed on it (by confirm or a tap).
  AddressPad pad;
  void PressPadKey(const std::string& key);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<PanelLanServerList>(); }

 private:
  static PanelLanServerList*& Current();
  void RefreshAddressField();
  void RefreshPad();
  void RefreshTexts();
  void RefreshHints();
  Subscription _showSub;
  int _langSub = 0;
  double _nextRefresh = 0;
  long long _shownFrame = -1;
  float _contentStartX = 0;
  bool _typedLast = false;  // the last edit came from a keyboard, not the pad
  std::string _joining;      // the address of the last join from this list
};
