/*
 * Keeps an outcome mark and a time per round in two parallel arrays indexed by round minus one,
 * written independently of each other.
 */
#include "match/MissionTally.h"

void MissionTally::Set(int round, bool won) {
  if (Valid(round)) _outcome[round - 1] = won ? 1 : -1;
}

void MissionTally::SetTime(int round, int ms) {
  if (Valid(round)) _ms[round - 1] = ms;
}

void MissionTally::Clear() {
  for (int r = 1; r <= 3; ++r) Clear(r);
  _ms[0] = _ms[1] = _ms[2] = 0;
}

void MissionTally::Clear(int round) {
  // The round's time stays: Time(round) keeps returning it until SetTime or the full Clear().
  if (Valid(round)) _outcome[round - 1] = 0;
}

int MissionTally::Outcome(int round) const { return Valid(round) ? _outcome[round - 1] : 0; }

int MissionTally::Time(int round) const { return Valid(round) ? _ms[round - 1] : 0; }

int MissionTally::YesCount() const {
  int n = 0;
  for (int o : _outcome)
    if (o == 1) ++n;
  return n;
}

int MissionTally::ThreeRoundTime() const {
  if (YesCount() != 3) return 0;
  return _ms[0] + _ms[1] + _ms[2];
}
