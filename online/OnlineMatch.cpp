// Input bytes to match actions, and the match state saved with the last row it was driven by.
#include "online/OnlineMatch.h"

#include "engine/core/Log.h"
#include "match/GameLogic.h"
#include "match/LogicFrame.h"

namespace online {
namespace {

MatchSetup SetupOf(const OnlineSetup& o) {
  MatchSetup s;
  s.mode = GameModel::Multi;
  // No device's own id goes into the state: every device must hold the same one.
  s.playerId = 0;
  // Highest id first, as network matches order their roles.
  for (int id = MAX_ROLES; id >= 1; --id) {
    if (!((o.roleMask >> (id - 1)) & 1)) continue;
    const RosterRow& r = GameLogic::Roster(id);
    s.roles.push_back({id, r.x * 100, r.y * 100, r.roate, false});
  }
  return s;
}

}  // namespace

OnlineMatch::OnlineMatch(const OnlineSetup& setup) : _state(MatchState::Create(SetupOf(setup))) {
  _events.reserve(32);
  _in.actions.reserve(2 * MAX_ROLES);
}

void OnlineMatch::Actions(const std::array<uint8_t, MAX_ROLES>& before, const InputRow& row,
                          std::vector<StepAction>& out) {
  for (int i = 0; i < MAX_ROLES; ++i) {
    const uint8_t was = before[i], now = row[i];
    if (was & INPUT_GONE) continue;
    // A player who left lets go of the button; the role plays on without input, as on the LAN.
    const uint8_t held = (now & INPUT_GONE) ? 0 : (now & INPUT_THRUST);
    if (!(now & INPUT_GONE) && ((was ^ now) & INPUT_REVERSED)) out.push_back({i + 1, static_cast<int>(KeyAction::REDIR)});
    if (held != (was & INPUT_THRUST))
      out.push_back({i + 1, static_cast<int>(held ? KeyAction::FIRE_GO : KeyAction::FIRE_STOP)});
  }
}

void OnlineMatch::Step(const InputRow& row) {
  _events.clear();
  _in.actions.clear();
  Actions(_prev, row, _in.actions);
  for (int i = 0; i < MAX_ROLES; ++i) _prev[i] = row[i];
  MatchStep(_state, _in, _events);
}

void OnlineMatch::Save(std::vector<uint8_t>& into) const {
  _state.Save(into);
  into.insert(into.end(), _prev.begin(), _prev.end());
}

void OnlineMatch::Load(const std::vector<uint8_t>& from) {
  std::string why;
  if (from.size() < MAX_ROLES || !_state.Restore(from.data(), from.size() - MAX_ROLES, why)) {
    engine::Log::Error("online: a snapshot of the match did not restore: ", why);
    return;
  }
  std::copy(from.end() - MAX_ROLES, from.end(), _prev.begin());
}

uint64_t OnlineMatch::Digest() const {
  uint64_t h = _state.Digest();
  for (uint8_t b : _prev) h = (h ^ b) * 1099511628211ull;
  return h;
}

GameFactory OnlineMatchFactory() {
  return [](const OnlineSetup& s) { return std::make_unique<OnlineMatch>(s); };
}

Replay OnlineReplay(const OnlineSetup& setup, const std::vector<InputRow>& rows, bool finished) {
  Replay r;
  r.gameVersion = Replay::GameVersion();
  r.mode = static_cast<int>(GameModel::Multi);
  r.playerId = 0;
  MatchSetup ms = SetupOf(setup);
  for (const auto& row : ms.roles) {
    ReplayRole role;
    role.id = row.id;
    role.seat = row.id;
    role.bx = row.bx;
    role.by = row.by;
    role.roate = row.roate;
    r.roles.push_back(role);
  }
  MatchState s = MatchState::Create(ms);
  std::array<uint8_t, MAX_ROLES> prev{};
  StepInput in;
  MatchEvents ev;
  for (const InputRow& row : rows) {
    if (s.over) break;
    in.actions.clear();
    OnlineMatch::Actions(prev, row, in.actions);
    for (int i = 0; i < MAX_ROLES; ++i) prev[i] = row[i];
    for (const StepAction& a : in.actions) r.inputs.push_back({s.step, a.roleId, a.action});
    ev.clear();
    // As a replay is played back: the step's hash between its two halves (a crashed role is
    // still where it crashed), the end found by a step that then plays nothing.
    StepOutcome o = MatchAdvance(s, in, ev);
    if (o == StepOutcome::ENDED || o == StepOutcome::OVER) break;
    const uint64_t h = s.Digest();
    r.chain = Replay::Chain(r.chain, h);
    if (s.step % Replay::kCheckEvery == 0) r.checks.push_back({s.step, h});
    MatchSettle(s, &ev);
  }
  r.steps = s.step;
  r.finished = finished && s.over;
  if (s.lostCount > 0 && s.over) r.winner = s.lost[s.lostCount - 1];
  r.digest = s.LegacyDigest();
  return r;
}

}  // namespace online
