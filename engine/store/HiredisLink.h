// The least of a Redis client the score boards need: one blocking connection from a
// redis://HOST:PORT[/DB] address, commands sent as argument lists (binary safe, never
// formatted into a command line), replies as a small tree.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct redisContext;

namespace engine::store {

struct RedisReply {
  enum class Kind { Nil, Integer, Text, Status, Array, Error } kind = Kind::Nil;
  int64_t integer = 0;
  std::string text;  // Text, Status and Error
  std::vector<RedisReply> items;
  bool IsError() const { return kind == Kind::Error; }
};

class HiredisLink {
 public:
  HiredisLink() = default;
  ~HiredisLink();
  HiredisLink(const HiredisLink&) = delete;
  HiredisLink& operator=(const HiredisLink&) = delete;

  // "redis://127.0.0.1:6379" or "redis://host:port/2"; false with `error`.
  static bool ParseUrl(const std::string& url, std::string& host, int& port, int& db, std::string& error);
  bool Connect(const std::string& url, std::string& error, int timeoutMs = 2000);
  bool IsConnected() const { return _ctx != nullptr; }
  // A reply of kind Error carries the server's message or the connection's failure (after
  // which the link reconnects on the next command).
  RedisReply Command(const std::vector<std::string>& args);

 private:
  bool Reconnect(std::string& error);
  redisContext* _ctx = nullptr;
  std::string _host;
  int _port = 6379, _db = 0, _timeoutMs = 2000;
};

}  // namespace engine::store
