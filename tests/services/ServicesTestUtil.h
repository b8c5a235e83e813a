// Shared helpers of the services tests: a recording analytics service and a temp directory.
#pragma once
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "services/ThirdSdk.h"

// Records each service call as one line, e.g. "event Level3 onFailedLevel=die".
class RecordingAnalytics : public AnalyticsService {
 public:
  // Add appends to calls and threads together, so entry i of both describes the same call. The
  // vectors have no lock, so calls must arrive one at a time.
  std::vector<std::string> calls;
  std::vector<std::thread::id> threads;
  // Only Event adds an entry here, so an index into params counts events, not all recorded calls.
  std::vector<Params> params;
  std::string deviceId = "";

  void SetVerboseLogging(bool on) override { Add(std::string("verbose ") + (on ? "on" : "off")); }
  void StartWithAppId(const std::string& a, const std::string& c) override { Add("start " + a + " " + c); }
  void SetAccountId(const std::string& id) override { Add("account " + id); }
  // Leaves no line in calls, so reading the id does not disturb an expected call list.
  std::string DeviceId() override { return deviceId; }
  void MissionBegin(const std::string& m) override { Add("missionBegin " + m); }
  void MissionCompleted(const std::string& m) override { Add("missionCompleted " + m); }
  void MissionFailed(const std::string& m, const std::string& cause) override { Add("missionFailed " + m + " " + cause); }
  void Event(const std::string& id, const Params& p) override {
    std::string line = "event " + id;
    // Integers get an "int:" mark so a test can tell a number from text: a star value of 3 gives
    // "star=int:3", while the text "3" gives "subEvent=3".
    for (auto& [k, v] : p)
      line += " " + k + "=" + (std::holds_alternative<int>(v) ? "int:" + std::to_string(std::get<int>(v)) : std::get<std::string>(v));
    params.push_back(p);
    Add(line);
  }
  void ApplicationEnd() override { Add("end"); }

 private:
  void Add(const std::string& s) {
    calls.push_back(s);
    threads.push_back(std::this_thread::get_id());
  }
};

// The random suffix keeps runs from sharing leftovers. The directory stays until the test that
// asked for it removes it.
inline std::string FreshTempDir(const std::string& tag) {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() / ("wb-services-" + tag + "-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

// Runs the queued calls on the calling thread.
inline void RunMainQueue() { engine::MainThreadQueue::Instance().RunFrame(0.0); }
