// One 20 ms logic step as a function of the match state and that step's inputs. It touches no
// scene object, sound, UI, thread, clock or port: what happened comes back as events, which the
// runtime (GameLogic) shows after the step.
//
//   StepInput in;
//   in.actions = {{3, KeyAction::FIRE_GO}};   // applied before the step, in this order
//   in.frame = &frameWithIdLogicFrameNum;     // network matches: the frame to take (null: not here yet)
//   MatchEvents ev;
//   StepOutcome o = MatchStep(s, in, ev);     // Advance then Settle, as below
//
// GameLogic runs the two halves apart, because a trace looks at the state between them (a role
// that crashed shows where it crashed): MatchAdvance plays the step, MatchSettle puts the roles
// lost in it back to their start. A state between steps, the one to save, is always settled.
#pragma once
#include <cstdint>
#include <vector>

#include "match/LogicFrame.h"
#include "match/MatchState.h"

enum class MatchEventKind : uint8_t {
  FIRE_ON = 1,    // role's thrust lit
  FIRE_OFF,       // role's thrust out
  BUMP,           // role and other collided at (x, y); role was the one moving
  OUT,            // role left the arena at (x, y) and is lost
  PICKUP,         // role ate the pickup; a = its energy level before
  ITEM_SHOWN,     // the pickup appears
  ITEM_READY,     // the pickup can be eaten
  ITEM_TAKEN,     // the pickup is gone again
  RESET,          // role is back at its start after its crash
  NO_ROLE,        // a frame action for slot `a` whose role is not in the match
  END,            // the match is over: role = winner (0: none); a = 1 when the mission's player was lost
};

struct MatchEvent {
  MatchEventKind kind = MatchEventKind::END;
  int step = 0;  // the step it happened in (the value of `step` after that step)
  int role = 0;
  int other = 0;
  int x = 0, y = 0;
  int a = 0;
};

struct StepAction {
  int roleId = 0;
  int action = 0;  // a KeyAction (1..3), or ReplayInput::AUTO_ON (4) / AUTO_OFF (5)
};

struct StepInput {
  std::vector<StepAction> actions;
  // Network matches: the frame whose id is the state's logicFrameNum, when it is here.
  const LogicFrame* frame = nullptr;
};

enum class StepOutcome : uint8_t {
  PLAYED,      // one step was played (the state's step went up by one)
  TOOK_FRAME,  // played, and it took a new lockstep frame
  WAITING,     // network match: the frame to take is not here; nothing changed
  ENDED,       // the end test held in this step: nothing moved, `over` is set, END reported
  OVER,        // the match was already over
};

// One input between steps (a press, a frame action or a replay's input). Unknown actions and
// roles do nothing.
void MatchApply(MatchState& s, int roleId, int action, MatchEvents* ev);
StepOutcome MatchAdvance(MatchState& s, const StepInput& in, MatchEvents& ev);
void MatchSettle(MatchState& s, MatchEvents* ev);
// The parts of a step, in the order MatchAdvance runs them; `step` is the number events carry.
// The end test: true when the match is over (END reported; the winner joins the standings).
bool MatchIsOver(MatchState& s, MatchEvents& ev, int step);
// Network matches: the actions of sub-step `frameNum` of `frame`, slots in ascending order.
void MatchPlayFrame(MatchState& s, const LogicFrame& frame, MatchEvents& ev, int step);
// The pickup's timer and eating, then every role's move, pushes and own update.
void MatchRolePass(MatchState& s, int dt, MatchEvents& ev, int step);
void MatchEatPass(MatchState& s, MatchEvents& ev, int step);
void MatchAutoPass(MatchState& s, MatchEvents& ev, int step);

inline StepOutcome MatchStep(MatchState& s, const StepInput& in, MatchEvents& ev) {
  const StepOutcome o = MatchAdvance(s, in, ev);
  MatchSettle(s, &ev);
  return o;
}
