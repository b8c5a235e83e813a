// The stoppable thread: its name, its flag, and the ways it ends (stopped from outside, from its
// own body, handed over and joined later, destroyed while running).
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/StoppableThread.h"

namespace {
std::string CurrentName() {
  char name[16] = {0};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}
void WaitFor(const std::atomic<bool>& b) {
  for (int i = 0; i < 5000 && !b; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
}  // namespace

TEST(StoppableThread, RunsNamedUntilStoppedAndStartsAgainOnlyOnceJoined) {
  engine::StoppableThread t("a-long-worker-name");
  std::atomic<bool> inside{false};
  std::string seen;
  ASSERT_TRUE(t.Start([&] {
    seen = CurrentName();
    inside = true;
    while (t.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }));
  WaitFor(inside);
  EXPECT_TRUE(t.Running());
  EXPECT_FALSE(t.Start([] {})) << "a second thread while the first is held";
  t.Stop();
  t.Join();
  EXPECT_EQ(seen, "a-long-worker-n");  // the system keeps 15 characters
  EXPECT_FALSE(t.Joinable());
  std::atomic<bool> again{false};
  ASSERT_TRUE(t.Start([&] { again = true; }));
  t.Join();
  EXPECT_TRUE(again);
}

TEST(StoppableThread, BodyThatStopsAndJoinsItselfLetsItselfGo) {
  std::atomic<bool> done{false};
  std::mutex lock;  // the thread object is shared with the body: its owner's lock guards it
  auto* t = new engine::StoppableThread("self-stop");
  {
    std::lock_guard<std::mutex> g(lock);
    t->Start([&] {
      t->Stop();
      std::lock_guard<std::mutex> g(lock);
      t->Join();  // from the thread itself: no wait for itself, no exception
      done = true;
    });
  }
  WaitFor(done);
  std::lock_guard<std::mutex> g(lock);
  EXPECT_TRUE(done);
  EXPECT_FALSE(t->Joinable());
  delete t;
}

TEST(StoppableThread, HandedOverThreadIsJoinedLaterAndDestroyStopsAndWaits) {
  std::atomic<int> turns{0};
  std::thread old;
  {
    engine::StoppableThread t("handed");
    t.Start([&] {
      while (t.Running()) {
        ++turns;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    t.Stop();
    old = t.Release();
    EXPECT_FALSE(t.Joinable());
    // The body tests t's flag: t must outlive the thread it handed over.
    engine::StoppableThread::JoinOrLetGo(old);
    EXPECT_FALSE(old.joinable());
  }

  std::atomic<bool> left{false};
  {
    engine::StoppableThread t("destroyed");
    t.Start([&] {
      while (t.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      left = true;
    });
  }
  EXPECT_TRUE(left) << "the destructor stops the body and waits for it";
}
