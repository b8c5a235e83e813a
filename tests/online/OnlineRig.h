// A host and its clients in one process over the fake network, on a test clock: each device runs
// its own frame loop (about 60 per second, out of phase) and presses its button from a script.
#pragma once
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "online/FakeNetwork.h"
#include "online/OnlineSession.h"
#include "online/TestGame.h"

namespace onlinetest {

struct Device {
  uint32_t at = 0;  // device id
  std::unique_ptr<online::DatagramTransport> net;
  std::unique_ptr<online::OnlineHost> host;  // one of these two
  std::unique_ptr<online::OnlineClient> client;
  int64_t nextFrame = 0;
  int framePeriod = 16;
  std::mt19937 presses;
  int64_t nextToggle = 0;
  uint8_t bits = 0;
  int maxDepth = 0;
  bool scripted = true;
  online::SessionCore& Core() { return host ? static_cast<online::SessionCore&>(*host) : *client; }
};

class Rig {
 public:
  // devices: the host first. factories[i] builds device i's game (all the same when one is given).
  Rig(int devices, uint32_t seed, std::vector<online::GameFactory> factories, online::SessionOptions options = {})
      : net(seed) {
    for (int i = 0; i < devices; ++i) {
      Device d;
      d.at = 100u + static_cast<uint32_t>(i);
      d.net = net.Open(d.at);
      const online::GameFactory& f = factories[std::min<size_t>(i, factories.size() - 1)];
      if (i == 0)
        d.host = std::make_unique<online::OnlineHost>(*d.net, f, options);
      else
        d.client = std::make_unique<online::OnlineClient>(*d.net, all.empty() ? d.at : all[0].at, f, options);
      d.framePeriod = 16 + i % 2;
      d.nextFrame = i * 3;
      d.presses.seed(seed * 31 + i);
      all.push_back(std::move(d));
    }
    all[0].host->Open(0xC0FFEE00u + seed);
  }

  void Frame(Device& d) {
    if (d.scripted && now >= d.nextToggle) {
      // Presses of 60..700 ms and pauses alike; a reversal now and then.
      d.bits ^= online::INPUT_THRUST;
      if (d.presses() % 5 == 0) d.bits ^= online::INPUT_REVERSED;
      d.nextToggle = now + 60 + d.presses() % 640;
    }
    d.Core().SetOwnInput(d.bits);
    if (d.host)
      d.host->Update(now);
    else
      d.client->Update(now);
    d.maxDepth = std::max(d.maxDepth, d.Core().Stats().lastDepth);
  }

  // Advances the clock by 1 ms steps up to `until`, running every device's frames that fall due.
  void RunUntil(int64_t until, const std::function<bool()>& stop = nullptr) {
    while (now < until) {
      ++now;
      net.SetNow(now);
      for (Device& d : all)
        if (now >= d.nextFrame) {
          Frame(d);
          d.nextFrame = now + d.framePeriod;
        }
      if (stop && stop()) return;
    }
  }

  // Joins every client, then starts. False when not everyone was seated within 5 s.
  bool Join(uint32_t matchSeed) {
    RunUntil(now + 5000, [&] {
      return all[0].host->Players() == static_cast<int>(all.size());
    });
    if (all[0].host->Players() != static_cast<int>(all.size())) return false;
    return all[0].host->Start(matchSeed, now);
  }

  bool AllEnded() const {
    for (const Device& d : all)
      if (!const_cast<Device&>(d).Core().End().ended) return false;
    return true;
  }

  online::FakeNetwork net;
  std::vector<Device> all;
  int64_t now = 0;
};

// The final digest of a straight run of the given rows.
inline uint64_t ReplayDigest(const online::OnlineSetup& setup, const std::vector<online::InputRow>& rows, int maxSteps) {
  online::TestGame g(setup, maxSteps);
  for (const auto& r : rows) g.Step(r);
  return g.Digest();
}

}  // namespace onlinetest
