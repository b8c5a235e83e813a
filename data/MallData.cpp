// Shop catalogue parsing.
#include "data/MallData.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace {
std::unique_ptr<MallData>& Slot() {
  static std::unique_ptr<MallData> s;
  return s;
}

// Content is taken as written; a value of the wrong kind reads as 0 (or empty) with a log line.
int IntField(const nlohmann::ordered_json& j, const char* name, const std::string& where) {
  if (!j.contains(name)) return 0;
  const auto& v = j[name];
  if (v.is_number_integer()) return v.get<int>();
  if (v.is_number()) return static_cast<int>(v.get<double>());
  engine::Log::Error("mall data: ", where, ".", name, " is not a number");
  return 0;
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
    c.groundID = IntField(e, "groundID", key);
    c.price = IntField(e, "price", key);
    if (e.contains("children") && e["children"].is_array()) {
      int i = 0;
      for (auto& ch : e["children"]) {
        std::string where = key + ".children[" + std::to_string(i++) + "]";
        if (!ch.is_object()) {
          engine::Log::Error("mall data: ", where, " is not an object; left out");
          continue;
        }
        c.children.push_back({IntField(ch, "modelID", where), IntField(ch, "price", where)});
      }
    }
    textData.mallDatas[key] = std::move(c);
  }
  return true;
}
