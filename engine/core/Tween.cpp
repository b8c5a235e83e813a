// Tween runner. Tweens hold their objects weakly and check them before every step, so a
// screen destroyed mid-animation takes its tweens (and their callbacks) with it.
#include "engine/core/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Code that runs callbacks walks a copy of this list, because a callback may start tweens and so
// reallocate the vector.
std::vector<TweenPtr>& Active() {
  static std::vector<TweenPtr> v;
  return v;
}
TweenSystem g_system;

constexpr float kPi = 3.14159265f;

// c may already dangle, so it is only compared with the live object's components and dereferenced
// once found among them.
bool ComponentAlive(const GameObjectWeak& w, const Component* c) {
  auto sp = w.lock();
  if (!sp || sp->isDestroyed() || !c) return false;
  for (auto& p : sp->components())
    if (p.get() == c) return !c->isDestroyed();
  return false;
}

Vec3 Lerp3(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
}  // namespace

float Evaluate(Ease e, float t) {
  // Out-of-range time is held at the ends, but the result may still leave 0..1: InBack gives about
  // -0.088 at 0.5 and OutBack about 1.088.
  t = std::clamp(t, 0.0f, 1.0f);
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InBack: { const float c1 = 1.70158f, c3 = c1 + 1; return c3 * t * t * t - c1 * t * t; }
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    }
    case Ease::OutElastic: {
      // The formula gives about 1.0005 at t = 1, so the ends are returned as they are to land
      // exactly on the target.
      if (t <= 0 || t >= 1) return t;
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    }
    case Ease::OutBounce: {
      // The first parabola reaches 1 at t = 1 / d1, since n1 is d1 squared; the later ones dip
      // less each time, to 0.75, 0.9375 and 0.984375.
      const float n1 = 7.5625f, d1 = 2.75f;
      if (t < 1 / d1) return n1 * t * t;
      if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
      if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
      t -= 2.625f / d1;
      return n1 * t * t + 0.984375f;
    }
  }
  return t;
}

// ---- concrete tweens ----

namespace {

// Interpolates a value read at the first step towards a target.
template <class V>
class ValueTween : public Tween {
 public:
  // Optional: without it OnBegin leaves from as the factory set it, which is how Value passes a
  // fixed start.
  std::function<V()> get;
  std::function<void(const V&)> set;
  std::function<bool()> alive;
  std::function<V(const V&, const V&, float)> lerp;
  V to{};
  V from{};
  void Init(GameObject* owner, float duration) {
    _owner = owner ? owner->Weak() : GameObjectWeak();
    _hasOwner = owner != nullptr;
    _duration = std::max(0.0f, duration);
  }
  // Makes an empty owner count as dead instead of as no owner, so the tween ends at its first
  // Advance without calling back.
  void ForceOwned() { _hasOwner = true; }

 protected:
  void OnBegin() override {
    if (get) from = get();
  }
  void Apply(float e) override {
    if (set) set(lerp(from, to, e));
  }
  bool TargetAlive() const override { return ownerAlive() && (!alive || alive()); }
};

template <class V>
std::shared_ptr<ValueTween<V>> Make(GameObject* owner, float duration) {
  auto t = std::make_shared<ValueTween<V>>();
  t->Init(owner, duration);
  return t;
}

TweenPtr Start(TweenPtr t) {
  TweenSystem::EnsureRegistered();
  Active().push_back(t);
  return t;
}

std::function<Vec3(const Vec3&, const Vec3&, float)> kLerp3 = [](const Vec3& a, const Vec3& b, float t) { return Lerp3(a, b, t); };
std::function<float(const float&, const float&, float)> kLerpF = [](const float& a, const float& b, float t) { return a + (b - a) * t; };

}  // namespace

GameObject* Tween::owner() const {
  auto sp = _owner.lock();
  return sp ? sp.get() : nullptr;
}

bool Tween::ownerAlive() const {
  if (!_hasOwner) return true;
  auto sp = _owner.lock();
  return sp && !sp->isDestroyed();
}

// The delay counts once, not per loop: 0.5 delay, 1 second and 3 loops give 3.5. Zero loops count
// as one, as in Advance.
float Tween::fullDuration() const {
  if (_loops < 0) return -1;
  return _delay + _duration * std::max(1, _loops);
}

void Tween::Kill(bool complete) {
  if (_killed || _finished) return;
  // Completing jumps to the end of the current cycle and skips the loops left. A dead target gets
  // neither the jump nor the callback.
  if (complete && TargetAlive()) {
    if (!_begun) { _begun = true; OnBegin(); }
    GotoCycleTime(_duration, true);
    _finished = true;
    if (_onComplete) _onComplete();
  }
  _killed = true;
}

void Tween::GotoCycleTime(float t, bool) {
  float p = _duration > 0 ? t / _duration : 1.0f;
  // Odd cycles run backwards, mirrored before easing: a quarter of the way into the second cycle p
  // is 0.75, so the ease curve is retraced in reverse.
  if (_loopType == LoopType::Yoyo && (_loopsDone % 2) == 1) p = 1 - p;
  Apply(Evaluate(_ease, p));
}

bool Tween::Advance(float dt) {
  if (_killed || _finished) return true;
  // Checked before the pause, so a paused tween still dies with its target.
  if (!TargetAlive()) {
    _killed = true;
    return true;
  }
  if (_paused) return false;
  if (_elapsedDelay < _delay) {
    _elapsedDelay += dt;
    if (_elapsedDelay < _delay) return false;
    // Only the time past the delay goes on to the animation: with a delay of 0.5, 0.4 already
    // waited and dt 0.3, 0.2 is played.
    dt = _elapsedDelay - _delay;
  }
  if (!_begun) {
    _begun = true;
    OnBegin();
  }
  float remaining = std::max(0.0f, dt);
  int guard = 0;
  // One long frame can cover several cycles: with duration 0.5, cycle time 0.4 and dt 0.7, the
  // first cycle ends, 0.6 remains, a whole second cycle runs and 0.1 of the third is played.
  for (;;) {
    float t = _cycleTime + remaining;
    if (t < _duration) {
      _cycleTime = t;
      GotoCycleTime(t, true);
      return _killed;
    }
    remaining = t - _duration;
    // The cycle lands exactly on its end before the count goes up, since GotoCycleTime picks the
    // yoyo direction from _loopsDone.
    GotoCycleTime(_duration, true);
    // Applying a value runs outside code, which may kill this tween or destroy its target; no
    // callback may follow then.
    if (_killed || !TargetAlive()) { _killed = true; return true; }
    ++_loopsDone;
    if (_onStep) {
      _onStep();
      if (_killed || !TargetAlive()) { _killed = true; return true; }
    }
    if (_loops >= 0 && _loopsDone >= std::max(1, _loops)) {
      _finished = true;
      if (_onComplete) _onComplete();
      return true;
    }
    _cycleTime = 0;
    ResetCycle();
    // A zero-length cycle that loops forever runs once per frame, not forever in one frame.
    if (_duration <= 0 && ++guard > 0) return false;
  }
}

// ---- factories ----

TweenPtr Tween::MoveLocal(GameObject* o, Vec3 to, float duration) {
  auto t = Make<Vec3>(o, duration);
  GameObjectWeak w = o ? o->Weak() : GameObjectWeak();
  t->get = [w] { auto s = w.lock(); return s ? s->transform.localPosition : Vec3(); };
  t->set = [w](const Vec3& v) { if (auto s = w.lock()) s->transform.localPosition = v; };
  t->lerp = kLerp3;
  t->to = to;
  return Start(t);
}

TweenPtr Tween::MoveLocalX(GameObject* o, float x, float duration) {
  auto t = Make<float>(o, duration);
  GameObjectWeak w = o ? o->Weak() : GameObjectWeak();
  t->get = [w] { auto s = w.lock(); return s ? s->transform.localPosition.x : 0.0f; };
  t->set = [w](const float& v) { if (auto s = w.lock()) s->transform.localPosition.x = v; };
  t->lerp = kLerpF;
  t->to = x;
  return Start(t);
}

TweenPtr Tween::MoveLocalY(GameObject* o, float y, float duration) {
  auto t = Make<float>(o, duration);
  GameObjectWeak w = o ? o->Weak() : GameObjectWeak();
  t->get = [w] { auto s = w.lock(); return s ? s->transform.localPosition.y : 0.0f; };
  t->set = [w](const float& v) { if (auto s = w.lock()) s->transform.localPosition.y = v; };
  t->lerp = kLerpF;
  t->to = y;
  return Start(t);
}

namespace {
Vec3 WorldPos(GameObject* o) {
  if (auto* a = o->GetComponent<PlaneAnchor>()) {
    Vec2 p = a->PlanePosition();
    return {p.x, p.y, o->transform.localPosition.z};
  }
  return o->WorldPosition();
}
void SetWorldPos(GameObject* o, Vec3 p) {
  if (auto* a = o->GetComponent<PlaneAnchor>()) {
    a->SetPlanePosition({p.x, p.y});
    return;
  }
  if (GameObject* par = o->parent()) o->transform.localPosition = par->WorldMatrix().InverseRigid().TransformPoint(p);
  else o->transform.localPosition = p;
}
}  // namespace

TweenPtr Tween::MoveWorld(GameObject* o, Vec3 to, float duration) {
  auto t = Make<Vec3>(o, duration);
  GameObjectWeak w = o ? o->Weak() : GameObjectWeak();
  t->get = [w] { auto s = w.lock(); return s ? WorldPos(s.get()) : Vec3(); };
  t->set = [w](const Vec3& v) { if (auto s = w.lock()) SetWorldPos(s.get(), v); };
  t->lerp = kLerp3;
  t->to = to;
  return Start(t);
}

TweenPtr Tween::MoveWorldY(GameObject* o, float y, float duration) {
  auto t = Make<float>(o, duration);
  GameObjectWeak w = o ? o->Weak() : GameObjectWeak();
  t->get = [w] { auto s = w.lock(); return s ? WorldPos(s.get()).y : 0.0f; };
  t->set = [w](const float& v) {
    if (auto s = w.lock()) {
      // Reads the position afresh each step, so movement made by others along x survives.
      Vec3 p = WorldPos(s.get());
      p.y = v;
      SetWorldPos(s.get(), p);
    }
  };
  t->lerp = kLerpF;
  t->to = y;
  return Start(t);
}

TweenPtr Tween::ScaleTo(GameObject* o, Vec3 to, float duration) {
  auto t = Make<Vec3>(o, duration);
  GameObjectWeak w = o ? o->Weak() : GameObjectWeak();
  t->get = [w] { auto s = w.lock(); return s ? s->transform.localScale : Vec3::One(); };
  t->set = [w](const Vec3& v) { if (auto s = w.lock()) s->transform.localScale = v; };
  t->lerp = kLerp3;
  t->to = to;
  return Start(t);
}

TweenPtr Tween::RotateTo(GameObject* o, Vec3 to, float duration) {
  auto t = Make<Vec3>(o, duration);
  GameObjectWeak w = o ? o->Weak() : GameObjectWeak();
  // Each angle is interpolated as a plain number, with no shortest way round: 350 to 10 passes
  // through 180.
  t->get = [w] { auto s = w.lock(); return s ? s->transform.localEuler : Vec3(); };
  t->set = [w](const Vec3& v) { if (auto s = w.lock()) s->transform.localEuler = v; };
  t->lerp = kLerp3;
  t->to = to;
  return Start(t);
}

TweenPtr Tween::OfComponent(Component* c, std::function<void()> begin, std::function<void(float)> apply,
                            float duration) {
  GameObject* o = c ? c->gameObject() : nullptr;
  auto t = Make<float>(o, duration);
  GameObjectWeak w = o ? o->Weak() : GameObjectWeak();
  t->ForceOwned();  // a null component makes a dead tween
  t->alive = [w, c] { return ComponentAlive(w, c); };
  // The value returned is always 0; this is here to run begin once, before the first apply. Going
  // from 0 to 1, the eased fraction itself reaches apply.
  t->get = [begin = std::move(begin)] {
    if (begin) begin();
    return 0.0f;
  };
  t->set = [apply = std::move(apply)](const float& k) { if (apply) apply(k); };
  t->lerp = kLerpF;
  t->to = 1.0f;
  return Start(t);
}

TweenPtr Tween::Value(GameObject* owner, float from, float to, float duration, std::function<void(float)> set) {
  auto t = Make<float>(owner, duration);
  t->from = from;
  t->to = to;
  t->set = [set](const float& v) { if (set) set(v); };
  t->lerp = kLerpF;
  return Start(t);
}

TweenPtr Tween::Delay(GameObject* owner, float seconds, std::function<void()> then) {
  // The wait is the tween's duration, not its _delay; with no set function the steps change
  // nothing and only completion counts.
  auto t = Make<float>(owner, seconds);
  t->lerp = kLerpF;
  t->SetEase(Ease::Linear);
  if (then) t->OnComplete(std::move(then));
  return Start(t);
}

SequencePtr Tween::Sequence(GameObject* owner) {
  // The duration starts at 0 and grows with the items, so a sequence left empty, with default
  // settings, completes at its first Advance.
  auto s = std::make_shared<TweenSequence>();
  s->_owner = owner ? owner->Weak() : GameObjectWeak();
  s->_hasOwner = owner != nullptr;
  s->_ease = Ease::Linear;
  Start(s);
  return s;
}

void Tween::Kill(GameObject* o, bool complete) {
  if (!o) return;
  for (auto& t : std::vector<TweenPtr>(Active()))
    if (!t->_inSequence && t->_hasOwner && t->owner() == o) t->Kill(complete);
}

void Tween::UpdateAll(float dt) {
  // Tweens started by a callback are not in the snapshot and get their first step at the next
  // call.
  auto snapshot = Active();
  for (auto& t : snapshot)
    if (!t->_inSequence) t->Advance(dt);
  auto& a = Active();
  a.erase(std::remove_if(a.begin(), a.end(), [](const TweenPtr& t) { return t->_inSequence || t->_killed || t->_finished; }),
          a.end());
}

int Tween::ActiveCount() {
  int n = 0;
  for (auto& t : Active())
    if (!t->_inSequence && t->isActive()) ++n;
  return n;
}

void Tween::KillAll() {
  for (auto& t : Active()) t->_killed = true;
  Active().clear();
}

// ---- sequences ----

void TweenSequence::Add(float at, TweenPtr t) {
  if (!t) return;
  t->_inSequence = true;
  Item it;
  it.start = std::max(0.0f, at);
  it.tween = t;
  // Keeps items sorted by start, which the early break in GotoCycleTime relies on; equal starts
  // stay in the order added.
  auto pos = std::upper_bound(_items.begin(), _items.end(), it.start, [](float s, const Item& i) { return s < i.start; });
  _items.insert(pos, std::move(it));
  float full = t->fullDuration();
  _duration = std::max(_duration, at + (full < 0 ? t->duration() : full));
}

TweenSequence& TweenSequence::Append(TweenPtr t) {
  _lastStart = _pos;
  float full = t ? t->fullDuration() : 0;
  Add(_pos, t);
  // The length is taken now, so the child's loops and delay must be set before it is appended. An
  // endless child counts as one cycle.
  _pos += full < 0 ? (t ? t->duration() : 0) : full;
  return *this;
}

TweenSequence& TweenSequence::Join(TweenPtr t) {
  Add(_lastStart, t);
  if (t) {
    float full = t->fullDuration();
    // The cursor moves only if the joined tween ends later: a 0.5 s Append at 0 with a 0.8 s Join
    // puts the next item at 0.8.
    _pos = std::max(_pos, _lastStart + (full < 0 ? t->duration() : full));
  }
  return *this;
}

TweenSequence& TweenSequence::Insert(float at, TweenPtr t) {
  Add(at, t);
  return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
  _pos += std::max(0.0f, seconds);
  _duration = std::max(_duration, _pos);
  return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> f) { return InsertCallback(_pos, std::move(f)); }

TweenSequence& TweenSequence::InsertCallback(float at, std::function<void()> f) {
  Item it;
  it.start = std::max(0.0f, at);
  it.call = std::move(f);
  auto pos = std::upper_bound(_items.begin(), _items.end(), it.start, [](float s, const Item& i) { return s < i.start; });
  _items.insert(pos, std::move(it));
  // Stretches the timeline to the callback, so the final step, which goes to _duration, reaches
  // it.
  _duration = std::max(_duration, it.start);
  return *this;
}

void TweenSequence::GotoCycleTime(float t, bool) {
  for (size_t i = 0; i < _items.size(); ++i) {
    Item& it = _items[i];
    if (it.start > t) break;
    if (it.tween) {
      float local = t - it.start;
      // A child takes steps, not absolute times: an item starting at 0.5 gets 0.1 at t = 0.6, then
      // 0.3 at t = 0.9.
      float step = local - it.consumedTime();
      it.tween->Advance(std::max(0.0f, step));
      it.setConsumed(local);
    } else if (!it.fired) {
      // Marked first, so a callback that completes this sequence is not run again by the nested
      // pass.
      it.fired = true;
      if (it.call) it.call();
    }
    // A child or callback may have ended the sequence or its owner; later items must not run then.
    if (_killed || !TargetAlive()) {
      _killed = true;
      return;
    }
  }
}

void TweenSequence::ResetCycle() {
  for (auto& it : _items) {
    it.fired = false;
    it.setConsumed(0);
    if (it.tween) {
      // _begun stays set, so a child replays from the start value it read in the first cycle,
      // while its delay and loops run anew.
      Tween& c = *it.tween;
      c._finished = false;
      c._loopsDone = 0;
      c._cycleTime = 0;
      c._elapsedDelay = 0;
    }
  }
}

void TweenSystem::AfterUpdate() { Tween::UpdateAll(static_cast<float>(Time::deltaTime())); }

void TweenSystem::EnsureRegistered() {
  auto& e = Engine::Instance();
  // Asked at every Start, so the system is added just when the engine has none. The pointer stays
  // valid because g_system is static.
  if (!e.GetSystem<TweenSystem>()) e.AddSystem(&g_system);
}

}  // namespace engine
