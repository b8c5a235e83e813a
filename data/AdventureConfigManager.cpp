// Top-list table and its random pick.
#include "data/AdventureConfigManager.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <pugixml.hpp>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace {
// Loads a score table from XML and hands out sorted copies of its rows. The manager is built on
// first use and builds its table on first access, so the resource is read then and not at program
// start. Parse appends rows to configList in document order; getTopData and getRandomData copy
// from it and leave it unchanged, so after a failed load both return empty lists.
std::unique_ptr<AdventureConfigManager>& Slot() {
  static std::unique_ptr<AdventureConfigManager> s;
  return s;
}
}  // namespace

AdventureConfigManager& AdventureConfigManager::Instance() {
  auto& s = Slot();
  if (!s) s.reset(new AdventureConfigManager());
  return *s;
}

// Destroys the manager together with its table, so a reference from Instance() or topListConfig()
// must not be kept across this call.
void AdventureConfigManager::ResetForTests() { Slot().reset(); }

AdventureConfigManager::TopListConfig& AdventureConfigManager::topListConfig() {
  if (!_topListConfig) _topListConfig = std::make_unique<TopListConfig>();
  return *_topListConfig;
}

TopListConfig::TopListConfig() {
  auto text = engine::Resources::LoadText("Config/TopListConfigData");
  if (!text) {
    engine::Log::Error(" error infos: 没有找到指定的xml文件：");
    return;
  }
  Parse(*text);
}

TopListConfig::TopListConfig(const std::string& xml) { Parse(xml); }

void TopListConfig::Parse(const std::string& xml) {
  pugi::xml_document doc;
  auto res = doc.load_buffer(xml.data(), xml.size());
  if (!res) {
    engine::Log::Error("top list: Config/TopListConfigData is not XML: ", res.description(), " at byte ", res.offset);
    return;
  }
  auto root = doc.child("TopConfigData");
  if (!root) {
    engine::Log::Error("top list: Config/TopListConfigData has no element TopConfigData");
    return;
  }
  for (auto node : root.children()) {
    // Text between the elements is also a child node and is skipped; the element's own name is not
    // checked.
    if (node.type() != pugi::node_element) continue;
    Instance e;
    // A missing attribute reads as an empty string, so a row without a name is still added.
    e.playerName = node.attribute("Name1").value();
    e.danName = node.attribute("Name2").value();
    if (auto a = node.attribute("Name3")) {
      std::string v = a.value();
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), e.num);
      // The whole text must be the number: "12a" parses as 12 but stops before the end, so the 12
      // already stored is put back to 0.
      if (ec != std::errc() || p != v.data() + v.size()) {
        engine::Log::Error("top list: score \"", v, "\" of ", e.playerName, " is not a decimal int; read as 0");
        e.num = 0;
      }
    }
    configList.push_back(std::move(e));
  }
}

std::vector<int> TopListConfig::getRandoms(int sum, int min, int max) {
  std::vector<int> out;
  if (max <= min || sum <= 0) return out;
  // Asking for more distinct values than the range holds would never end.
  sum = std::min(sum, max - min);
  auto seed = static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count());
  std::mt19937 rng(seed ^ std::random_device{}());
  // The distribution includes both ends, hence max - 1 for a half-open range.
  std::uniform_int_distribution<int> dist(min, max - 1);
  std::vector<bool> taken(static_cast<size_t>(max - min), false);
  // Draws again on a repeat: for 3 values of [0, 5), draws of 4, 1, 4, 0 give {4, 1, 0}. It ends
  // because sum is at most the size of the range.
  while (static_cast<int>(out.size()) < sum) {
    int v = dist(rng);
    if (taken[static_cast<size_t>(v - min)]) continue;
    taken[static_cast<size_t>(v - min)] = true;
    out.push_back(v);
  }
  return out;
}

std::vector<TopListConfig::Instance> TopListConfig::getTopData(int num) const {
  std::vector<Instance> out = configList;
  std::stable_sort(out.begin(), out.end(), [](const Instance& a, const Instance& b) { return a.num > b.num; });
  // A negative num keeps every row, and 0 gives an empty list.
  if (num >= 0 && static_cast<size_t>(num) < out.size()) out.resize(static_cast<size_t>(num));
  return out;
}

std::vector<TopListConfig::Instance> TopListConfig::getRandomData(int num) const {
  int count = static_cast<int>(configList.size());
  if (num > count)
    engine::Log::Warning("top list: ", num, " entries asked of a table of ", count, "; showing all of them");
  std::vector<Instance> out;
  // With an empty table the range is [0, 0), so nothing is drawn and nothing is indexed.
  for (int i : getRandoms(num, 0, count)) out.push_back(configList[static_cast<size_t>(i)]);
  std::stable_sort(out.begin(), out.end(), [](const Instance& a, const Instance& b) { return a.num > b.num; });
  return out;
}
