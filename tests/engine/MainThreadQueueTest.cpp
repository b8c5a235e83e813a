// The main-thread queue: order, delays, exception isolation, posting from many threads.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

using namespace engine;

// Drives the one shared queue by hand: a test posts actions, and each RunFrame call on the test's
// own thread stands for one frame. Delays are measured on a TestClock the test sets itself, so
// nothing sleeps. The queue outlives each test, so it is cleared before and after.
class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Time::SetClock(&clock);
    q.Clear();
  }
  void TearDown() override {
    q.Clear();
    // The clock is a member of this fixture, so Time must drop its address before the fixture is
    // destroyed.
    Time::SetClock(nullptr);
    Log::SetEcho(true);
  }
  TestClock clock;
  MainThreadQueue& q = MainThreadQueue::Instance();
};

TEST_F(QueueTest, RunsInPostingOrderOncePerFrame) {
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) q.Post([&seen, i] { seen.push_back(i); });
  EXPECT_EQ(q.RunFrame(), 5u);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(q.RunFrame(), 0u);
}

TEST_F(QueueTest, ActionPostedByAnActionRunsNextFrame) {
  std::vector<int> seen;
  q.Post([&] {
    seen.push_back(1);
    q.Post([&] { seen.push_back(2); });
  });
  q.RunFrame();
  EXPECT_EQ(seen, std::vector<int>{1});
  q.RunFrame();
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST_F(QueueTest, ThrowingActionDoesNotStopTheNext) {
  int ran = 0;
  int logged = 0;
  int sub = Log::Subscribe([&](const std::string&, const std::string&, LogType t) { logged += t == LogType::Exception; });
  q.Post([] { throw std::runtime_error("boom"); });
  q.Post([&] { ++ran; });
  // An int is not a std::exception, so a handler for that type alone would miss it.
  q.Post([] { throw 42; });
  q.Post([&] { ++ran; });
  q.RunFrame();
  Log::Unsubscribe(sub);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(logged, 2);
}

TEST_F(QueueTest, DelayedActionWaitsForItsTimeAndRunsAfterUndelayed) {
  std::vector<std::string> seen;
  clock.Set(10.0);
  q.Post([&] { seen.push_back("late"); }, 0.5);
  q.Post([&] { seen.push_back("early"); }, 0.25);
  q.Post([&] { seen.push_back("now"); });
  q.RunFrame();
  EXPECT_EQ(seen, std::vector<std::string>{"now"});
  clock.Set(10.49);
  // At 10.49 "early" (due 10.25) is ready and "late" (due 10.5) is not. "now2" is posted after
  // "early" yet runs before it.
  q.Post([&] { seen.push_back("now2"); });
  q.RunFrame();
  EXPECT_EQ(seen, (std::vector<std::string>{"now", "now2", "early"}));
  clock.Set(10.5);
  q.RunFrame();
  EXPECT_EQ(seen.back(), "late");
  EXPECT_EQ(q.Pending(), 0u);
}

TEST_F(QueueTest, DueDelayedActionsKeepPostingOrder) {
  std::vector<int> seen;
  q.Post([&] { seen.push_back(1); }, 0.3);
  q.Post([&] { seen.push_back(2); }, 0.1);
  q.Post([&] { seen.push_back(3); }, 0.2);
  // All three are due by now; sorting by due time would give 2, 3, 1 instead.
  clock.Set(1.0);
  q.RunFrame();
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST_F(QueueTest, PostsFromManyThreadsAllRunInPerThreadOrder) {
  constexpr int kThreads = 4, kEach = 5000;
  std::vector<std::vector<int>> perThread(kThreads);
  std::vector<std::thread> ts;
  for (int t = 0; t < kThreads; ++t)
    ts.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) q.Post([&perThread, t, i] { perThread[t].push_back(i); });
    });
  std::atomic<bool> done{false};
  // Joining on a separate thread leaves this one free to run frames while the others are still
  // posting.
  std::thread joiner([&] {
    for (auto& th : ts) th.join();
    done = true;
  });
  while (!done) q.RunFrame();
  joiner.join();
  // The last actions may arrive after the loop's final RunFrame but before done is set, so one
  // more frame collects them; no poster is left by then.
  q.RunFrame();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(perThread[t].size(), static_cast<size_t>(kEach));
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(perThread[t][i], i);
  }
}
