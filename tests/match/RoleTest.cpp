// A role's own step: turning, thrust, crash borders, and the scene updates it posts.
#include "MatchFixture.h"

using RoleTest = MatchTest;

TEST_F(RoleTest, TurningPerStepAndSign) {
  struct Case {
    int start;
    bool dir;
    int steps;
    int expect;
  } cases[] = {
      {0, true, 1, 420},     {0, false, 1, -420},     {35800, true, 1, 220},
      {-35800, false, 1, -220}, {0, true, 86, 120}, // 86 * 420 = 36120: a full turn in about 1.71 s
  };
  for (const auto& c : cases) {
    Role r;
    r._roateNow = c.start;
    r._roateDir = c.dir;
    for (int i = 0; i < c.steps; ++i) r.onRoate(20);
    EXPECT_EQ(r._roateNow, c.expect) << c.start << (c.dir ? " up" : " down");
  }
}

TEST_F(RoleTest, CrashBordersAndLookAhead) {
  struct Case {
    int x, y;
    bool die;
  } cases[] = {{7500, 0, false}, {7501, 0, true}, {-7500, 7500, false}, {0, -7501, true}, {-7501, 0, true}};
  for (const auto& c : cases) EXPECT_EQ(Role::checkDie(c.x, c.y), c.die) << c.x << "," << c.y;

  struct Ahead {
    int x, vx;
    bool out;
  } ahead[] = {{7000, 1800, true}, {7000, 1500, false}, {-7000, -1502, false}, {-7000, -1503, true}};
  for (const auto& a : ahead) {
    Role r;
    r.x = a.x;
    r._pm.AddTimePower(a.vx, 0, 500);
    EXPECT_EQ(Role::checkOut250ms(&r), a.out) << a.x << " at " << a.vx;
  }
}

TEST_F(RoleTest, ThrustFreezesHeadingAndOnlyStartsFromRest) {
  Multi({3});
  Role* r = R(3);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->radius, 845);
  EXPECT_EQ(r->x, 4000);
  EXPECT_EQ(r->y, -4000);
  StartManual();
  r->_roateNow = 0;  // a full thrust along +y
  const int heading = r->_roateNow;
  gl().OnPlayerGo("Role/Role_3");
  EXPECT_TRUE(r->IsFireGo);
  ASSERT_NE(r->_pm.FindPower(0), nullptr);
  EXPECT_EQ(r->_pm.FindPower(0)->_lifeTime, 262);
  Step(20);
  EXPECT_EQ(r->_roateNow, heading);  // frozen while held
  gl().OnPlayerStop("Role/Role_3");
  EXPECT_FALSE(r->IsFireGo);
  EXPECT_EQ(r->_pm.FindPower(0), nullptr);
  ASSERT_EQ(r->_pm.powers().size(), 1u);
  EXPECT_EQ(r->_pm.powers()[0]._srcTime, 525);
  Step();
  EXPECT_EQ(r->_roateNow, (heading + 420) % 36000);  // turns again, same direction
  // Coasting: a new press does nothing until every force has run out.
  gl().OnPlayerGo("Role/Role_3");
  EXPECT_FALSE(r->IsFireGo);
  Step(30);
  EXPECT_TRUE(r->isStop());
  gl().OnPlayerGo("Role/Role_3");
  EXPECT_TRUE(r->IsFireGo);
}

TEST_F(RoleTest, CrashIsCountedAndPostedResetHidesTheRole) {
  Multi({1, 3});
  StartManual();
  Role* r = R(3);
  r->x = 7490;
  r->_pm.AddTimePower(1000, 0, 500);  // 20 units per step
  const int lifeBefore = r->lifeTime;
  gl().OnRenderFame(20);
  EXPECT_TRUE(r->isDead());
  EXPECT_EQ(r->lifeTime, lifeBefore + 20);  // the crash step counts
  ASSERT_EQ(gl()._roleScoreList.size(), 1u);
  EXPECT_EQ(gl()._roleScoreList[0], r);
  EXPECT_TRUE(r->gameObject()->activeSelf());
  Drain();  // crash handling on the main thread
  EXPECT_FALSE(r->gameObject()->activeSelf());
  EXPECT_EQ(r->x, r->bx);
  EXPECT_TRUE(r->isStop());
  // The next step ends the match (one left) and moves nobody.
  Role* other = R(1);
  const int ox = other->x, oy = other->y;
  other->_pm.AddTimePower(500, 500, 500);
  gl().OnRenderFame(20);
  EXPECT_FALSE(gl().startGame);
  EXPECT_EQ(other->x, ox);
  EXPECT_EQ(other->y, oy);
  EXPECT_EQ(gl()._roleScoreList.back(), other);
}

TEST_F(RoleTest, PostedUpdatesMoveTheHolderAndSkipRemovedRoles) {
  Multi({2, 5});
  StartManual();
  Role* r = R(2);
  r->_pm.AddTimePower(5000, -5000, 1000);
  Step();
  engine::GameObject* holder = engine::Scene::Find("Role/Role_2");
  ASSERT_NE(holder, nullptr);
  EXPECT_FLOAT_EQ(holder->transform.localPosition.x, r->x / 100.0f);
  EXPECT_FLOAT_EQ(holder->transform.localPosition.z, r->y / 100.0f);
  EXPECT_FLOAT_EQ(holder->transform.localPosition.y, 2.1f);
  EXPECT_FLOAT_EQ(holder->transform.localEuler.y, r->_roateNow / 100.0f);
  // Updates posted for a role that is gone before they run do nothing.
  gl().OnRenderFame(20);
  gl().delRoleInScene(2);
  EXPECT_EQ(engine::Scene::Find("Role/Role_2"), nullptr);
  Drain();
  EXPECT_EQ(gl().getRoleCount(), 1);
}
