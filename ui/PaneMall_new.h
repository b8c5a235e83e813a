// The shop and hero chooser. The arena page pages through the arenas on sale with a 3D preview
// and their price or state, and buys an arena or puts it in use; an arena's hero page does the
// same for the heroes sold with it. An arena must be owned before its heroes can be bought,
// and in use before one of them can be put in use. Main thread only.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine::ui {
class Text;
}

class PaneMall_new : public engine::Component {
 public:
  // Hero previews of the arena at position k use the keys 20 k + 1 ... 20 k + 20.
  static constexpr int MaxHeroesPerArena = 20;

  // Set in the layout.
  engine::GameObject* btnOnPt = nullptr;       // arena buttons: "Button (2)/Text", "Button (2)/Image"
  engine::GameObject* btnOnPtChild = nullptr;  // hero button: children "Text" and "Image"
  engine::ui::Text* numText = nullptr;
  engine::ui::Text* priceText = nullptr;       // its sibling "Image" is the arena gold icon
  // Found when the panel is created.
  engine::ui::Text* priceChildText = nullptr;
  engine::GameObject* goldChild = nullptr;

  int curNum = 1;
  int maxNum = 0;
  int lastNum = 1;
  int curState = 1;  // 1 arena page, 2 hero page
  std::string ptName;
  int selectPtIndex = 0;
  int selectPtId = 0;
  bool hasPtDic = false;
  std::map<int, engine::GameObjectPtr> ptDic;       // arena previews, keyed 1, 2, 3 ...
  std::map<int, engine::GameObjectPtr> ptChildDic;  // hero previews, keyed selectPtIndex * 20 + n

  void Show();
  // The Heroes entry of the menu: the shop opens on the heroes of the arena in use (the shop
  // entry keeps opening on the arenas).
  void ShowHeroes();
  // Set by the menu before it raises the shop's event: open on the heroes page.
  static bool openOnHeroes;
  void OnFlipClick(int num);
  void OnNextClick();
  void BuyPt();
  void BuyPtChild();
  void HideSelf();

  void SetPtInfo();
  void SetPtChildInfo();
  void SetBtnActive();
  void HideModel();
  void InitData();
  void InitPtChildren();

  // Remote and keyboard: left/right page, confirm buys or uses, down opens the heroes, up or
  // escape goes back.
  void Update() override;
  // Finds its parts by their names in the layout, binds the controls, builds the arena previews.
  void Awake() override;
  // A copy of the panel (the menu screen instantiated from its template) finds its own parts.
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<PaneMall_new>(); }
  void OnDestroy() override;

  // The preview shown now (null when none).
  engine::GameObject* ShownModel() const;
  engine::GameObject* ArenaGoldIcon() const;

 private:
  void SetCaption(engine::ui::Text* label, engine::GameObject* icon, int state, int price);
  uint64_t _showSubscription = 0;
  bool _subscribed = false;
};
