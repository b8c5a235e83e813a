// Autopilot decisions and the energy pickup's timer and eating order.
#include "MatchFixture.h"

using AutopilotTest = MatchTest;

TEST_F(AutopilotTest, BrakesWhenADashWouldLeaveTheArena) {
  struct Case {
    int vx;
    bool brakes;
  } cases[] = {{1800, true}, {1500, false}};
  for (const auto& c : cases) {
    gl().Clear();
    Multi({1, 2});
    StartManual();
    Role* r = R(1);
    r->IsAutoGo = true;
    r->x = 7000;
    r->y = 0;
    r->_roateNow = 9000;
    r->FireGo();
    r->_pm.FindPower(0)->setXY(c.vx, 0);
    r->_pm.UpdateVXVY();
    r->_fireDelayTime = 100;
    gl().OnCheckAuto();
    EXPECT_EQ(r->IsFireGo, !c.brakes) << "vx " << c.vx;
    if (c.brakes) {
      EXPECT_EQ(r->_pm.FindPower(0), nullptr);
      EXPECT_EQ(r->_pm.getVX(), c.vx);  // it coasts with what it had
    }
  }
}

TEST_F(AutopilotTest, WaitsAHundredMillisecondsAfterAThrustStart) {
  Multi({1, 2});
  StartManual();
  Role* r = R(1);
  r->IsAutoGo = true;
  r->x = 7000;
  r->_roateNow = 9000;
  r->FireGo();
  r->_pm.FindPower(0)->setXY(1800, 0);
  r->_pm.UpdateVXVY();
  r->_fireDelayTime = 40;
  gl().OnCheckAuto();
  EXPECT_FALSE(r->IsFireGo);  // braked
  EXPECT_FALSE(r->_hasGoto);  // and took no new decision
}

TEST_F(AutopilotTest, AttacksARoleInLineAndStopsWithinTwoRadii) {
  Multi({1, 2});
  StartManual();
  Role* a = R(1);
  Role* b = R(2);
  a->IsAutoGo = true;
  a->x = 0;
  a->y = 0;
  b->x = 3000;
  b->y = 0;
  a->_roateNow = 9000;  // facing +x
  a->_fireDelayTime = 100;
  gl().OnCheckAuto();
  EXPECT_TRUE(a->IsFireGo);
  EXPECT_TRUE(a->_hasGoto);
  EXPECT_EQ(a->_gotoX, 3000);
  // Within two radii (1690) of the target the next pass stops the thrust (turned away, so that
  // it takes no new decision in the same pass).
  a->x = 1400;
  a->_roateNow = 0;
  a->_fireDelayTime = 100;
  gl().OnCheckAuto();
  EXPECT_FALSE(a->IsFireGo);
  EXPECT_FALSE(a->_hasGoto);
}

TEST_F(AutopilotTest, HeadingTest) {
  struct Case {
    float angle;
    int x1, y1;
    bool inLine;
  } cases[] = {
      {0, 0, 1000, true},   {90, 1000, 0, true},   {45, 1000, 1000, true}, {5.9f, 0, 1000, true},
      {6.1f, 0, 1000, false}, {-90, -1000, 0, true}, {0, 0, 0, false},     {180, 0, -5, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Role::isInLine(c.angle, 0, 0, c.x1, c.y1), c.inLine) << c.angle << " to " << c.x1 << "," << c.y1;
}

TEST_F(AutopilotTest, InAMissionOnlyThePlayerIsATarget) {
  gl().CreateAsSingle(1, 1);  // roles 1 and 2
  gl().addRoleInScene(3);
  Frame();
  StartManual();
  Role* a = R(1);
  a->x = 0;
  a->y = 0;
  R(2)->x = 2000;
  R(2)->y = 0;
  R(3)->x = -3000;
  R(3)->y = 0;
  a->_roateNow = 9000;  // at role 2, not at the player
  R(2)->_roateNow = 0;
  a->_fireDelayTime = R(2)->_fireDelayTime = 0;
  gl().OnCheckAuto();
  EXPECT_FALSE(a->IsFireGo);
  a->_roateNow = 27000;  // now at the player
  a->_fireDelayTime = 100;
  gl().OnCheckAuto();
  EXPECT_TRUE(a->IsFireGo);
  EXPECT_EQ(a->_gotoX, -3000);
}

// The dashes an autopilot role takes when no role is in line: pickup, centre, half-way to the
// reference role, the point opposite it; role 1 on autopilot, role 3 the reference role.
TEST_F(AutopilotTest, DashChoicesWithoutATargetInLine) {
  struct Case {
    const char* name;
    int bx, by, heading;  // the autopilot role
    int rx, ry;           // the reference role
    bool pickupReady;
    bool fires;
    int gx, gy;
  } cases[] = {
      {"pickup ready at the centre", 3000, 0, 27000, 0, 6000, true, true, 0, 0},
      {"centre, the reference nearer to it", 5000, 0, 27000, 0, 2000, false, true, 0, 0},
      {"centre, the reference farther: no", 5000, 0, 27000, 0, 7000, false, false, 0, 0},
      {"centre, within two radii of it: no", 1600, 0, 27000, 0, 1000, false, false, 0, 0},
      {"half-way to the reference", 5000, 0, -6820, 0, 4000, false, true, 0, 2000},
      {"opposite the reference", 5000, 0, -11180, 0, 4000, false, true, 0, -2000},
      {"opposite, the reference farther", 5000, 0, -12499, 0, 7000, false, true, 0, -3500},
      {"the reference itself in line", 5000, 0, -3554, 0, 7000, false, true, 0, 7000},
      {"nothing in line", 5000, 0, 0, 0, 4000, true, false, 0, 0},
  };
  for (const auto& c : cases) {
    gl().Clear();
    Multi({1, 3});
    gl().setPlayerId(3);  // the reference role, as a mission's own role is
    StartManual();
    Role* b = R(1);
    Role* ref = R(3);
    b->IsAutoGo = true;
    b->x = c.bx;
    b->y = c.by;
    b->_roateNow = c.heading;
    b->_fireDelayTime = 100;
    ref->x = c.rx;
    ref->y = c.ry;
    gl()._srandItem.state = c.pickupReady ? 2 : 0;
    gl().OnCheckAuto();
    EXPECT_EQ(b->IsFireGo, c.fires) << c.name;
    EXPECT_EQ(b->_hasGoto, c.fires) << c.name;
    if (c.fires) {
      EXPECT_EQ(b->_gotoX, c.gx) << c.name;
      EXPECT_EQ(b->_gotoY, c.gy) << c.name;
    }
  }
  engine::MainThreadQueue::Instance().Clear();
}

// Without a reference role the first ready autopilot role chooses freely and its target becomes
// the reference for the rest of the pass.
TEST_F(AutopilotTest, FirstReadyRoleSetsTheReferenceForTheOthers) {
  struct Case {
    int heading2;  // role 2 at (0, 3000)
    bool fires2;
  } cases[] = {{18000, false} /* at role 1, which is not the reference */, {13500, true} /* at role 4 */};
  for (const auto& c : cases) {
    gl().Clear();
    gl().setPlayerId(0);
    Multi({1, 2, 4});
    StartManual();
    for (Role* r : gl()._roleList) {
      r->IsAutoGo = true;
      r->_fireDelayTime = 100;
    }
    R(1)->x = 0, R(1)->y = 0, R(1)->_roateNow = 9000;  // at role 4
    R(2)->x = 0, R(2)->y = 3000, R(2)->_roateNow = c.heading2;
    R(4)->x = 3000, R(4)->y = 0, R(4)->_roateNow = 0;
    gl().OnCheckAuto();
    EXPECT_TRUE(R(1)->IsFireGo);
    EXPECT_EQ(R(1)->_gotoX, 3000);
    EXPECT_EQ(R(2)->IsFireGo, c.fires2) << c.heading2;
    if (c.fires2) { EXPECT_EQ(R(2)->_gotoX, 3000); }
    EXPECT_FALSE(R(4)->IsFireGo);  // the reference itself has nobody to aim at
  }
  engine::MainThreadQueue::Instance().Clear();
}

using PickupTest = MatchTest;

TEST_F(PickupTest, TimerAppearsAfter500StepsEdible150Later) {
  SrandItem item;
  item.ResetWait();
  int step = 0;
  while (item.state == 0 && step < 1000) item.OnUpdate(20), ++step;
  EXPECT_EQ(step, 500);
  EXPECT_EQ(item.state, 1);
  EXPECT_EQ(item.itemId, 1);
  while (item.state == 1 && step < 1000) item.OnUpdate(20), ++step;
  EXPECT_EQ(step, 650);
  EXPECT_EQ(item.state, 2);
  item.OnUpdate(20);
  EXPECT_EQ(item.state, 2);  // waits to be eaten
  engine::MainThreadQueue::Instance().Clear();
}

TEST_F(PickupTest, NearestEatsLevelFourUsesItUpReportsCountTheGains) {
  Multi({1, 2});
  StartManual();
  Role* near = R(1);
  Role* far = R(2);
  auto ready = [&] {
    gl()._srandItem.state = 2;
  };
  near->x = 300;
  near->y = 0;
  far->x = -600;
  far->y = 0;
  for (int i = 1; i <= 4; ++i) {
    ready();
    gl().OnCheckEatItem();
    EXPECT_EQ(gl()._srandItem.state, 0);
    EXPECT_EQ(gl()._srandItem.showTime, 10000);
  }
  EXPECT_EQ(near->massPower, 4);
  EXPECT_EQ(far->massPower, 1);
  EXPECT_EQ(eaten, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}}));
  // Out of reach (1380 from the centre and more) nothing is eaten.
  near->x = 1380;
  far->x = -1380;
  ready();
  gl().OnCheckEatItem();
  EXPECT_EQ(gl()._srandItem.state, 2);
  near->x = 1379;
  gl().OnCheckEatItem();
  EXPECT_EQ(gl()._srandItem.state, 0);
}

TEST_F(PickupTest, InAMatchTheLogicStartResetsTheTimer) {
  Multi({1, 2});
  R(1)->x = 7000;  // keep both away from the centre
  R(2)->x = -7000;
  R(1)->y = R(2)->y = 0;
  StartManual();
  EXPECT_EQ(gl()._srandItem.showTime, 10000);
  int steps = 0;
  while (gl()._srandItem.state != 2 && steps < 1000) {
    gl().OnCheckPeng(20);
    R(1)->x = 7000;
    R(2)->x = -7000;
    ++steps;
  }
  EXPECT_EQ(steps, 650);
  Drain();
}
