// The watchers of the logic steps: several at once, each removed alone.
#include <gtest/gtest.h>

#include "app/wiring/StepWatch.h"
#include "tests/match/MatchFixture.h"

using StepWatchTest = MatchTest;

TEST_F(StepWatchTest, WatchersComeAndGoWithoutRemovingEachOther) {
  Multi({1, 2});
  StartManual();
  int a = 0, b = 0;
  const uint64_t wa = wiring::WatchSteps([&] { ++a; });
  Step(2);
  const uint64_t wb = wiring::WatchSteps([&] { ++b; });
  Step(3);
  wiring::StopWatchingSteps(wa);
  Step(2);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 5) << "the first one's removal leaves the second in place";
  wiring::StopWatchingSteps(wb);
  wiring::StopWatchingSteps(wb);  // twice: nothing more happens
  Step(1);
  EXPECT_EQ(b, 5);
  EXPECT_FALSE(gl().stepObserver) << "no watcher: the step runs none";
}
