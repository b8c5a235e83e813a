// Entry component: start-up order of the whole game.
#include "app/EntryComponent.h"

#include "app/wiring/Wiring.h"
#include "data/GameConfig.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "match/GameLogic.h"
#include "services/RemoteLog.h"
#include "services/ThirdSdk.h"
#include "ui/UIManger.h"

void Main::Awake() {
  RemoteLog::Instance().Subscribe();
  (void)ThirdSdk::Instance();
  GameConfig::Instance().Init();
  engine::Engine::Instance().SetTargetFrameRate(60);
  // Created here, on the main thread, before any other thread posts to it.
  engine::PostMain([] {});
  GameLogic::Instance().OnInit();
  wiring::ConnectMatchSession();
}

void Main::Start() {
  if (auto* ui = UIManger::Instance()) ui->OpenPlaneMain();
  ThirdSdk::Instance().StartService();
  GameConfig::Instance().ShowAd();
}

void Main::OnDestroy() {
  GameLogic::Instance().OnDestory();
  ThirdSdk::Instance().EndService();
}

void Main::OnApplicationResume() { GameConfig::Instance().ShowAd(); }
