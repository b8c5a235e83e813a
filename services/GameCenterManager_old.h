// Achievements and leaderboards: progress is always recorded in the player's own store; when the
// platform's service is present and signed in, it is also reported there. Desktop builds have
// no such service, so only the local records change.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct GameCenterAchievement {
  std::string identifier;
  double percentComplete = 0;
};
struct GameCenterAchievementDescription {
  std::string identifier;
  int points = 0;
};
struct GameCenterScore {
  std::string playerId;
  int64_t value = 0;
  int rank = 0;
};

// The platform's achievements and leaderboard service. A phone build plugs its own; the default
// is NullGameCenterService (never signed in).
class GameCenterService {
 public:
  virtual ~GameCenterService() = default;
  // True when this service is the iPhone platform's own.
  virtual bool IsIosPlatform() const = 0;
  virtual bool IsAuthenticated() const = 0;
  virtual void Authenticate(std::function<void(bool)> done) = 0;
  virtual void LoadAchievements(std::function<void(const std::vector<GameCenterAchievement>&)> done) = 0;
  virtual void LoadAchievementDescriptions(
      std::function<void(const std::vector<GameCenterAchievementDescription>&)> done) = 0;
  virtual void ReportProgress(const std::string& id, double progress, std::function<void(bool)> done) = 0;
  virtual void ReportScore(const std::string& board, int64_t score, std::function<void(bool)> done) = 0;
  virtual void LoadScores(const std::string& board, std::function<void(const std::vector<GameCenterScore>&)> done) = 0;
  virtual void ShowAchievementsUI() = 0;
  virtual void ShowLeaderboardUI() = 0;
  virtual void ResetAllAchievements() = 0;
  virtual void ShowDefaultCompletionBanner(bool on) = 0;
};

class NullGameCenterService : public GameCenterService {
 public:
  bool IsIosPlatform() const override { return false; }
  bool IsAuthenticated() const override { return false; }
  void Authenticate(std::function<void(bool)> done) override;
  void LoadAchievements(std::function<void(const std::vector<GameCenterAchievement>&)> done) override;
  void LoadAchievementDescriptions(std::function<void(const std::vector<GameCenterAchievementDescription>&)> done) override;
  void ReportProgress(const std::string&, double, std::function<void(bool)> done) override;
  void ReportScore(const std::string&, int64_t, std::function<void(bool)> done) override;
  void LoadScores(const std::string&, std::function<void(const std::vector<GameCenterScore>&)> done) override;
  void ShowAchievementsUI() override {}
  void ShowLeaderboardUI() override {}
  void ResetAllAchievements() override {}
  void ShowDefaultCompletionBanner(bool) override {}
};

// Where the local achievement records live (the player store). Replaceable for tests.
class AchievementRecordStore {
 public:
  virtual ~AchievementRecordStore() = default;
  virtual int GetAchievementRecordById(const std::string& id) = 0;
  virtual void SetAchievementRecordById(const std::string& id, int value) = 0;
};

class GameCenterManager_old {
 public:
  static constexpr int completeAchievement = 999;
  static constexpr const char* Prefix = "com.nimbragame.arnqs.";

  static GameCenterManager_old& GetInstance();
  static GameCenterManager_old& Instance() { return GetInstance(); }

  void Init();
  bool IosPlatform() const;
  bool IsInit() const;

  void ReportProgress2Stars(int levelId, double progress = 100.0);
  void ReportProgress3Stars(int levelId, double progress = 100.0);
  void ReportAchievement(const std::string& achievementId, double progress = 100.0);
  void ReportAchievementProgress(const std::string& achievementId, double progress);
  void ReportScore(int levelId, int64_t score);
  void ShowAchievements();
  void ShowLeaderboard();
  void DeleteAllAchievements();
  // The scores of board "top" + id as they stand; emptied and re-requested by this call.
  std::vector<GameCenterScore> GetCurTopData(int id);

  // Completions called by the service.
  void HandleAuthenticated(bool success);
  void HandleAchievementsLoaded(const std::vector<GameCenterAchievement>& achievements);
  void HandleAchievementDescriptionsLoaded(const std::vector<GameCenterAchievementDescription>& achievementDescriptions);
  void HandleProgressReported(bool success);
  void HandleScoreReported(bool success);

  // Identifiers.
  static std::string MissonCompleteId(int levelNumber);
  static std::string MissonPerfectCompleteId(int levelNumber);
  static std::string LevelBoardId(int levelNumber);

  std::map<std::string, GameCenterAchievement> achievementDic;
  std::map<std::string, GameCenterAchievementDescription> achievementDesDic;
  std::vector<GameCenterScore> topDatas;

  void SetService(std::shared_ptr<GameCenterService> service);
  void SetRecordStore(std::shared_ptr<AchievementRecordStore> store);
  AchievementRecordStore& records();
  // Null service, player-store records, empty maps (tests).
  void ResetForTests();

 private:
  GameCenterManager_old();
  void UpdateData();
  bool SignedIn() const;
  static std::mutex _createLock;
  std::shared_ptr<GameCenterService> _service;
  std::shared_ptr<AchievementRecordStore> _records;
};
