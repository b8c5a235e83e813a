// Test rig for the lobby: the server and redis-server started as real processes on loopback,
// in a temporary folder, stopped by their process ids.
#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/net/HttpClient.h"

namespace lobbytest {

// A temporary folder, removed with its contents at the end.
struct TempDir {
  TempDir();
  ~TempDir();
  std::string path;
  std::string Write(const std::string& name, const std::string& text, int mode = 0600) const;
};

// A child process with its stdout and stderr read into a buffer.
class Child {
 public:
  Child() = default;
  ~Child() { Stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // env: NAME=VALUE entries that replace or add to this process's environment.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
  // Waits until the output holds `text` (true) or timeoutMs passes or the child ends (false).
  bool WaitFor(const std::string& text, int timeoutMs);
  // Waits for the child's exit; its status, or -1 if it is still running after timeoutMs.
  int Wait(int timeoutMs);
  int Stop();  // SIGTERM, then SIGKILL after 3 s; the exit status
  const std::string& Output();
  int Pid() const { return _pid; }

 private:
  void Drain(int timeoutMs);
  int _pid = -1;
  int _fd = -1;
  int _status = -1;
  std::string _out;
};

class LobbyServer {
 public:
  // Starts the server with these extra options on 127.0.0.1, any free port.
  bool Start(const std::vector<std::string>& extra, bool tls = false);
  std::string Url() const { return _url; }
  Child& Process() { return _child; }

 private:
  Child _child;
  std::string _url;
};

class RedisServer {
 public:
  // Skips (false) when redis-server is not installed.
  // port 0: a free one.
  bool Start(const std::string& dir, int port = 0);
  void Stop() { _child.Stop(); }
  int Port() const { return _port; }
  std::string Url() const { return "redis://127.0.0.1:" + std::to_string(_port); }

 private:
  Child _child;
  int _port = 0;
};

std::string LobbyBinary();
int FreeLoopbackPort();

// A JSON call to a lobby: the status and the parsed body (null when it was not JSON).
struct Answer {
  int status = 0;
  nlohmann::json body;
  std::string error;
  std::string Code() const { return body.is_object() ? body.value("error", std::string{}) : std::string{}; }
};
Answer Call(engine::HttpClient& client, const std::string& path, const nlohmann::json& body);

}  // namespace lobbytest
