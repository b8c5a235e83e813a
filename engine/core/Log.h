// The platform log: a threaded callback with the kinds Error, Assert, Warning, Log, Exception.
// Every line also goes to stderr and to the log file under the state directory.
#pragma once
#include <functional>
#include <sstream>
#include <string>

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };
const char* LogTypeName(LogType t);

class Log {
 public:
  using Handler = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;
  // Handlers run on the thread that logs; they must be thread-safe and must not log themselves.
  static int Subscribe(Handler h);
  static void Unsubscribe(int id);
  static void Write(LogType type, const std::string& message, const std::string& stackTrace = "");
  // Mirror lines into this file (appended). Empty: no file.
  static void SetFile(const std::string& path);
  // Quiet stderr (tests, benchmarks); handlers and the file still get every line.
  static void SetEcho(bool echo);
  static void SetMinEcho(LogType worstShown);

  template <class... A> static void Info(A&&... a) { Write(LogType::Log, Cat(std::forward<A>(a)...)); }
  template <class... A> static void Warning(A&&... a) { Write(LogType::Warning, Cat(std::forward<A>(a)...)); }
  template <class... A> static void Error(A&&... a) { Write(LogType::Error, Cat(std::forward<A>(a)...)); }
  template <class... A> static std::string Cat(A&&... a) {
    std::ostringstream s;
    (s << ... << a);
    return s.str();
  }
};

// A short stack trace of the calling thread (best effort).
std::string StackTrace();

}  // namespace engine
