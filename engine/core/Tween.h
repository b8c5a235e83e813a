// Tweens: timed changes of position, scale, colour and alpha, sequences of them, loops and
// callbacks. Driven by the engine clock (Time::deltaTime in the frame loop), so a TestClock
// with a fixed-step engine drives them exactly.
//
//   using namespace engine;
//   Tween::ScaleTo(label, Vec3(1.5f, 1.5f, 1), 1.0f);                 // default easing
//   Tween::MoveLocal(bg, vBgEnd, 0.2f);
//   auto s = Tween::Sequence(panel);                                   // owned by panel
//   s->Append(Tween::MoveWorldY(node, y0 + 50, 0.5f)).Join(Tween::Fade(group, 1, 0.5f))
//    .AppendInterval(0.5f).AppendCallback([] { ... }).SetLoops(4);
//
// Every tween belongs to a scene object (its target or the owner given): when that object is
// destroyed the tween dies silently and never calls back. Kill(obj) stops all tweens of an
// object. A tween starts playing at once (the first frame advances it); it reads the start
// value when it first runs, so chained tweens continue from where the previous one ended.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace engine {

enum class Ease {
  Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
  InBack, OutBack, OutElastic, OutBounce
};
// The easing used when none is set (a gentle ease-out).
constexpr Ease kDefaultEase = Ease::OutQuad;
float Evaluate(Ease e, float t);

enum class LoopType { Restart, Yoyo };

class TweenSequence;
class Tween;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<TweenSequence>;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;

  // --- Factories (they start playing unless put in a sequence) ---
  static TweenPtr MoveLocal(GameObject* o, Vec3 to, float duration);
  static TweenPtr MoveLocalX(GameObject* o, float x, float duration);
  static TweenPtr MoveLocalY(GameObject* o, float y, float duration);
  // World position; for objects with a PlaneAnchor (UI objects) that is their plane (canvas
  // space, y-up canvas units).
  static TweenPtr MoveWorldY(GameObject* o, float y, float duration);
  static TweenPtr MoveWorld(GameObject* o, Vec3 to, float duration);
  static TweenPtr ScaleTo(GameObject* o, Vec3 to, float duration);
  static TweenPtr ScaleTo(GameObject* o, float uniform, float duration) {
    return ScaleTo(o, Vec3(uniform, uniform, uniform), duration);
  }
  static TweenPtr RotateTo(GameObject* o, Vec3 eulerTo, float duration);
  // A property of a component (the UI toolkit's colour and fades are made of this): begin()
  // reads the start value when the tween first runs, apply(k) sets the eased fraction 0..1.
  // It dies with the component; a null component makes a dead tween.
  static TweenPtr OfComponent(Component* c, std::function<void()> begin, std::function<void(float)> apply,
                              float duration);
  // Any float: calls set(value) each frame from `from` to `to`.
  static TweenPtr Value(GameObject* owner, float from, float to, float duration, std::function<void(float)> set);
  static TweenPtr Delay(GameObject* owner, float seconds, std::function<void()> then = nullptr);
  static SequencePtr Sequence(GameObject* owner);

  // Stops every tween that belongs to o (complete: jump to the end and run callbacks first).
  static void Kill(GameObject* o, bool complete = false);
  // Advances all tweens; the frame loop does this each frame through TweenSystem.
  static void UpdateAll(float dt);
  static int ActiveCount();
  static void KillAll();

  // --- Settings (chainable) ---
  Tween& SetEase(Ease e) { _ease = e; return *this; }
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart) { _loops = loops; _loopType = type; return *this; }  // -1: forever
  Tween& SetDelay(float seconds) { _delay = seconds; return *this; }
  Tween& OnComplete(std::function<void()> f) { _onComplete = std::move(f); return *this; }
  Tween& OnStepComplete(std::function<void()> f) { _onStep = std::move(f); return *this; }

  void Kill(bool complete = false);
  void Pause() { _paused = true; }
  void Play() { _paused = false; }
  bool isActive() const { return !_killed && !_finished; }
  bool isPlaying() const { return isActive() && !_paused; }
  float duration() const { return _duration; }
  // Duration including loops (infinite loops: -1).
  float fullDuration() const;
  int completedLoops() const { return _loopsDone; }
  GameObject* owner() const;

  // --- Used by sequences and the runner ---
  // Advances by dt seconds; returns true when this tween has finished (or died).
  bool Advance(float dt);
  bool ownerAlive() const;

 protected:
  friend class TweenSequence;
  virtual void OnBegin() {}               // capture start values
  virtual void Apply(float eased) {}      // 0..1 after easing
  virtual void OnLoopRestart() {}
  virtual bool TargetAlive() const { return ownerAlive(); }
  // Goes to local time t of one cycle (0..duration) firing what lies between.
  virtual void GotoCycleTime(float t, bool forward);
  virtual void ResetCycle() {}

  GameObjectWeak _owner;
  bool _hasOwner = false;
  float _duration = 0, _delay = 0, _elapsedDelay = 0, _cycleTime = 0;
  Ease _ease = kDefaultEase;
  int _loops = 1, _loopsDone = 0;
  LoopType _loopType = LoopType::Restart;
  bool _begun = false, _killed = false, _finished = false, _paused = false;
  bool _inSequence = false;
  std::function<void()> _onComplete, _onStep;
};

// Items placed on a timeline: Append puts an item after everything so far, Join runs it with
// the previous item, Insert at a given time; callbacks and intervals are items too.
class TweenSequence : public Tween {
 public:
  TweenSequence& Append(TweenPtr t);
  TweenSequence& Join(TweenPtr t);
  TweenSequence& Insert(float atSeconds, TweenPtr t);
  TweenSequence& AppendInterval(float seconds);
  TweenSequence& AppendCallback(std::function<void()> f);
  TweenSequence& InsertCallback(float atSeconds, std::function<void()> f);
  // Chainable settings of the base class, typed for sequences.
  TweenSequence& SetLoops(int loops, LoopType type = LoopType::Restart) { Tween::SetLoops(loops, type); return *this; }
  TweenSequence& OnComplete(std::function<void()> f) { Tween::OnComplete(std::move(f)); return *this; }

 protected:
  void GotoCycleTime(float t, bool forward) override;
  void ResetCycle() override;

 private:
  struct Item {
    float start = 0;
    TweenPtr tween;               // null for callbacks
    std::function<void()> call;
    bool fired = false;
    float consumed = 0;
    float consumedTime() const { return consumed; }
    void setConsumed(float c) { consumed = c; }
  };
  std::vector<Item> _items;
  float _lastStart = 0, _pos = 0;  // previous item's start, cursor
  void Add(float at, TweenPtr t);
};

// Runs the tweens once per frame after the components' updates.
class TweenSystem : public System {
 public:
  const char* Name() const override { return "tweens"; }
  void AfterUpdate() override;
  static void EnsureRegistered();
};

}  // namespace engine
