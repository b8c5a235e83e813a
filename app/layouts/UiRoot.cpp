// The front end's scene objects.
#include "app/layouts/UiRoot.h"

#include "app/layouts/main/MainLayout.h"
#include "app/layouts/mall/MallLayout.h"
#include "app/layouts/replay/ReplayLayout.h"
#include "app/layouts/result/ResultLayout.h"
#include "engine/core/Audio.h"
#include "engine/core/Resources.h"
#include "engine/ui/UI.h"
#include "ui/PopupManager.h"
#include "ui/UIManger.h"
#include "ui/XMInput.h"

namespace layouts {

using namespace engine;
using namespace engine::ui;

namespace {
// Every screen is laid out for at least 1280x720 canvas units: a screen wider than 16:9 (most
// phones) keeps the full height and gains width, a narrower one (tablets, 4:3 TVs) keeps the
// full width and gains height, so no layout is ever squeezed below its design size.
class CanvasExpand : public Component {
 public:
  void Awake() override { Fit(); }
  void Update() override { Fit(); }
  void Fit() {
    auto* c = gameObject()->GetComponent<Canvas>();
    Vec2 s = UISystem::Instance().ScreenSize();
    if (!c || s.x <= 0 || s.y <= 0 || c->referenceResolution.y <= 0) return;
    float aspect = s.x / s.y, design = c->referenceResolution.x / c->referenceResolution.y;
    c->matchWidthOrHeight = aspect >= design ? 1.0f : 0.0f;
  }
};
}  // namespace

GameObject* BuildUiRoot(GameObject* sceneRoot) {
  if (!sceneRoot) return nullptr;
  if (!Resources::Has("Prefabs/PanelPlayerSelect")) RegisterSeatPanel();
  if (!Resources::Has("Prefabs/PanelGameCtrl")) RegisterGameCtrlPanel();
  RegisterMainPanel();
  RegisterResultPanel();
  RegisterMallPanel();
  RegisterReplayPanels();

  GameObjectPtr canvas = CreateCanvasObject("UIRoot");
  canvas->AddComponent<CanvasExpand>();
  sceneRoot->AddChild(canvas);

  GameObject* panelNode = CreateUIObject("PanelNode", canvas.get());
  RT(panelNode)->Stretch();

  // The mission's round strip stays above the screens from round to round.
  BuildRoundStrip(canvas.get());

  // Popups float above every screen, centred.
  GameObject* popups = CreateUIObject("Popups", canvas.get(), {0, 0});
  popups->AddComponent<PopupManager>();

  GameObjectPtr audio = GameObject::Create("Audio", canvas.get());
  auto* click = GameObject::Create("ButtonClick", audio.get())->AddComponent<AudioSource>();
  click->clip = AudioClips::Get("sound_ButtonClick");
  // The level-up's fanfare: its own source, so the music's jingle goes on under it.
  auto* levelUp = GameObject::Create("LevelUpSound", audio.get())->AddComponent<AudioSource>();
  levelUp->clip = AudioClips::Get("sound_Winner");
  levelUp->volume = 0.8f;
  auto* bgm = GameObject::Create("BGM", audio.get())->AddComponent<AudioSource>();
  bgm->loop = true;

  auto* ui = canvas->AddComponent<UIManger>();
  ui->rtfPanelNode = panelNode;
  ui->asButtonClick = click;
  ui->asBGM = bgm;
  ui->planeGame = sceneRoot->FindDeep("PlaneGame");
  ui->goMallCamera = sceneRoot->FindDeep("MallCamera");
  ui->pingtai = sceneRoot->FindDeep("Pingtai");
  canvas->AddComponent<XMInput>();
  return canvas.get();
}

}  // namespace layouts
