// Forces and their sum; the float fraction per update is the only non-integer step.
#include "match/Power.h"

Power Power::Long(int x, int y, int id, int lifeTime) {
  Power p;
  p._sx = x;
  p._sy = y;
  p._id = id;
  p._lifeTime = lifeTime;
  // Counts up from zero here, while _x and _y stay 0 until the first Update.
  p._srcTime = 0;
  p._long = true;
  return p;
}

Power Power::Timed(int x, int y, int id, int lifeTime) {
  Power p;
  p._x = p._sx = x;
  p._y = p._sy = y;
  p._id = id;
  p._lifeTime = p._srcTime = lifeTime;
  p._long = false;
  return p;
}

void Power::Update(int dt) {
  if (_long) {
    if (_srcTime < _lifeTime) {
      _srcTime += dt;
      // With target 300 and build-up 200 ms, a first step of 20 ms gives f = 0.1 and _x = 30.
      const float f = static_cast<float>(_srcTime) / static_cast<float>(_lifeTime);
      _x = static_cast<int>(f * static_cast<float>(_sx));
      _y = static_cast<int>(f * static_cast<float>(_sy));
      // The last step may overshoot and make f exceed 1, so the exact target replaces the scaled
      // value.
      if (_srcTime >= _lifeTime) {
        _x = _sx;
        _y = _sy;
      }
    }
    return;
  }
  if (_lifeTime < 1) return;
  _lifeTime -= dt;
  // Goes negative when dt exceeds the time left: 20 ms left of 200 and a 50 ms step give -0.15.
  const float f = static_cast<float>(_lifeTime) / static_cast<float>(_srcTime);
  _x = static_cast<int>(f * static_cast<float>(_sx));
  _y = static_cast<int>(f * static_cast<float>(_sy));
  if (_lifeTime <= 0) _die = true;
}

void PowerManger::AddLongPower(int id, int x, int y, int lifeTime) {
  if (Power* p = FindPower(id))
    p->setXY(x, y);
  else
    _powerList.push_back(Power::Long(x, y, id, lifeTime));
  UpdateVXVY();
}

int PowerManger::AddTimePower(int x, int y, int lifeTime) {
  const int id = powerid++;
  _powerList.push_back(Power::Timed(x, y, id, lifeTime));
  UpdateVXVY();
  return id;
}

Power* PowerManger::FindPower(int id) {
  // The pointer refers into the vector, so adding or removing a force can invalidate it.
  for (auto& p : _powerList)
    if (p._id == id) return &p;
  return nullptr;
}

void PowerManger::DelPower(int id) {
  for (auto it = _powerList.begin(); it != _powerList.end(); ++it)
    if (it->_id == id) {
      _powerList.erase(it);
      break;
    }
  // Takes the removed force out of the velocity at once, without waiting for the next Update.
  UpdateVXVY();
}

void PowerManger::Update(int dt) {
  vx = 0;
  vy = 0;
  // Runs backwards so that erasing an entry shifts only those already handled.
  for (int i = static_cast<int>(_powerList.size()) - 1; i >= 0; --i) {
    Power& p = _powerList[i];
    p.Update(dt);
    // Dropped before summing, so a timed force's negative overshoot never reaches vx or vy.
    if (p.isDie()) {
      _powerList.erase(_powerList.begin() + i);
      continue;
    }
    vx += p._x;
    vy += p._y;
  }
}

void PowerManger::UpdateVXVY() {
  vx = 0;
  vy = 0;
  for (const auto& p : _powerList) {
    vx += p._x;
    vy += p._y;
  }
}
