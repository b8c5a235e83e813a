// Achievements and leaderboards facade over the platform service and the local records.
#include "services/GameCenterManager_old.h"

#include "engine/core/Paths.h"
#include "engine/core/Settings.h"
#include "match/ReplayStore.h"
#include "services/ScoreClient.h"

#include <cmath>

#include "data/DataCenter.h"
#include "engine/core/Log.h"
#include "ui/State_Main.h"

// ---- the service where there is none ----

void NullGameCenterService::Authenticate(std::function<void(bool)> done) {
  // The calls here that take a completion answer at once, with failure or an empty list, so a
  // caller waiting for one still gets it.
  if (done) done(false);
}
void NullGameCenterService::LoadAchievements(std::function<void(const std::vector<GameCenterAchievement>&)> done) {
  if (done) done({});
}
void NullGameCenterService::LoadAchievementDescriptions(
    std::function<void(const std::vector<GameCenterAchievementDescription>&)> done) {
  if (done) done({});
}
void NullGameCenterService::ReportProgress(const std::string&, double, std::function<void(bool)> done) {
  if (done) done(false);
}
void NullGameCenterService::ReportScore(const std::string&, int64_t, std::function<void(bool)> done) {
  if (done) done(false);
}
void NullGameCenterService::LoadScores(const std::string&, std::function<void(const std::vector<GameCenterScore>&)> done) {
  if (done) done({});
}

// ---- local records ----

namespace {

// The player's encrypted store; each write is flushed at once.
class PlayerStoreRecords : public AchievementRecordStore {
 public:
  int GetAchievementRecordById(const std::string& id) override { return DataCenter::Instance().GetAchievementRecordById(id); }
  void SetAchievementRecordById(const std::string& id, int value) override {
    DataCenter::Instance().SetAchievementRecordById(id, value);
  }
};

std::shared_ptr<AchievementRecordStore> DefaultRecords() { return std::make_shared<PlayerStoreRecords>(); }

}  // namespace

// ---- facade ----

std::mutex GameCenterManager_old::_createLock;

GameCenterManager_old& GameCenterManager_old::GetInstance() {
  static GameCenterManager_old* instance = nullptr;
  std::lock_guard<std::mutex> g(_createLock);
  // Created on first use and never deleted, so completions that capture this instance stay valid
  // until the program ends.
  if (!instance) instance = new GameCenterManager_old();
  return *instance;
}

// Construction and a reset share one path: empty maps, the null service and the default records.
GameCenterManager_old::GameCenterManager_old() { ResetForTests(); }

void GameCenterManager_old::ResetForTests() {
  achievementDic.clear();
  achievementDesDic.clear();
  topDatas.clear();
  _service = std::make_shared<NullGameCenterService>();
  _records = DefaultRecords();
}

void GameCenterManager_old::SetService(std::shared_ptr<GameCenterService> service) {
  // Null brings back the null service, so _service is always set and the methods below use it
  // without a check.
  _service = service ? std::move(service) : std::make_shared<NullGameCenterService>();
}

void GameCenterManager_old::SetRecordStore(std::shared_ptr<AchievementRecordStore> store) {
  // Null falls back to the player's store, which keeps the reference from records() valid to take.
  // A reference taken earlier may dangle once the store is replaced.
  _records = store ? std::move(store) : DefaultRecords();
}

AchievementRecordStore& GameCenterManager_old::records() { return *_records; }

// The id is Prefix, then for level 3 "Misson3Complete". It is the key of the local record as well
// as the service's id, so a changed spelling would no longer find records stored before.
std::string GameCenterManager_old::MissonCompleteId(int n) { return std::string(Prefix) + "Misson" + std::to_string(n) + "Complete"; }
std::string GameCenterManager_old::MissonPerfectCompleteId(int n) {
  return std::string(Prefix) + "Misson" + std::to_string(n) + "PerfectComplete";
}
// A level's leaderboard shares its id text with the perfect achievement of that level.
std::string GameCenterManager_old::LevelBoardId(int n) { return MissonPerfectCompleteId(n); }

bool GameCenterManager_old::IosPlatform() const { return _service->IsIosPlatform(); }
bool GameCenterManager_old::IsInit() const { return _service->IsAuthenticated(); }
// Progress reports, platform scores and the service's own screens go through only when both hold.
bool GameCenterManager_old::SignedIn() const { return IosPlatform() && IsInit(); }

void GameCenterManager_old::Init() {
  // The game's own boards, on every platform: the player's identity and the runs waiting to be
  // sent are read once per run.
  static bool scoresOpened = false;
  if (!scoresOpened) {
    // Set before the work and untouched by ResetForTests, so a second Init in the same run leaves
    // ScoreClient alone and goes straight to the platform part.
    scoresOpened = true;
    auto& settings = engine::Settings::Instance();
    ScoreClient& scores = ScoreClient::Instance();
    scores.Open(engine::Paths::DataDir(), settings.Get("scores.server"), settings.Get("player.name"));
    InstallScoreTransport(scores, settings.Get("scores.server"));
    scores.Start();
  }
  // Other platforms stop here; the boards opened above do not depend on a sign-in.
  if (!IosPlatform()) return;
  _service->Authenticate([this](bool ok) { HandleAuthenticated(ok); });
}

void GameCenterManager_old::HandleAuthenticated(bool success) {
  engine::Log::Info("*** HandleAuthenticated: success = ", success ? "True" : "False");
  if (!success) return;
  // Achievements are asked for before descriptions, because the arrival of descriptions starts
  // UpdateData, which compares against achievementDic. With a service that answers in order, the
  // map is filled by then.
  _service->LoadAchievements([this](const std::vector<GameCenterAchievement>& a) { HandleAchievementsLoaded(a); });
  _service->LoadAchievementDescriptions(
      [this](const std::vector<GameCenterAchievementDescription>& d) { HandleAchievementDescriptionsLoaded(d); });
  _service->ShowDefaultCompletionBanner(true);
}

void GameCenterManager_old::HandleAchievementsLoaded(const std::vector<GameCenterAchievement>& achievements) {
  // An empty list leaves the earlier entries in place; any other list replaces them all.
  if (achievements.empty()) return;
  achievementDic.clear();
  for (auto& a : achievements) achievementDic[a.identifier] = a;
}

void GameCenterManager_old::HandleAchievementDescriptionsLoaded(
    const std::vector<GameCenterAchievementDescription>& achievementDescriptions) {
  // An empty list also skips UpdateData, so no progress is reported for it.
  if (achievementDescriptions.empty()) return;
  achievementDesDic.clear();
  for (auto& d : achievementDescriptions) achievementDesDic[d.identifier] = d;
  UpdateData();
}

// Brings the service up to date with the local records, for the achievements it has described.
// Where the service already has an entry, only a local lead is reported: 60 against 40 goes out,
// 40 against 60 does not.
void GameCenterManager_old::UpdateData() {
  // A copy: reports below may refresh the maps through their completions.
  auto descriptions = achievementDesDic;
  for (auto& [id, desc] : descriptions) {
    int local = _records->GetAchievementRecordById(id);
    auto rec = achievementDic.find(id);
    if (rec == achievementDic.end()) {
      ReportAchievementProgress(id, local == completeAchievement ? desc.points : local);
    } else if (local > rec->second.percentComplete) {
      ReportAchievementProgress(id, local);
    }
  }
}

// Sends the progress as given when signed in, and stores a whole number locally in either case.
// Progress made without a sign-in is therefore still there for UpdateData to send later.
void GameCenterManager_old::ReportAchievementProgress(const std::string& achievementId, double progress) {
  if (SignedIn()) _service->ReportProgress(achievementId, progress, [this](bool ok) { HandleProgressReported(ok); });
  // The fraction is dropped (99.9 is kept as 99); out-of-range values are clamped to the int range.
  double t = std::trunc(progress);
  // Converting a double that int cannot hold is undefined in C++, so the checks come before the
  // cast. NaN and the infinities store 0, and 3e9 stores 2147483647.
  int value = !std::isfinite(t) ? 0 : t > 2147483647.0 ? 2147483647 : t < -2147483648.0 ? INT32_MIN : static_cast<int>(t);
  _records->SetAchievementRecordById(achievementId, value);
}

// The progress value goes to the service alone; the local record becomes completeAchievement
// whatever that value is. Call this only once the level is really passed.
void GameCenterManager_old::ReportProgress2Stars(int levelId, double progress) {
  std::string id = MissonCompleteId(levelId);
  if (SignedIn()) _service->ReportProgress(id, progress, [this](bool ok) { HandleProgressReported(ok); });
  _records->SetAchievementRecordById(id, completeAchievement);
}

// Works like ReportProgress2Stars, but under the perfect id, so the plain completion record of the
// level is not touched.
void GameCenterManager_old::ReportProgress3Stars(int levelId, double progress) {
  std::string id = MissonPerfectCompleteId(levelId);
  if (SignedIn()) _service->ReportProgress(id, progress, [this](bool ok) { HandleProgressReported(ok); });
  _records->SetAchievementRecordById(id, completeAchievement);
}

// Takes the id without Prefix: "Wifi_Arena_p2" ends up under the key that AchieveItem reads. A
// full id, such as one from MissonCompleteId, would get the prefix twice.
void GameCenterManager_old::ReportAchievement(const std::string& achievementId, double progress) {
  ReportAchievementProgress(Prefix + achievementId, progress);
}

void GameCenterManager_old::HandleProgressReported(bool success) {
  engine::Log::Info("*** HandleProgressReported: success = ", success ? "True" : "False");
  if (!success) return;
  // Loading again after a successful report renews the percentages in achievementDic, so a later
  // UpdateData compares with what the service now holds.
  _service->LoadAchievements([this](const std::vector<GameCenterAchievement>& a) { HandleAchievementsLoaded(a); });
}

void GameCenterManager_old::ReportScore(int levelId, int64_t score) {
  // The run that just ended goes to the game's own boards, checked there by playing it; the
  // platform's board (below) takes the best time as it is.
  std::string why;
  // Missions count from 0 here, so levelId 1 is queued as 0. A refused run is only logged with its
  // reason, and the platform report below still takes place.
  if (!ScoreClient::Instance().QueueLatestRun(levelId - 1, ReplayStore::DefaultDir(), why))
    engine::Log::Info("scores: mission ", levelId, " run not queued: ", why);
  if (!SignedIn()) return;
  _service->ReportScore(LevelBoardId(levelId), score, [this](bool ok) { HandleScoreReported(ok); });
}

void GameCenterManager_old::HandleScoreReported(bool success) {
  engine::Log::Info("*** HandleScoreReported: success = ", success ? "True" : "False");
}

// Where the platform has no service at all, its screens are the game's own panels, so the
// menu's entries still lead somewhere.
void GameCenterManager_old::ShowAchievements() {
  // On the iOS platform without a sign-in neither branch runs, and the call does nothing.
  if (SignedIn())
    _service->ShowAchievementsUI();
  else if (!IosPlatform())
    State_Main::Instance()->ShowAchieventPanel();
}

void GameCenterManager_old::ShowLeaderboard() {
  // The same three cases as in ShowAchievements.
  if (SignedIn())
    _service->ShowLeaderboardUI();
  else if (!IosPlatform())
    State_Main::Instance()->ShowTopListPanel();
}

void GameCenterManager_old::DeleteAllAchievements() {
  // Only the service is reset. The local records stay, so a later UpdateData can report them
  // again.
  if (SignedIn()) _service->ResetAllAchievements();
}

std::vector<GameCenterScore> GameCenterManager_old::GetCurTopData(int id) {
  // Cleared first, so scores of another board do not mix in and an empty answer gives an empty
  // list.
  topDatas.clear();
  _service->LoadScores("top" + std::to_string(id), [this](const std::vector<GameCenterScore>& scores) {
    if (scores.empty()) {
      engine::Log::Info("No scores loaded");
      return;
    }
    for (auto& s : scores) topDatas.push_back(s);
  });
  // Returns a copy of what has arrived by now: scores delivered inside LoadScores are in it, while
  // a completion that runs later adds to topDatas only.
  return topDatas;
}
