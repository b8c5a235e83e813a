// A plain text log file and the trace lines of sent and received LAN traffic ("+++" sent, "---"
// received), each prefixed with the match's step count.
#pragma once
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/Clock.h"

class TxtLog {
 public:
  TxtLog(const std::string& path, bool append);
  ~TxtLog();

  const engine::Stopwatch& Timer() const { return _timer; }
  int64_t RunningTime() const { return _timer.ElapsedMilliseconds(); }
  void Write(const std::string& content);
  void Close();

  // The data directory followed by "/TxtLog.txt".
  static std::string logFile();
  static void WriteLogToFile(const std::string& filePath, const std::string& logStr);
  static void OutLogToFiile(const std::string& filePath, const std::string& logStr);

  static void Send(const std::string& logStr);
  static void Recv(const std::string& logStr);
  static void SendTime();
  static void RecvTime();
  static void Line();
  // Composes "<step count>  <logStr>" and hands it to the trace sink.
  static std::string OutLogFun(const std::string& logStr);
  // Where composed trace lines go: with the lan.trace setting on, logFile(); otherwise nowhere.
  // Tests catch them here.
  static void SetTraceSink(std::function<void(const std::string&)> sink);
  // "yyyy-MM-dd HH:mm:ss fff" of the local time now.
  static std::string NowText();

 private:
  std::ofstream _writer;
  engine::Stopwatch _timer;
};

// Text to the standard output.
class xxLog {
 public:
  static void WriteLine(const std::string& log);
  static void Write(const std::string& log);
};
