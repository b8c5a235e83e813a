// The shop catalogue "Config/MallData": the arenas on sale, in display order, each with its
// price and the hero models sold with it. Read once, on first use. Ids and prices are checked at
// load: a row with a value out of range is left out with a log line.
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

  // Highest price a catalogue row may ask: far beyond what play earns, and small enough that
  // gold arithmetic on it never comes near the int range.
  static constexpr int MaxPrice = 10'000'000;
  static constexpr int MaxId = 100'000'000;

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
