// Loads the arena scenes and hero models of the shop catalogue.
#include "data/ModelCenter.h"

#include "data/MallData.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace {
std::unique_ptr<ModelCenter>& Slot() {
  static std::unique_ptr<ModelCenter> s;
  return s;
}
}  // namespace

ModelCenter& ModelCenter::Instance() {
  auto& s = Slot();
  if (!s) s.reset(new ModelCenter());
  return *s;
}

void ModelCenter::ResetForTests() { Slot().reset(); }

ModelCenter::ModelCenter() { loadMallModels(); }

void ModelCenter::loadMallModels() {
  auto& mall = MallData::Instance();
  // Both dictionaries stay null here, which is how callers tell an absent catalogue from an empty
  // one.
  if (!mall.loaded) return;
  // Created before the loop, so a loaded catalogue whose arenas all lack scenes gives empty
  // dictionaries, not null ones.
  ptDic = std::make_unique<PtDic>();
  ptChildDic = std::make_unique<PtChildDic>();
  for (auto& [key, config] : mall.textData.mallDatas) {
    engine::GameObject* scene = engine::Resources::Load("Res/Scene/" + key);
    if (!scene) {
      engine::Log::Info("catalogue: arena ", key, " has no scene resource; not offered");
      // Skipping the arena skips its heroes as well; their models are not even loaded.
      continue;
    }
    PtData pt;
    pt.res = scene;
    pt.groundID = config.groundID;
    pt.price = config.price;
    (*ptDic)[key] = pt;
    std::vector<PtData> heroes;
    for (auto& child : config.children) {
      engine::GameObject* model = engine::Resources::Load("Prefabs/Hero/" + std::to_string(child.modelID));
      if (!model) {
        engine::Log::Info("catalogue: hero ", child.modelID, " of ", key, " has no model; not offered");
        continue;
      }
      PtData h;
      h.res = model;
      h.modelID = child.modelID;
      h.price = child.price;
      heroes.push_back(h);
    }
    // An arena without a loadable hero stays in ptDic but gets no entry here. Look it up with find
    // and expect null, as operator[] would add an empty list.
    if (!heroes.empty()) (*ptChildDic)[key] = std::move(heroes);
  }
}
