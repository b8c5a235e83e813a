// Submissions allowed per address: a bucket of tokens that refills at a steady rate, so a player
// may send a handful at once (a queue kept while offline) but a flood is refused before any of it
// is parsed or played. Bounded in the addresses it remembers. Thread-safe.
#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace scores {

class RateLimit {
 public:
  // burst: tokens a fresh address has; perSecond: tokens it earns back each second.
  RateLimit(double burst = 10, double perSecond = 1.0 / 6, size_t maxAddresses = 100000);
  // Seconds of a steady clock; tests put their own.
  void SetClock(std::function<double()> now) { _now = std::move(now); }
  // Takes one token for the address; false (with the seconds until one is back) when none is left.
  bool Take(const std::string& address, double& retryAfter);

 private:
  struct Bucket {
    double tokens = 0;
    double at = 0;
  };
  void Sweep(double now);
  double _burst, _rate;
  size_t _max;
  std::function<double()> _now;
  std::mutex _lock;
  std::unordered_map<std::string, Bucket> _buckets;
};

}  // namespace scores
