// Rollback of one device's match: confirmed rows from the host, known but unconfirmed inputs,
// predictions from the last known input, a snapshot before every unconfirmed step, and the
// re-simulation from the first step whose prediction turned out wrong.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "online/OnlineGame.h"

namespace online {

class Rollback {
 public:
  Rollback(OnlineGame& game, int roles);

  // Steps simulated: the game holds the state after Present() steps (predicted past the
  // confirmed ones).
  int Present() const { return _present; }
  // Rows confirmed for steps [0, ConfirmedEnd()).
  int ConfirmedEnd() const { return static_cast<int>(_confirmed.size()); }
  const std::vector<InputRow>& Confirmed() const { return _confirmed; }
  // Steps [0, FinalEnd()) were simulated with their confirmed rows: their digests are final.
  int FinalEnd() const { return static_cast<int>(_digests.size()); }
  const std::vector<uint64_t>& FinalDigests() const { return _digests; }
  // The step count at which the confirmed match is over (-1 while it is not).
  int OverAt() const { return _overAt; }

  // An input that is known but not confirmed: the device's own, or on the host one a client sent.
  // Ignored for confirmed steps.
  void SetKnown(int role, int step, uint8_t value);
  // The row of step ConfirmedEnd().
  void Confirm(const InputRow& row);
  // The row a step is simulated with now: confirmed, else per role the latest known input at or
  // before that step.
  InputRow Predicted(int step) const;

  struct Work {
    int depth = 0;        // steps taken back (0: no rollback)
    int resimulated = 0;  // steps run again
    int advanced = 0;     // new steps
    bool capped = false;  // stopped by the prediction cap before reaching the target
  };
  // Takes back and re-runs what a changed prediction invalidated, then advances towards `target`,
  // at most maxNew new steps and never more than PREDICTION_CAP past the confirmed rows.
  Work AdvanceTo(int target, int maxNew = 1 << 20);
  // Brings the game to the state after exactly ConfirmedEnd() steps (to end a match there).
  void SettleAtConfirmed();

 private:
  struct Entry {
    int step = -1;
    std::vector<uint8_t> before;  // the state before the step
    InputRow used{};
    uint64_t digestAfter = 0;
    bool overAfter = false;
  };
  static constexpr int RING = PREDICTION_CAP + 2;
  void Simulate(int step);
  void Finalize();
  int FirstChanged() const;
  void RestoreTo(int step);

  OnlineGame& _game;
  int _roles;
  int _present = 0;
  int _overAt = -1;
  std::vector<InputRow> _confirmed;
  std::vector<uint64_t> _digests;
  std::array<std::map<int, uint8_t>, MAX_ROLES> _known;
  std::array<Entry, RING> _ring;
};

}  // namespace online
