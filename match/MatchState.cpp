// How a match's first state is built, and how a state is saved, restored and hashed.
#include "match/MatchState.h"

#include <algorithm>
#include <charconv>
#include <cstring>

// ---- the match ----

bool MatchState::AddRole(int id) {
  // The range test comes first so that roles[id - 1] is read only for ids 1..kRoles. A slot that
  // already holds its own id counts as taken.
  if (id < 1 || id > kRoles || roles[id - 1].id == id || count >= kRoles) return false;
  roles[id - 1] = RoleState{};
  roles[id - 1].id = id;
  order[count++] = static_cast<int8_t>(id);
  return true;
}

void MatchState::RemoveRole(int id) {
  // An id without a role changes nothing. Otherwise the slot falls back to defaults, whose id of
  // -1 marks it empty.
  RoleState* r = Find(id);
  if (!r) return;
  *r = RoleState{};
  // Closes the gap in place and keeps the others in order: removing 1 from {3, 1, 4} gives {3, 4,
  // 0} and n = 2. The freed tail is zeroed because Walk visits the whole array, so a stale id
  // there would change the digest.
  auto drop = [id](int8_t* list, int& n) {
    int k = 0;
    for (int i = 0; i < n; ++i)
      if (list[i] != id) list[k++] = list[i];
    for (int i = k; i < n; ++i) list[i] = 0;
    n = k;
  };
  drop(order, count);
  drop(lost, lostCount);
}

void MatchState::AddLoser(int id) {
  // Order of calls is the standing, so the first id added is the first one out. A full list
  // ignores further ids.
  if (lostCount < kRoles) lost[lostCount++] = static_cast<int8_t>(id);
}

MatchState MatchState::Create(const MatchSetup& setup) {
  MatchState s;
  s.mode = setup.mode;
  s.playerId = setup.playerId;
  s.level = setup.level;
  s.round = setup.round;
  s.hasServer = setup.mode == GameModel::LanServer || setup.mode == GameModel::LanClient;
  for (const MatchSetup::RoleRow& row : setup.roles) {
    // A row with a bad or repeated id is skipped, so the first row for an id wins.
    if (!s.AddRole(row.id)) continue;
    RoleState& r = s.roles[row.id - 1];
    // Degrees become 1/100 degree and wrap within one turn: 450 gives 45000, stored as 9000.
    r.SetRoate(row.roate);
    r.bx = row.bx;
    r.by = row.by;
    r.autoGo = row.autopilot;
    r.radius = 845;  // what a role's holder sets when it starts
    // Copies bx and by into the position, so it must follow their assignment; otherwise the role
    // would start at (0, 0).
    r.Reset();
  }
  // Network matches play their roles highest id first on every device.
  if (s.hasServer) std::stable_sort(s.order, s.order + s.count, [](int8_t a, int8_t b) { return a > b; });
  // Starts the 10 s countdown. With the default showTime of 0, ItemState::Update returns at once
  // and the pickup would never appear.
  s.item.ResetWait();
  return s;
}

// ---- save, restore, digest ----

namespace {
// Every field in one fixed order, for the writer, the hash and the reader alike.
template <class V>
void Walk(V& v, MatchState& s) {
  // Adding, removing or moving a field here changes both the saved layout and Digest. The version
  // word is what lets Restore refuse a buffer of another layout.
  v.Word(MatchState::kSaveMagic);
  v.Word(MatchState::kSaveVersion);
  v.Int(s.count);
  // The full array is visited, not just the first count entries, which keeps the layout
  // independent of the number of roles.
  for (int8_t& id : s.order) v.Byte(id);
  v.Int(s.lostCount);
  for (int8_t& id : s.lost) v.Byte(id);
  for (RoleState& r : s.roles) {
    v.Int(r.id);
    v.Int(r.x);
    v.Int(r.y);
    v.Int(r.bx);
    v.Int(r.by);
    v.Int(r.roateNow);
    v.Bool(r.roateDir);
    v.Bool(r.fireGo);
    v.Bool(r.autoGo);
    v.Bool(r.dead);
    v.Bool(r.resetPending);
    v.Bool(r.hasGoto);
    v.Int(r.moveSpeed);
    v.Int(r.fireDelayTime);
    v.Int(r.radius);
    v.Int(r.mass);
    v.Int(r.massPower);
    v.Int(r.lifeTime);
    v.Int(r.gotoX);
    v.Int(r.gotoY);
    v.Int(r.pm.vx);
    v.Int(r.pm.vy);
    v.Int(r.pm.powerid);
    // The one part of variable length: a count, then that many forces.
    v.Powers(r.pm._powerList);
  }
  v.Int(s.item.px);
  v.Int(s.item.py);
  v.Int(s.item.radius);
  v.Int(s.item.itemId);
  v.Int(s.item.showTime);
  v.Int(s.item.state);
  v.Int(s.step);
  v.Int(s.logicFrameNum);
  v.Int(s.frameNum);
  v.Int(s.curFrame.id);
  for (auto& row : s.curFrame.actions)
    for (uint8_t& b : row) v.Byte8(b);
  v.Bool(s.hasCurFrame);
  v.Bool(s.hasServer);
  v.Bool(s.over);
  v.Mode(s.mode);
  v.Int(s.playerId);
  v.Int(s.level);
  v.Int(s.round);
}

// Writers: each value one little-endian 32-bit word.
template <class Out>
struct Writer {
  Out& out;
  void Word(uint32_t w) { out.Put(w); }
  // The cast keeps the bit pattern, so -1 is written as 0xFFFFFFFF and the reader's cast turns it
  // back into -1.
  void Int(int& i) { Word(static_cast<uint32_t>(i)); }
  void Bool(bool& b) { Word(b ? 1u : 0u); }
  void Byte(int8_t& b) { Word(static_cast<uint32_t>(static_cast<int32_t>(b))); }
  void Byte8(uint8_t& b) { Word(b); }
  void Mode(GameModel& m) { Word(static_cast<uint32_t>(static_cast<int>(m))); }
  void Powers(PowerList& list) {
    Word(static_cast<uint32_t>(list.size()));
    for (Power& p : list) {
      // The field order must match Reader::Powers, since Walk leaves the layout of a force to the
      // two of them.
      for (int* f : {&p._x, &p._y, &p._id, &p._lifeTime, &p._srcTime, &p._sx, &p._sy}) Int(*f);
      Bool(p._long);
      Bool(p._die);
    }
  }
};

struct ByteOut {
  std::vector<uint8_t>& v;
  void Put(uint32_t w) {
    // Shifts put the low byte first whatever the machine's own byte order: 0x57424d53 is stored as
    // 53 4d 42 57.
    const uint8_t b[4] = {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16),
                          static_cast<uint8_t>(w >> 24)};
    v.insert(v.end(), b, b + 4);
  }
};

// FNV-1a 64 over words: a quarter of the multiplications of a byte-wise pass, which matters to
// a recorder that hashes every step.
struct HashOut {
  uint64_t h = 1469598103934665603ull;
  void Put(uint32_t w) {
    h ^= w;
    h *= 1099511628211ull;
  }
};

struct Reader {
  const uint8_t* p;
  const uint8_t* end;
  std::string why;
  bool ok() const { return why.empty(); }
  void Fail(const std::string& w) {
    // The first reason is kept, because later failures often just follow from it. Walk can
    // therefore run to its end without testing each field.
    if (why.empty()) why = w;
  }
  uint32_t Next() {
    // p stays where it is on a short read, so each later read fails too and returns 0 without
    // touching memory past the end.
    if (end - p < 4) {
      Fail("truncated");
      return 0;
    }
    // Each byte is widened to unsigned before its shift; a top byte of 128 or more shifted by 24
    // would not fit a signed int.
    const uint32_t w = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                       static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    p += 4;
    return w;
  }
  void Word(uint32_t expect) {
    if (Next() != expect) Fail(expect == MatchState::kSaveMagic ? "not a saved match state" : "another version");
  }
  void Int(int& i) { i = static_cast<int>(Next()); }
  void Bool(bool& b) {
    const uint32_t w = Next();
    if (w > 1) Fail("bad flag");
    b = w == 1;
  }
  void Byte(int8_t& b) {
    const int32_t w = static_cast<int32_t>(Next());
    // 0 is accepted because unused list entries hold it. The upper bound also keeps the ids usable
    // as indexes in Consistent.
    if (w < 0 || w > MatchState::kRoles) Fail("bad role id");
    b = static_cast<int8_t>(w);
  }
  void Byte8(uint8_t& b) {
    const uint32_t w = Next();
    if (w > 255) Fail("bad frame byte");
    b = static_cast<uint8_t>(w);
  }
  void Mode(GameModel& m) {
    const uint32_t w = Next();
    if (w > 6) Fail("bad mode");
    m = static_cast<GameModel>(w);
  }
  void Powers(PowerList& list) {
    const uint32_t n = Next();
    // Tested before anything is read, so a corrupt count can't fill the list beyond its room.
    if (n > static_cast<uint32_t>(PowerList::kRoom)) {
      Fail("too many forces");
      return;
    }
    list.clear();
    for (uint32_t i = 0; i < n && ok(); ++i) {
      Power p;
      for (int* f : {&p._x, &p._y, &p._id, &p._lifeTime, &p._srcTime, &p._sx, &p._sy}) Int(*f);
      Bool(p._long);
      Bool(p._die);
      list.push_back(p);
    }
  }
};

// What a restored state must hold for the step to be safe on it: lists of known, distinct roles
// in their own slots.
bool Consistent(const MatchState& s, std::string& why) {
  // The counts bound the loops below, so they are checked before any entry is looked at.
  if (s.count < 0 || s.count > MatchState::kRoles || s.lostCount < 0 || s.lostCount > MatchState::kRoles) {
    why = "bad role count";
    return false;
  }
  // One element more than there are roles, so that ids 1..kRoles index it directly.
  bool seen[MatchState::kRoles + 1] = {};
  for (int i = 0; i < s.count; ++i) {
    const int id = s.order[i];
    // A repeated id fails here: with order {2, 2} the second 2 is already seen.
    if (id < 1 || seen[id] || s.roles[id - 1].id != id) {
      why = "bad processing order";
      return false;
    }
    seen[id] = true;
  }
  // An occupied slot must hold its own id and appear in the processing order. Slot index 2, for
  // example, may hold id 3 or -1; a role left out of the order would be in the match but never
  // stepped.
  for (int i = 0; i < MatchState::kRoles; ++i)
    if (s.roles[i].id != -1 && (s.roles[i].id != i + 1 || !seen[i + 1])) {
      why = "role in a wrong slot";
      return false;
    }
  for (int i = 0; i < s.lostCount; ++i)
    if (s.lost[i] < 1 || !seen[static_cast<int>(s.lost[i])]) {
      why = "bad standings";
      return false;
    }
  if (s.frameNum < 0 || s.frameNum > LogicFrame::kSubSteps || s.step < 0 || s.logicFrameNum < 0) {
    why = "bad step counters";
    return false;
  }
  return true;
}
}  // namespace

void MatchState::Save(std::vector<uint8_t>& out) const {
  out.clear();
  out.reserve(1024);
  ByteOut o{out};
  Writer<ByteOut> w{o};
  Walk(w, const_cast<MatchState&>(*this));  // the writer only reads
}

bool MatchState::Restore(const uint8_t* data, size_t size, std::string& reason) {
  // Parsing goes into a temporary, so a buffer that fails halfway leaves the current state
  // untouched.
  MatchState t;
  Reader r{data, data + size, {}};
  Walk(r, t);
  // A valid buffer ends exactly after the last field; leftover bytes mean it isn't what Save
  // wrote.
  if (r.ok() && r.p != r.end) r.Fail("trailing bytes");
  if (!r.ok()) {
    reason = "match state: " + r.why;
    return false;
  }
  std::string why;
  // Runs after a clean parse because it indexes by the ids that the reader has range-checked.
  if (!Consistent(t, why)) {
    reason = "match state: " + why;
    return false;
  }
  *this = t;
  return true;
}

uint64_t MatchState::Digest() const {
  HashOut h;
  Writer<HashOut> w{h};
  Walk(w, const_cast<MatchState&>(*this));
  return h.h;
}

// ---- the text digest ----

namespace {
// The text goes either into a string or straight into its hash: the recorder hashes every step,
// and building the string each time cost more than the step itself.
struct StringSink {
  std::string& s;
  void put(char c) { s += c; }
  void put(const char* p, size_t n) { s.append(p, n); }
};
struct TextHashSink {
  uint64_t h = 1469598103934665603ull;
  void put(char c) {
    // The unsigned cast stops a char above 127 from being sign-extended into the upper bits.
    // Mixing one character at a time makes the hash independent of how the text is split into put
    // calls.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  void put(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) put(p[i]);
  }
};
template <class Sink>
void PutInt(Sink& out, long long v) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion always
  // fits. to_chars writes no terminator, hence the explicit length.
  char b[24];
  const auto r = std::to_chars(b, b + sizeof b, v);
  out.put(b, static_cast<size_t>(r.ptr - b));
}
template <class Sink>
void PutText(Sink& out, const char* t) {
  out.put(t, std::char_traits<char>::length(t));
}

template <class Sink>
void WriteText(const MatchState& s, Sink& out) {
  // An example of the text: step=5 item=0,9900 r1:100,-200,0,0,9000,f,e1,g0 is a match with one
  // role, at rest and without forces. Recorded hashes depend on each character, separators
  // included.
  PutText(out, "step=");
  PutInt(out, s.step);
  PutText(out, " item=");
  PutInt(out, s.item.state);
  out.put(',');
  PutInt(out, s.item.showTime);
  // Roles appear in processing order, so two states that differ only in that order give different
  // text.
  for (int i = 0; i < s.count; ++i) {
    const RoleState& r = s.At(i);
    PutText(out, " r");
    PutInt(out, r.id);
    out.put(':');
    // A lost role contributes just its id and this word; its position and forces no longer affect
    // the comparison.
    if (r.dead) {
      PutText(out, "lost");
      continue;
    }
    for (long long v : {(long long)r.x, (long long)r.y, (long long)r.pm.vx, (long long)r.pm.vy, (long long)r.roateNow}) {
      PutInt(out, v);
      out.put(',');
    }
    out.put('f');
    bool first = true;
    for (const Power& p : r.pm._powerList) {
      // Forces are separated by semicolons and their fields by slashes, with _srcTime last and no
      // slash after it.
      if (!first) out.put(';');
      first = false;
      for (long long v : {(long long)p._id, (long long)p._x, (long long)p._y, (long long)p._lifeTime}) {
        PutInt(out, v);
        out.put('/');
      }
      PutInt(out, p._srcTime);
    }
    PutText(out, ",e");
    PutInt(out, r.massPower);
    PutText(out, ",g");
    out.put(r.fireGo ? '1' : '0');
  }
}
}  // namespace

std::string MatchState::LegacyDigest() const {
  std::string s;
  s.reserve(96 * (static_cast<size_t>(count) + 1));
  StringSink sink{s};
  WriteText(*this, sink);
  return s;
}

uint64_t MatchState::LegacyHash() const {
  TextHashSink sink;
  WriteText(*this, sink);
  return sink.h;
}
