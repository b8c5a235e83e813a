// The progress rules: first run, best times, stars, gold, experience, arena and hero in use.
#include "tests/data/TestHome.h"

TEST_F(StoreTest, FreshStoreRunsTheFirstRunSequence) {
  auto& dc = DataCenter::Instance();
  EXPECT_EQ(dc.useModeID(), 2001);
  EXPECT_EQ(dc.usePtID(), 2000);
  EXPECT_EQ(store().GetInt("Mall3001Record", -1), 2);
  EXPECT_EQ(store().GetInt("PtRecord2000", -1), 2);
  EXPECT_EQ(store().GetInt("useModeID", -1), 2001);
  EXPECT_EQ(store().GetInt("usePtID", -1), 2000);
  EXPECT_EQ(dc.GetGold(), 0);
  EXPECT_EQ(dc.GetLevel(), 0);
  EXPECT_FALSE(store().HasKey("MaxExp"));
  EXPECT_EQ(dc.GetMaxExp(), 10);
  EXPECT_EQ(store().GetInt("MaxExp", -1), 10);
}
