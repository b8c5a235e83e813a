// One logic step over a match state: the inputs, the end test, the lockstep frame's sub-step, the
// role pass (pickup, movement, collisions, each role's own update) and the autopilot pass.
#include "match/MatchStep.h"

namespace {

// A role with a squared distance, for the neighbour and pickup passes.
struct Near {
  // Points into the match state's own slots, so changes made through it are changes to the match.
  RoleState* role = nullptr;
  int len = 0;
};

// Stable insertion sort: the lists hold at most six entries, and ties keep list order.
void SortByLen(Near* a, int n) {
  for (int i = 1; i < n; ++i) {
    Near v = a[i];
    int j = i - 1;
    // The strict comparison leaves equal distances in list order, which here is processing order,
    // so ties resolve alike on every device.
    while (j >= 0 && v.len < a[j].len) {
      a[j + 1] = a[j];
      --j;
    }
    a[j + 1] = v;
  }
}

inline int32_t Sq32(int32_t dx, int32_t dy) {
  // Unsigned arithmetic wraps where signed overflow would be undefined. Inside the arena nothing
  // wraps: a corner at (7500, 7500) gives 112500000.
  const uint32_t ux = static_cast<uint32_t>(dx), uy = static_cast<uint32_t>(dy);
  return static_cast<int32_t>(ux * ux + uy * uy);
}

}  // namespace

// The end test, at the start of a step: one role left in play, or the mission's player lost.
bool MatchIsOver(MatchState& s, MatchEvents& ev, int step) {
  // A match with fewer than two roles never ends by this test.
  if (s.count < 2) return false;
  int live = 0;
  RoleState* winner = nullptr;
  for (int i = 0; i < s.count; ++i) {
    RoleState& r = s.At(i);
    if (r.dead) {
      if (s.mode == GameModel::Single && r.id == s.playerId) {
        // Losing the mission's player ends the round at once, however many others live. The event
        // names no role and its last value is 1, against 0 when there is a winner.
        ev.push_back(MatchEvent{MatchEventKind::END, step, 0, 0, 0, 0, 1});
        return true;
      }
      continue;
    }
    ++live;
    winner = &r;
  }
  if (live != 1) return false;
  // The winner joins the lost list as its last entry, which completes the standings; it is not
  // marked dead.
  s.AddLoser(winner->id);
  ev.push_back(MatchEvent{MatchEventKind::END, step, winner->id, 0, 0, 0, 0});
  return true;
}

// The actions of the current sub-step, in ascending slot order, before anything moves.
void MatchPlayFrame(MatchState& s, const LogicFrame& frame, MatchEvents& ev, int step) {
  for (int i = 0; i < LogicFrame::kSlots; ++i) {
    // frameNum must be a sub-step index here, so MatchAdvance sets it to 0 before playing a new
    // frame.
    const uint8_t a = frame.actions[i][s.frameNum];
    if (a == 0) continue;
    RoleState* r = s.Find(i + 1);
    if (!r) {
      // The last value is the slot index, one less than the role id that was looked for.
      ev.push_back(MatchEvent{MatchEventKind::NO_ROLE, step, 0, 0, 0, 0, i});
      continue;
    }
    switch (static_cast<KeyAction>(a)) {
      case KeyAction::REDIR: r->roateDir = !r->roateDir; break;
      case KeyAction::FIRE_STOP: r->FireStop(&ev, step); break;
      case KeyAction::FIRE_GO: r->FireGo(&ev, step); break;
      default: break;
    }
  }
}

void MatchEatPass(MatchState& s, MatchEvents& ev, int step) {
  Near list[MatchState::kRoles];
  int n = 0;
  for (int i = 0; i < s.count; ++i) {
    RoleState& r = s.At(i);
    if (r.dead) continue;
    list[n++] = Near{&r, Sq32(r.x - s.item.px, r.y - s.item.py)};
  }
  SortByLen(list, n);
  for (int k = 0; k < n; ++k) {
    RoleState& r = *list[k].role;
    if (!s.item.IsEat(r)) continue;
    // Hide returns the pickup to waiting, so IsEat fails for the remaining roles and the nearest
    // one in reach is the sole eater.
    s.item.Hide(&ev, step);
    // A role at level 4 still uses up the pickup, but gains nothing and reports no PICKUP.
    if (r.massPower > 3) continue;
    // The event carries the level before the gain: a role at level 1 reports 1 and becomes 2.
    ev.push_back(MatchEvent{MatchEventKind::PICKUP, step, r.id, 0, 0, 0, r.massPower});
    r.massPower += 1;
  }
}

// Every role in processing order: move, push whoever it now touches (nearest first), its own
// update. A later role moves after the earlier ones have pushed it; every device keeps that order.
void MatchRolePass(MatchState& s, int dt, MatchEvents& ev, int step) {
  // The timer runs before the eat pass, so a pickup that turns edible in this step can be eaten in
  // it, judged by positions before anyone moves.
  s.item.Update(dt, &ev, step);
  MatchEatPass(s, ev, step);
  Near near[MatchState::kRoles];
  for (int i = 0; i < s.count; ++i) {
    RoleState& b0 = s.At(i);
    if (b0.dead) continue;
    b0.Move(dt);
    int n = 0;
    for (int j = 0; j < s.count; ++j) {
      RoleState& b1 = s.At(j);
      if (b1.id == b0.id || b1.dead) continue;
      // These distances fix the order of the pushes and are not refreshed as the pushes move
      // roles.
      near[n++] = Near{&b1, RoleState::Lenth(b0, b1)};
    }
    SortByLen(near, n);
    for (int k = 0; k < n; ++k) {
      RoleState& b1 = *near[k].role;
      // Tested on current positions, since an earlier push may have moved b0 away. Two started
      // roles of radius 845 touch below a squared distance of 2856100, that is closer than 1690.
      if (!RoleState::IsCollision(b0, b1)) continue;
      int mx = 0, my = 0;
      RoleState::Collision(b0, b1, mx, my);
      b1.AfterBump(&ev, step);
      b0.AfterBump(&ev, step);
      ev.push_back(MatchEvent{MatchEventKind::BUMP, step, b0.id, b1.id, mx, my, 0});
    }
    // Roles that crash in the same step are ranked by processing order.
    if (b0.Update(dt, &ev, step)) s.AddLoser(b0.id);
  }
}

void MatchAutoPass(MatchState& s, MatchEvents& ev, int step) {
  if (s.count == 0) return;
  RoleState* R = s.Find(s.playerId);
  const bool single = s.mode == GameModel::Single;
  ItemState& item = s.item;
  for (int i = 0; i < s.count; ++i) {
    RoleState& b0 = s.At(i);
    if (!b0.autoGo || b0.dead) continue;
    if (b0.fireGo) {
      // Looks a third of a second ahead: at x = 7000 with a speed of 1800 the role would reach
      // 7600, beyond 7500, so it brakes.
      if (RoleState::CheckOut250ms(b0)) b0.FireStop(&ev, step);
      if (b0.fireGo && b0.CheckGoto()) b0.FireStop(&ev, step);
      if (b0.fireGo) continue;
    }
    // FireGo zeroes this delay and each step adds 20 ms, so five steps must pass before a new run.
    if (b0.fireDelayTime < RoleState::FIRE_DELAY_TIME) continue;

    const int heading = b0.roateNow;
    RoleState* t = nullptr;
    for (int j = 0; j < s.count; ++j) {
      RoleState& c = s.At(j);
      if (c.dead || &c == &b0) continue;
      if (single && c.id != s.playerId) continue;
      // With R known, no other role can be the target; without it, the first live role in sight by
      // processing order is taken.
      if (R && &c != R) continue;
      if (!RoleState::IsInLineHeading(heading, b0.x, b0.y, c.x, c.y)) continue;
      t = &c;
      break;
    }
    const bool found = t != nullptr;
    // This fallback is not run at; it only supplies R at the end of the loop.
    if (!found) t = &s.At(s.count - 1);

    auto runTo = [&](int gx, int gy) {
      b0.FireGo(&ev, step);
      b0.gotoX = gx;
      b0.gotoY = gy;
      b0.hasGoto = true;
    };
    const int b0d = Sq32(b0.x, b0.y);
    // The square of twice the radius, the same reach CheckGoto treats as arrived, so the runs
    // below skip a point the role is already at.
    const int twoR = static_cast<int>(4u * static_cast<uint32_t>(b0.radius) * static_cast<uint32_t>(b0.radius));
    if (found) {
      b0.FireGo(&ev, step);
      b0.gotoX = t->x;
      b0.gotoY = t->y;
      b0.hasGoto = true;
    } else if (item.state == 2 && RoleState::IsInLineHeading(heading, b0.x, b0.y, item.px, item.py)) {
      runTo(item.px, item.py);
    } else if (R && Sq32(R->x, R->y) < b0d && RoleState::IsInLineHeading(heading, b0.x, b0.y, 0, 0) && b0d > twoR) {
      runTo(0, 0);
    } else if (R && Sq32(R->x, R->y) < b0d && RoleState::IsInLineHeading(heading, b0.x, b0.y, R->x / 2, R->y / 2) &&
               Sq32(b0.x - R->x / 2, b0.y - R->y / 2) > twoR) {
      runTo(R->x / 2, R->y / 2);
    } else if (R && RoleState::IsInLineHeading(heading, b0.x, b0.y, -R->x / 2, -R->y / 2) &&
               Sq32(b0.x - (-R->x / 2), b0.y - (-R->y / 2)) > twoR) {
      // The point opposite R at half its distance from the centre: R at (3000, -1000) gives
      // (-1500, 500).
      runTo(-R->x / 2, -R->y / 2);
    }
    // Without an own role, the first autopilot to get this far sets R for those after it in this
    // call, so the outcome depends on processing order.
    if (!R) R = t;
  }
}

namespace {
void Body(MatchState& s, MatchEvents& ev, int step) {
  constexpr int dt = 20;
  // Movement comes first, so the autopilots aim from this step's positions. Roles lost in it still
  // stand where they crashed until MatchSettle.
  MatchRolePass(s, dt, ev, step);
  MatchAutoPass(s, ev, step);
}

}  // namespace

void MatchApply(MatchState& s, int roleId, int action, MatchEvents* ev) {
  RoleState* r = s.Find(roleId);
  if (!r) return;
  // s.step counts finished steps, so events are stamped with the number of the step about to run.
  const int step = s.step + 1;
  switch (action) {
    case 1: r->FireGo(ev, step); break;
    case 2: r->FireStop(ev, step); break;
    case 3: r->roateDir = !r->roateDir; break;
    case 4: r->autoGo = true; break;
    case 5: r->autoGo = false; break;
    default: break;
  }
}

StepOutcome MatchAdvance(MatchState& s, const StepInput& in, MatchEvents& ev) {
  if (s.over) return StepOutcome::OVER;
  // Applied before the end test and the frame check, so these actions take effect even when the
  // call returns ENDED or WAITING.
  for (const StepAction& a : in.actions) MatchApply(s, a.roleId, a.action, &ev);
  const int step = s.step + 1;
  if (MatchIsOver(s, ev, step)) {
    s.over = true;
    return StepOutcome::ENDED;
  }
  if (!s.hasServer) {
    Body(s, ev, step);
    ++s.step;
    return StepOutcome::PLAYED;
  }
  if (s.frameNum > 2) {
    // Just the frame with the next id is accepted. Nothing has moved yet and no counter has
    // changed, so the step can be tried again once it arrives.
    if (!in.frame || in.frame->id != s.logicFrameNum) return StepOutcome::WAITING;
    // Kept as a copy because the two following steps play its other sub-steps without a new input
    // frame.
    s.curFrame = *in.frame;
    s.hasCurFrame = true;
    s.frameNum = 0;
    MatchPlayFrame(s, s.curFrame, ev, step);
    Body(s, ev, step);
    ++s.logicFrameNum;
    ++s.step;
    // One frame lasts three steps: sub-step 0 here, then 1 and 2 below, after which frameNum is 3
    // and the next frame is due.
    ++s.frameNum;
    return StepOutcome::TOOK_FRAME;
  }
  MatchPlayFrame(s, s.curFrame, ev, step);
  Body(s, ev, step);
  ++s.frameNum;
  ++s.step;
  return StepOutcome::PLAYED;
}

void MatchSettle(MatchState& s, MatchEvents* ev) {
  for (int i = 0; i < s.count; ++i) {
    RoleState& r = s.At(i);
    if (!r.resetPending) continue;
    r.resetPending = false;
    // Moves the role back to its start and clears its forces; it stays dead.
    r.Reset();
    if (ev) ev->push_back(MatchEvent{MatchEventKind::RESET, s.step, r.id, 0, 0, 0, 0});
  }
}
