// The shop catalogue "Config/MallData": the arenas on sale, in display order, each with its
// price and the hero models sold with it. Read once, on first use; values are taken as written.
#pragma once
#include <string>
#include <vector>

#include "data/OrderedMap.h"

class MallData {
 public:
  struct ChildData {
    int modelID = 0;
    int price = 0;
  };
  struct MallDataConfig {
    std::string desc;
    int groundID = 0;
    int price = 0;
    std::vector<ChildData> children;
  };
  struct TextDatas {
    // Arena key ("Pt_" + groundID) -> entry, in document order.
    OrderedMap<std::string, MallDataConfig> mallDatas;
  };

  static MallData& Instance();
  static void ResetForTests();

  // Parses a catalogue (JSON); false (and a log line) when malformed, leaving it empty.
  bool LoadFromText(const std::string& json);
  // True when the resource was found and parsed.
  bool loaded = false;

  TextDatas textData;

 private:
  MallData();
};
