// Analytics facade: the one place the game reports usage. Any thread may call it; each call is
// turned into the service's event form and handed to the main thread, where the service runs.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

// The platform's analytics service as the facade sees it. On desktop builds it is a local
// journal (LocalAnalyticsService); a phone build plugs its own.
class AnalyticsService {
 public:
  using Value = std::variant<std::string, int>;
  using Params = std::map<std::string, Value>;
  virtual ~AnalyticsService() = default;

  virtual void SetVerboseLogging(bool on) = 0;
  virtual void StartWithAppId(const std::string& appId, const std::string& channelId) = 0;
  virtual void SetAccountId(const std::string& accountId) = 0;
  // Empty until the service knows it.
  virtual std::string DeviceId() = 0;
  virtual void MissionBegin(const std::string& missionId) = 0;
  virtual void MissionCompleted(const std::string& missionId) = 0;
  virtual void MissionFailed(const std::string& missionId, const std::string& cause) = 0;
  virtual void Event(const std::string& eventId, const Params& params) = 0;
  virtual void ApplicationEnd() = 0;
};

// Writes what would be reported as JSON lines (one object per call) so a developer can read it.
// The device id is a random id made on the first start and kept in a file next to the journal.
class LocalAnalyticsService : public AnalyticsService {
 public:
  // Empty paths: "analytics.jsonl" and "analytics-device-id" under the state directory.
  explicit LocalAnalyticsService(std::string journalPath = "", std::string deviceIdPath = "");
  void SetVerboseLogging(bool on) override;
  void StartWithAppId(const std::string& appId, const std::string& channelId) override;
  void SetAccountId(const std::string& accountId) override;
  std::string DeviceId() override;
  void MissionBegin(const std::string& missionId) override;
  void MissionCompleted(const std::string& missionId) override;
  void MissionFailed(const std::string& missionId, const std::string& cause) override;
  void Event(const std::string& eventId, const Params& params) override;
  void ApplicationEnd() override;

  const std::string& journalPath() const { return _journal; }
  const std::string& deviceIdPath() const { return _deviceIdFile; }

 private:
  void Append(const std::string& jsonLine);
  std::string LoadOrMakeDeviceId();
  std::string _journal, _deviceIdFile;
  std::mutex _lock;
  bool _started = false;
  bool _verbose = false;
  std::string _deviceId;
};

class ThirdSdk {
 public:
  static ThirdSdk& Instance();

  // Mission rounds ("Level" + 0-based level id).
  void onStartLevel(int levelId);
  void onFinishLevel(int levelId);
  void onFailedLevel(int levelId, const std::string& failedCause);
  // Button presses: event "ClickBtn" with "BtnName".
  void logClickBtnEvent(const std::string& btnName);
  void logMajorEvent(const std::string& eventName);
  void logOtherEvent(const std::string& eventName, const std::string& subEvent);
  // Stars of a mission run, star as an int.
  void logMissionComplete(int levelId, int star);
  // One new distinct error; the text itself is not sent.
  void logException(const std::string& ExceptionMD5, const std::string& ExceptionStr);

  // Service lifecycle, main thread (entry component): verbose off, start with the app id and
  // channel (settings analytics.appId, analytics.channel), account = device id.
  void StartService();
  void StartService(const std::string& appId, const std::string& channelId);
  // The application ends.
  void EndService();
  bool started() const { return _started; }

  // The service's device id; empty until the service has started. Any thread.
  std::string DeviceId();

  // Replaces the platform service (tests, other platforms). Main thread.
  void SetService(std::shared_ptr<AnalyticsService> service);
  std::shared_ptr<AnalyticsService> service();
  // Back to a fresh, unstarted local service (tests).
  void ResetForTests();

 private:
  ThirdSdk();
  void Post(std::function<void(AnalyticsService&)> call);
  std::mutex _lock;
  std::shared_ptr<AnalyticsService> _service;
  bool _started = false;
  std::string _deviceId;
};
