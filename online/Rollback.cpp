// Rollback and re-simulation over the snapshot ring.
#include "online/Rollback.h"

#include <algorithm>
#include <cassert>

namespace online {

// Keeps a game running ahead of the confirmed rows and repairs it when a guess was wrong. Simulate
// stores in a ring slot the state before each step, the row used and the resulting digest.
// AdvanceTo compares those rows with what Predicted gives now, loads the snapshot of the first
// mismatch, runs forward again, and only then lets Finalize copy digests out of the ring. Confirm
// and SetKnown change just the inputs, so the game feels them at the next AdvanceTo or
// SettleAtConfirmed.
Rollback::Rollback(OnlineGame& game, int roles) : _game(game), _roles(std::clamp(roles, 1, MAX_ROLES)) {}

void Rollback::SetKnown(int role, int step, uint8_t value) {
  if (role < 0 || role >= MAX_ROLES || step < ConfirmedEnd()) return;
  _known[role][step] = value;
}

void Rollback::Confirm(const InputRow& row) {
  _confirmed.push_back(row);
  int end = ConfirmedEnd();
  // Known inputs before the confirmed rows no longer predict anything: the last row does.
  for (auto& k : _known) k.erase(k.begin(), k.lower_bound(end));
}

InputRow Rollback::Predicted(int step) const {
  if (step < ConfirmedEnd()) return _confirmed[step];
  InputRow row = _confirmed.empty() ? InputRow{} : _confirmed.back();
  for (int r = 0; r < MAX_ROLES; ++r) {
    const auto& k = _known[r];
    // The latest known input at or before the step: with entries at steps 5 and 8, step 7 takes
    // that of 5.
    auto it = k.upper_bound(step);
    if (it != k.begin()) row[r] = std::prev(it)->second;
    // A role that left stays gone, whatever was still in flight from it.
    if (!_confirmed.empty() && (_confirmed.back()[r] & INPUT_GONE)) row[r] = _confirmed.back()[r];
  }
  return row;
}

void Rollback::Simulate(int step) {
  Entry& e = _ring[step % RING];
  e.step = step;
  _game.Save(e.before);
  e.used = Predicted(step);
  _game.Step(e.used);
  e.digestAfter = _game.Digest();
  e.overAfter = _game.Over();
  _present = step + 1;
}

int Rollback::FirstChanged() const {
  for (int s = FinalEnd(); s < _present; ++s)
    if (Predicted(s) != _ring[s % RING].used) return s;
  return -1;
}

void Rollback::RestoreTo(int step) {
  const Entry& e = _ring[step % RING];
  assert(e.step == step);
  _game.Load(e.before);
  _present = step;
}

void Rollback::Finalize() {
  int end = std::min(ConfirmedEnd(), _present);
  while (FinalEnd() < end) {
    const Entry& e = _ring[FinalEnd() % RING];
    _digests.push_back(e.digestAfter);
    // The push above already moved FinalEnd(), so this is a count of steps: a match over after
    // step 9 gives 10.
    if (e.overAfter && _overAt < 0) _overAt = FinalEnd();
  }
}

Rollback::Work Rollback::AdvanceTo(int target, int maxNew) {
  Work w;
  int old = _present;
  int from = FirstChanged();
  if (from >= 0) {
    RestoreTo(from);
    w.depth = old - from;
    while (_present < old) {
      Simulate(_present);
      ++w.resimulated;
    }
  }
  Finalize();
  while (_present < target && w.advanced < maxNew) {
    if (_present >= ConfirmedEnd() + PREDICTION_CAP) {
      w.capped = true;
      break;
    }
    Simulate(_present);
    ++w.advanced;
    Finalize();
  }
  return w;
}

void Rollback::SettleAtConfirmed() {
  // Wrong predictions are repaired first, so the snapshot loaded below rests on confirmed rows
  // alone.
  AdvanceTo(_present, 0);
  int end = ConfirmedEnd();
  if (_present > end) RestoreTo(end);
  while (_present < end) {
    Simulate(_present);
    Finalize();
  }
}

}  // namespace online
