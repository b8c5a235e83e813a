// The cost of the player store's flush-per-write, and the cold start of the data stores.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/world/WorldAssets.h"
#include "data/DataCenter.h"
#include "data/LanguageData.h"
#include "data/MallData.h"
#include "data/ModelCenter.h"
#include "data/PreferencesStore.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace {
// Benchmarks write into a temporary folder, never into the real home; it goes at exit.
struct BenchHome {
  BenchHome() {
    char tmpl[] = "/tmp/whirlbump-bench-data-XXXXXX";
    if (const char* d = ::mkdtemp(tmpl)) dir = d;
    ::setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    engine::Log::SetEcho(false);
  }
  ~BenchHome() {
    std::error_code ec;
    if (dir.rfind("/tmp/whirlbump-bench-data-", 0) == 0) std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
};
const std::string& BenchDir() {
  static BenchHome home;
  return home.dir;
}

// Every arena and hero of the shipped catalogue as a small template, as the game registers them.
void RegisterCatalogueResources() {
  MallData::ResetForTests();
  for (auto& [key, c] : MallData::Instance().textData.mallDatas) {
    auto arena = engine::GameObject::Create(key);
    for (int i = 0; i < 8; ++i) engine::GameObject::Create("Tile" + std::to_string(i), arena.get());
    engine::Resources::Register("Res/Scene/" + key, arena);
    for (auto& h : c.children) {
      auto hero = engine::GameObject::Create(std::to_string(h.modelID));
      engine::GameObject::Create("Body", hero.get());
      engine::Resources::Register("Prefabs/Hero/" + std::to_string(h.modelID), hero);
    }
  }
}
}  // namespace

// Time per iteration is the time per call. One SetGold is one encryption and one crash-safe flush (temporary file, fsync, rename).
static void BM_SetGoldWithFlush(benchmark::State& state) {
  PreferencesStore::ReopenForTests(BenchDir() + "/gold.dat");
  DataCenter::ResetForTests();
  auto& dc = DataCenter::Instance();
  // A store of realistic size: records of five levels, every model state, some achievements.
  for (int l = 0; l < 5; ++l) dc.SetLevelRecordById(l, 5000 + l), dc.SetLevelStarNumByID(l, 3);
  for (int m = 2001; m < 2037; ++m) dc.SetMallRecordById(m, 1);
  int gold = 0;
  for (auto _ : state) dc.SetGold(++gold);
  state.counters["flushes"] = PreferencesStore::Instance().flushCount();
}
BENCHMARK(BM_SetGoldWithFlush)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// First use of the four stores of a game start, on an existing progress file.
static void BM_ColdStart(benchmark::State& state) {
  const std::string file = BenchDir() + "/cold.dat";
  {
    PreferencesStore::ReopenForTests(file);
    DataCenter::ResetForTests();
    DataCenter::Instance().SetGold(1234);
  }
  RegisterCatalogueResources();
  for (auto _ : state) {
    PreferencesStore::ReopenForTests(file);
    DataCenter::ResetForTests();
    LanguageData::ResetForTests();
    MallData::ResetForTests();
    ModelCenter::ResetForTests();
    benchmark::DoNotOptimize(DataCenter::Instance().GetGold());
    benchmark::DoNotOptimize(LanguageData::Instance().GetText("popup.09"));
    benchmark::DoNotOptimize(MallData::Instance().textData.mallDatas.size());
    benchmark::DoNotOptimize(ModelCenter::Instance().GetPtDic());
  }
  state.counters["arenas"] = ModelCenter::Instance().GetPtDic() ? ModelCenter::Instance().GetPtDic()->size() : 0;
}
BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond);

// The same start with the game's own arena scenes and hero models: ModelCenter runs every
// builder of the world (meshes of four arenas and their heroes) on its first use.
static void BM_ColdStartWithWorldModels(benchmark::State& state) {
  const std::string file = BenchDir() + "/cold-world.dat";
  {
    PreferencesStore::ReopenForTests(file);
    DataCenter::ResetForTests();
    DataCenter::Instance().SetGold(1234);
  }
  size_t heroes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Resources::Clear();
    state.ResumeTiming();
    PreferencesStore::ReopenForTests(file);
    DataCenter::ResetForTests();
    LanguageData::ResetForTests();
    MallData::ResetForTests();
    ModelCenter::ResetForTests();
    world::RegisterWorldAssets();
    benchmark::DoNotOptimize(DataCenter::Instance().GetGold());
    benchmark::DoNotOptimize(LanguageData::Instance().GetText("popup.09"));
    benchmark::DoNotOptimize(ModelCenter::Instance().GetPtDic());
  }
  heroes = 0;
  if (auto* d = ModelCenter::Instance().GetPtChildDic())
    for (auto& [k, list] : *d) heroes += list.size();
  state.counters["arenas"] = ModelCenter::Instance().GetPtDic() ? ModelCenter::Instance().GetPtDic()->size() : 0;
  state.counters["heroes"] = static_cast<double>(heroes);
}
BENCHMARK(BM_ColdStartWithWorldModels)->Unit(benchmark::kMillisecond);
