// A Redis client: commands on one connection under a lock, optimistic transactions, and a
// subscriber that hands channel messages to a callback on its own thread.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct redisContext;

namespace engine {

struct RedisReply {
  enum class Kind { Nil, Status, Error, Integer, String, Array };
  Kind kind = Kind::Nil;
  long long integer = 0;
  std::string str;  // status, error or string
  std::vector<RedisReply> elements;
  bool IsError() const { return kind == Kind::Error; }
  bool IsNil() const { return kind == Kind::Nil; }
};

struct RedisAddress {
  std::string host = "127.0.0.1";
  int port = 6379;
  int db = 0;
  std::string password;
  // "redis://[:password@]host[:port][/db]"; false and *error if it is not such a URL.
  static bool Parse(const std::string& url, RedisAddress* out, std::string* error);
};

class Redis {
 public:
  explicit Redis(RedisAddress address, int timeoutMs = 2000);
  ~Redis();
  Redis(const Redis&) = delete;
  Redis& operator=(const Redis&) = delete;

  // Connects now (commands also reconnect by themselves after a lost connection).
  bool Connect(std::string* error);
  // One command, its arguments binary-safe. A lost connection or a server error comes back as
  // an Error reply with the reason in str.
  RedisReply Command(const std::vector<std::string>& args);

  // Read, decide, write under WATCH: read() runs first with the keys watched, then write() gives
  // the commands of the MULTI block (none: nothing to write). Retries when another client changed
  // a watched key, at most `attempts` times. Returns the EXEC reply (an Array) or an Error.
  RedisReply Transaction(const std::vector<std::string>& watchKeys,
                         const std::function<std::vector<std::vector<std::string>>(Redis& self)>& decide,
                         int attempts = 16);

  // Subscribes to channels matching a pattern on a second connection; onMessage(channel, data)
  // runs on the subscriber's thread. Reconnects after a lost connection until Stop. Returns once
  // subscribed (true) or after timeoutMs (false; it keeps trying).
  bool Subscribe(const std::string& pattern, std::function<void(const std::string&, const std::string&)> onMessage,
                 int timeoutMs = 2000);
  void StopSubscriber();

 private:
  redisContext* Open(std::string* error);
  RedisReply CommandLocked(const std::vector<std::string>& args);
  void SubscriberLoop(std::string pattern, std::function<void(const std::string&, const std::string&)> onMessage);

  RedisAddress _address;
  int _timeoutMs;
  std::recursive_mutex _mutex;
  redisContext* _ctx = nullptr;
  std::thread _subscriber;
  std::atomic<bool> _subscriberRun{false};
  std::mutex _subMutex;
  redisContext* _subCtx = nullptr;
  std::condition_variable _subscribedCv;
  bool _subscribed = false;
};

}  // namespace engine
