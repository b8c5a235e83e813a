// The kept replays (see ReplayStore.h).
#include "match/ReplayStore.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace fs = std::filesystem;

namespace {
// Keeps replays as files in one folder and lets the file name carry what is needed to order, star
// and prune them. Save picks a free name, writes the encoded text and then calls Prune. SetStarred
// and Prune work from names alone, while List also decodes each file through Load. File names
// handed in by a caller pass ValidName before they are joined to the folder; Load takes a full
// path and does not make that check.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// "2026-12-25T00:11:26Z" -> "20261225-001126"; anything else -> "00000000-000000".
std::string Stamp(const std::string& started) {
  // Exactly 14 digits are needed: a time with a fraction, such as "00:11:26.5", gives 15 and falls
  // back to zeros. Such a name sorts as the oldest, so it is listed last and pruned first.
  std::string d;
  for (char c : started)
    if (c >= '0' && c <= '9') d += c;
  if (d.size() != 14) return "00000000-000000";
  return d.substr(0, 8) + "-" + d.substr(8);
}

// The stem without the star tag: names sort by the time of the match either way.
std::string SortKey(const std::string& file) {
  // "replay-X-m0.starred.wbreplay" becomes "replay-X-m0.wbreplay", which is also the file's
  // unstarred name; SetStarred relies on that.
  std::string k = file;
  const size_t p = k.find(ReplayStore::kStarTag);
  if (p != std::string::npos) k.erase(p, std::string(ReplayStore::kStarTag).size());
  return k;
}
}  // namespace

ReplayStore::ReplayStore(std::string dir) : _dir(std::move(dir)) {}

std::string ReplayStore::DefaultDir() { return (fs::path(engine::Paths::DataDir()) / "replays").string(); }

// Checks the name's form only, not that the file exists. Refusing a leading dot also rules out
// "..".
bool ReplayStore::ValidName(const std::string& file) const {
  // Only names this store made: no separators, no way out of the folder.
  return !file.empty() && file.find('/') == std::string::npos && file.find('\\') == std::string::npos &&
         file[0] != '.' && EndsWith(file, kExt);
}

bool ReplayStore::Save(const Replay& replay, int keep, std::string* pathOut, long long keepFree) {
  if (!engine::Paths::Ensure(_dir)) {
    engine::Log::Warning("replays: cannot create ", _dir);
    return false;
  }
  const std::string text = replay.Encode();
  if (keepFree > 0) {
    const long long free = engine::Paths::FreeBytes(_dir);
    // A negative count does not block the save. With keepFree 1000000 and 20000 bytes of text, at
    // least 1020000 bytes must be free.
    if (free >= 0 && free < static_cast<long long>(text.size()) + keepFree) {
      engine::Log::Warning("replays: not kept: ", free, " bytes free on the disk of ", _dir, ", and ", keepFree,
                           " are kept for the progress");
      return false;
    }
  }
  // Mode 1 adds the level, counted from 1, and the round: level 0, round 2 gives "-m1-l1r2". Other
  // modes end at the mode number.
  const std::string stem = "replay-" + Stamp(replay.started) + "-m" + std::to_string(replay.mode) +
                           (replay.mode == 1 ? "-l" + std::to_string(replay.level + 1) + "r" + std::to_string(replay.round)
                                             : std::string());
  std::string file;
  for (int n = 0; n < 1000; ++n) {
    file = stem + (n ? "-" + std::to_string(n) : std::string()) + kExt;
    // Both forms of the name must be unused, or starring this file later would rename it onto
    // another match's replay.
    std::string starred = file.substr(0, file.size() - std::string(kExt).size()) + kStarTag + kExt;
    std::error_code ec;
    if (!fs::exists(fs::path(_dir) / file, ec) && !fs::exists(fs::path(_dir) / starred, ec)) break;
  }
  const std::string path = (fs::path(_dir) / file).string();
  if (!engine::Paths::WriteFileAtomic(path, text)) {
    engine::Log::Warning("replays: cannot write ", path);
    return false;
  }
  // The path is handed out only after the write succeeded. The new file counts towards keep, so
  // keep 0 removes it again here.
  if (pathOut) *pathOut = path;
  Prune(keep);
  return true;
}

std::vector<ReplayStore::Entry> ReplayStore::List() const {
  std::vector<Entry> out;
  std::error_code ec;
  // The error_code forms make a missing folder an empty list instead of an exception.
  for (fs::directory_iterator it(_dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!it->is_regular_file(ec) || !ValidName(name)) continue;
    Entry e;
    e.file = name;
    e.path = it->path().string();
    e.starred = name.find(kStarTag) != std::string::npos;
    // A file that fails to load stays in the list with its reason, so it can still be shown or
    // deleted.
    e.readable = Load(e.path, e.replay, e.reason);
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return SortKey(a.file) > SortKey(b.file); });
  return out;
}

bool ReplayStore::SetStarred(const std::string& file, bool starred, std::string* newFile) {
  if (!ValidName(file)) return false;
  const bool is = file.find(kStarTag) != std::string::npos;
  std::string to = file;
  if (starred && !is)
    to = file.substr(0, file.size() - std::string(kExt).size()) + kStarTag + kExt;
  else if (!starred && is)
    to = SortKey(file);
  std::error_code ec;
  // Asking for the state the file already has succeeds without a rename, but the file must exist
  // even then.
  if (!fs::exists(fs::path(_dir) / file, ec)) return false;
  if (to != file) fs::rename(fs::path(_dir) / file, fs::path(_dir) / to, ec);
  if (ec) return false;
  if (newFile) *newFile = to;
  return true;
}

bool ReplayStore::Delete(const std::string& file) {
  if (!ValidName(file)) return false;
  std::error_code ec;
  // Removing a file that is not there returns false without setting an error, so Delete reports
  // false for it too.
  return fs::remove(fs::path(_dir) / file, ec) && !ec;
}

void ReplayStore::Prune(int keep) const {
  // Without this, a negative keep would turn into a huge index below and nothing would be removed.
  if (keep < 0) keep = 0;
  std::vector<std::string> plain;
  std::error_code ec;
  for (fs::directory_iterator it(_dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (ValidName(name) && name.find(kStarTag) == std::string::npos) plain.push_back(name);
  }
  std::sort(plain.begin(), plain.end(), std::greater<>());
  // With keep 3 and five plain files, sorted newest first, indexes 3 and 4 go. A removal that
  // fails does not stop the others.
  for (size_t i = static_cast<size_t>(keep); i < plain.size(); ++i) fs::remove(fs::path(_dir) / plain[i], ec);
}

bool ReplayStore::Load(const std::string& path, Replay& out, std::string& reason) {
  std::string text, why;
  switch (engine::Paths::ReadBounded(path, text, engine::Paths::Kind::Replay, why)) {
    case engine::Paths::Read::Missing: reason = "no such file"; return false;
    // The text from ReadBounded completes the sentence after "it".
    case engine::Paths::Read::Refused: reason = "not a replay file: it " + why; return false;
    case engine::Paths::Read::Ok: break;
  }
  return Replay::Decode(text, out, reason);
}
