// The lobby test rig's processes.
#include "tests/lobby/LobbyRig.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/store/Redis.h"

extern char** environ;

namespace lobbytest {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "wb-lobby-XXXXXX").string();
  path = mkdtemp(tmpl.data()) ? tmpl : std::string{};
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path.empty()) std::filesystem::remove_all(path, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& text, int mode) const {
  const std::string p = path + "/" + name;
  std::ofstream(p) << text;
  ::chmod(p.c_str(), static_cast<mode_t>(mode));
  return p;
}

bool Child::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  _out.clear();
  _status = -1;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const auto& o : env) replaced = replaced || o.rfind(key, 0) == 0;
    if (!replaced) envs.push_back(entry);
  }
  envs.insert(envs.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  const int rc = posix_spawnp(&_pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    _pid = -1;
    return false;
  }
  _fd = fds[0];
  return true;
}

void Child::Drain(int timeoutMs) {
  if (_fd < 0) return;
  pollfd p{_fd, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return;
  char buf[4096];
  const ssize_t n = read(_fd, buf, sizeof buf);
  if (n > 0) {
    _out.append(buf, static_cast<size_t>(n));
  } else {
    close(_fd);
    _fd = -1;
  }
}

bool Child::WaitFor(const std::string& text, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (_out.find(text) == std::string::npos) {
    if (_fd < 0 || std::chrono::steady_clock::now() >= end) return false;
    Drain(50);
  }
  return true;
}

int Child::Wait(int timeoutMs) {
  if (_pid < 0) return _status;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int st = 0;
    if (waitpid(_pid, &st, WNOHANG) == _pid) {
      _pid = -1;
      _status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      while (_fd >= 0) Drain(50);
      return _status;
    }
    if (std::chrono::steady_clock::now() >= end) return -1;
    Drain(20);
  }
}

int Child::Stop() {
  if (_pid > 0) {
    kill(_pid, SIGTERM);
    if (Wait(3000) < 0) {
      kill(_pid, SIGKILL);
      Wait(3000);
    }
  }
  if (_fd >= 0) {
    close(_fd);
    _fd = -1;
  }
  return _status;
}

const std::string& Child::Output() {
  Drain(0);
  return _out;
}

std::string LobbyBinary() { return std::string(WB_BIN_DIR) + "/whirlbump-lobby"; }

int FreeLoopbackPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

bool LobbyServer::Start(const std::vector<std::string>& extra, bool tls) {
  std::vector<std::string> argv{LobbyBinary(), "--listen", "127.0.0.1:0", "--threads", "16"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  if (!_child.Start(argv) || !_child.WaitFor("listening on ", 5000) || !_child.WaitFor(")\n", 2000)) return false;
  const std::string& out = _child.Output();
  const auto at = out.find("listening on ") + 13;
  const auto space = out.find(' ', at);
  _url = out.substr(at, space - at);
  return tls == (_url.rfind("https://", 0) == 0);
}

bool RedisServer::Start(const std::string& dir, int port) {
  if (access("/usr/bin/redis-server", X_OK) != 0) return false;
  for (int attempt = 0; attempt < 5; ++attempt) {
    _port = port ? port : FreeLoopbackPort();
    if (!_child.Start({"/usr/bin/redis-server", "--port", std::to_string(_port), "--bind", "127.0.0.1", "--save", "",
                       "--appendonly", "no", "--dir", dir, "--daemonize", "no"}))
      return false;
    if (_child.WaitFor("Ready to accept connections", 5000)) return true;
    _child.Stop();  // the port was taken meanwhile: another one
  }
  return false;
}

Answer Call(engine::HttpClient& client, const std::string& path, const nlohmann::json& body) {
  engine::HttpResult r = client.PostJson(path, body.dump());
  Answer a;
  a.status = r.status;
  a.error = r.error;
  a.body = nlohmann::json::parse(r.body, nullptr, false);
  if (a.body.is_discarded()) a.body = nullptr;
  return a;
}

}  // namespace lobbytest
