// Forces: a role's velocity is the sum of a few velocity contributions that change with time.
// A long force builds up linearly to its target and holds (the held thrust); a timed force fades
// linearly to zero (coasting and collision pushes). Velocities in position units per second,
// times in milliseconds.
#pragma once
#include <cstddef>

class Power {
 public:
  // Long force: starts at zero, reaches (x, y) after lifeTime ms.
  static Power Long(int x, int y, int id, int lifeTime);
  // Timed force: starts at (x, y), fades to zero over lifeTime ms.
  static Power Timed(int x, int y, int id, int lifeTime);

  int x() const { return _x; }
  int y() const { return _y; }
  int id() const { return _id; }
  void Update(int dt);
  bool isDie() const { return _die; }
  void Die() { _die = true; }
  void setLifeTime(int t) { _lifeTime = t; }
  // Sets the current contribution (a repeated AddLongPower with an id already present).
  void setXY(int x, int y) { _x = x; _y = y; }

  int _x = 0, _y = 0;
  int _id = 0;
  int _lifeTime = 0;  // long: build-up time; timed: ms left
  int _srcTime = 0;   // long: ms built up so far; timed: full duration
  int _sx = 0, _sy = 0;
  bool _long = false;
  bool _die = false;
};

// The forces of one role, in a list of fixed room so that a role's state is a plain value. A
// role holds at most two at once (the held thrust and its coasting, or one push); the room
// leaves a margin, and a force beyond it is dropped.
class PowerList {
 public:
  static constexpr int kRoom = 8;
  using iterator = Power*;
  using const_iterator = const Power*;
  iterator begin() { return _items; }
  iterator end() { return _items + _count; }
  const_iterator begin() const { return _items; }
  const_iterator end() const { return _items + _count; }
  size_t size() const { return static_cast<size_t>(_count); }
  bool empty() const { return _count == 0; }
  void clear() { _count = 0; }
  bool push_back(const Power& p) {
    if (_count >= kRoom) return false;
    _items[_count++] = p;
    return true;
  }
  void erase(iterator it) {
    for (Power* p = it; p + 1 < end(); ++p) *p = *(p + 1);
    --_count;
  }
  Power& operator[](size_t i) { return _items[i]; }
  const Power& operator[](size_t i) const { return _items[i]; }

 private:
  Power _items[kRoom];
  int _count = 0;
};

class PowerManger {
 public:

  void AddLongPower(int id, int x, int y, int lifeTime);
  int AddTimePower(int x, int y, int lifeTime);
  Power* FindPower(int id);
  void DelPower(int id);
  bool isStop() const { return _powerList.empty(); }
  void Update(int dt);
  // Empties the list; vx, vy keep their values until the next recomputation.
  void Clear() { _powerList.clear(); }
  int getVX() const { return vx; }
  int getVY() const { return vy; }
  float getFVX() const { return static_cast<float>(vx / 100.0); }
  float getFVY() const { return static_cast<float>(vy / 100.0); }
  void UpdateVXVY();
  const PowerList& powers() const { return _powerList; }

  PowerList _powerList;
  int vx = 0, vy = 0;
  int powerid = 100;
};
