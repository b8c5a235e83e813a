// The frame loop's schedule, simulated: frames whose work varies start a period apart whatever
// the work took (a fixed gap after each frame would add the work and drift), a late frame is
// caught up by the next one starting at once, and a long stall moves the schedule instead of
// being followed by a run of hurried frames.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"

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

namespace {

// Present times of frames drawn in `draw[i]` seconds each, presented as the engine does: at the
// pacer's offset after the frame was due, or when drawn if later.
std::vector<double> Presents(const std::vector<double>& draw) {
  engine::PresentPacer pacer;
  std::vector<double> out;
  double due = 0, t = 0;
  for (double d : draw) {
    const double drawn = t + d;
    const double shown = std::max(drawn, due + pacer.offset());
    out.push_back(shown);
    pacer.Add(drawn - due, kPeriod);
    EXPECT_LE(pacer.offset(), kPeriod + 1e-12) << "a frame is never held past the next one's start";
    due = engine::Engine::NextFrameDue(due, shown, kPeriod);
    t = std::max(shown, due);
  }
  return out;
}

}  // namespace

TEST(FrameSchedule, PresentsKeepAPeriodApartWhileTheDrawingTimeVaries) {
  // Draw times that jump between 2 and 12 ms, as a busy driver's do: once the offset has seen the
  // slowest, every present is a period after the last.
  std::vector<double> uneven;
  for (int i = 0; i < 600; ++i) uneven.push_back(0.002 + 0.010 * ((i * 7) % 11) / 10.0);
  const auto p = Presents(uneven);
  for (size_t i = 20; i < p.size(); ++i) EXPECT_NEAR(p[i] - p[i - 1], kPeriod, 1e-9) << "frame " << i;

  // One slow frame (a screen opening) is presented late once; the frames after it keep the
  // period, and the offset that rose for it falls back so gently that no interval is cut by more
  // than a fifth of a millisecond.
  std::vector<double> spike(400, 0.003);
  spike[200] = 0.014;
  const auto q = Presents(spike);
  double shortest = 1, longest = 0;
  for (size_t i = 150; i < q.size(); ++i) {
    shortest = std::min(shortest, q[i] - q[i - 1]);
    longest = std::max(longest, q[i] - q[i - 1]);
  }
  EXPECT_GE(shortest, kPeriod - engine::PresentPacer::kFall - 1e-9);
  EXPECT_NEAR(longest, kPeriod + 0.014 - (0.003 + engine::PresentPacer::kMargin), 1e-9)
      << "the slow frame's present is late by what its drawing took beyond the offset";
  // ... and it is forgotten: the last frames are presented just after their drawing again.
  engine::PresentPacer pacer;
  for (int i = 0; i < 1000; ++i) pacer.Add(i == 10 ? 0.014 : 0.003, kPeriod);
  EXPECT_NEAR(pacer.offset(), 0.003 + engine::PresentPacer::kMargin, 1e-9);

  // A draw longer than a period cannot be on time whatever the offset: it does not hold the
  // frames after it to the latest moment.
  engine::PresentPacer once;
  for (int i = 0; i < 50; ++i) once.Add(i == 10 ? 1.4 * kPeriod : 0.003, kPeriod);
  EXPECT_NEAR(once.offset(), 0.003 + engine::PresentPacer::kMargin, 1e-9);

  // Drawing that takes longer than a period: frames go out as soon as they are drawn.
  const auto r = Presents(std::vector<double>(50, 1.5 * kPeriod));
  for (size_t i = 1; i < r.size(); ++i) EXPECT_NEAR(r[i] - r[i - 1], 1.5 * kPeriod, 1e-9);
}
