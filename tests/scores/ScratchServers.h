// Servers a score test starts for itself: a redis-server on a free loopback port in a folder of
// its own, and a temporary folder; each stopped and removed when the test is done.
#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/store/Redis.h"

extern char** environ;

namespace scoretest {

class ScratchDir {
 public:
  ScratchDir() {
    char tmpl[] = "/tmp/wb-scores-XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    _path = d ? d : "/tmp";
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  const std::string& path() const { return _path; }

 private:
  std::string _path;
};

// A port the kernel hands out for loopback just now (free until someone else takes it).
inline int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

inline pid_t Spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  return pid;
}

inline void StopProcess(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

class ScratchRedis {
 public:
  // Empty url() when redis-server is not installed or does not answer within five seconds.
  ScratchRedis() {
    if (::access("/usr/bin/redis-server", X_OK) != 0) return;
    const int port = FreeLoopbackPort();
    _pid = Spawn({"/usr/bin/redis-server", "--port", std::to_string(port), "--bind", "127.0.0.1", "--dir", _dir.path(),
                  "--save", "", "--appendonly", "no", "--logfile", _dir.path() + "/redis.log"});
    if (_pid <= 0) return;
    const std::string url = "redis://127.0.0.1:" + std::to_string(port);
    for (int i = 0; i < 250; ++i) {
      engine::RedisAddress address;
      address.port = port;
      engine::Redis link(address, 200);
      std::string error;
      if (link.Connect(&error) && link.Command({"PING"}).str == "PONG") {
        _url = url;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    StopProcess(_pid);
  }
  ~ScratchRedis() { StopProcess(_pid); }
  const std::string& url() const { return _url; }

 private:
  ScratchDir _dir;
  pid_t _pid = -1;
  std::string _url;
};

}  // namespace scoretest
