// The top-list table "Config/TopListConfigData" (XML) of named players shown on the top-list
// screen, and the random pick of entries it shows.
#pragma once
#include <memory>
#include <string>
#include <vector>

class AdventureConfigManager {
 public:
  class TopListConfig {
   public:
    struct Instance {
      std::string playerName;  // Name1
      std::string danName;     // Name2
      int num = 0;             // Name3, the score
    };
    TopListConfig();
    // Builds from XML text instead of the resource (tests).
    explicit TopListConfig(const std::string& xml);

    std::vector<Instance> configList;

    // num distinct entries at random, highest score first. More than the table holds: the
    // whole table (with a log line).
    std::vector<Instance> getRandomData(int num) const;
    // The num highest entries, highest first (ties in table order): the same rows every time.
    std::vector<Instance> getTopData(int num) const;
    // sum distinct ints from [min, max) in the order drawn; at most max - min of them.
    static std::vector<int> getRandoms(int sum, int min, int max);

   private:
    void Parse(const std::string& xml);
  };

  static AdventureConfigManager& Instance();
  static void ResetForTests();

  // Built on first access.
  TopListConfig& topListConfig();

 private:
  AdventureConfigManager() = default;
  std::unique_ptr<TopListConfig> _topListConfig;
};

using TopListConfig = AdventureConfigManager::TopListConfig;
