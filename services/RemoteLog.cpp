// Remote error log: digest, once-per-run rule, report building, and the HTTP transport.
#include "services/RemoteLog.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Settings.h"
#include "engine/core/StoppableThread.h"
#include "engine/crypto/Hmac.h"
#include "engine/crypto/StoreCipher.h"
#include "engine/net/HttpPost.h"
#include "services/GameInfo.h"
#include "services/ThirdSdk.h"

// ---- transport ----

namespace {

// A report that waits longer than this is not worth a hung worker at quit.
constexpr long kConnectTimeoutMs = 3000;
constexpr long kTotalTimeoutMs = 8000;
// Reports go out one after another, so a full queue facing a host that keeps timing out can take
// 64 * 8 s = 512 s to work through.
constexpr size_t kMaxQueued = 64;

}  // namespace

// The mutex covers queue and busy. stop and attempted are atomic because they are also read
// without it, stop from inside a running post.
struct CurlRemoteLogTransport::Impl {
  std::mutex lock;
  std::condition_variable wake, idle;
  std::deque<std::pair<std::string, RemoteLogForm>> queue;
  bool busy = false;
  std::atomic<bool> stop{false};
  std::atomic<long long> attempted{0};
  std::thread worker;

  void PostOne(const std::string& url, const RemoteLogForm& form) {
    engine::HttpPostOptions options;
    options.connectTimeoutMs = kConnectTimeoutMs;
    options.totalTimeoutMs = kTotalTimeoutMs;
    options.cancelled = [this] { return stop.load(); };
    std::string error = engine::PostForm(url, form, options);
    // A warning, not an error: a failed report must not become a report of its own.
    if (!error.empty() && !stop.load()) engine::Log::Warning("remote log: post to ", url, " failed: ", error);
  }

  // Each turn first reports the previous post as finished, then sleeps until there is a job or a
  // stop. The lock is released before PostOne, so a caller of Post does not wait for the network.
  void Run() {
    for (;;) {
      std::pair<std::string, RemoteLogForm> job;
      {
        std::unique_lock<std::mutex> g(lock);
        busy = false;
        idle.notify_all();
        wake.wait(g, [&] { return stop.load() || !queue.empty(); });
        // A stop wins over waiting jobs: reports still queued at destruction are discarded, so
        // whoever wants them tried calls Flush first.
        if (stop.load()) return;
        job = std::move(queue.front());
        queue.pop_front();
        // Set under the same lock as the pop. Otherwise Flush could see an empty queue and return
        // while this job is still unsent.
        busy = true;
      }
      PostOne(job.first, job.second);
      ++attempted;
    }
  }
};

CurlRemoteLogTransport::CurlRemoteLogTransport() : _impl(std::make_unique<Impl>()) {}

// stop changes under the lock so that the worker cannot test its wait condition, miss the change
// and then sleep through the notify. The join comes before Impl is freed because the worker uses
// it until Run returns.
CurlRemoteLogTransport::~CurlRemoteLogTransport() {
  {
    std::lock_guard<std::mutex> g(_impl->lock);
    _impl->stop = true;
  }
  _impl->wake.notify_all();
  if (_impl->worker.joinable()) _impl->worker.join();
}

void CurlRemoteLogTransport::Post(const std::string& url, const RemoteLogForm& form) {
  std::lock_guard<std::mutex> g(_impl->lock);
  if (_impl->stop) return;
  // When full, the new report is the one dropped; those already waiting keep their place.
  if (_impl->queue.size() >= kMaxQueued) {
    engine::Log::Warning("remote log: ", kMaxQueued, " reports waiting; dropping one");
    return;
  }
  _impl->queue.emplace_back(url, form);
  // The thread starts with the first report, so a run without errors never creates one.
  if (!_impl->worker.joinable()) _impl->worker = std::thread([this] {
    engine::NameThisThread("remote-log");
    _impl->Run();
  });
  _impl->wake.notify_one();
}

// Returns false if the time ran out first. An empty queue is not enough, since the last job leaves
// it before being posted; hence busy.
bool CurlRemoteLogTransport::Flush(double timeoutSeconds) {
  std::unique_lock<std::mutex> g(_impl->lock);
  return _impl->idle.wait_for(g, std::chrono::duration<double>(timeoutSeconds),
                              [&] { return _impl->queue.empty() && !_impl->busy; });
}

long long CurlRemoteLogTransport::attempted() const { return _impl->attempted.load(); }

// ---- the log ----

RemoteLog& RemoteLog::Instance() {
  static RemoteLog log;
  return log;
}

RemoteLog::RemoteLog() { ResetForTests(); }

// Doubles as the constructor's body, where _subscription is still -1 and Unsubscribe does nothing.
// Replacing the default transport joins its worker if no one else holds a reference.
void RemoteLog::ResetForTests() {
  Unsubscribe();
  md5List.clear();
  output.clear();
  _lastForm.clear();
  versionSource = [] { return GameInfo::Version(); };
  deviceModelSource = [] { return GameInfo::DeviceModel(); };
  _transport = std::make_shared<CurlRemoteLogTransport>();
}

void RemoteLog::SetTransport(std::shared_ptr<RemoteLogTransport> transport) { _transport = std::move(transport); }

void RemoteLog::Subscribe() {
  if (_subscription >= 0) return;
  _subscription = engine::Log::Subscribe(
      [](const std::string& m, const std::string& st, engine::LogType t) { RemoteLog::Instance().HandleLog(m, st, t); });
}

void RemoteLog::Unsubscribe() {
  if (_subscription < 0) return;
  engine::Log::Unsubscribe(_subscription);
  _subscription = -1;
}

void RemoteLog::HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogType type) {
  // This filter also keeps the warnings logged by this class from coming back as reports.
  if (type == engine::LogType::Warning || type == engine::LogType::Log) return;
  // The strings are captured by value because the call runs after this one may have returned.
  // Going through the main thread lets sendLog use md5List and output without a lock.
  engine::PostMain([logString, stackTrace, type] { RemoteLog::Instance().sendLog(logString, stackTrace, "HandleLog", type); });
}

void RemoteLog::writeLog(const std::string& logString, const std::string& stackTrace) {
  engine::PostMain([logString, stackTrace] {
    RemoteLog::Instance().sendLog(logString, stackTrace, "writeLog", engine::LogType::Error);
  });
}

std::string RemoteLog::GetMD5(const std::string& input) {
  std::string out = engine::Hex(engine::Md5(input));
  // toupper is undefined for negative values, hence the cast; digits pass through unchanged.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

namespace {

std::string LocalDateTime() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%x %X", &tm);
  return buf;
}

// Checks characters, not structure. Colon and brackets admit a port and an IPv6 literal; '/', '@',
// '?' and spaces are refused, so the setting cannot add a path, user part or query to the URL.
bool HostLooksValid(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  for (char c : host) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == ':' || c == '[' || c == ']' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string RemoteLog::EndpointUrl() const {
  auto& st = engine::Settings::Instance();
  std::string host = st.Get("remotelog.host", "");
  std::string scheme = st.Get("remotelog.scheme", "https");
  if (host.empty()) return "";
  if (!HostLooksValid(host)) {
    engine::Log::Warning("remote log: remotelog.host '", host, "' is not a host name or address[:port]; not posting");
    return "";
  }
  if (scheme != "http" && scheme != "https") {
    engine::Log::Warning("remote log: remotelog.scheme '", scheme, "' is neither http nor https; using https");
    scheme = "https";
  }
  return scheme + "://" + host + "/vex/uploadLog.php";
}

// The digest covers message and stack trace but not `other` or the type, so one error arriving
// through both HandleLog and writeLog is reported once.
void RemoteLog::sendLog(const std::string& logString, const std::string& stackTrace, const std::string& other,
                        engine::LogType type) {
  std::string text = logString + "\r\n" + stackTrace + "\r\n";
  std::string digest = GetMD5(text);
  if (md5List.count(digest)) return;
  // Marked before anything is sent: a report whose post fails is not tried again in this run.
  md5List[digest] = "";

  ThirdSdk::Instance().logException(digest, text);

  std::string deviceId = ThirdSdk::Instance().DeviceId();
  std::string model = deviceModelSource ? deviceModelSource() : "";
  std::string version = versionSource ? versionSource() : "";
  // Model and id go in together or not at all. With either one missing, both the header line and
  // the form leave them out.
  bool device = !deviceId.empty() && !model.empty();
  output = "---" + LocalDateTime() + "|" + engine::LogTypeName(type) + "|" + version;
  if (device) output += "|" + model + "|" + deviceId;

  RemoteLogForm form;
  if (device) {
    form.emplace_back("roleName", model);
    form.emplace_back("roleID", deviceId);
  }
  form.emplace_back("logType", engine::LogTypeName(type));
  form.emplace_back("logString", output + "\r\n" + other + "." + logString + "\r\n" + stackTrace + "\r\n");
  form.emplace_back("md5", digest);
  _lastForm = form;

  std::string url = EndpointUrl();
  if (url.empty()) {
    // Second from the end is logString, because md5 is appended last. A field added after
    // logString would shift this index.
    WriteLocal(form[form.size() - 2].second, device ? deviceId : std::string());
    return;
  }
  SendPost(url, form);
}

void RemoteLog::WriteLocal(const std::string& body, const std::string& deviceId) {
  // The device id identifies the player's installation; the log file is read by whoever gets
  // hold of it, so it keeps only enough of the id to tell two devices apart.
  std::string text = body;
  if (deviceId.size() > 4) {
    // The mask keeps the length: a ten-character id "ab12cd34ef" becomes "ab12******". The search
    // then resumes behind the replaced text.
    std::string masked = deviceId.substr(0, 4) + std::string(deviceId.size() - 4, '*');
    for (size_t at = text.find(deviceId); at != std::string::npos; at = text.find(deviceId, at + masked.size()))
      text.replace(at, deviceId.size(), masked);
  }
  // Kind Log: the log file keeps it and the log callback leaves it alone.
  engine::Log::Write(engine::LogType::Log, "remote log (no host set), would send:\n" + text);
}

void RemoteLog::SendPost(const std::string& url, const RemoteLogForm& form) {
  if (url.empty() || !_transport) return;
  _transport->Post(url, form);
}
