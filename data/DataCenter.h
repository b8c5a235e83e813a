// The player's progress between runs: best times and stars of the mission levels, possession of
// arenas and heroes, the arena and hero in use, gold, level and experience, achievement progress.
// Every value is an int in the encrypted preferences store; each write is flushed at once.
// Main thread only.
#pragma once
#include <map>
#include <string>
#include <vector>

class DataCenter {
 public:
  static DataCenter& Instance();
  // Drops the instance so the next Instance() runs construction (and the first-run rules) again
  // on the current preferences store (tests).
  static void ResetForTests();

  int GetLevelRecordByID(int levelId);
  int SetLevelRecordById(int levelId, int timeMs);
  int GetLevelRecord3rByID(int levelId);
  int SetLevelRecord3rById(int levelId, int timeMs);
  int GetLevelStarNumByID(int levelId);
  int SetLevelStarNumByID(int levelId, int stars);

  int GetMallRecordByID(int modelId);
  int SetMallRecordById(int modelId, int state);
  int GetPtRecordById(int ptId);
  int SetPtRecordById(int ptId, int state);

  int GetUseModelId();
  void SetUseModelId(int modelId);
  int GetUsePtId();
  void SetUsePtId(int ptId);
  int useModeID() const { return _useModeID; }
  int usePtID() const { return _usePtID; }

  int GetGold();
  void SetGold(int gold);
  // Adds a reward (or takes gold back with a negative amount); the balance saturates at 0 and at
  // the int maximum. Returns the balance now held.
  int AddGold(int gold);
  // Pays a price from the balance: false, and nothing changed, when the price is negative or more
  // than the balance.
  bool SpendGold(int price);
  int GetLevel();
  void SetLevel(int level);
  int GetCurExp();
  int GetMaxExp();
  void SetMaxExp(int maxExp);
  void SetAddExp(int exp);

  int GetAchievementRecordById(const std::string& achievementId);
  void SetAchievementRecordById(const std::string& achievementId, int value);

  // The key names this class writes (fixed words, levels, the arenas and heroes of the
  // catalogue), so that a salvage of a damaged store can say which values were lost.
  static std::vector<std::string> KnownKeyNames();

  // Erases the whole store (the mode panel's development key). The cache and the two use ids
  // keep their values until the next start.
  void DeleteAll();

  // Cache of the level-record and model-state keys read or written since start.
  std::map<std::string, int> dictRecord;
  int initialMaxExp = 10;

 private:
  DataCenter();
  int CachedRead(const std::string& key);
  void CachedWrite(const std::string& key, int value);
  int _useModeID = 1;
  int _usePtID = -1;
};
