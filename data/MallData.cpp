// Shop catalogue parsing.
#include "data/MallData.h"

#include <cmath>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace {
std::unique_ptr<MallData>& Slot() {
  static std::unique_ptr<MallData> s;
  return s;
}

// One number of a catalogue row. Content is checked here because everything downstream does
// plain int arithmetic on it: a price of 1e300 cast to int was INT_MIN and "bought" an arena for
// all the player's gold. A value that is absent, of the wrong kind, fractional or outside
// [lo, hi] makes the whole row bad; the caller leaves the row out with this log line.
std::optional<int> IntField(const nlohmann::ordered_json& j, const char* name, const std::string& where, long long lo,
                            long long hi) {
  auto bad = [&](const std::string& why) -> std::optional<int> {
    engine::Log::Error("mall data: ", where, ".", name, " ", why, "; the row is left out");
    return std::nullopt;
  };
  if (!j.contains(name)) return bad("is missing");
  const auto& v = j[name];
  long long n = 0;
  if (v.is_number_unsigned()) {
    auto u = v.get<unsigned long long>();
    if (u > static_cast<unsigned long long>(hi)) return bad("is " + v.dump() + ", outside " + std::to_string(lo) + ".." + std::to_string(hi));
    n = static_cast<long long>(u);
  } else if (v.is_number_integer()) {
    n = v.get<long long>();
  } else if (v.is_number_float()) {
    double d = v.get<double>();
    if (!std::isfinite(d) || d != std::floor(d)) return bad("is " + v.dump() + ", not a whole number");
    if (d < static_cast<double>(lo) || d > static_cast<double>(hi))
      return bad("is " + v.dump() + ", outside " + std::to_string(lo) + ".." + std::to_string(hi));
    n = static_cast<long long>(d);
  } else {
    return bad("is not a number");
  }
  if (n < lo || n > hi) return bad("is " + std::to_string(n) + ", outside " + std::to_string(lo) + ".." + std::to_string(hi));
  return static_cast<int>(n);
}
}  // namespace

MallData& MallData::Instance() {
  auto& s = Slot();
  if (!s) s.reset(new MallData());
  return *s;
}

void MallData::ResetForTests() { Slot().reset(); }

MallData::MallData() {
  if (auto text = engine::Resources::LoadText("Config/MallData")) loaded = LoadFromText(*text);
}

bool MallData::LoadFromText(const std::string& json) {
  textData = TextDatas{};
  auto doc = nlohmann::ordered_json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("mallDatas") || !doc["mallDatas"].is_object()) {
    engine::Log::Error("mall data: Config/MallData is not a catalogue (needs an object \"mallDatas\")");
    return false;
  }
  for (auto& [key, e] : doc["mallDatas"].items()) {
    if (!e.is_object()) {
      engine::Log::Error("mall data: arena ", key, " is not an object; left out");
      continue;
    }
    MallDataConfig c;
    if (e.contains("desc") && e["desc"].is_string()) c.desc = e["desc"].get<std::string>();
    auto groundID = IntField(e, "groundID", key, 1, MaxId);
    auto price = IntField(e, "price", key, 0, MaxPrice);
    if (!groundID || !price) continue;
    c.groundID = *groundID;
    c.price = *price;
    if (e.contains("children") && e["children"].is_array()) {
      int i = 0;
      for (auto& ch : e["children"]) {
        std::string where = key + ".children[" + std::to_string(i++) + "]";
        if (!ch.is_object()) {
          engine::Log::Error("mall data: ", where, " is not an object; left out");
          continue;
        }
        auto modelID = IntField(ch, "modelID", where, 1, MaxId);
        auto heroPrice = IntField(ch, "price", where, 0, MaxPrice);
        if (modelID && heroPrice) c.children.push_back({*modelID, *heroPrice});
      }
    }
    textData.mallDatas[key] = std::move(c);
  }
  return true;
}
