// Forces: build-up, hold, fade and removal, exactly as the lockstep match needs them.
#include <gtest/gtest.h>

#include "match/Power.h"

TEST(Power, LongForceBuildsUpAndHolds) {
  PowerManger pm;
  pm.AddLongPower(0, 0, 12000, 262);
  EXPECT_EQ(pm.getVY(), 0);  // a new long force starts from zero
  struct Step {
    int update, vy;
  } expect[] = {{1, 916}, {2, 1832}, {13, 11908}, {14, 12000}, {40, 12000}};
  int done = 0;
  for (const auto& e : expect) {
    while (done < e.update) pm.Update(20), ++done;
    EXPECT_EQ(pm.getVY(), e.vy) << "after update " << e.update;
  }
  EXPECT_FALSE(pm.isStop());
}

TEST(Power, TimedForceFadesAndIsRemovedWithoutContributing) {
  PowerManger pm;
  EXPECT_EQ(pm.AddTimePower(0, 12000, 525), 100);
  EXPECT_EQ(pm.getVY(), 12000);
  pm.Update(20);
  EXPECT_EQ(pm.getVY(), 11542);
  for (int i = 2; i <= 26; ++i) pm.Update(20);
  EXPECT_EQ(pm.getVY(), 114);
  EXPECT_FALSE(pm.isStop());
  pm.Update(20);  // 27th: 525 - 540 < 0
  EXPECT_EQ(pm.getVY(), 0);
  EXPECT_TRUE(pm.isStop());
}

TEST(Power, OneMillisecondForceLastsOneMove) {
  PowerManger pm;
  pm.AddTimePower(300, -200, 1);
  EXPECT_EQ(pm.getVX(), 300);
  pm.Update(20);
  EXPECT_TRUE(pm.isStop());
  EXPECT_EQ(pm.getVX(), 0);
}

TEST(Power, ListOperations) {
  PowerManger pm;
  pm.AddLongPower(0, 100, 100, 50);
  const int id = pm.AddTimePower(40, 0, 100);
  EXPECT_EQ(id, 100);
  EXPECT_EQ(pm.AddTimePower(1, 1, 100), 101);  // ids only grow
  pm.DelPower(0);
  ASSERT_NE(pm.FindPower(100), nullptr);
  EXPECT_EQ(pm.getVX(), 41);
  // A repeated long force with the same id sets its contribution.
  pm.AddLongPower(0, 0, 0, 10);
  pm.AddLongPower(0, 7, 8, 10);
  EXPECT_EQ(pm.FindPower(0)->x(), 7);
  EXPECT_EQ(pm.powers().size(), 3u);
  // Clear keeps the velocity until the next recomputation.
  pm.Clear();
  EXPECT_TRUE(pm.isStop());
  EXPECT_EQ(pm.getVX(), 48);
  pm.AddTimePower(-5, 6, 30);
  EXPECT_EQ(pm.powers().size(), 1u);
  EXPECT_EQ(pm.getVX(), -5);
  EXPECT_EQ(pm.getVY(), 6);
  EXPECT_EQ(pm.FindPower(102)->_id, 102);
}
