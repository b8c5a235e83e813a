// The rounds of the mission being played: which of its three rounds were won and in what time.
// The mission's rules read it (a third round only after a won one, the stars), the title strip
// shows it, the results screen pays from it.
#pragma once

class MissionTally {
 public:
  // Rounds 1..3; any other round is ignored.
  void Set(int round, bool won);
  void SetTime(int round, int ms);
  void Clear();
  void Clear(int round);
  // 0 not played yet, 1 won, -1 lost.
  int Outcome(int round) const;
  int Time(int round) const;
  int YesCount() const;
  // Sum of the three round times when all three were won, else 0.
  int ThreeRoundTime() const;

 private:
  static bool Valid(int round) { return round >= 1 && round <= 3; }
  int _outcome[3] = {0, 0, 0};
  int _ms[3] = {0, 0, 0};
};
