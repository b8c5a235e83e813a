// The match session: modes, role building, inputs and their routing, Clear.
#include <functional>

#include "MatchFixture.h"

using SessionTest = MatchTest;

// Id 3 is missing from every list because it is the player's own seat: CreateAsSingle sets
// _playerId to 3 but builds no role for it. The comparison is ordered, so the roles must also join
// in ascending id. Level 9 brings the same roles as level 4, so a level past the last one gets the
// fullest line-up.
TEST_F(SessionTest, MissionLevelsBringTheirComputerRoles) {
  struct Case {
    int level;
    std::vector<int> ids;
  } cases[] = {{0, {1}}, {1, {1, 2}}, {2, {1, 2, 4}}, {3, {1, 2, 4, 5}}, {4, {1, 2, 4, 5, 6}}, {9, {1, 2, 4, 5, 6}}};
  for (const auto& c : cases) {
    gl().Clear();
    gl().CreateAsSingle(c.level, 1);
    std::vector<int> ids;
    for (Role* r : gl()._roleList) {
      ids.push_back(r->_id);
      EXPECT_TRUE(r->IsAutoGo);
    }
    EXPECT_EQ(ids, c.ids) << "level " << c.level;
    EXPECT_EQ(gl()._playerId, 3);
  }
}

// Seat 3 is built differently by mode. A mission puts it at the centre and appends the tag for
// this device; a same-screen match uses the seat's corner and the bare name, even though _playerId
// is still 3 from the mission.
TEST_F(SessionTest, PlayerRoleInAMissionStartsAtTheCentreWithItsTag) {
  gl().CreateAsSingle(0, 1);
  gl().addRoleInScene(3);
  Frame();
  Role* r = R(3);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->roleName, "红龙[本机]");
  EXPECT_EQ(r->x, 0);
  EXPECT_EQ(r->y, 0);
  EXPECT_EQ(gl()._roleList.back(), r);  // joins after the computer roles
  gl().Clear();
  EXPECT_EQ(gl()._playerId, 3);  // kept across Clear
  Multi({3});
  EXPECT_EQ(R(3)->roleName, "红龙");
  EXPECT_EQ(R(3)->x, 4000);
  EXPECT_EQ(R(3)->y, -4000);
  // Headings are in hundredths of a degree, so 31500 is 315 degrees.
  EXPECT_EQ(R(3)->_roateNow, 31500);
}

// The name is combined with the role's label only when the role is built. For an id already in the
// scene, a given name replaces the whole text, and the count stays at 1.
TEST_F(SessionTest, AddRoleInSceneRenamesOrBuilds) {
  gl().CreateAsLanClient();
  gl().addRoleInScene(2, "Ann");
  ASSERT_NE(R(2), nullptr);
  EXPECT_EQ(R(2)->roleName, "绿皮[Ann]");
  gl().addRoleInScene(2, "Bob");
  EXPECT_EQ(R(2)->roleName, "Bob");
  gl().addRoleInScene(2);
  EXPECT_EQ(gl().getRoleCount(), 1);
  gl().addRoleInScene(0);
  gl().addRoleInScene(7);
  EXPECT_EQ(gl().getRoleCount(), 1);
  EXPECT_EQ(gl().roleColors.at(2), engine::Color(1, 0, 1, 1));
  EXPECT_EQ(GameLogic::GetRoleColor(9), engine::Color(0, 0, 0, 1));
  EXPECT_NE(engine::Scene::Find("Role/Role_2"), nullptr);
}

// The two templates differ in weight: without the trail no role is built at all, while without the
// arrow only _arrow stays null.
TEST_F(SessionTest, MissingTemplatesAddNoRole) {
  engine::Resources::Unregister("Prefabs/CarTrail");
  gl().CreateAsMulti();
  gl().addRoleInScene(1);
  EXPECT_EQ(gl().getRoleCount(), 0);
  EXPECT_EQ(engine::Scene::Find("Role/Role_1"), nullptr);
  // Puts the trail template back, so that the arrow is the only thing lacking in the second half.
  MatchTemplates::EnsureRoleTemplates();
  engine::Resources::Unregister("Prefabs/Arrow");
  gl().addRoleInScene(1);
  ASSERT_EQ(gl().getRoleCount(), 1);
  Frame();
  EXPECT_EQ(R(1)->_arrow, nullptr);  // no arrow: the role still plays
}

TEST_F(SessionTest, InputsBeforeTheStartAreIgnoredAutopilotToggleIsNot) {
  Multi({1, 3});
  gl().OnPlayerGo("Role/Role_3");
  gl().OnPlayerRE("Role/Role_3");
  EXPECT_FALSE(R(3)->IsFireGo);
  EXPECT_TRUE(R(3)->_roateDir);
  gl().OnPlayerAuto();  // the remote's path, role 3
  EXPECT_TRUE(R(3)->IsAutoGo);
  gl().roleAutoOff(3);
  EXPECT_FALSE(R(3)->IsAutoGo);
  gl().roleAutoOpen(9);  // unknown ids are ignored
  StartManual();
  gl().OnPlayerRE("Role/Role_3");
  EXPECT_FALSE(R(3)->_roateDir);
  gl().OnPlayerGo("Role/Role_9");  // no such role: nothing
  gl().OnPlayerGo("Role/Role_1");
  EXPECT_TRUE(R(1)->IsFireGo);
  // A local match applies presses to its roles directly, so nothing goes out to a host.
  EXPECT_TRUE(sent.empty());
}

TEST_F(SessionTest, NetworkInputsGoToTheHostAndAutopilotToggleChangesNothing) {
  gl().CreateAsLanClient();
  gl().setPlayerId(4);
  gl().addRoleInScene(4);
  gl().addRoleInScene(1);
  Frame();
  gl().OnPlayerAuto("Role/Role_4");
  EXPECT_FALSE(R(4)->IsAutoGo);
  StartManual();
  EXPECT_EQ(gl()._roleList.front()->_id, 4);  // sorted, highest id first
  gl().OnPlayerGo("Role/Role_1");  // the path is ignored
  gl().OnPlayerStop();
  gl().OnPlayerRE("anything");
  gl().OnPlayerAuto("Role/Role_4");
  // Each pair is the own player id and an action: 1 go, 2 stop, 3 reverse. The autopilot press
  // adds no fourth pair, and role 1 stays unfired although its path was given.
  EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{4, 1}, {4, 2}, {4, 3}}));
  EXPECT_FALSE(R(1)->IsFireGo);
  EXPECT_FALSE(R(4)->IsAutoGo);
}

TEST_F(SessionTest, ClearResetsTheMatchAndKeepsThePlayer) {
  gl().CreateAsLanClient();
  gl().setPlayerId(2);
  gl().addRoleInScene(1);
  gl().addRoleInScene(2);
  Frame();
  StartManual();
  LogicFrame f;
  f.id = 0;
  // Plays one network frame so that the step counter and frame list have been used; otherwise the
  // zero checks after Clear would pass on a match that never ran.
  gl().OnAddLogicFrames({f});
  gl().OnRenderFame(20);
  EXPECT_EQ(gl().nowFrame(), 1);
  gl().Clear();
  EXPECT_EQ(gl().getRoleCount(), 0);
  EXPECT_EQ(engine::Scene::Find("Role")->childCount(), 0);
  EXPECT_EQ(gl().nowFrame(), 0);
  EXPECT_EQ(gl()._frameNum, 3);
  EXPECT_EQ(gl()._logicFrameNum, 0);
  EXPECT_TRUE(gl()._logicFrameList.empty());
  EXPECT_EQ(gl().curModel(), GameModel::BackGround);
  EXPECT_FALSE(gl().startGame);
  EXPECT_TRUE(gl().hasServer());  // not touched by Clear
  EXPECT_EQ(gl()._playerId, 2);
  EXPECT_EQ(gl()._levelId, -1);
  EXPECT_EQ(gl()._round, 1);
  EXPECT_TRUE(gl().roleColors.empty());
  // The sound sources of the removed roles went with them.
  EXPECT_EQ(engine::Scene::Find("Role")->GetComponent<engine::AudioSource>(), nullptr);
}

TEST_F(SessionTest, HostKeyRangeAndCameras) {
  EXPECT_GE(gl().getHostKey(), 100000000);
  EXPECT_LT(gl().getHostKey(), 200000000);
  engine::GameObject* c45 = engine::Scene::Find("Camera_45");
  engine::GameObject* c90 = engine::Scene::Find("Camera_90");
  gl().ShowCamera_45();
  EXPECT_TRUE(c45->activeSelf());
  EXPECT_FALSE(c90->activeSelf());
  gl().ChangeCamera();
  EXPECT_FALSE(c45->activeSelf());
  EXPECT_TRUE(c90->activeSelf());
  gl().CreateAsMulti();
  EXPECT_TRUE(c90->activeSelf());
  EXPECT_EQ(gl().curModel(), GameModel::Multi);
}

TEST_F(SessionTest, ChangeAreaShowsTheArenaInUseOnce) {
  auto pt = engine::GameObject::Create("ArenaModel");
  engine::Resources::Register("Res/Scene/Pt_1000", pt);
  gl().ChangeArea();
  engine::GameObject* area = engine::Scene::Find("Area");
  ASSERT_EQ(area->childCount(), 1);
  // The placed copy is named after the arena id, not after the template object.
  EXPECT_EQ(area->GetChild(0)->name(), "Pt_1000");
  engine::GameObject* first = area->GetChild(0);
  gl().ChangeArea();
  // The same pointer shows that a repeated call keeps the model instead of rebuilding it.
  EXPECT_EQ(area->GetChild(0), first);
  MatchLinks::hooks().usePtId = [] { return 2000; };  // no model for this one
  gl().ChangeArea();
  EXPECT_EQ(area->childCount(), 0);
}

// A same-screen match has no device-own role: the seats, autopilots and presses alone decide it,
// whatever was played before in the run. A mission (own role 3) or a LAN match as player 2 once
// left that id behind, and every autopilot then hunted that seat only, and it wore the player's
// hero.
TEST_F(SessionTest, ASameScreenMatchPlaysTheSameWhateverWasPlayedBefore) {
  struct Before {
    const char* name;
    std::function<void()> play;
  } befores[] = {
      {"a fresh run", [] {}},
      {"a mission", [this] { gl().CreateAsSingle(2, 1); }},
      {"a LAN match as player 2", [this] {
         gl().CreateAsLanClient();
         gl().setPlayerId(2);
       }},
  };
  std::string first;
  std::vector<int> firstModels;
  for (const Before& b : befores) {
    SCOPED_TRACE(b.name);
    gl().Clear();
    b.play();
    // This Clear ends the earlier match but keeps _playerId, so the next match starts with 3 or 2
    // left over, which is the condition under test.
    gl().Clear();
    Multi({1, 2, 3, 4});
    for (int id : {2, 3, 4}) R(id)->IsAutoGo = true;
    StartManual();
    std::vector<int> models;
    // Models are compared separately from the digest, since the hero a seat wears also depended on
    // the leftover id.
    for (int id : {1, 2, 3, 4}) models.push_back(R(id)->modelId);
    for (int i = 0; i < 400 && gl().startGame; ++i) {
      // Seat 1 is a person who presses now and then.
      if (i % 50 == 10) gl().OnPlayerGo("Role/Role_1");
      // Pressed at step 10 and released at 30, the thrust is held 400 ms, past its 262 ms
      // build-up. The 525 ms fade takes 27 steps, so without other forces the role rests by step
      // 57 and can accept the press at 60.
      if (i % 50 == 30) gl().OnPlayerStop("Role/Role_1");
      Step();
    }
    std::string digest = gl().StepDigest();
    // The first run has nothing to compare with and becomes the reference for the other two.
    if (first.empty()) {
      first = digest;
      firstModels = models;
      continue;
    }
    EXPECT_EQ(digest, first);
    EXPECT_EQ(models, firstModels);
  }
}
