// Analytics facade and the local journal that stands in for the service on desktop builds.
#include "services/ThirdSdk.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Paths.h"
#include "engine/core/Settings.h"
#include "services/layouts/ServicesLayouts.h"

namespace {

// The id goes in as it is, with no offset or padding: 0 gives "Level0" and 12 gives "Level12".
// Mission calls and their matching events both build names here, so a change of form reaches both.
std::string Level(int levelId) { return "Level" + std::to_string(levelId); }

// Seconds and milliseconds come from one clock reading, so they can't disagree around a second
// boundary. A reading 5 ms past 12:30:07 ends in "T12:30:07.005Z".
std::string UtcStamp() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  // Stamps are made before Append takes its lock, so this uses gmtime_r, which fills a local
  // struct, and not gmtime, whose static result is shared between threads.
  gmtime_r(&t, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

// The app id is the account key of the analytics service: the journal and the log show only
// enough of it to tell which configuration ran.
std::string MaskedKey(const std::string& key) {
  // Four visible characters would be half or more of a key this short, so it is hidden whole.
  // Longer keys keep their length: "abcdefghij" becomes "abcd******".
  if (key.size() <= 8) return std::string(key.size(), '*');
  return key.substr(0, 4) + std::string(key.size() - 4, '*');
}

// Accepts just the form LoadOrMakeDeviceId writes: 32 digits, lower case. An id with upper-case
// letters counts as malformed and gets replaced.
bool IsDeviceId(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

// ---- local journal ----

LocalAnalyticsService::LocalAnalyticsService(std::string journalPath, std::string deviceIdPath)
    : _journal(journalPath.empty() ? engine::Paths::StateDir() + "/analytics.jsonl" : std::move(journalPath)),
      _deviceIdFile(deviceIdPath.empty() ? engine::Paths::StateDir() + "/analytics-device-id"
                                         : std::move(deviceIdPath)) {}

// Each journal record passes through here. One lock covers the size check, the move and the write,
// so two threads can't both move the file or mix their lines. The mutex is not recursive: callers
// must not hold _lock.
void LocalAnalyticsService::Append(const std::string& jsonLine) {
  std::lock_guard<std::mutex> g(_lock);
  std::filesystem::path p(_journal);
  if (p.has_parent_path()) engine::Paths::Ensure(p.parent_path().string());
  // The journal would otherwise grow with every match for as long as the game is installed: past
  // its limit it becomes the one older journal kept, and a new one starts.
  const long limit = engine::Settings::Instance().GetInt("analytics.journalMaxBytes", 4 << 20);
  std::error_code ec;
  const auto size = std::filesystem::file_size(p, ec);
  // An error from file_size, as when no journal exists yet, skips the move. The extra 1 is the
  // newline. With a limit of 100 and a file of 90 bytes, a 9-character line makes 100 and stays,
  // while a 10-character line makes 101 and moves the file. A limit of zero or less turns this
  // off, and an empty file is left in place, so a line longer than the limit is still written.
  if (!ec && limit > 0 && size + jsonLine.size() + 1 > static_cast<uintmax_t>(limit) && size > 0) {
    // If the move fails, the line still goes to the old file: the journal then outgrows its limit,
    // but no record is lost.
    std::filesystem::rename(p, _journal + ".1", ec);
    if (ec) std::fprintf(stderr, "analytics: cannot move %s aside: %s\n", _journal.c_str(), ec.message().c_str());
  }
  std::FILE* f = std::fopen(_journal.c_str(), "a");
  if (!f) {
    // Never through engine::Log: an error there would come back here through the remote log.
    std::fprintf(stderr, "analytics: cannot append to %s\n", _journal.c_str());
    return;
  }
  std::fputs(jsonLine.c_str(), f);
  std::fputc('\n', f);
  std::fclose(f);
  if (_verbose) std::fprintf(stderr, "analytics: %s\n", jsonLine.c_str());
}

// A missing file leads quietly to a new id, a malformed one also logs a warning. Trailing line
// ends and spaces are cut before the check, because the id is saved with a newline.
std::string LocalAnalyticsService::LoadOrMakeDeviceId() {
  std::string text;
  if (engine::Paths::ReadFile(_deviceIdFile, text)) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (IsDeviceId(text)) return text;
    engine::Log::Warning("analytics: device id file ", _deviceIdFile, " is malformed; making a new id");
  }
  std::random_device rd;
  std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
  static const char* hex = "0123456789abcdef";
  std::string id;
  // Each draw keeps its low four bits, which index one of the 16 digits; 32 of them give the
  // length IsDeviceId demands.
  for (int i = 0; i < 32; ++i) id += hex[gen() & 15];
  // When the file can't be written, the new id still serves this run, but the next start will make
  // another.
  if (!engine::Paths::WriteFileAtomic(_deviceIdFile, id + "\n"))
    engine::Log::Warning("analytics: cannot keep the device id in ", _deviceIdFile);
  return id;
}

void LocalAnalyticsService::SetVerboseLogging(bool on) {
  std::lock_guard<std::mutex> g(_lock);
  _verbose = on;
}

void LocalAnalyticsService::StartWithAppId(const std::string& appId, const std::string& channelId) {
  // The id is read or made before the lock is taken, so no file work happens under it. The lock is
  // also released before Append, which takes the same mutex and would otherwise deadlock.
  std::string id = LoadOrMakeDeviceId();
  {
    std::lock_guard<std::mutex> g(_lock);
    _deviceId = id;
    _started = true;
  }
  Append(nlohmann::json{{"ts", UtcStamp()}, {"kind", "start"}, {"appId", MaskedKey(appId)}, {"channel", channelId},
                        {"deviceId", id}}
             .dump());
}

void LocalAnalyticsService::SetAccountId(const std::string& accountId) {
  Append(nlohmann::json{{"ts", UtcStamp()}, {"kind", "account"}, {"accountId", accountId}}.dump());
}

std::string LocalAnalyticsService::DeviceId() {
  std::lock_guard<std::mutex> g(_lock);
  return _started ? _deviceId : std::string();
}

void LocalAnalyticsService::MissionBegin(const std::string& missionId) {
  Append(nlohmann::json{{"ts", UtcStamp()}, {"kind", "missionBegin"}, {"mission", missionId}}.dump());
}

void LocalAnalyticsService::MissionCompleted(const std::string& missionId) {
  Append(nlohmann::json{{"ts", UtcStamp()}, {"kind", "missionCompleted"}, {"mission", missionId}}.dump());
}

void LocalAnalyticsService::MissionFailed(const std::string& missionId, const std::string& cause) {
  Append(nlohmann::json{{"ts", UtcStamp()}, {"kind", "missionFailed"}, {"mission", missionId}, {"cause", cause}}
             .dump());
}

// Values keep their type in the JSON: an int 3 is written as 3, a string as "3". Starting from an
// object makes an event without parameters show {} and not null.
void LocalAnalyticsService::Event(const std::string& eventId, const Params& params) {
  nlohmann::json p = nlohmann::json::object();
  for (auto& [k, v] : params) {
    if (auto* s = std::get_if<std::string>(&v))
      p[k] = *s;
    else
      p[k] = std::get<int>(v);
  }
  Append(nlohmann::json{{"ts", UtcStamp()}, {"kind", "event"}, {"id", eventId}, {"params", p}}.dump());
}

void LocalAnalyticsService::ApplicationEnd() {
  Append(nlohmann::json{{"ts", UtcStamp()}, {"kind", "end"}}.dump());
}

// ---- facade ----

namespace {
// The services' screens are registered with the process at load, so the menu finds them
// however and whenever it is built. This file is linked into every game binary.
struct RegisterScreens {
  RegisterScreens() { ServicesLayouts::Register(); }
} registerScreens;
}  // namespace

ThirdSdk& ThirdSdk::Instance() {
  static ThirdSdk sdk;
  return sdk;
}

ThirdSdk::ThirdSdk() : _service(std::make_shared<LocalAnalyticsService>()) {}

// Hands out a shared copy, so a caller can use the service after the lock is released, and
// SetService can't destroy it in the middle of a call.
std::shared_ptr<AnalyticsService> ThirdSdk::service() {
  std::lock_guard<std::mutex> g(_lock);
  return _service;
}

void ThirdSdk::SetService(std::shared_ptr<AnalyticsService> service) {
  std::lock_guard<std::mutex> g(_lock);
  _service = std::move(service);
}

// Only memory is reset. The journal and the device id file stay on disk, so a later start reads a
// stored id back.
void ThirdSdk::ResetForTests() {
  std::lock_guard<std::mutex> g(_lock);
  _service = std::make_shared<LocalAnalyticsService>();
  _started = false;
  _deviceId.clear();
}

// The calling thread only captures the values and posts; the service is reached on the main
// thread, in posting order, through whatever service is plugged in when the action runs.
void ThirdSdk::Post(std::function<void(AnalyticsService&)> call) {
  engine::PostMain([call = std::move(call)] {
    // With no service plugged in at this moment the report is dropped, not kept for later.
    if (auto s = ThirdSdk::Instance().service()) call(*s);
  });
}

void ThirdSdk::onStartLevel(int levelId) {
  // Both records go out in one posted action, so no other posted report can land between them.
  Post([levelId](AnalyticsService& s) {
    s.MissionBegin(Level(levelId));
    s.Event(Level(levelId), {{"onStartLevel", Level(levelId)}});
  });
}

void ThirdSdk::onFinishLevel(int levelId) {
  Post([levelId](AnalyticsService& s) {
    s.MissionCompleted(Level(levelId));
    s.Event(Level(levelId), {{"onFinishLevel", Level(levelId)}});
  });
}

void ThirdSdk::onFailedLevel(int levelId, const std::string& failedCause) {
  // The cause is captured by value, because the caller's string may be gone when the main thread
  // runs this.
  Post([levelId, failedCause](AnalyticsService& s) {
    s.MissionFailed(Level(levelId), failedCause);
    s.Event(Level(levelId), {{"onFailedLevel", failedCause}});
  });
}

void ThirdSdk::logClickBtnEvent(const std::string& btnName) {
  Post([btnName](AnalyticsService& s) { s.Event("ClickBtn", {{"BtnName", btnName}}); });
}

void ThirdSdk::logMajorEvent(const std::string& eventName) {
  Post([eventName](AnalyticsService& s) { s.Event(eventName, {}); });
}

void ThirdSdk::logOtherEvent(const std::string& eventName, const std::string& subEvent) {
  Post([eventName, subEvent](AnalyticsService& s) { s.Event(eventName, {{"subEvent", subEvent}}); });
}

void ThirdSdk::logMissionComplete(int levelId, int star) {
  Post([levelId, star](AnalyticsService& s) {
    // The level is part of the event id and the star count stays a number: level 3 with 2 stars
    // gives "Level_star_3" with star 2.
    s.Event("Level_star_" + std::to_string(levelId), {{"star", AnalyticsService::Value(star)}});
  });
}

void ThirdSdk::logException(const std::string& ExceptionMD5, const std::string& ExceptionStr) {
  // The hash is the parameter's name, not its value; the value is a constant "1".
  Post([ExceptionMD5](AnalyticsService& s) { s.Event("ExceptionMD5", {{ExceptionMD5, std::string("1")}}); });
}

void ThirdSdk::StartService() {
  auto& st = engine::Settings::Instance();
  StartService(st.Get("analytics.appId", "0123456789abcdef0123456789abcdef"), st.Get("analytics.channel", "desktop"));
}

// The order matters: the local service returns an empty device id until StartWithAppId has run, so
// asking earlier would set an empty account. The facade's lock is taken only at the end, to
// publish the id and the started flag together.
void ThirdSdk::StartService(const std::string& appId, const std::string& channelId) {
  auto s = service();
  if (!s) return;
  bool hex = appId.size() == 32;
  for (char c : appId) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
  // A malformed id is only warned about and the start goes on. The message gives the length, so
  // the key itself stays out of the log.
  if (!hex) engine::Log::Warning("analytics: the app id (analytics.appId, ", appId.size(), " characters) is not 32 hexadecimal digits");
  s->SetVerboseLogging(false);
  s->StartWithAppId(appId, channelId);
  std::string id = s->DeviceId();
  s->SetAccountId(id);
  std::lock_guard<std::mutex> g(_lock);
  _deviceId = id;
  _started = true;
}

void ThirdSdk::EndService() {
  auto s = service();
  if (!s) return;
  {
    std::lock_guard<std::mutex> g(_lock);
    // The flag is tested and cleared under one lock, so a repeated call, or one before the start,
    // writes no end record. The id is kept, and DeviceId still returns it afterwards.
    if (!_started) return;
    _started = false;
  }
  s->ApplicationEnd();
}

std::string ThirdSdk::DeviceId() {
  std::lock_guard<std::mutex> g(_lock);
  return _deviceId;
}
