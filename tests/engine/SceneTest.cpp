// Scene objects: lifecycle order, destruction timing, path lookup, instantiate-is-a-copy.
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"

using namespace engine;

namespace {
// Log shared by the test components: it points at the running fixture's events vector, so
// components that know nothing of the fixture can record into it. It is null outside SetUp to
// TearDown, and the callbacks below don't check, so a Probe may only be called between the two.
std::vector<std::string>* g_events = nullptr;

// Logs each lifecycle call as label plus call name, with the frame number for Start and Update, so
// a test can compare whole sequences. The label is read when the call happens: one set after
// AddComponent on an object already in the scene comes too late for the awake entry.
class Probe : public Cloneable<Probe> {
 public:
  std::string label = "p";
  int value = 0;
  void Awake() override { g_events->push_back(label + ".awake"); }
  void Start() override { g_events->push_back(label + ".start@" + std::to_string(Time::frameCount())); }
  void Update() override { g_events->push_back(label + ".update@" + std::to_string(Time::frameCount())); }
  void OnDestroy() override { g_events->push_back(label + ".destroy"); }
};

class SceneTest : public ::testing::Test {
 protected:
  // The log is attached before Scene::Reset, and TearDown detaches it last, so callbacks fired by
  // the resets still have a vector to write to. The tests expect literal frame numbers such as @2,
  // so frame counting has to start afresh for each test.
  void SetUp() override {
    g_events = &events;
    Scene::Reset();
    Resources::Clear();
    Engine::Instance().ResetForTests();
    EngineOptions o;
    o.headless = true;
    o.fixedStep = true;
    Engine::Instance().Configure(o);
  }
  void TearDown() override {
    Scene::Reset();
    Resources::Clear();
    Time::SetClock(nullptr);
    Engine::Instance().ResetForTests();
    g_events = nullptr;
  }
  void Frame() { Engine::Instance().RunFrame(); }
  std::vector<std::string> events;
};
}  // namespace

TEST_F(SceneTest, AwakeAtOnceStartNextFrameThenUpdate) {
  Frame();  // frame 1
  auto go = GameObject::Create("A", Scene::Root());
  go->AddComponent<Probe>();
  EXPECT_EQ(events, std::vector<std::string>{"p.awake"});
  Frame();  // frame 2
  EXPECT_EQ(events, (std::vector<std::string>{"p.awake", "p.start@2", "p.update@2"}));
}

// The Probe is added from inside an Update of frame 1: it wakes within that call, but its Start is
// logged as p.start@2.
TEST_F(SceneTest, ComponentAddedDuringAFrameStartsNextFrame) {
  struct Spawner : Component {
    void Update() override {
      if (!done) {
        done = true;
        gameObject()->AddComponent<Probe>();
      }
    }
    // Update runs again in frame 2; without this flag it would add a second Probe there.
    bool done = false;
  };
  auto go = GameObject::Create("A", Scene::Root());
  go->AddComponent<Spawner>();
  Frame();  // Spawner starts and spawns during frame 1
  Frame();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0], "p.awake");
  EXPECT_EQ(events[1], "p.start@2");
}

TEST_F(SceneTest, TemplatesDoNotRunUntilTheyEnterTheScene) {
  auto t = GameObject::Create("T");
  t->AddComponent<Probe>();
  EXPECT_TRUE(events.empty());
  Scene::Root()->AddChild(t);
  EXPECT_EQ(events, std::vector<std::string>{"p.awake"});
}

TEST_F(SceneTest, InactiveObjectsGetNoUpdates) {
  auto go = GameObject::Create("A", Scene::Root());
  go->AddComponent<Probe>();
  go->SetActive(false);
  Frame();
  Frame();
  EXPECT_EQ(events, std::vector<std::string>{"p.awake"});
  go->SetActive(true);
  Frame();
  // Frames 1 and 2 passed while the object was inactive and logged nothing, so its first update
  // carries number 3.
  EXPECT_EQ(events.back(), "p.update@3");
}

TEST_F(SceneTest, DestroyWaitsForEndOfFrameDestroyImmediateDoesNot) {
  struct Killer : Component {
    GameObject* target = nullptr;
    bool immediate = false;
    void Update() override {
      if (!target) return;
      immediate ? DestroyImmediate(target) : Destroy(target);
      // Reading the target after destroying it is valid because the test body still holds a
      // shared_ptr to it.
      g_events->push_back(std::string("after:") + (target->parent() ? "attached" : "detached"));
      target = nullptr;
    }
  };
  auto victim = GameObject::Create("V", Scene::Root());
  victim->AddComponent<Probe>();
  auto k = GameObject::Create("K", Scene::Root());
  auto* killer = k->AddComponent<Killer>();
  killer->target = victim.get();
  Frame();
  // Deferred: still attached right after the call, destroyed by the end of the frame.
  EXPECT_NE(std::find(events.begin(), events.end(), "after:attached"), events.end());
  EXPECT_EQ(events.back(), "p.destroy");
  EXPECT_EQ(Scene::Find("V"), nullptr);

  // Drops the first victim's p.destroy, which the search below would otherwise find first.
  events.clear();
  auto v2 = GameObject::Create("V2", Scene::Root());
  v2->AddComponent<Probe>();
  killer->target = v2.get();
  killer->immediate = true;
  Frame();
  // Immediate: OnDestroy has run and the object has left its parent before the call returns.
  auto d = std::find(events.begin(), events.end(), "p.destroy");
  ASSERT_NE(d, events.end());
  ASSERT_NE(d + 1, events.end());
  EXPECT_EQ(*(d + 1), "after:detached");
}

TEST_F(SceneTest, PathLookup) {
  auto role = GameObject::Create("Role", Scene::Root());
  GameObject::Create("Role_1", role.get());
  auto r3 = GameObject::Create("Role_3", role.get());
  // The returned pointer is dropped, yet the lookups below find the object: the parent keeps its
  // children alive.
  GameObject::Create("Model", r3.get());
  EXPECT_EQ(Scene::Find("Role/Role_3"), r3.get());
  EXPECT_EQ(Scene::Find("Role/Role_3/Model")->name(), "Model");
  EXPECT_EQ(Scene::Find("Role/Role_4"), nullptr);
  EXPECT_EQ(Scene::Find("Nope/Role_3"), nullptr);
  // The path leaves out the scene root's own name, matching what Scene::Find accepts.
  EXPECT_EQ(r3->Path(), "Role/Role_3");
  EXPECT_EQ(Scene::FindDeep("Model")->parent(), r3.get());
}

TEST_F(SceneTest, InstantiateIsADeepCopy) {
  auto t = GameObject::Create("Hero");
  t->transform.localPosition = Vec3(1, 2, 3);
  auto* p = t->AddComponent<Probe>();
  p->value = 7;
  auto child = GameObject::Create("Flame", t.get());
  child->AddComponent<Probe>()->label = "flame";
  Resources::Register("Prefabs/Hero/2001", t);

  GameObject* templ = Resources::Load("Prefabs/Hero/2001");
  ASSERT_EQ(templ, t.get());
  auto a = Resources::Instantiate(templ, Scene::Root());
  // The first copy gets a parent in the scene, the second none, so the second stays asleep like
  // the template.
  auto b = Resources::Instantiate(templ);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), templ);
  EXPECT_EQ(a->transform.localPosition, Vec3(1, 2, 3));
  a->GetComponent<Probe>()->value = 99;
  a->transform.localPosition.x = 50;
  EXPECT_EQ(templ->GetComponent<Probe>()->value, 7);
  EXPECT_EQ(b->GetComponent<Probe>()->value, 7);
  EXPECT_EQ(templ->transform.localPosition.x, 1);
  ASSERT_NE(a->Find("Flame"), nullptr);
  EXPECT_NE(a->Find("Flame"), child.get());
  EXPECT_EQ(a->Find("Flame")->GetComponent<Probe>()->label, "flame");
  // Only the copy placed in the scene woke up.
  EXPECT_EQ(std::count(events.begin(), events.end(), "p.awake"), 1);
}

TEST_F(SceneTest, MissingResourceGivesNothing) {
  EXPECT_EQ(Resources::Load("Prefabs/Nothing"), nullptr);
  // Null in gives null out, so the result of a failed Load can be passed straight on.
  EXPECT_EQ(Resources::Instantiate(nullptr), nullptr);
  EXPECT_EQ(Resources::InstantiatePath("Prefabs/Nothing"), nullptr);
  Log::SetEcho(false);
  EXPECT_FALSE(Resources::LoadText("Config/DoesNotExist").has_value());
  // The echo setting is static and would carry over into later tests in the same process.
  Log::SetEcho(true);
}

TEST_F(SceneTest, BuilderRunsOnceOnFirstLoad) {
  int built = 0;
  Resources::RegisterBuilder("Prefabs/X", [&] {
    ++built;
    return GameObject::Create("X");
  });
  EXPECT_EQ(built, 0);
  EXPECT_NE(Resources::Load("Prefabs/X"), nullptr);
  EXPECT_EQ(Resources::Load("Prefabs/X"), Resources::Load("Prefabs/X"));
  // Three loads have run by now, and the later two returned the object built by the first.
  EXPECT_EQ(built, 1);
}

TEST_F(SceneTest, EveryComponentOfADestroyedTreeHearsOnDestroy) {
  auto a = GameObject::Create("A", Scene::Root());
  a->AddComponent<Probe>()->label = "a";
  auto b = GameObject::Create("B", a.get());
  b->AddComponent<Probe>()->label = "b";
  // Both Probes woke before their labels were set, leaving two p.awake entries that don't matter
  // here.
  events.clear();
  DestroyImmediate(a.get());
  // Children are told before their parent, so a parent's OnDestroy runs after those of its
  // subtree.
  EXPECT_EQ(events, (std::vector<std::string>{"b.destroy", "a.destroy"}));
  EXPECT_TRUE(a->isDestroyed() && b->isDestroyed());
}
