// The frame loop's schedule, simulated: frames whose work varies start a period apart whatever
// the work took (a fixed gap after each frame would add the work and drift), a late frame is
// caught up by the next one starting at once, and a long stall moves the schedule instead of
// being followed by a run of hurried frames.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"

namespace {

constexpr double kPeriod = 1.0 / 60;

// Start times of frames that take `work[i]` seconds each, from time 0.
std::vector<double> Starts(const std::vector<double>& work) {
  std::vector<double> starts;
  double due = 0, t = 0;
  for (double w : work) {
    starts.push_back(t);
    const double end = t + w;
    due = engine::Engine::NextFrameDue(due, end, kPeriod);
    t = std::max(end, due);  // the loop sleeps until it is due
  }
  return starts;
}

}  // namespace

TEST(FrameSchedule, FramesKeepTheirScheduleThroughVaryingWorkLateFramesAndStalls) {
  struct Case {
    const char* what;
    std::vector<double> work;
    // Expected gap before each frame from the second on, in periods.
    std::vector<double> gaps;
  } cases[] = {
      {"work that varies below a period leaves the gaps alone", {0.002, 0.012, 0.001, 0.015, 0.003},
       {1, 1, 1, 1}},
      {"a frame late by half a period is caught up by the next", {0.002, 1.5 * kPeriod, 0.002, 0.002},
       {1, 1.5, 0.5}},
      {"a stall of six periods moves the schedule: no burst after it", {0.002, 6 * kPeriod, 0.002, 0.002, 0.002},
       {1, 6, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto starts = Starts(c.work);
    ASSERT_EQ(starts.size(), c.gaps.size() + 1);
    for (size_t i = 0; i < c.gaps.size(); ++i)
      EXPECT_NEAR((starts[i + 1] - starts[i]) / kPeriod, c.gaps[i], 1e-6) << "gap before frame " << i + 1;
  }
  // Over a long run of uneven work, frame n starts at n periods: no drift.
  std::vector<double> uneven;
  for (int i = 0; i < 600; ++i) uneven.push_back(0.001 + 0.013 * ((i * 7) % 11) / 10.0);
  const auto starts = Starts(uneven);
  EXPECT_NEAR(starts.back(), 599 * kPeriod, 1e-6);
}
