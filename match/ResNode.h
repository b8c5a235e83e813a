// Effect templates and sound clips of the match, assigned by whoever builds the scene. The match
// reads them through Instance(); a missing template or clip simply means no effect or no sound.
#pragma once
#include "engine/core/Audio.h"
#include "engine/core/Object.h"

class ResNode : public engine::Component {
 public:
  // The node that registered itself last, or null.
  static ResNode* Instance();

  // Effect templates (never live in the scene; copied with Resources::Instantiate).
  engine::GameObjectPtr DieBomb;         // crash
  engine::GameObjectPtr PengBomb;        // collision flash
  engine::GameObjectPtr NewItem;         // pickup appearing
  engine::GameObjectPtr ElectricBall;    // pickup ready, energy aura
  engine::GameObjectPtr ElectricGround;  // not used by the match

  // Sound clips.
  engine::AudioClipPtr sound_FireGo;
  engine::AudioClipPtr sound_Peng;
  engine::AudioClipPtr sound_DieBomb;
  engine::AudioClipPtr sound_UiBGM;
  engine::AudioClipPtr sound_BattleBGM;
  engine::AudioClipPtr sound_Winner;
  engine::AudioClipPtr sound_Loser;
  engine::AudioClipPtr sound_GameOver;

  ResNode();
  ~ResNode() override;
  void Awake() override;
  void OnDestroy() override;
};
