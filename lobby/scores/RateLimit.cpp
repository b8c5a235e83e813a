// Token buckets per address.
#include "lobby/scores/RateLimit.h"

#include <algorithm>
#include <chrono>

namespace scores {

RateLimit::RateLimit(double burst, double perSecond, size_t maxAddresses)
    : _burst(burst), _rate(perSecond), _max(maxAddresses) {
  _now = [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
}

bool RateLimit::Take(const std::string& address, double& retryAfter) {
  std::lock_guard<std::mutex> g(_lock);
  const double now = _now();
  auto it = _buckets.find(address);
  if (it == _buckets.end()) {
    if (_buckets.size() >= _max) Sweep(now);
    it = _buckets.emplace(address, Bucket{_burst, now}).first;
  }
  Bucket& b = it->second;
  b.tokens = std::min(_burst, b.tokens + (now - b.at) * _rate);
  b.at = now;
  if (b.tokens >= 1) {
    b.tokens -= 1;
    retryAfter = 0;
    return true;
  }
  retryAfter = _rate > 0 ? (1 - b.tokens) / _rate : 3600;
  return false;
}

// Forgets the addresses whose buckets are full again (they lose nothing by it); when a flood of
// fresh addresses leaves none such, the oldest half goes.
void RateLimit::Sweep(double now) {
  for (auto it = _buckets.begin(); it != _buckets.end();)
    it = it->second.tokens + (now - it->second.at) * _rate >= _burst ? _buckets.erase(it) : std::next(it);
  if (_buckets.size() < _max) return;
  std::vector<double> ages;
  for (const auto& [k, b] : _buckets) ages.push_back(b.at);
  std::nth_element(ages.begin(), ages.begin() + ages.size() / 2, ages.end());
  const double cut = ages[ages.size() / 2];
  for (auto it = _buckets.begin(); it != _buckets.end();) it = it->second.at <= cut ? _buckets.erase(it) : std::next(it);
}

}  // namespace scores
