// The shop catalogue turned into loaded resources: the scene object of each arena on sale and
// the model of each hero sold with it, with price and id beside each. Entries whose resource
// is missing are dropped, so the shop only offers what it can show. Built once, at first use.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/OrderedMap.h"
#include "engine/core/Object.h"

class ModelCenter {
 public:
  struct PtData {
    engine::GameObject* res = nullptr;  // template owned by engine::Resources
    int price = 0;
    int groundID = 0;  // arenas only
    int modelID = 0;   // heroes only
  };
  using PtDic = OrderedMap<std::string, PtData>;
  using PtChildDic = OrderedMap<std::string, std::vector<PtData>>;

  static ModelCenter& Instance();
  static void ResetForTests();

  // Null when the catalogue is absent (no "Config/MallData").
  PtDic* GetPtDic() { return ptDic.get(); }
  PtChildDic* GetPtChildDic() { return ptChildDic.get(); }

  std::unique_ptr<PtDic> ptDic;
  std::unique_ptr<PtChildDic> ptChildDic;

 private:
  ModelCenter();
  void loadMallModels();
};
