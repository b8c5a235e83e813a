// Collisions: the elastic exchange along the axis and the separation, on the documented cases.
#include "MatchFixture.h"
#include "match/ResNode.h"

namespace {
struct Disc {
  int x, y, vx, vy, level;
};
struct Case {
  const char* name;
  Disc b0, b1;
  // expected pushes and positions
  int p0x, p0y, d0, p1x, p1y, d1;
  int x0, y0, x1, y1;
};

// The level stored in massPower is not the mass itself: the level 4 row keeps 3000 of 12000 and
// passes on 15000, the elastic result for a mass ratio of 5 to 3.
void Place(Role& r, const Disc& d) {
  r.radius = 845;
  r.x = d.x;
  r.y = d.y;
  r.massPower = d.level;
  // A disc at rest gets no push here, so the single push found on it afterwards comes from
  // Collision.
  if (d.vx || d.vy) r._pm.AddTimePower(d.vx, d.vy, 525);
}
}  // namespace

TEST(Collision, ResponseTable) {
  // Separated discs end 849 either side of their midpoint: -1000 and 500 meet at -250 and finish
  // at -1099 and 599. Coincident centres give no axis, so that row expects a split along x.
  const Case cases[] = {
      {"head-on, equal masses", {0, 0, 0, 12000, 1}, {0, 1600, 0, 0, 1}, 0, 0, 1, 0, 12000, 525, 0, -49, 0, 1649},
      {"head-on, energy level 4", {0, 0, 0, 12000, 4}, {0, 1600, 0, 0, 1}, 0, 3000, 131, 0, 15000, 656, 0, -49, 0,
       1649},
      {"same point", {100, 100, 0, 0, 1}, {100, 100, 0, 0, 1}, 0, 0, 1, 0, 0, 1, 99, 100, 101, 100},
      // A push of 0.29 whole units: the single-precision product 0.29f * 100 rounds to 29.
      {"slow push kept whole", {0, 0, 29, 0, 1}, {1600, 0, 0, 0, 1}, 0, 0, 1, 29, 0, 1, -49, 0, 1649, 0},
      {"exchange at 6000", {-1000, 0, 6000, 0, 1}, {500, 0, -6000, 0, 1}, -6000, 0, 262, 6000, 0, 262, -1099, 0, 599,
       0},
  };
  for (const auto& c : cases) {
    Role b0, b1;
    Place(b0, c.b0);
    Place(b1, c.b1);
    ASSERT_TRUE(Role::isCollision(&b0, &b1)) << c.name;
    Role::Collision(&b0, &b1);
    // ASSERT ends the test on a wrong count, because powers()[0] below must not be read from an
    // empty list.
    ASSERT_EQ(b0._pm.powers().size(), 1u) << c.name;
    ASSERT_EQ(b1._pm.powers().size(), 1u) << c.name;
    const Power& p0 = b0._pm.powers()[0];
    const Power& p1 = b1._pm.powers()[0];
    EXPECT_EQ(p0._x, c.p0x) << c.name;
    EXPECT_EQ(p0._y, c.p0y) << c.name;
    EXPECT_EQ(p0._srcTime, c.d0) << c.name;
    EXPECT_EQ(p1._x, c.p1x) << c.name;
    EXPECT_EQ(p1._y, c.p1y) << c.name;
    EXPECT_EQ(p1._srcTime, c.d1) << c.name;
    EXPECT_EQ(b0.x, c.x0) << c.name;
    EXPECT_EQ(b0.y, c.y0) << c.name;
    EXPECT_EQ(b1.x, c.x1) << c.name;
    EXPECT_EQ(b1.y, c.y1) << c.name;
  }
}

// The limit is the sum of the radii, 1690, and is exclusive. Diagonally, 1195 and 1195 give
// 2856050, under 1690 squared (2856100), while 1195 and 1196 give 2858441.
TEST(Collision, TouchDistance) {
  struct Case {
    int dx, dy;
    bool hit;
  } cases[] = {{1690, 0, false}, {1689, 0, true}, {0, -1689, true}, {1195, 1195, true}, {1195, 1196, false}};
  for (const auto& c : cases) {
    Role a, b;
    a.radius = b.radius = 845;
    b.x = c.dx;
    b.y = c.dy;
    EXPECT_EQ(Role::isCollision(&a, &b), c.hit) << c.dx << "," << c.dy;
  }
}

TEST(Collision, AutopilotForgetsItsDashOnImpactAPersonKeepsTheButton) {
  Role pilot, person;
  for (Role* r : {&pilot, &person}) {
    r->radius = 845;
    r->FireGo();
    r->_hasGoto = true;
    r->_gotoX = 5;
  }
  pilot.IsAutoGo = true;
  person.y = 1000;
  Role::Collision(&pilot, &person);
  EXPECT_FALSE(pilot.IsFireGo);
  EXPECT_FALSE(pilot._hasGoto);
  EXPECT_EQ(pilot._gotoX, 0);
  EXPECT_TRUE(person.IsFireGo);
  EXPECT_TRUE(person._hasGoto);
  // The button flag survives the impact but this lookup finds no power, so a held button does not
  // preserve the push.
  EXPECT_EQ(person._pm.FindPower(0), nullptr);
}

using CollisionPass = MatchTest;

// The role pass resolves a pair from both sides and posts the flash at the midpoint.
TEST_F(CollisionPass, PairResolvedOnceAndFlashAtMidpoint) {
  auto resObj = engine::GameObject::Create("Res", engine::Scene::Root());
  auto* res = resObj->AddComponent<ResNode>();
  res->PengBomb = engine::GameObject::Create("PengBomb");
  Multi({1, 2});
  StartManual();
  Role* a = R(1);
  Role* b = R(2);
  a->x = 0;
  a->y = 0;
  b->x = 0;
  b->y = 1600;
  // At 12000 units a second, a 20 ms step covers 240, which puts the midpoint at (240 + 1600) / 2
  // = 920.
  a->_pm.AddTimePower(0, 12000, 525);
  gl().OnCheckPeng(20);
  // a moved 240 first, then both were put 849 from the midpoint (0, 920); b, later in the list,
  // then moved once with its new push.
  EXPECT_EQ(a->y, 920 - 849);
  EXPECT_EQ(b->y, 920 + 849 + 240);
  EXPECT_EQ(b->_pm.powers().size(), 1u);
  Drain();
  engine::GameObject* flash = b->Pengbomb.lock().get();
  ASSERT_NE(flash, nullptr);
  // Match y becomes scene z at a hundredth of its size, so 920 reads as 9.2.
  EXPECT_FLOAT_EQ(flash->transform.localPosition.z, 9.2f);
  EXPECT_FLOAT_EQ(flash->transform.localPosition.y, 2.1f + 8);
}
