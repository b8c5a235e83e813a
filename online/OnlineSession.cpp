// The host's and the client's side of an online match: seating, confirming, redundancy, clock
// keeping, digest checks and the ways a match ends.
#include "online/OnlineSession.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace online {
namespace {

// Never 0: an echo of 0 means nothing has been heard yet.
uint16_t Stamp(int64_t now) { return static_cast<uint16_t>(now % 65535 + 1); }

// The echo is one of our own stamps sent back, and hold is how long the other end kept it, so the
// two devices' clocks never need to agree. Stamps wrap at 65535, hence the modulo: sent at 65530
// (stamp 65531), back at 65540 (stamp 6) with a hold of 4 gives -65529, plus 65535 is 6 ms. A hold
// slightly longer than the elapsed time wraps to a huge value and comes out as -1, like any result
// of 10000 or more.
int RoundTrip(int64_t now, const Timing& t) {
  if (t.echo == 0) return -1;
  int rtt = (int(Stamp(now)) - int(t.echo) - int(t.hold)) % 65535;
  if (rtt < 0) rtt += 65535;
  return rtt < 10000 ? rtt : -1;
}

// Clamped because the field has 16 bits: a plain cast would turn a wait of 70000 ms into 4464.
uint16_t Hold(int64_t now, int64_t since) { return static_cast<uint16_t>(std::clamp<int64_t>(now - since, 0, 65535)); }

// The median of the round trips of the last two seconds: a late datagram now and then (a busy
// router, a descheduled process) must not swing the input delay back and forth.
int MedianRtt(std::deque<std::pair<int64_t, int>>& window, int64_t now, int sample) {
  // A sample of -1 adds nothing, but old entries still age out below, so a silent link ends up at
  // -1 again instead of keeping its last median.
  if (sample >= 0) window.emplace_back(now, sample);
  while (!window.empty() && now - window.front().first > 2000) window.pop_front();
  if (window.empty()) return -1;
  std::vector<int> v;
  v.reserve(window.size());
  for (auto& w : window) v.push_back(w.second);
  // Only the middle element has to be in place, so a full sort is not needed. An even count takes
  // the upper middle: 20, 30, 40, 90 gives 40.
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// Covers the DIGEST_EVERY steps that end with the checkpoint itself, so the caller must pass a
// checkpoint of at least DIGEST_EVERY - 1 and below digests.size(). Each digest is cut to its low
// 32 bits, and FirstDifference has to cut ours the same way.
DigestReport ReportAt(const std::vector<uint64_t>& digests, int checkpoint) {
  DigestReport r;
  r.checkpoint = static_cast<uint32_t>(checkpoint);
  for (int i = 0; i < DIGEST_EVERY; ++i) r.digests[i] = static_cast<uint32_t>(digests[checkpoint - DIGEST_EVERY + 1 + i]);
  return r;
}

// The first step of a report whose digest differs from ours (-1: none).
int FirstDifference(const std::vector<uint64_t>& ours, const DigestReport& theirs) {
  int c = static_cast<int>(theirs.checkpoint);
  // Our own digests have not reached the checkpoint yet, so -1 here means "cannot tell", not
  // "equal".
  if (c >= static_cast<int>(ours.size())) return -1;
  for (int i = 0; i < DIGEST_EVERY; ++i) {
    int step = c - DIGEST_EVERY + 1 + i;
    if (static_cast<uint32_t>(ours[step]) != theirs.digests[i]) return step;
  }
  return -1;
}

}  // namespace

// ---- both ends ----

std::vector<InputRow> SessionCore::ConfirmedRows() const {
  // Rows may have been confirmed beyond the step at which the match ended. With finalStep 900 and
  // 904 confirmed rows the replay keeps 900, the steps that count.
  if (!_rollback) return {};
  std::vector<InputRow> rows = _rollback->Confirmed();
  if (_end.finalStep >= 0 && static_cast<int>(rows.size()) > _end.finalStep) rows.resize(_end.finalStep);
  return rows;
}

// The game must exist before the rollback, which is built on it. _startMs becomes the zero of the
// step clock on this device, and _ownEnd 0 makes RecordOwnInput fill in own input from the very
// first step.
void SessionCore::BeginMatch(const OnlineSetup& setup, const GameFactory& factory, int64_t now) {
  _setup = setup;
  _game = factory(setup);
  _rollback = std::make_unique<Rollback>(*_game, MAX_ROLES);
  _startMs = now;
  _ownEnd = 0;
  _phase = SessionPhase::Running;
}

// A configured delay wins over the measured one but is capped at 3 steps. With no round trip
// measured yet the automatic delay is 0.
int SessionCore::Delay() const {
  if (_options.inputDelay >= 0) return std::min(_options.inputDelay, 3);
  return _smoothedRtt < 0 ? 0 : AutoInputDelay(_smoothedRtt);
}

// The sampled bits are updated on every call, so a change counts as fresh once only; a release
// counts as much as a press. With a delay above 0 the new bits would land on a later step anyway,
// so running ahead would gain nothing.
int SessionCore::PlayTarget(int due) {
  bool fresh = _ownBits != _sampledBits;
  _sampledBits = _ownBits;
  if (fresh && Delay() == 0 && _rollback->Present() == due) return due + 1;
  return due;
}

void SessionCore::RecordOwnInput(int target) {
  _stats.inputDelay = Delay();
  int upTo = target + _stats.inputDelay;
  // _ownEnd only grows, so each step's own input is written once, even when the delay shrinks.
  // Target 50 with delay 2 fills up to step 51; if the delay then drops to 0, target 51 adds
  // nothing and target 53 adds step 52. Rewriting a step would split the two ends, because the
  // host keeps the first word it gets for it.
  for (; _ownEnd < upTo; ++_ownEnd) _rollback->SetKnown(_setup.ownSlot, _ownEnd, _ownBits);
}

// Every bad datagram is counted in the stats, also those without a log line of their own; the line
// gives the number since the previous one and only the latest reason.
void SessionCore::NoteBad(const std::string& why, int64_t now) {
  ++_stats.badDatagrams;
  ++_badSinceLog;
  // One line a second at most: a flood of junk must not become a flood of log lines.
  if (now - _badLoggedAt >= 1000) {
    engine::Log::Warning("online: dropped ", _badSinceLog, " bad datagram(s), the last: ", why);
    _badLoggedAt = now;
    _badSinceLog = 0;
  }
}

void SessionCore::Finish(EndReason reason, const std::string& message) {
  // The first ending stands. Later calls must not replace its reason or message, since several
  // paths can end a session.
  if (_end.ended) return;
  _end.ended = true;
  _end.reason = reason;
  _end.message = message;
  _phase = SessionPhase::Ended;
  if (reason == EndReason::END_OVER && !_end.refused)
    engine::Log::Info("online: ", message);
  else
    engine::Log::Warning("online: ", message);
}

// ---- host ----

OnlineHost::OnlineHost(DatagramTransport& net, GameFactory factory, const SessionOptions& o)
    : SessionCore(o), _net(net), _factory(std::move(factory)) {}

void OnlineHost::Open(uint32_t session) {
  _session = session;
  _phase = SessionPhase::Waiting;
}

int OnlineHost::Players() const {
  // The host itself plays in slot 0 and has no Peer, so counting starts at 1.
  int n = 1;
  for (const Peer& p : _peers) n += p.gone ? 0 : 1;
  return n;
}

// Finds peers that are gone as well, so callers have to check that flag. The pointer goes into
// _peers and is no longer valid once an entry is added or erased.
OnlineHost::Peer* OnlineHost::Find(uint32_t device) {
  for (Peer& p : _peers)
    if (p.at == device) return &p;
  return nullptr;
}

bool OnlineHost::Start(uint32_t seed, int64_t now) {
  if (_phase != SessionPhase::Waiting || Players() < 2) return false;
  // Gone peers are removed before the role mask is built, so an abandoned slot is not given a
  // role. Peers in slots 1 and 3 give 1 | 2 | 8 = 11.
  _peers.erase(std::remove_if(_peers.begin(), _peers.end(), [](const Peer& p) { return p.gone; }), _peers.end());
  OnlineSetup setup;
  setup.seed = seed;
  setup.roleMask = 1;
  setup.ownSlot = 0;
  for (const Peer& p : _peers) setup.roleMask |= static_cast<uint8_t>(1 << p.slot);
  BeginMatch(setup, _factory, now);
  for (Peer& p : _peers) {
    // The silence timeout counts afresh from the start of the match.
    p.lastHeard = now;
    p.have.clear();
    p.inputs.clear();
  }
  engine::Log::Info("online: match started with ", Players(), " players, seed ", seed);
  return true;
}

void OnlineHost::OnHello(uint32_t from, const Message& m) {
  auto send = [&](const std::vector<uint8_t>& b) { _net.Send(from, b.data(), b.size()); };
  if (m.version != PROTOCOL_VERSION) {
    send(EncodeRefuse(RefuseReason::REFUSE_VERSION));
    return;
  }
  // Looked up before the phase is checked: a seated client whose WELCOME was lost asks again and
  // must get the same slot, even when the match is already running.
  if (Peer* p = Find(from)) {
    if (p->gone) return;
    send(EncodeWelcome({_session, static_cast<uint8_t>(p->slot)}));
    return;
  }
  if (_phase != SessionPhase::Waiting) {
    send(EncodeRefuse(RefuseReason::REFUSE_STARTED));
    return;
  }
  std::array<bool, MAX_ROLES> used{};
  used[0] = true;
  for (const Peer& p : _peers)
    if (!p.gone) used[p.slot] = true;
  // The lowest free slot from 1 up is taken. With slots 1 and 2 assigned and the peer in 1 gone,
  // the next device gets 1.
  int slot = -1;
  for (int i = 1; i < MAX_ROLES && slot < 0; ++i)
    if (!used[i]) slot = i;
  if (slot < 0) {
    send(EncodeRefuse(RefuseReason::REFUSE_FULL));
    return;
  }
  // Has to come before the new entry is added: the slot just chosen may belong to a gone peer, and
  // two entries must not share one.
  _peers.erase(std::remove_if(_peers.begin(), _peers.end(), [](const Peer& p) { return p.gone; }), _peers.end());
  Peer p;
  p.at = from;
  p.key = m.hello.playerKey;
  p.name = m.hello.name;
  p.slot = slot;
  _peers.push_back(p);
  engine::Log::Info("online: device ", from, " (", m.hello.name, ") takes role ", slot + 1);
  send(EncodeWelcome({_session, static_cast<uint8_t>(slot)}));
}

void OnlineHost::OnInput(Peer& p, const InputMsg& m, int64_t now) {
  p.started = true;
  p.lastTiming = m.timing;
  p.lastTimingAt = now;
  p.rtt = MedianRtt(p.rtts, now, RoundTrip(now, m.timing));
  // Datagrams can arrive out of order, so the acknowledgement never moves back. It is also capped
  // at what has been confirmed, because SendConfirm uses it as the start of the rows to send.
  p.ackConfirmed = std::max(p.ackConfirmed, static_cast<int>(std::min<uint32_t>(m.ackConfirmed, _rollback->ConfirmedEnd())));
  int confirmed = _rollback->ConfirmedEnd();
  // Inputs far beyond the host's clock are not believed (nothing honest runs that far ahead).
  int limit = _target + 4 * PREDICTION_CAP;
  for (size_t i = 0; i < m.inputs.size(); ++i) {
    int64_t step = int64_t(m.first) + int64_t(i);
    // A confirmed step has its final row, so input for it comes too late to matter. The upper
    // limit also bounds how far the two vectors below can grow. The step is 64 bits wide so that a
    // large first cannot overflow.
    if (step < confirmed || step >= limit) continue;
    if (static_cast<int>(p.have.size()) <= step) {
      // Steps skipped by this growth stay marked as not held, which lets a later datagram fill
      // them in.
      p.have.resize(step + 1, false);
      p.inputs.resize(step + 1, 0);
    }
    if (p.have[step]) continue;  // the first word on a step stands
    p.have[step] = true;
    p.inputs[step] = m.inputs[i];
    _rollback->SetKnown(p.slot, static_cast<int>(step), m.inputs[i]);
  }
  // Reports wait here until the host has final digests for their checkpoint. Beyond 8 the oldest
  // is dropped.
  if (m.digest) {
    p.reports.push_back(*m.digest);
    while (p.reports.size() > 8) p.reports.pop_front();
  }
}

void OnlineHost::Receive(int64_t now) {
  std::vector<uint8_t> data;
  uint32_t from = 0;
  Message m;
  std::string error;
  // The count limits one call to 4096 datagrams, so a steady stream cannot keep Update from
  // returning.
  for (int n = 0; n < 4096 && _net.Receive(data, from, 0); ++n) {
    if (!Decode(data.data(), data.size(), m, error)) {
      NoteBad(error + " from device " + std::to_string(from), now);
      continue;
    }
    // Handled before the seat check, since a newcomer has no Peer yet.
    if (m.type == OnlineMsg::HELLO) {
      if (Peer* p = Find(from)) p->lastHeard = now;
      OnHello(from, m);
      continue;
    }
    Peer* p = Find(from);
    if (!p || p->gone) {
      NoteBad("from device " + std::to_string(from) + ", not seated", now);
      continue;
    }
    if (m.type == OnlineMsg::INPUT && m.input.session == _session && _rollback) {
      p->lastHeard = now;
      OnInput(*p, m.input, now);
    } else if (m.type == OnlineMsg::LEAVE && m.leaveSession == _session) {
      // Only marks the peer; Update gives up the seat after Receive has returned.
      p->leaving = true;
      p->lastHeard = now;
    } else {
      NoteBad("unexpected message or session from device " + std::to_string(from), now);
    }
  }
}

void OnlineHost::ConfirmSteps(int target) {
  // Stops at _ownEnd because a row needs the host's own input too. Rows are confirmed strictly in
  // order, so one step that has to wait holds back all later ones.
  while (_rollback->ConfirmedEnd() < _ownEnd) {
    int s = _rollback->ConfirmedEnd();
    // Waits for every client's input, each only as long as its round trip says it may be late.
    bool wait = false;
    for (const Peer& p : _peers) {
      if (p.gone || (s < static_cast<int>(p.have.size()) && p.have[s])) continue;
      // Half the round trip, rounded up to whole steps, plus a margin. If STEP_MS were 20, a round
      // trip of 50 would give (25 + 19) / 20 = 2 steps plus FORCE_MARGIN. HOST_FORCE_LAG is the
      // ceiling, so a slow client cannot hold up the others without end.
      int usual = p.rtt < 0 ? HOST_FORCE_LAG : (p.rtt / 2 + STEP_MS - 1) / STEP_MS + FORCE_MARGIN;
      if (target - s < std::min(usual, HOST_FORCE_LAG)) wait = true;
    }
    if (wait) break;
    // Once the wait is over, the prediction for any missing input becomes final for every device;
    // OnInput ignores the real one if it still arrives.
    InputRow row = _rollback->Predicted(s);
    for (const Peer& p : _peers)
      if (p.gone) row[p.slot] = INPUT_GONE;
    _rollback->Confirm(row);
  }
}

void OnlineHost::CheckReports(int64_t now) {
  const auto& mine = _rollback->FinalDigests();
  for (Peer& p : _peers) {
    // A report is compared only once the host's final digests include its checkpoint; until then
    // it stays in the queue.
    while (!p.reports.empty() && static_cast<int>(p.reports.front().checkpoint) < static_cast<int>(mine.size())) {
      DigestReport r = p.reports.front();
      p.reports.pop_front();
      int bad = FirstDifference(mine, r);
      if (bad >= 0) {
        engine::Log::Error("online: role ", p.slot + 1, " plays another match: first differing step ", bad);
        _end.desyncStep = bad;
        int c = static_cast<int>(r.checkpoint);
        // The END message carries the checkpoint and the host's digests leading up to it, not the
        // differing step, so that the client can find the first difference against its own
        // digests.
        EndAll(EndReason::END_DESYNC, "the devices no longer play the same match (first differing step " +
                                          std::to_string(bad) + ")",
               c, mine[c], ReportAt(mine, c), now);
        return;
      }
    }
  }
}

void OnlineHost::SendConfirm(Peer& p, int64_t now, int target) {
  ConfirmMsg m;
  m.session = _session;
  // Sends the client's last stamp back together with the time it was held here, which is what
  // RoundTrip needs at the other end.
  m.timing = {Stamp(now), p.lastTiming.stamp, Hold(now, p.lastTimingAt)};
  m.hostStep = static_cast<uint32_t>(target);
  int confirmed = _rollback->ConfirmedEnd();
  int need = confirmed;
  while (p.inputEnd < static_cast<int>(p.have.size()) && (p.have[p.inputEnd] || p.inputEnd < confirmed)) ++p.inputEnd;
  // Tells the client which inputs it need not send again: those held without a gap, and everything
  // already confirmed. With steps 0 to 9 and 11 to 12 held and 8 confirmed this is 10; once 11
  // steps are confirmed the gap at 10 no longer matters and it becomes 13.
  m.ackInput = static_cast<uint32_t>(std::max(p.inputEnd, need));
  m.first = static_cast<uint32_t>(p.ackConfirmed);
  m.roles = MAX_ROLES;
  const auto& rows = _rollback->Confirmed();
  // Every row since the client's last acknowledgement goes out again each time, so a lost datagram
  // is made good by the next one without a separate request.
  m.rows.assign(rows.begin() + std::min<size_t>(p.ackConfirmed, rows.size()), rows.end());
  size_t written = 0;
  auto bytes = EncodeConfirm(m, written);
  _net.Send(p.at, bytes.data(), bytes.size());
  p.lastSent = now;
}

void OnlineHost::SendEnd(Peer& p) {
  auto bytes = EncodeEnd(_endMsg);
  _net.Send(p.at, bytes.data(), bytes.size());
}

void OnlineHost::EndAll(EndReason reason, const std::string& message, int step, uint64_t digest,
                        std::optional<DigestReport> digests, int64_t now) {
  // Only begins the ending, and only once. Update keeps sending the END message until the deadline
  // or until all clients have the rows, and then calls Finish.
  if (_ending || _end.ended) return;
  _endMsg = EndMsg{_session, reason, static_cast<uint32_t>(std::max(step, 0)), digest, digests};
  _ending = true;
  // Clients that miss every copy find out from the silence; a second of repeats is plenty.
  _endingUntil = now + (reason == EndReason::END_OVER ? 2000 : 1000);
  if (reason == EndReason::END_OVER) {
    _end.finalStep = step;
    _end.finalDigest = digest;
  }
  _pendingMessage = message;
  _pendingReason = reason;
}

void OnlineHost::Update(int64_t now) {
  if (_phase == SessionPhase::Ended) {
    Receive(now);  // answers late HELLOs with a refusal, counts junk
    return;
  }
  Receive(now);
  if (_phase == SessionPhase::Waiting) {
    for (Peer& p : _peers)
      if (!p.gone && now - p.lastHeard >= _options.peerTimeoutMs) p.gone = true;
    return;
  }
  if (_phase != SessionPhase::Running) return;
  // Step 0 is due at the very start, hence the + 1: after exactly three step lengths, four steps
  // should have run.
  _target = static_cast<int>((now - _startMs) / STEP_MS) + 1;
  int slowest = -1;
  for (Peer& p : _peers) {
    // Comes before ConfirmSteps, so a client that left or fell silent stops holding back rows in
    // this same update.
    if (!p.gone && (p.leaving || now - p.lastHeard >= _options.peerTimeoutMs)) {
      p.gone = true;
      engine::Log::Warning("online: role ", p.slot + 1, p.leaving ? " left" : " went silent: its seat is given up");
    }
    if (!p.gone) slowest = std::max(slowest, p.rtt);
  }
  // The host's own input delay follows its slowest client; -1 while no client has a measured round
  // trip.
  _smoothedRtt = slowest;
  _stats.rttMs = slowest;
  int play = _ending ? _target : PlayTarget(_target);
  if (!_ending) {
    // The order matters: ConfirmSteps goes no further than the own input recorded here, and
    // AdvanceTo then plays with both.
    RecordOwnInput(play);
    ConfirmSteps(_target);
  }
  // While ending the match is over: nothing more to play, only the last rows to hand out.
  Rollback::Work w = _ending ? Rollback::Work{} : _rollback->AdvanceTo(play);
  _stats.lastDepth = w.depth;
  _stats.lastResimulated = w.resimulated;
  if (w.capped) ++_stats.stalls;
  if (!_ending) {
    CheckReports(now);
    int over = _rollback->OverAt();
    // CheckReports may just have begun a desync ending, so _ending is tested again. The digest at
    // over - 1 is the state after the last step.
    if (!_ending && over > 0)
      EndAll(EndReason::END_OVER, "the match is over at step " + std::to_string(over), over,
             _rollback->FinalDigests()[over - 1], std::nullopt, now);
  }
  bool allDone = true;
  for (Peer& p : _peers) {
    if (p.gone) continue;
    if (now - p.lastSent >= STEP_MS || w.advanced > 0) {
      // START is repeated with each CONFIRM until the client's first INPUT proves that it arrived.
      if (!p.started) {
        auto b = EncodeStart({_session, _setup.seed, _setup.roleMask, static_cast<uint8_t>(p.slot)});
        _net.Send(p.at, b.data(), b.size());
      }
      SendConfirm(p, now, _target);
      if (_ending) SendEnd(p);
    }
    // A client needs every row up to the last step before it can check the final state, so the
    // host stays until each has acknowledged them or time runs out.
    if (_ending && _endMsg.reason == EndReason::END_OVER && p.ackConfirmed < static_cast<int>(_endMsg.step)) allDone = false;
  }
  if (_ending && (now >= _endingUntil || (allDone && _endMsg.reason == EndReason::END_OVER))) {
    // A few more copies of END for those whose last CONFIRM arrived but whose END may not.
    for (int i = 0; i < 2; ++i)
      for (Peer& p : _peers)
        if (!p.gone) SendEnd(p);
    Finish(_pendingReason, _pendingMessage);
  }
}

void OnlineHost::Leave(int64_t now) {
  if (_phase == SessionPhase::Ended) return;
  _endMsg = EndMsg{_session, EndReason::END_HOST_LEFT, static_cast<uint32_t>(_rollback ? _rollback->ConfirmedEnd() : 0), 0,
                   std::nullopt};
  // Nobody acknowledges an END and the host stops right away, so several copies make up for loss.
  for (int i = 0; i < 3; ++i)
    for (Peer& p : _peers)
      if (!p.gone) SendEnd(p);
  Finish(EndReason::END_HOST_LEFT, "the host left");
}

// ---- client ----

OnlineClient::OnlineClient(DatagramTransport& net, uint32_t host, GameFactory factory, const SessionOptions& o)
    : SessionCore(o), _net(net), _host(host), _factory(std::move(factory)) {}

void OnlineClient::Receive(int64_t now) {
  std::vector<uint8_t> data;
  uint32_t from = 0;
  Message m;
  std::string error;
  for (int n = 0; n < 4096 && _net.Receive(data, from, 0); ++n) {
    // Only the host speaks to a client; anything else is dropped unread.
    if (from != _host) {
      NoteBad("from device " + std::to_string(from) + ", not the host", now);
      continue;
    }
    if (!Decode(data.data(), data.size(), m, error)) {
      NoteBad(error, now);
      continue;
    }
    switch (m.type) {
      case OnlineMsg::WELCOME:
        // Later WELCOMEs answer the repeated HELLOs and only show that the host is still there;
        // they must not change the session or slot.
        if (_phase == SessionPhase::Joining) {
          _session = m.welcome.session;
          _setup.ownSlot = m.welcome.slot;
          _phase = SessionPhase::Waiting;
          engine::Log::Info("online: seated as role ", m.welcome.slot + 1);
        }
        _lastHeard = now;
        break;
      case OnlineMsg::REFUSE:
        if (_phase == SessionPhase::Joining) {
          _end.refused = true;
          Finish(EndReason::END_HOST_LEFT, std::string("the host refused: ") + RefuseText(m.refuse));
        }
        break;
      case OnlineMsg::START:
        if (m.start.session != _session || _phase == SessionPhase::Joining) break;
        _lastHeard = now;
        // START comes repeatedly, and only the first may build the match; another would throw away
        // the steps already played.
        if (_phase == SessionPhase::Waiting) {
          OnlineSetup setup{m.start.seed, m.start.roleMask, m.start.slot};
          BeginMatch(setup, _factory, now);
          _lastNow = now;
        }
        break;
      case OnlineMsg::CONFIRM:
        if (m.confirm.session != _session || _phase != SessionPhase::Running) break;
        _lastHeard = now;
        OnConfirm(m.confirm, now);
        break;
      case OnlineMsg::END:
        if (m.end.session != _session) break;
        _lastHeard = now;
        OnEnd(m.end);
        break;
      default:
        NoteBad("a message only a host takes", now);
    }
    if (_phase == SessionPhase::Ended) return;
  }
}

void OnlineClient::OnConfirm(const ConfirmMsg& m, int64_t now) {
  int rtt = RoundTrip(now, m.timing);
  _smoothedRtt = MedianRtt(_rtts, now, rtt);
  _stats.rttMs = _smoothedRtt;
  _lastTiming = m.timing;
  _lastTimingAt = now;
  // Kept from moving back by reordered datagrams, and never beyond the input recorded here.
  _ackInput = std::max(_ackInput, static_cast<int>(std::min<uint32_t>(m.ackInput, _ownEnd)));
  for (size_t i = 0; i < m.rows.size(); ++i) {
    int64_t step = int64_t(m.first) + int64_t(i);
    // Only the row that comes next is taken. With 40 steps confirmed, six rows from 37 skip 37 to
    // 39 and confirm 40 to 42, as ConfirmedEnd moves on with each. Rows that begin after a gap are
    // all ignored; the host sends the missing ones again.
    if (step == _rollback->ConfirmedEnd()) _rollback->Confirm(m.rows[i]);
  }
  // The host's clock when this left it, moved on by half the quickest recent round trip: the
  // least delayed datagram of the last second tells the truth, late ones only look behind.
  int quickest = rtt;
  for (auto& r : _rtts) quickest = quickest < 0 ? r.second : std::min(quickest, r.second);
  if (quickest < 0) return;
  // hostStep is a whole number, so the host was on average half a step short of it. If STEP_MS
  // were 20, hostStep 11 and a quickest round trip of 30 would give 220 - 10 + 15 = 225 ms; at 200
  // ms on the local clock the offset is 25.
  double hostMs = double(m.hostStep) * STEP_MS - STEP_MS / 2.0 + quickest / 2.0;
  _offsets.emplace_back(now, hostMs - double(now - _startMs));
  while (!_offsets.empty() && now - _offsets.front().first > 1000) _offsets.pop_front();
}

void OnlineClient::SyncClock(int64_t now) {
  double dt = double(now - _lastNow);
  _lastNow = now;
  if (!_offsets.empty()) {
    double offset = _offsets.front().second;
    for (auto& o : _offsets) offset = std::max(offset, o.second);
    // What is still to be corrected. The min and max below stop a correction from overshooting:
    // with dt 20, an error of 6 adds 2 ms, while an error of 1 adds just 1.
    double error = offset - _adjust;
    // Far behind (an outage, a stalled process): jump and re-simulate. Otherwise run up to 10%
    // faster to catch up, or up to 5% slower when a little ahead, so neither side's rollbacks
    // grow; more than two steps ahead (it only predicts further, into the cap) at half speed.
    if (error > 10 * STEP_MS)
      _adjust = offset;
    else if (error > 0)
      _adjust += std::min(error, dt * 0.10);
    else if (error < -2 * STEP_MS)
      _adjust += std::max(error, -dt * 0.5);
    else
      _adjust += std::max(error, -dt * 0.05);
  }
  // Rounds down rather than towards zero because the sum can be negative: with 20 ms steps, -5 ms
  // gives step count 0, where truncation would give 1.
  _target = std::max(0, static_cast<int>(std::floor((double(now - _startMs) + _adjust) / STEP_MS)) + 1);
}

void OnlineClient::OnEnd(const EndMsg& m) {
  if (m.reason == EndReason::END_OVER) {
    // END can overtake the last rows, so it is stored, and TryFinish runs again on each update
    // until they are there.
    _pendingEnd = m;
    TryFinish();
    return;
  }
  if (m.reason == EndReason::END_DESYNC) {
    int bad = -1;
    // Stays -1 when there is nothing to compare yet or the digests sent show no difference; the
    // message then names no step.
    if (_rollback && m.hostDigests) bad = FirstDifference(_rollback->FinalDigests(), *m.hostDigests);
    _end.desyncStep = bad;
    if (bad >= 0)
      engine::Log::Error("online: this device plays another match than the host: first differing step ", bad);
    Finish(EndReason::END_DESYNC, std::string(EndText(m.reason)) +
                                      (bad >= 0 ? " (first differing step " + std::to_string(bad) + ")" : ""));
    return;
  }
  Finish(EndReason::END_HOST_LEFT, EndText(m.reason));
}

void OnlineClient::TryFinish() {
  if (!_pendingEnd || !_rollback) return;
  int step = static_cast<int>(_pendingEnd->step);
  const auto& mine = _rollback->FinalDigests();
  if (static_cast<int>(mine.size()) < step) return;  // the last rows are still on their way
  _end.finalStep = step;
  _end.finalDigest = mine[step - 1];
  // Both the step at which the game ended and the full 64-bit digest have to match the host's;
  // otherwise a normal ending is turned into a desync.
  if (_rollback->OverAt() != step || mine[step - 1] != _pendingEnd->digest) {
    _end.desyncStep = step;
    Finish(EndReason::END_DESYNC, "the devices no longer play the same match (final states differ at step " +
                                      std::to_string(step) + ")");
    return;
  }
  Finish(EndReason::END_OVER, "the match is over at step " + std::to_string(step));
}

void OnlineClient::SendInput(int64_t now) {
  InputMsg m;
  m.session = _session;
  m.timing = {Stamp(now), _lastTiming.stamp, Hold(now, _lastTimingAt)};
  m.ackConfirmed = static_cast<uint32_t>(_rollback->ConfirmedEnd());
  m.first = static_cast<uint32_t>(_ackInput);
  const Rollback& r = *_rollback;
  // All own input the host has not acknowledged is sent again, so a lost datagram needs no request
  // of its own.
  for (int s = _ackInput; s < _ownEnd; ++s) m.inputs.push_back(r.Predicted(s)[_setup.ownSlot]);
  int finals = r.FinalEnd();
  // The last step of the latest complete block. If DIGEST_EVERY were 30, 75 final steps would give
  // 59, and 29 would give -1, which reports nothing.
  int checkpoint = (finals / DIGEST_EVERY) * DIGEST_EVERY - 1;
  if (checkpoint > _reportedCheckpoint) {
    _reportedCheckpoint = checkpoint;
    // Each report goes out with two datagrams, so losing one of them does not lose it.
    _reportRepeats = 2;
  }
  if (_reportRepeats > 0 && _reportedCheckpoint >= DIGEST_EVERY - 1) {
    m.digest = ReportAt(r.FinalDigests(), _reportedCheckpoint);
    --_reportRepeats;
  }
  auto bytes = EncodeInput(m);
  _net.Send(_host, bytes.data(), bytes.size());
  _lastSent = now;
}

void OnlineClient::Update(int64_t now) {
  if (_phase == SessionPhase::Ended) return;
  if (_phase == SessionPhase::Joining || _phase == SessionPhase::Waiting) {
    // 0 stands for "not started": the wait for an answer counts from the first update, not from
    // time zero.
    if (_lastHeard == 0) _lastHeard = now;
    // Joining: ask until seated. Waiting: the same HELLO keeps the seat (the host answers with the
    // same WELCOME).
    int every = _phase == SessionPhase::Joining ? 250 : 1000;
    if (now - _lastHello >= every) {
      auto b = EncodeHello({_options.playerKey, _options.name});
      _net.Send(_host, b.data(), b.size());
      _lastHello = now;
    }
  }
  Receive(now);
  if (_phase == SessionPhase::Ended) return;
  // Checked after Receive, so datagrams that queued up during a long frame count as a sign of life
  // first.
  if (now - _lastHeard >= _options.peerTimeoutMs) {
    Finish(EndReason::END_HOST_LEFT, _phase == SessionPhase::Joining ? "no answer from the host" : "the host went silent");
    return;
  }
  if (_phase != SessionPhase::Running) return;
  SyncClock(now);
  int play = PlayTarget(_target);
  RecordOwnInput(play);
  int before = _rollback->Present();
  Rollback::Work w = _rollback->AdvanceTo(play);
  _stats.lastDepth = w.depth;
  _stats.lastResimulated = w.resimulated;
  if (w.capped) ++_stats.stalls;
  // The advance may just have made the last digests final, so a stored END can now be settled.
  TryFinish();
  if (_phase == SessionPhase::Ended) return;
  if (_rollback->Present() != before || now - _lastSent >= STEP_MS) SendInput(now);
}

void OnlineClient::Leave(int64_t now) {
  if (_phase == SessionPhase::Ended) return;
  auto b = EncodeLeave(_session);
  // Repeated because no answer is awaited. If all copies are lost, the host still gives up the
  // seat after its timeout.
  for (int i = 0; i < 3; ++i) _net.Send(_host, b.data(), b.size());
  Finish(EndReason::END_HOST_LEFT, "left the match");
}

}  // namespace online
