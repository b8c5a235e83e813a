// Remote error log: every distinct error of a run (platform log errors, asserts and exceptions,
// and exceptions the game's threads catch) is posted once as an HTTP form to the collection host.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

// Fields in the order they are sent.
using RemoteLogForm = std::vector<std::pair<std::string, std::string>>;

// The HTTP side: starts a form post and returns at once; the reply is never read.
class RemoteLogTransport {
 public:
  virtual ~RemoteLogTransport() = default;
  virtual void Post(const std::string& url, const RemoteLogForm& form) = 0;
};

// libcurl on a worker thread: the main thread only queues. Bounded queue and timeouts, so a dead
// host costs nothing but the dropped reports.
class CurlRemoteLogTransport : public RemoteLogTransport {
 public:
  CurlRemoteLogTransport();
  ~CurlRemoteLogTransport() override;
  void Post(const std::string& url, const RemoteLogForm& form) override;
  // Waits until every queued post has been tried, at most timeoutSeconds (tests, quitting).
  bool Flush(double timeoutSeconds);
  // Posts tried so far (tests).
  long long attempted() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

class RemoteLog {
 public:
  static RemoteLog& Instance();

  // Registers HandleLog with the platform's threaded log callback (once; again is a no-op).
  void Subscribe();
  void Unsubscribe();

  // Log callback; any thread; errors, asserts and exceptions only.
  void HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogType type);
  // For code that caught an exception; any thread.
  void writeLog(const std::string& logString, const std::string& stackTrace);
  // Builds and posts one report; main thread.
  void sendLog(const std::string& logString, const std::string& stackTrace, const std::string& other = "",
               engine::LogType type = engine::LogType::Error);

  // MD5 of the bytes as 32 upper-case hexadecimal digits.
  static std::string GetMD5(const std::string& input);
  // Starts the post and returns at once.
  void SendPost(const std::string& url, const RemoteLogForm& form);

  // Digests already sent in this run (digest -> empty text).
  std::map<std::string, std::string> md5List;
  // Header line of the last error sent.
  std::string output;

  // "scheme://host/vex/uploadLog.php" from the settings remotelog.scheme and remotelog.host;
  // empty when no host is set (then reports go to the local log file only).
  std::string EndpointUrl() const;
  // The form of the last report built (tests, diagnostics).
  const RemoteLogForm& lastForm() const { return _lastForm; }

  // Version and device model of the header line and form; default to the game configuration.
  std::function<std::string()> versionSource;
  std::function<std::string()> deviceModelSource;

  void SetTransport(std::shared_ptr<RemoteLogTransport> transport);
  std::shared_ptr<RemoteLogTransport> transport() const { return _transport; }
  // Fresh state for tests: empty digest set, default sources and transport, unsubscribed.
  void ResetForTests();

 private:
  RemoteLog();
  // The report into the local log file, device id masked.
  void WriteLocal(const std::string& body, const std::string& deviceId);
  int _subscription = -1;
  std::shared_ptr<RemoteLogTransport> _transport;
  RemoteLogForm _lastForm;
};
