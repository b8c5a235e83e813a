// The replay file format (see Replay.h):
//
//   whirlbump-replay <format version>                                (1 or 2: which step hash)
//   game <version>            started <UTC>      mode <m>      level <l>    round <r>
//   arena <id>                player <id>
//   role <id> <model> <seat> <auto> <bx> <by> <heading> <name>     (processing order)
//   in <step> <role id> <action>                                    (local modes)
//   frames <count>   then   f <id> <18 action bytes>               (LAN, frames with actions)
//   check <step> <hash>                                             (every 50 steps)
//   end <finished> <steps> <winner> <chain>
//   digest <final step digest>
//   sum <Hash64 of every byte before this line>
//
// One record a line, numbers in decimal, hashes in 16 hex digits. A copy whose lines end in CR LF
// (a file passed through a Windows machine or a mail client) reads as the original. The last line's sum makes a
// truncated or altered file fail as a whole instead of playing a different match.
#include "match/Replay.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

std::string Hex(uint64_t v) {
  char b[20];
  std::snprintf(b, sizeof b, "%016" PRIx64, v);
  return b;
}

bool ParseHex(const std::string& s, uint64_t& out) {
  if (s.size() != 16) return false;
  uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      return false;
    v = v << 4 | static_cast<uint64_t>(d);
  }
  out = v;
  return true;
}

// Strict decimal: optional minus, digits only, within [lo, hi].
bool ParseInt(const std::string& s, long long lo, long long hi, int& out) {
  if (s.empty() || s.size() > 12) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  const long long v = std::strtoll(s.c_str(), nullptr, 10);
  if (v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

// Splits off the first n space-separated words; `rest` is what follows the n-th word's space.
std::vector<std::string> Words(const std::string& line, size_t n, std::string* rest) {
  std::vector<std::string> w;
  size_t p = 0;
  while (w.size() < n && p <= line.size()) {
    size_t q = line.find(' ', p);
    if (q == std::string::npos) q = line.size();
    w.push_back(line.substr(p, q - p));
    p = q + 1;
  }
  if (rest) *rest = p <= line.size() ? line.substr(p) : std::string();
  return w;
}

std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

constexpr int kMaxSteps = 100000000;

}  // namespace

uint64_t Replay::Hash64(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

uint64_t Replay::Chain(uint64_t chain, uint64_t stepHash) {
  uint64_t h = chain ^ 0x9e3779b97f4a7c15ull;
  for (int i = 0; i < 8; ++i) {
    h ^= (stepHash >> (8 * i)) & 0xff;
    h *= 1099511628211ull;
  }
  return h;
}

namespace {
std::string& VersionSlot() {
  static std::string v = "dev";
  return v;
}
}  // namespace

std::string Replay::GameVersion() { return VersionSlot(); }
void Replay::SetGameVersion(const std::string& v) { VersionSlot() = v; }

LogicFrame Replay::FrameAt(int id) const {
  auto it = std::lower_bound(frames.begin(), frames.end(), id, [](const LogicFrame& f, int v) { return f.id < v; });
  if (it != frames.end() && it->id == id) return *it;
  LogicFrame f;
  f.id = id;
  return f;
}

std::string Replay::Encode() const {
  std::ostringstream o;
  o << kMagic << ' ' << version << '\n';
  o << "game " << OneLine(gameVersion.empty() ? "dev" : gameVersion) << '\n';
  o << "started " << OneLine(started.empty() ? "-" : started) << '\n';
  o << "mode " << mode << '\n' << "level " << level << '\n' << "round " << round << '\n';
  o << "arena " << arena << '\n' << "player " << playerId << '\n';
  for (const ReplayRole& r : roles)
    o << "role " << r.id << ' ' << r.model << ' ' << r.seat << ' ' << (r.autopilot ? 1 : 0) << ' ' << r.bx << ' '
      << r.by << ' ' << r.roate << ' ' << OneLine(r.name) << '\n';
  for (const ReplayInput& in : inputs) o << "in " << in.step << ' ' << in.roleId << ' ' << in.action << '\n';
  if (frameCount > 0) {
    o << "frames " << frameCount << '\n';
    for (const LogicFrame& f : frames) {
      o << "f " << f.id;
      for (int s = 0; s < LogicFrame::kSlots; ++s)
        for (int k = 0; k < LogicFrame::kSubSteps; ++k) o << ' ' << static_cast<int>(f.actions[s][k]);
      o << '\n';
    }
  }
  for (const ReplayCheck& c : checks) o << "check " << c.step << ' ' << Hex(c.hash) << '\n';
  o << "end " << (finished ? 1 : 0) << ' ' << steps << ' ' << winner << ' ' << Hex(chain) << '\n';
  o << "digest " << OneLine(digest) << '\n';
  std::string body = o.str();
  body += "sum " + Hex(Hash64(body)) + "\n";
  return body;
}

bool Replay::Decode(const std::string& text, Replay& out, std::string& reason) {
  out = Replay{};
  // The sum was taken over LF lines: CR LF pairs go back to LF before anything is read, and a
  // stray CR left after that is damage the sum will find.
  if (text.find("\r\n") != std::string::npos) {
    std::string lf;
    lf.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
      if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
    return Decode(lf, out, reason);
  }
  const size_t eol = text.find('\n');
  const std::string first = text.substr(0, eol);
  {
    std::vector<std::string> w = Words(first, 2, nullptr);
    if (w.size() < 2 || w[0] != kMagic) {
      reason = "not a replay file";
      return false;
    }
    int version = 0;
    if (!ParseInt(w[1], 1, 1000000, version)) {
      reason = "not a replay file (bad format version)";
      return false;
    }
    if (version < kOldestVersion || version > kFormatVersion) {
      reason = "replay format version " + std::to_string(version) + " is not supported (this game reads versions " +
               std::to_string(kOldestVersion) + " to " + std::to_string(kFormatVersion) + ")";
      return false;
    }
    out.version = version;
  }
  // The sum line closes the file; a file cut anywhere has none or a wrong one.
  if (text.empty() || text.back() != '\n') {
    reason = "damaged replay: truncated";
    return false;
  }
  const size_t sumAt = text.rfind("\nsum ", text.size() - 2);
  if (sumAt == std::string::npos) {
    reason = "damaged replay: truncated";
    return false;
  }
  uint64_t sum = 0;
  if (!ParseHex(text.substr(sumAt + 5, text.size() - 1 - (sumAt + 5)), sum)) {
    reason = "damaged replay: bad checksum line";
    return false;
  }
  const std::string body = text.substr(0, sumAt + 1);
  if (Hash64(body) != sum) {
    reason = "damaged replay: checksum mismatch";
    return false;
  }

  // The sum holds, so what follows was written by a writer of this version; the checks below
  // still keep a hand-made file from reaching the match with values it cannot take.
  std::istringstream in(body);
  std::string line;
  std::getline(in, line);
  int lineNo = 1;
  bool sawEnd = false, sawDigest = false, sawMode = false;
  auto bad = [&](const std::string& what) {
    reason = "damaged replay: line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::string rest;
    const std::string key = Words(line, 1, &rest)[0];
    if (key == "game") {
      out.gameVersion = rest;
    } else if (key == "started") {
      out.started = rest;
    } else if (key == "mode" || key == "level" || key == "round" || key == "arena" || key == "player") {
      int v = 0;
      const bool ok = key == "mode"    ? ParseInt(rest, 1, 6, v)
                      : key == "level" ? ParseInt(rest, -1, 1000, v)
                      : key == "round" ? ParseInt(rest, 1, 3, v)
                      : key == "arena" ? ParseInt(rest, 0, 1000000, v)
                                       : ParseInt(rest, 0, 6, v);
      if (!ok) return bad("bad " + key);
      (key == "mode" ? out.mode : key == "level" ? out.level : key == "round" ? out.round
                                  : key == "arena" ? out.arena : out.playerId) = v;
      sawMode |= key == "mode";
    } else if (key == "role") {
      std::string name;
      std::vector<std::string> w = Words(rest, 7, &name);
      ReplayRole r;
      int a = 0;
      if (w.size() < 7 || !ParseInt(w[0], 1, 6, r.id) || !ParseInt(w[1], 0, 1000000, r.model) ||
          !ParseInt(w[2], 0, 6, r.seat) || !ParseInt(w[3], 0, 1, a) || !ParseInt(w[4], -100000, 100000, r.bx) ||
          !ParseInt(w[5], -100000, 100000, r.by) || !ParseInt(w[6], -360, 360, r.roate))
        return bad("bad role");
      r.autopilot = a == 1;
      r.name = name;
      for (const ReplayRole& o : out.roles)
        if (o.id == r.id) return bad("role " + std::to_string(r.id) + " twice");
      out.roles.push_back(r);
    } else if (key == "in") {
      std::vector<std::string> w = Words(rest, 3, nullptr);
      ReplayInput i;
      if (w.size() < 3 || !ParseInt(w[0], 0, kMaxSteps, i.step) || !ParseInt(w[1], 1, 6, i.roleId) ||
          !ParseInt(w[2], 1, 5, i.action))
        return bad("bad input");
      if (!out.inputs.empty() && i.step < out.inputs.back().step) return bad("inputs out of order");
      out.inputs.push_back(i);
    } else if (key == "frames") {
      if (!ParseInt(rest, 1, kMaxSteps, out.frameCount)) return bad("bad frame count");
    } else if (key == "f") {
      std::vector<std::string> w = Words(rest, 1 + LogicFrame::kSlots * LogicFrame::kSubSteps, nullptr);
      LogicFrame f;
      if (w.size() < 19 || !ParseInt(w[0], 0, out.frameCount - 1, f.id)) return bad("bad frame");
      for (int k = 0; k < 18; ++k) {
        int b = 0;
        if (!ParseInt(w[1 + k], 0, 3, b)) return bad("bad frame");
        f.actions[k / 3][k % 3] = static_cast<uint8_t>(b);
      }
      if (!out.frames.empty() && f.id <= out.frames.back().id) return bad("frames out of order");
      out.frames.push_back(f);
    } else if (key == "check") {
      std::vector<std::string> w = Words(rest, 2, nullptr);
      ReplayCheck c;
      if (w.size() < 2 || !ParseInt(w[0], 1, kMaxSteps, c.step) || !ParseHex(w[1], c.hash)) return bad("bad check");
      // The writer puts one after every kCheckEvery steps, in order: anything else was made by hand.
      const int expected = (static_cast<int>(out.checks.size()) + 1) * kCheckEvery;
      if (c.step != expected)
        return bad("checkpoint at step " + std::to_string(c.step) + " where the one of step " +
                   std::to_string(expected) + " belongs");
      out.checks.push_back(c);
    } else if (key == "end") {
      std::vector<std::string> w = Words(rest, 4, nullptr);
      int fin = 0;
      if (w.size() < 4 || !ParseInt(w[0], 0, 1, fin) || !ParseInt(w[1], 0, kMaxSteps, out.steps) ||
          !ParseInt(w[2], 0, 6, out.winner) || !ParseHex(w[3], out.chain))
        return bad("bad end");
      out.finished = fin == 1;
      sawEnd = true;
    } else if (key == "digest") {
      out.digest = rest;
      sawDigest = true;
    } else {
      // A writer of this version never writes other records.
      return bad("unknown record '" + key + "'");
    }
  }
  if (!sawMode || !sawEnd || !sawDigest) {
    reason = "damaged replay: incomplete";
    return false;
  }
  if (out.roles.empty()) {
    reason = "damaged replay: no roles";
    return false;
  }
  // Found here, not after playing for minutes: a step count the checkpoints do not cover (a
  // recording always has one every kCheckEvery steps).
  if (out.checks.size() != static_cast<size_t>(out.steps / kCheckEvery)) {
    reason = "damaged replay: " + std::to_string(out.steps) + " steps need " + std::to_string(out.steps / kCheckEvery) +
             " checkpoints, the file has " + std::to_string(out.checks.size());
    return false;
  }
  return true;
}
