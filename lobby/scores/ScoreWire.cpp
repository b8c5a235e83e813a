// JSON forms of submissions, answers and boards, and the display-name rule.
#include "lobby/scores/ScoreWire.h"

#include <nlohmann/json.hpp>

namespace scores {

namespace {
using nlohmann::json;

// Decodes one UTF-8 code point at s[i]; -1 for a malformed or overlong sequence.
long NextCodePoint(const std::string& s, size_t& i) {
  // The bytes go through unsigned char because plain char may be signed, and a negative value
  // would spoil the shifts and comparisons below.
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  // The lead byte's top bits give the length, so 0xE4 (1110 0100) starts three bytes. A stray
  // continuation byte such as 0x80 gives 0 and is refused, and the size test keeps the loop from
  // reading past the end.
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) return -1;
  long cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    if ((b(i + k) >> 6) != 2) return -1;
    cp = cp << 6 | (b(i + k) & 0x3f);
  }
  // Indexed by length: the least code point that needs that many bytes. 0xC0 0x80 decodes to 0,
  // below 0x80, and is refused as overlong; UTF-16 surrogates are refused too.
  static const long kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return -1;
  // The index moves only on success, so a caller must stop at -1 or it would read the same byte
  // forever.
  i += static_cast<size_t>(len);
  return cp;
}

// Besides the ASCII and C1 controls this covers line separators, direction marks and overrides,
// zero-width characters and the byte order mark, which are invisible or reorder the text around
// them. The zero-width joiner (0x200d) is among them, so emoji joined by it are refused.
bool IsControl(long cp) {
  return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f) || cp == 0x2028 || cp == 0x2029 || (cp >= 0x202a && cp <= 0x202e) ||
         (cp >= 0x2066 && cp <= 0x2069) || cp == 0xfeff || (cp >= 0x200b && cp <= 0x200f);
}

json RowJson(const BoardRow& r) { return {{"rank", r.rank}, {"player", r.player}, {"name", r.name}, {"ms", r.ms}}; }

// Every field is checked before the first is written, so a false return leaves the row as it was.
bool RowFrom(const json& j, BoardRow& r) {
  if (!j.is_object() || !j.contains("rank") || !j["rank"].is_number_integer() || !j.contains("player") ||
      !j["player"].is_string() || !j.contains("name") || !j["name"].is_string() || !j.contains("ms") ||
      !j["ms"].is_number_integer())
    return false;
  r.rank = j["rank"].get<int>();
  r.player = j["player"].get<std::string>();
  r.name = j["name"].get<std::string>();
  r.ms = j["ms"].get<int>();
  return true;
}
}  // namespace

// Length is counted in code points, not bytes: sixteen three-byte characters take 48 bytes and
// still pass.
std::string CheckDisplayName(const std::string& name) {
  if (name.empty()) return "a name needs at least one character";
  size_t chars = 0;
  long first = -1, last = -1;
  for (size_t i = 0; i < name.size();) {
    const long cp = NextCodePoint(name, i);
    if (cp < 0) return "the name is not valid UTF-8 text";
    if (IsControl(cp)) return "the name holds a control character";
    // A decoded code point is never negative here, so -1 can mark that no character has been seen
    // yet.
    if (first < 0) first = cp;
    last = cp;
    if (++chars > MAX_NAME_CHARS) return "a name has at most 16 characters";
  }
  if (first == ' ' || last == ' ') return "a name cannot start or end with a space";
  return {};
}

// Capitals are refused, which gives each key a single spelling; ids are compared as text, so a
// second spelling would count as another player.
bool IsPlayerId(const std::string& hex) {
  if (hex.size() != 64) return false;
  for (char c : hex)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string BoardQueryJson(int level, const std::string& player, const std::vector<std::string>& with) {
  json j = {{"level", level}};
  if (!player.empty()) j["player"] = player;
  if (!with.empty()) j["with"] = with;
  return j.dump();
}

// Lengths are in bytes and keep neighbouring fields apart: player "ab" with name "c" gives "2:ab",
// "1:c", while "a" with "bc" gives "1:a", "2:bc". Signer and checker must build identical bytes,
// so a change to the order or format here invalidates existing signatures.
std::string Submission::SigningText() const {
  std::string s = "whirlbump-score " + std::to_string(WIRE_VERSION) + "\n";
  auto field = [&](const std::string& v) {
    s += std::to_string(v.size());
    s += ':';
    s += v;
    s += '\n';
  };
  field(player);
  field(name);
  field(std::to_string(level));
  field(std::to_string(ms));
  field(std::to_string(rounds.size()));
  for (const std::string& r : rounds) field(r);
  return s;
}

// The JSON library's dump throws on text that is not valid UTF-8, so the name and the replays must
// be valid before this call.
std::string Submission::ToJson() const {
  json j = {{"v", WIRE_VERSION}, {"player", player}, {"name", name}, {"level", level},
            {"ms", ms},          {"rounds", rounds}, {"sig", sig}};
  return j.dump();
}

bool Submission::FromJson(const std::string& body, Submission& out, std::string& reason) {
  out = Submission{};
  // Size is tested before parsing, so an oversized body costs no parse. The limit works out at 3 *
  // 262144 * 2 + 4096 = 1576960 bytes.
  if (body.size() > MAX_SUBMISSION_BYTES) {
    reason = "the submission is larger than " + std::to_string(MAX_SUBMISSION_BYTES) + " bytes";
    return false;
  }
  // The false turns exceptions off: malformed text comes back as a discarded value, tested next.
  const json j = json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    reason = "the submission is not a JSON object";
    return false;
  }
  // Compared as long long, since 4294967297 narrowed to a 32-bit int would pass for version 1.
  if (!j.contains("v") || !j["v"].is_number_integer() || j["v"].get<long long>() != WIRE_VERSION) {
    reason = "the submission is not of version " + std::to_string(WIRE_VERSION);
    return false;
  }
  for (const char* k : {"player", "name", "sig"})
    if (!j.contains(k) || !j[k].is_string()) {
      reason = std::string("the submission has no text '") + k + "'";
      return false;
    }
  // The upper bound is the largest 32-bit int, so the narrowing to int further down loses nothing.
  // A level of 7 passes here, and 3.0 fails because it is not an integer.
  for (const char* k : {"level", "ms"})
    if (!j.contains(k) || !j[k].is_number_integer() || j[k].get<long long>() < 0 ||
        j[k].get<long long>() > 0x7fffffff) {
      reason = std::string("the submission has no number '") + k + "'";
      return false;
    }
  // Only too many rounds are refused; a shorter or empty list passes, so the caller has to check
  // the count.
  if (!j.contains("rounds") || !j["rounds"].is_array() || j["rounds"].size() > MISSION_ROUNDS) {
    reason = "the submission has no list of rounds";
    return false;
  }
  for (const json& r : j["rounds"]) {
    if (!r.is_string()) {
      reason = "a round of the submission is not a replay text";
      return false;
    }
    // The size is read through a reference, so an oversized replay is refused without being
    // copied.
    if (r.get_ref<const std::string&>().size() > MAX_REPLAY_BYTES) {
      reason = "a round's replay is larger than " + std::to_string(MAX_REPLAY_BYTES) + " bytes";
      return false;
    }
    out.rounds.push_back(r.get<std::string>());
  }
  // These are written only once all checks have passed; after a failure the output holds at most
  // the rounds read so far.
  out.player = j["player"].get<std::string>();
  out.name = j["name"].get<std::string>();
  out.sig = j["sig"].get<std::string>();
  out.level = j["level"].get<int>();
  out.ms = j["ms"].get<int>();
  return true;
}

std::string SubmitAnswer::ToJson() const {
  json j = {{"ok", ok}};
  if (ok) {
    j["rank"] = rank;
    j["best_ms"] = bestMs;
    j["new_best"] = newBest;
  } else {
    j["code"] = code;
    j["reason"] = reason;
  }
  return j.dump();
}

// Missing fields take their defaults, so a bare {"ok": true} is accepted with rank 0.
bool SubmitAnswer::FromJson(const std::string& body, SubmitAnswer& out) {
  out = SubmitAnswer{};
  const json j = json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("ok") || !j["ok"].is_boolean()) return false;
  out.ok = j["ok"].get<bool>();
  if (out.ok) {
    out.rank = j.value("rank", 0);
    out.bestMs = j.value("best_ms", 0);
    out.newBest = j.value("new_best", false);
  } else {
    out.code = j.value("code", std::string());
    out.reason = j.value("reason", std::string());
  }
  return true;
}

std::string Board::ToJson() const {
  // Both lists start as explicit arrays, so an empty board is sent as [] and still passes the
  // array test in FromJson.
  json j = {{"level", level}, {"top", json::array()}, {"others", json::array()}};
  for (const BoardRow& r : top) j["top"].push_back(RowJson(r));
  for (const BoardRow& r : others) j["others"].push_back(RowJson(r));
  if (hasMine) j["mine"] = RowJson(mine);
  return j.dump();
}

// Damage is treated by place: a bad row in the top list fails the whole board, a bad one among the
// others is dropped, and a bad own row counts as not being on the board.
bool Board::FromJson(const std::string& body, Board& out, std::string& reason) {
  out = Board{};
  const json j = json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("level") || !j["level"].is_number_integer() ||
      !j.contains("top") || !j["top"].is_array()) {
    reason = "the board is not one";
    return false;
  }
  out.level = j["level"].get<int>();
  for (const json& r : j["top"]) {
    BoardRow row;
    if (!RowFrom(r, row)) {
      reason = "a row of the board is damaged";
      return false;
    }
    out.top.push_back(row);
  }
  if (j.contains("others") && j["others"].is_array())
    for (const json& r : j["others"]) {
      BoardRow row;
      if (RowFrom(r, row)) out.others.push_back(row);
    }
  if (j.contains("mine")) out.hasMine = RowFrom(j["mine"], out.mine);
  return true;
}

}  // namespace scores
