// Entry component: start-up order of the whole game.
#include "match/Main.h"

#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "match/GameLogic.h"
#include "match/MatchLinks.h"

void Main::Awake() {
  MatchLinks::RemoteLogSubscribe();
  MatchLinks::TouchAnalytics();
  MatchLinks::GameConfigInit();
  engine::Engine::Instance().SetTargetFrameRate(60);
  // Created here, on the main thread, before any other thread posts to it.
  engine::PostMain([] {});
  GameLogic::Instance().OnInit();
}

void Main::Start() {
  MatchLinks::OpenPlaneMain();
  MatchLinks::StartAnalytics();
  MatchLinks::ShowAd();
}

void Main::OnDestroy() {
  GameLogic::Instance().OnDestory();
  MatchLinks::EndAnalytics();
}

void Main::OnApplicationResume() { MatchLinks::ShowAd(); }
