// The mission list: five levels with title, gold reward, stars, best round and best three-round
// times; a level opens once the one before holds two stars. Touch, or the remote's arrows.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "ui/Event.h"

class PanelLevelChoice : public engine::Component {
 public:
  engine::GameObject* content = nullptr;  // the scrolled content ("Image/ScrollView/Viewport/Content")
  int curIndex = 0;
  std::vector<engine::GameObject*> levels;
  std::array<std::string, 5> levelName{"misson.00", "misson.00", "misson.00", "misson.00", "misson.00"};

  static constexpr float ItemStep = 197;  // item width + spacing of the list

  void show();
  void HideSelf();
  void onClickLevelEvent(engine::GameObject* entry);
  static bool IsLock(int levelID);
  static std::string getRecordById(int id);
  static std::string getRecord3rById(int id);
  void SetSelectLevel(int id);
  void MoveContent(int num);
  void ChangeLanguage();

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<PanelLevelChoice>(); }

 private:
  void SetTexts(engine::GameObject* entry, int i);
  Subscription _showSub;
  int _langSub = 0;
  long long _shownFrame = -1;
};
