// Player progress on top of the encrypted preferences store.
#include "data/DataCenter.h"

#include <algorithm>
#include <memory>

#include "data/MallData.h"
#include "data/PreferencesStore.h"
#include "engine/core/SafeInt.h"

namespace {
// Keeps the player's progress as ints under named keys in the preferences store. Level records and
// hero states go through CachedRead and CachedWrite, which hold a copy in dictRecord; the other
// values are read from the store on each call. A key never written reads as 0, and several getters
// treat 0 as "not set" and write a first-run default. Changing the arena in use also changes the
// hero in use, so the order of those calls matters.
std::unique_ptr<DataCenter>& Slot() {
  static std::unique_ptr<DataCenter> s;
  return s;
}
PreferencesStore& Store() { return PreferencesStore::Instance(); }

// Builds names such as "Level3StarNum". Saved progress is found by these exact names, so a changed
// format would make old values read as 0.
std::string LevelKey(int id, const char* what) { return "Level" + std::to_string(id) + what; }
std::string MallKey(int id) { return "Mall" + std::to_string(id) + "Record"; }
std::string PtKey(int id) { return "PtRecord" + std::to_string(id); }
}  // namespace

DataCenter& DataCenter::Instance() {
  auto& s = Slot();
  if (!s) {
    // The constructor itself reads through Instance() (first-run rules); publish the object first.
    s.reset(new DataCenter());
    // On an empty store this line records hero 3001 with state 2 and puts it in use; the next line
    // then picks arena 2000, which switches the hero to 2001. The first run therefore ends with
    // arena 2000 and hero 2001.
    s->_useModeID = s->GetUseModelId();
    s->_usePtID = s->GetUsePtId();
  }
  return *s;
}

void DataCenter::ResetForTests() { Slot().reset(); }

DataCenter::DataCenter() = default;

std::vector<std::string> DataCenter::KnownKeyNames() {
  std::vector<std::string> names = {"Gold", "Level", "CurExp", "MaxExp", "useModeID", "usePtID"};
  for (int level = 0; level < 20; ++level)
    for (const char* what : {"Record", "Record3r", "StarNum"}) names.push_back(LevelKey(level, what));
  for (const auto& [key, arena] : MallData::Instance().textData.mallDatas) {
    names.push_back(PtKey(arena.groundID));
    for (const auto& hero : arena.children) names.push_back(MallKey(hero.modelID));
  }
  names.push_back(MallKey(3001));  // the first-run model, sold or not
  return names;
}

// A missing key is cached as 0 too, so a later write that goes straight to the store is not seen
// here.
int DataCenter::CachedRead(const std::string& key) {
  auto it = dictRecord.find(key);
  if (it != dictRecord.end()) return it->second;
  int v = Store().GetInt(key, 0);
  dictRecord[key] = v;
  return v;
}

void DataCenter::CachedWrite(const std::string& key, int value) {
  dictRecord[key] = value;
  Store().SetInt(key, value);
  Store().Flush();
}

int DataCenter::GetLevelRecordByID(int levelId) { return CachedRead(LevelKey(levelId, "Record")); }

int DataCenter::SetLevelRecordById(int levelId, int timeMs) {
  std::string key = LevelKey(levelId, "Record");
  int held = CachedRead(key);
  // 0 means no time yet, and a lower time is better: with 5000 held, 6000 leaves it and returns
  // 5000, while 4000 replaces it.
  if (held != 0 && held < timeMs) return held;
  CachedWrite(key, timeMs);
  return timeMs;
}

int DataCenter::GetLevelRecord3rByID(int levelId) { return CachedRead(LevelKey(levelId, "Record3r")); }

int DataCenter::SetLevelRecord3rById(int levelId, int timeMs) {
  std::string key = LevelKey(levelId, "Record3r");
  int held = CachedRead(key);
  if (held != 0 && held < timeMs) return held;
  CachedWrite(key, timeMs);
  return timeMs;
}

int DataCenter::GetLevelStarNumByID(int levelId) { return CachedRead(LevelKey(levelId, "StarNum")); }

int DataCenter::SetLevelStarNumByID(int levelId, int stars) {
  std::string key = LevelKey(levelId, "StarNum");
  int held = CachedRead(key);
  // The opposite of the times: more stars win, so a worse replay never lowers the count.
  if (held != 0 && held >= stars) return held;
  CachedWrite(key, stars);
  return stars;
}

int DataCenter::GetMallRecordByID(int modelId) { return CachedRead(MallKey(modelId)); }

int DataCenter::SetMallRecordById(int modelId, int state) {
  // State 2 also puts the hero in use. The record of the hero used before is not changed here.
  if (state == 2) SetUseModelId(modelId);
  CachedWrite(MallKey(modelId), state);
  return state;
}

// Arena records bypass the cache, unlike hero records, so they show the store's present value.
int DataCenter::GetPtRecordById(int ptId) { return Store().GetInt(PtKey(ptId), 0); }

int DataCenter::SetPtRecordById(int ptId, int state) {
  Store().SetInt(PtKey(ptId), state);
  Store().Flush();
  return state;
}

int DataCenter::GetUseModelId() {
  int id = Store().GetInt("useModeID", 0);
  if (id != 0) return id;
  // State 2 makes SetMallRecordById store 3001 as the hero in use as well, so this branch is not
  // taken again while that id is kept.
  SetMallRecordById(3001, 2);
  return 3001;
}

void DataCenter::SetUseModelId(int modelId) {
  _useModeID = modelId;
  Store().SetInt("useModeID", modelId);
  Store().Flush();
}

int DataCenter::GetUsePtId() {
  int id = Store().GetInt("usePtID", 0);
  if (id != 0) return id;
  SetUsePtId(2000);
  return 2000;
}

// Marks the arena with state 2 and stores its id. The hero follows by number, 2000 giving 2001;
// only the hero's use id is written, not its own record. A caller that wants another hero must set
// it after this call.
void DataCenter::SetUsePtId(int ptId) {
  _usePtID = ptId;
  SetPtRecordById(ptId, 2);
  // Switching the arena also switches the hero to the arena's first model.
  SetUseModelId(ptId + 1);
  Store().SetInt("usePtID", ptId);
  Store().Flush();
}

int DataCenter::GetGold() { return Store().GetInt("Gold", 0); }

void DataCenter::SetGold(int gold) {
  Store().SetInt("Gold", std::max(gold, 0));
  Store().Flush();
}

int DataCenter::AddGold(int gold) {
  // The sum stops at the int limits instead of wrapping, and the floor of 0 then covers a negative
  // amount larger than the balance.
  int now = std::max(engine::SaturatingAdd(GetGold(), gold), 0);
  SetGold(now);
  return now;
}

bool DataCenter::SpendGold(int price) {
  int gold = GetGold();
  // A price of 0 succeeds, and a price equal to the balance leaves 0.
  if (price < 0 || gold < price) return false;
  SetGold(gold - price);
  return true;
}

int DataCenter::GetLevel() { return Store().GetInt("Level", 0); }

void DataCenter::SetLevel(int level) {
  Store().SetInt("Level", level);
  Store().Flush();
}

int DataCenter::GetCurExp() { return Store().GetInt("CurExp", 0); }

int DataCenter::GetMaxExp() {
  int v = Store().GetInt("MaxExp", 0);
  if (v != 0) return v;
  // The first read writes the default, so this getter can change the store.
  SetMaxExp(initialMaxExp);
  return initialMaxExp;
}

void DataCenter::SetMaxExp(int maxExp) {
  Store().SetInt("MaxExp", maxExp);
  Store().Flush();
}

// At level 0 with 8 of 10 points, adding 5 makes 13: the level becomes 1, the maximum 10 * (0 + 2)
// = 20, and 3 points remain. Adding 40 instead leaves 38 of 20, and the next call raises the level
// again.
void DataCenter::SetAddExp(int exp) {
  int total = GetCurExp() + exp;
  int max = GetMaxExp();
  if (total >= max) {
    // One level per call, even when the remainder reaches the next maximum too.
    int level = GetLevel();
    SetLevel(level + 1);
    SetMaxExp(initialMaxExp * (level + 2));
    total -= max;
  }
  Store().SetInt("CurExp", total);
  Store().Flush();
}

int DataCenter::GetAchievementRecordById(const std::string& achievementId) {
  // The id is the store key itself, without a prefix, so it must differ from the other key names,
  // such as "Gold".
  return Store().GetInt(achievementId, 0);
}

void DataCenter::SetAchievementRecordById(const std::string& achievementId, int value) {
  Store().SetInt(achievementId, value);
  Store().Flush();
}

void DataCenter::DeleteAll() {
  Store().DeleteAll();
  // Gold and the other uncached values read 0 from here on.
  Store().Flush();
}
