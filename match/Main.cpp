// Entry component: start-up order of the whole game.
#include "match/Main.h"

#include "engine/Engine.h"
#include "engine/MainThreadQueue.h"

void Main::Awake() {
  engine::Engine::Instance().SetTargetFrameRate(60);
  // Created here, on the main thread, before any other thread posts to it.
  engine::PostMain([] {});
}

void Main::Start() {}

void Main::OnDestroy() {}

void Main::OnApplicationResume() {}
