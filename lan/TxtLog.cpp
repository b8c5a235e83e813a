// Text log files, traffic trace lines and standard-output text.
#include "lan/TxtLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "engine/core/Paths.h"
#include "engine/core/Settings.h"
#include "lan/MatchFeed.h"

namespace {
// Held while a trace line is handed on, so lines from several threads go out one at a time. It is
// not recursive: a sink must not call OutLogFun or SetTraceSink itself.
std::mutex g_sinkLock;
std::function<void(const std::string&)> g_sink;
}  // namespace

TxtLog::TxtLog(const std::string& path, bool append) {
  _timer.Start();
  _writer.open(path, append ? std::ios::app : std::ios::trunc);
}

TxtLog::~TxtLog() { Close(); }

// Flushes after each line, so what was written is out of the stream's buffer if the process dies
// later. After Close, or when the file could not be opened, the text is dropped silently.
void TxtLog::Write(const std::string& content) {
  if (!_writer.is_open()) return;
  _writer << content << '\n';
  _writer.flush();
}

void TxtLog::Close() {
  if (_writer.is_open()) _writer.close();
}

std::string TxtLog::logFile() { return engine::Paths::DataDir() + "/TxtLog.txt"; }

void TxtLog::WriteLogToFile(const std::string& filePath, const std::string& logStr) {
  std::ofstream f(filePath, std::ios::app);
  if (f) f << logStr << '\n';
}

void TxtLog::OutLogToFiile(const std::string&, const std::string&) {}

std::string TxtLog::NowText() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  // tm counts years from 1900 and months from 0, hence the two additions.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d %03d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return buf;
}

void TxtLog::Send(const std::string& logStr) { OutLogFun("+++" + logStr); }
void TxtLog::Recv(const std::string& logStr) { OutLogFun("---" + logStr); }
void TxtLog::SendTime() { OutLogFun("+" + NowText()); }
void TxtLog::RecvTime() { OutLogFun("-" + NowText()); }
void TxtLog::Line() { OutLogFun("#"); }

void TxtLog::SetTraceSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> g(g_sinkLock);
  g_sink = std::move(sink);
}

// The line is composed before the lock is taken, and returned whether or not it goes anywhere. An
// installed sink wins over the lan.trace setting, which is then not read. Send("x") at step 42
// gives "42  +++x".
std::string TxtLog::OutLogFun(const std::string& logStr) {
  std::string line = std::to_string(matchfeed::Feed().NowFrame()) + "  " + logStr;
  std::lock_guard<std::mutex> g(g_sinkLock);
  if (g_sink) {
    g_sink(line);
  } else if (engine::Settings::Instance().GetBool("lan.trace", false)) {
    WriteLogToFile(logFile(), line);
  }
  return line;
}

void xxLog::WriteLine(const std::string& log) {
  // Written by length, so percent signs and zero bytes in the text pass through unchanged.
  std::fwrite(log.data(), 1, log.size(), stdout);
  std::fputc('\n', stdout);
}

void xxLog::Write(const std::string& log) { std::fwrite(log.data(), 1, log.size(), stdout); }
