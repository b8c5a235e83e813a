// Writing and checking the online protocol's datagrams.
#include "online/OnlineProtocol.h"

#include <algorithm>

namespace online {
namespace {

// Builds one datagram: the constructor writes the four-byte head, then each Encode function
// appends its body in the order Decode reads it. Integers are split by shifts, so the bytes are
// little-endian on any processor: MAGIC goes out as 57 42.
class Writer {
 public:
  explicit Writer(OnlineMsg type) {
    U16(MAGIC);
    U8(PROTOCOL_VERSION);
    U8(static_cast<uint8_t>(type));
  }
  void U8(uint8_t v) { _b.push_back(v); }
  void U16(uint16_t v) {
    for (int i = 0; i < 2; ++i) _b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) _b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) _b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Time(const Timing& t) {
    U16(t.stamp);
    U16(t.echo);
    U16(t.hold);
  }
  void Digests(const DigestReport& d) {
    U32(d.checkpoint);
    for (uint32_t v : d.digests) U32(v);
  }
  size_t Size() const { return _b.size(); }
  std::vector<uint8_t>& Bytes() { return _b; }

 private:
  std::vector<uint8_t> _b;
};

// Reads a datagram front to back without owning its bytes. Each read checks the remaining length
// before it moves _p, so _p never passes _n and the unsigned _n - _p cannot wrap. A failed read
// returns false, which lets Decode chain reads with && and stop at the first one that fails.
class Reader {
 public:
  Reader(const uint8_t* d, size_t n) : _d(d), _n(n) {}
  bool U8(uint8_t& v) {
    if (_n - _p < 1) return false;
    v = _d[_p++];
    return true;
  }
  bool U16(uint16_t& v) {
    if (_n - _p < 2) return false;
    v = static_cast<uint16_t>(_d[_p] | (_d[_p + 1] << 8));
    _p += 2;
    return true;
  }
  bool U32(uint32_t& v) {
    if (_n - _p < 4) return false;
    v = 0;
    // The cast comes before the shift because a uint8_t would be promoted to int, where a high
    // byte shifted by 24 reaches the sign bit.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(_d[_p + i]) << (8 * i);
    _p += 4;
    return true;
  }
  bool U64(uint64_t& v) {
    if (_n - _p < 8) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(_d[_p + i]) << (8 * i);
    _p += 8;
    return true;
  }
  bool Time(Timing& t) { return U16(t.stamp) && U16(t.echo) && U16(t.hold); }
  bool Digests(DigestReport& d) {
    if (!U32(d.checkpoint)) return false;
    for (uint32_t& v : d.digests)
      if (!U32(v)) return false;
    return true;
  }
  bool Bytes(size_t n, std::string& s) {
    if (_n - _p < n) return false;
    s.assign(reinterpret_cast<const char*>(_d + _p), n);
    _p += n;
    return true;
  }
  bool AtEnd() const { return _p == _n; }

 private:
  const uint8_t* _d;
  size_t _n, _p = 0;
};

bool ValidInput(uint8_t v) { return (v & ~INPUT_VALID_BITS) == 0; }

bool Fail(std::string& error, const char* what) {
  error = what;
  return false;
}

}  // namespace

const char* RefuseText(RefuseReason r) {
  switch (r) {
    case RefuseReason::REFUSE_FULL: return "the match is full";
    case RefuseReason::REFUSE_STARTED: return "the match has already started";
    case RefuseReason::REFUSE_VERSION: return "the host runs another version of the game";
  }
  return "refused";
}

const char* EndText(EndReason r) {
  switch (r) {
    case EndReason::END_OVER: return "the match is over";
    case EndReason::END_DESYNC: return "the devices no longer play the same match";
    case EndReason::END_HOST_LEFT: return "the host left";
  }
  return "ended";
}

std::vector<uint8_t> EncodeHello(const HelloMsg& m) {
  Writer w(OnlineMsg::HELLO);
  w.U32(m.playerKey);
  // The cut at MAX_NAME bytes keeps the length within what Decode accepts.
  size_t n = std::min<size_t>(m.name.size(), MAX_NAME);
  w.U8(static_cast<uint8_t>(n));
  for (size_t i = 0; i < n; ++i) w.U8(static_cast<uint8_t>(m.name[i]));
  // Bytes() gives a reference to the writer's own buffer, so std::move hands the buffer over where
  // a plain return would copy it.
  return std::move(w.Bytes());
}

std::vector<uint8_t> EncodeWelcome(const WelcomeMsg& m) {
  Writer w(OnlineMsg::WELCOME);
  w.U32(m.session);
  w.U8(m.slot);
  return std::move(w.Bytes());
}

std::vector<uint8_t> EncodeRefuse(RefuseReason r) {
  Writer w(OnlineMsg::REFUSE);
  w.U8(static_cast<uint8_t>(r));
  return std::move(w.Bytes());
}

std::vector<uint8_t> EncodeStart(const StartMsg& m) {
  Writer w(OnlineMsg::START);
  w.U32(m.session);
  w.U32(m.seed);
  w.U8(m.roleMask);
  w.U8(m.slot);
  return std::move(w.Bytes());
}

std::vector<uint8_t> EncodeInput(const InputMsg& m) {
  Writer w(OnlineMsg::INPUT);
  w.U32(m.session);
  w.Time(m.timing);
  w.U32(m.ackConfirmed);
  // The newest inputs matter most: when more are pending than fit, the oldest are left out
  // (the host confirms those with a prediction anyway once they are that late).
  size_t n = std::min<size_t>(m.inputs.size(), MAX_INPUTS_PER_PACKET);
  // With 300 inputs pending from step 1000, n is 255, skip is 45 and the datagram says its first
  // step is 1045.
  size_t skip = m.inputs.size() - n;
  w.U32(m.first + static_cast<uint32_t>(skip));
  w.U8(static_cast<uint8_t>(n));
  if (n > 0) {
    const uint8_t* in = m.inputs.data() + skip;
    w.U8(in[0]);
    // Only changes are listed, each with its offset from the first input sent. Inputs 0 0 1 1 0
    // become first value 0, then the pairs (2, 1) and (4, 0). At most 254 changes are possible, so
    // the count fits its byte.
    std::vector<std::pair<uint8_t, uint8_t>> changes;
    for (size_t i = 1; i < n; ++i)
      if (in[i] != in[i - 1]) changes.emplace_back(static_cast<uint8_t>(i), in[i]);
    w.U8(static_cast<uint8_t>(changes.size()));
    for (auto [off, v] : changes) {
      w.U8(off);
      w.U8(v);
    }
  }
  w.U8(m.digest ? 1 : 0);
  if (m.digest) w.Digests(*m.digest);
  return std::move(w.Bytes());
}

// Each row is coded against the one before it, so the rows must stay in step order. The caller can
// continue from m.first + written with what did not fit.
std::vector<uint8_t> EncodeConfirm(const ConfirmMsg& m, size_t& written) {
  Writer w(OnlineMsg::CONFIRM);
  w.U32(m.session);
  w.Time(m.timing);
  w.U32(m.hostStep);
  w.U32(m.ackInput);
  w.U32(m.first);
  // The row count is known only after the loop, so two zero bytes hold its place and are
  // overwritten at the end.
  size_t countAt = w.Size();
  w.U16(0);
  w.U8(m.roles);
  written = 0;
  if (!m.rows.empty()) {
    for (int r = 0; r < m.roles; ++r) w.U8(m.rows[0][r]);
    written = 1;
    size_t i = 1;
    // Room is kept for the largest entry, a mask byte and MAX_ROLES values, so whichever form the
    // next entry takes will fit.
    while (i < m.rows.size() && w.Size() + 1 + MAX_ROLES <= MAX_DATAGRAM && written < 0xffff) {
      // Seven bits hold run - 1, so one byte covers 1 to 128 equal rows: three repeats give 0x82.
      // A longer stretch simply takes another byte on the next turn.
      size_t run = 0;
      while (i + run < m.rows.size() && run < 128 && m.rows[i + run] == m.rows[i + run - 1]) ++run;
      if (run > 0) {
        w.U8(static_cast<uint8_t>(0x80 | (run - 1)));
        i += run;
        written += run;
        continue;
      }
      // Bit r marks a change of role r + 1. With at most six roles the mask never reaches 0x80,
      // the bit that marks a run, and it is never 0 because an equal row was taken as a run above.
      uint8_t mask = 0;
      for (int r = 0; r < m.roles; ++r)
        if (m.rows[i][r] != m.rows[i - 1][r]) mask |= static_cast<uint8_t>(1 << r);
      w.U8(mask);
      for (int r = 0; r < m.roles; ++r)
        if (mask & (1 << r)) w.U8(m.rows[i][r]);
      ++i;
      ++written;
    }
  }
  auto& b = w.Bytes();
  b[countAt] = static_cast<uint8_t>(written);
  b[countAt + 1] = static_cast<uint8_t>(written >> 8);
  return std::move(b);
}

std::vector<uint8_t> EncodeLeave(uint32_t session) {
  Writer w(OnlineMsg::LEAVE);
  w.U32(session);
  return std::move(w.Bytes());
}

std::vector<uint8_t> EncodeEnd(const EndMsg& m) {
  Writer w(OnlineMsg::END);
  w.U32(m.session);
  w.U8(static_cast<uint8_t>(m.reason));
  w.U32(m.step);
  w.U64(m.digest);
  // The digests must follow for END_DESYNC even when none were given, since Decode expects them
  // for that reason; zeros then fill the block.
  if (m.reason == EndReason::END_DESYNC) w.Digests(m.hostDigests.value_or(DigestReport{}));
  return std::move(w.Bytes());
}

// Fields are written into out while they are being checked, so its contents count only when this
// returns true.
bool Decode(const uint8_t* data, size_t size, Message& out, std::string& error) {
  Reader r(data, size);
  uint16_t magic = 0;
  uint8_t version = 0, type = 0;
  if (!r.U16(magic) || !r.U8(version) || !r.U8(type)) return Fail(error, "shorter than a head");
  if (magic != MAGIC) return Fail(error, "not an online datagram");
  if (type < 1 || type > static_cast<uint8_t>(OnlineMsg::END)) return Fail(error, "unknown message type");
  out.type = static_cast<OnlineMsg>(type);
  out.version = version;
  if (version != PROTOCOL_VERSION) {
    // The body is not read here, so out.hello was not filled from this datagram; the caller must
    // look at out.version before using it.
    if (out.type == OnlineMsg::HELLO) return true;
    return Fail(error, "another protocol version");
  }
  bool ok = false;
  switch (out.type) {
    case OnlineMsg::HELLO: {
      uint8_t n = 0;
      ok = r.U32(out.hello.playerKey) && r.U8(n) && n <= MAX_NAME && r.Bytes(n, out.hello.name);
      break;
    }
    case OnlineMsg::WELCOME:
      ok = r.U32(out.welcome.session) && r.U8(out.welcome.slot) && out.welcome.slot < MAX_ROLES;
      break;
    case OnlineMsg::REFUSE: {
      uint8_t why = 0;
      ok = r.U8(why) && why >= 1 && why <= 3;
      out.refuse = static_cast<RefuseReason>(why);
      break;
    }
    case OnlineMsg::START: {
      StartMsg& s = out.start;
      // The slot is bounded before it is used as a shift, and it must be one of the playing roles:
      // slot 2 goes with mask 5 but not with mask 3.
      ok = r.U32(s.session) && r.U32(s.seed) && r.U8(s.roleMask) && r.U8(s.slot) && s.slot < MAX_ROLES &&
           (s.roleMask >> MAX_ROLES) == 0 && (s.roleMask & (1 << s.slot));
      break;
    }
    case OnlineMsg::INPUT: {
      InputMsg& m = out.input;
      uint8_t n = 0;
      ok = r.U32(m.session) && r.Time(m.timing) && r.U32(m.ackConfirmed) && r.U32(m.first) && r.U8(n);
      m.inputs.clear();
      if (ok && n > 0) {
        uint8_t v = 0, k = 0;
        // The first value is not a change, so n inputs have at most n - 1 changes and k must be
        // below n.
        ok = r.U8(v) && ValidInput(v) && r.U8(k) && k < n;
        m.inputs.assign(n, v);
        int lastOff = 0;
        for (int i = 0; ok && i < k; ++i) {
          uint8_t off = 0, nv = 0;
          // Offsets must rise strictly from 1, because each change refills everything from its
          // offset to the end and an earlier one would overwrite later values.
          ok = r.U8(off) && r.U8(nv) && off > lastOff && off < n && ValidInput(nv);
          if (ok) {
            std::fill(m.inputs.begin() + off, m.inputs.end(), nv);
            lastOff = off;
          }
        }
      }
      uint8_t has = 0;
      ok = ok && r.U8(has) && has <= 1;
      m.digest.reset();
      if (ok && has) {
        DigestReport d;
        // A report ends on the last step of a block of DIGEST_EVERY, so checkpoints are 9, 19, 29
        // and so on.
        ok = r.Digests(d) && d.checkpoint % DIGEST_EVERY == DIGEST_EVERY - 1;
        m.digest = d;
      }
      break;
    }
    case OnlineMsg::CONFIRM: {
      ConfirmMsg& m = out.confirm;
      uint16_t n = 0;
      ok = r.U32(m.session) && r.Time(m.timing) && r.U32(m.hostStep) && r.U32(m.ackInput) &&
           r.U32(m.first) && r.U16(n) && r.U8(m.roles) && m.roles >= 1 && m.roles <= MAX_ROLES;
      m.rows.clear();
      if (ok && n > 0) {
        // row carries the latest values from entry to entry; a mask entry replaces only the roles
        // it names.
        InputRow row{};
        for (int i = 0; ok && i < m.roles; ++i) ok = r.U8(row[i]) && ValidInput(row[i]);
        if (ok) m.rows.push_back(row);
        while (ok && m.rows.size() < n) {
          uint8_t b = 0;
          ok = r.U8(b);
          if (!ok) break;
          if (b & 0x80) {
            size_t run = (b & 0x7f) + 1u;
            // A run may not go past the announced count, which also keeps a short datagram from
            // growing the vector beyond n rows.
            ok = m.rows.size() + run <= n;
            for (size_t i = 0; ok && i < run; ++i) m.rows.push_back(row);
          } else {
            // An empty mask is refused, as an unchanged row is sent as a run, and so is a bit for
            // a role beyond m.roles.
            ok = b != 0 && (b >> m.roles) == 0;
            for (int i = 0; ok && i < m.roles; ++i)
              if (b & (1 << i)) ok = r.U8(row[i]) && ValidInput(row[i]);
            if (ok) m.rows.push_back(row);
          }
        }
      }
      break;
    }
    case OnlineMsg::LEAVE:
      ok = r.U32(out.leaveSession);
      break;
    case OnlineMsg::END: {
      EndMsg& m = out.end;
      uint8_t why = 0;
      ok = r.U32(m.session) && r.U8(why) && why >= 1 && why <= 3 && r.U32(m.step) && r.U64(m.digest);
      m.reason = static_cast<EndReason>(why);
      m.hostDigests.reset();
      if (ok && m.reason == EndReason::END_DESYNC) {
        DigestReport d;
        ok = r.Digests(d);
        m.hostDigests = d;
      }
      break;
    }
  }
  if (!ok) return Fail(error, "malformed or out of range");
  // Every byte must be accounted for, so a longer body needs a new protocol version even if the
  // added fields come last.
  if (!r.AtEnd()) return Fail(error, "trailing bytes");
  return true;
}

int AutoInputDelay(int rttMs) {
  // Predictions reach back about a round trip plus jitter and a frame on each side: under 200 ms
  // that stays well inside the cap and the own vehicle answers within a step. Beyond, each step
  // of delay takes one step off the depth, before the far device would have to stall.
  if (rttMs < 200) return 0;
  // 200 to 239 ms gives 1 step, 240 to 279 gives 2, and from 280 on the cap holds it at 3.
  return std::min(3, 1 + (rttMs - 200) / 40);
}

}  // namespace online
