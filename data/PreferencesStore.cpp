// Encrypted preferences store: one JSON file of md5(key name) -> Base64(cipher(decimal text)).
#include "data/PreferencesStore.h"

#include <algorithm>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <regex>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "data/DataCenter.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Settings.h"
#include "engine/crypto/Hmac.h"
#include "engine/crypto/StoreCipher.h"

namespace {

std::unique_ptr<PreferencesStore>& Slot() {
  static std::unique_ptr<PreferencesStore> s;
  return s;
}

// Serialize writes this exact text and Verify and Salvage compare it byte for byte. If it changes,
// files already written are no longer recognised as carrying a sum.
constexpr const char* kHead = "{\"format\":2,";

// Lower case only, since that is what Md5Hex produces; an upper-case digest would never match a
// lookup.
bool IsMd5Hex(const std::string& s) {
  if (s.size() != 32) return false;
  for (char ch : s)
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
  return true;
}

}  // namespace

const char* PreferencesStore::DefaultKey() { return "mWoak3X65zQ2Gi9TXBMsMae7VkeQD3nn"; }
const char* PreferencesStore::DefaultIv() { return "OsmnYbzMuMcFCQ2+guW7yA=="; }

std::string PreferencesStore::DefaultFile() { return engine::Paths::DataDir() + "/progress.dat"; }

PreferencesStore& PreferencesStore::Instance() {
  auto& s = Slot();
  // The ordinary first use takes this path too: an empty path means the default file.
  if (!s) ReopenForTests("");
  return *s;
}

void PreferencesStore::ReopenForTests(const std::string& path) {
  auto& settings = engine::Settings::Instance();
  Slot() = std::make_unique<PreferencesStore>(path.empty() ? DefaultFile() : path,
                                              settings.Get("store.key", DefaultKey()),
                                              settings.Get("store.iv", DefaultIv()));
}

PreferencesStore::PreferencesStore(const std::string& path, const std::string& key, const std::string& ivBase64)
    : _path(path), _key(key) {
  if (!engine::AesKeySizeOk(_key.size())) {
    engine::Log::Error("preferences store: store.key must be 16, 24 or 32 bytes (it has ", _key.size(),
                       "); using the built-in key");
    _key = DefaultKey();
  }
  if (!Base64Decode(ivBase64, _iv) || _iv.size() != 16) {
    engine::Log::Error("preferences store: store.iv must be the Base64 text of 16 bytes; using the built-in IV");
    Base64Decode(DefaultIv(), _iv);
  }
  std::filesystem::path folder = std::filesystem::path(_path).parent_path();
  _lock = engine::SaveFolderLock::Acquire(folder.empty() ? "." : folder.string());
  if (_lock->state() == engine::SaveFolderLock::State::Taken) {
    _readOnly = true;
    engine::Log::Warning("preferences store: another whirlbump is running on the save folder ", _lock->dir(),
                         "; this one shows the progress saved there but saves nothing");
  } else if (_lock->state() == engine::SaveFolderLock::State::Held) {
    if (int n = engine::Paths::RemoveStaleTemps(_path))
      engine::Log::Info("preferences store: removed ", n, " temporary file(s) left by an earlier crash");
  }
  Load();
}

std::string PreferencesStore::Md5Hex(const std::string& text) { return engine::Hex(engine::Md5(text)); }

std::string PreferencesStore::Base64Encode(const std::string& bytes) { return engine::Base64(bytes); }

bool PreferencesStore::Base64Decode(const std::string& text, std::string& bytes) {
  bytes.clear();
  if (text.size() % 4 != 0) return false;
  size_t pad = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    bool b64 = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '+' || ch == '/';
    if (ch == '=') {
      if (i + 2 < text.size()) return false;
      ++pad;
    } else if (!b64 || pad > 0) {
      return false;
    }
  }
  // Checked above: whole groups of four, the alphabet, padding only at the end.
  auto value = [](char ch) -> uint32_t {
    if (ch >= 'A' && ch <= 'Z') return static_cast<uint32_t>(ch - 'A');
    if (ch >= 'a' && ch <= 'z') return static_cast<uint32_t>(ch - 'a' + 26);
    if (ch >= '0' && ch <= '9') return static_cast<uint32_t>(ch - '0' + 52);
    if (ch == '+') return 62;
    if (ch == '/') return 63;
    return 0;  // '='
  };
  bytes.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t v = value(text[i]) << 18 | value(text[i + 1]) << 12 | value(text[i + 2]) << 6 | value(text[i + 3]);
    bytes.push_back(static_cast<char>(v >> 16));
    bytes.push_back(static_cast<char>(v >> 8 & 255));
    bytes.push_back(static_cast<char>(v & 255));
  }
  bytes.resize(bytes.size() - pad);
  return true;
}

std::string PreferencesStore::Encrypt(const std::string& plain) const {
  std::string padded = plain;
  // Zero padding: up to the next whole block, nothing added to a text that already fills it.
  if (padded.empty() || padded.size() % 16 != 0) padded.resize((padded.size() / 16 + 1) * 16, '\0');
  std::string cipher;
  if (!engine::AesCbc(true, _key, _iv, padded, cipher)) return {};
  return Base64Encode(cipher);
}

bool PreferencesStore::DecryptInt(const std::string& cipherBase64, int& value) const {
  std::string cipher, plain;
  if (!Base64Decode(cipherBase64, cipher) || cipher.empty()) return false;
  if (!engine::AesCbc(false, _key, _iv, cipher, plain)) return false;
  while (!plain.empty() && plain.back() == '\0') plain.pop_back();
  if (plain.empty()) return false;
  int v = 0;
  auto [p, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v);
  if (ec != std::errc() || p != plain.data() + plain.size()) return false;
  value = v;
  return true;
}

// An absent value and one that does not decipher both give def, so the caller cannot tell them
// apart here.
int PreferencesStore::GetInt(const std::string& key, int def) const {
  auto it = _values.find(Md5Hex(key));
  if (it == _values.end()) return def;
  int v = 0;
  if (!DecryptInt(it->second, v)) return def;
  return v;
}

void PreferencesStore::SetInt(const std::string& key, int value) {
  const std::string digest = Md5Hex(key);
  _values[digest] = Encrypt(std::to_string(value));
  if (_unopened) _setWhileUnopened.insert(digest);
}

bool PreferencesStore::HasKey(const std::string& key) const { return _values.count(Md5Hex(key)) > 0; }

void PreferencesStore::DeleteAll() {
  _values.clear();
  if (_unopened) _clearedWhileUnopened = true;
}

bool PreferencesStore::Reopen() {
  // What this run set stays on top of what the file holds; the rest comes from the file.
  const std::map<std::string, std::string> run = _values;
  const std::set<std::string> set = std::move(_setWhileUnopened);
  const bool cleared = _clearedWhileUnopened;
  Load();
  if (_unopened) {
    _values = run;
    _setWhileUnopened = set;
    return false;
  }
  if (cleared) _values.clear();
  for (const std::string& d : set)
    if (auto it = run.find(d); it != run.end()) _values[d] = it->second;
  _clearedWhileUnopened = false;
  engine::Log::Info("preferences store: ", _path, " opens again; this run's progress is saved with what it holds");
  return true;
}

bool PreferencesStore::Flush() {
  if (_readOnly) {
    if (!_blockLogged)
      engine::Log::Warning("preferences store: not saving: another whirlbump holds the save folder ", _lock->dir());
    _blockLogged = true;
    return false;
  }
  if (_blocked) {
    if (!_blockLogged) engine::Log::Error("preferences store: ", _path, " could not be moved aside; not overwriting it");
    _blockLogged = true;
    return false;
  }
  if (_wrongKey) {
    if (!_blockLogged)
      engine::Log::Error("preferences store: not saving: ", _path, " belongs to another store.key; it is kept as it is");
    _blockLogged = true;
    return false;
  }
  // The file could not be opened at the start: writing now would replace progress never read.
  if (_unopened && !Reopen()) {
    if (!_failLogged) engine::Log::Error("preferences store: ", _path, " still cannot be opened; progress is kept in memory");
    _failLogged = true;
    return false;
  }
  if (_blocked || _wrongKey || _readOnly) return Flush();  // what the second open found
  bool ok = engine::Paths::WriteFileAtomic(_path, Serialize(_values));
  _lastWriteError = ok ? 0 : (errno ? errno : EIO);
  if (!ok) {
    if (!_failLogged) engine::Log::Error("preferences store: cannot write ", _path, "; progress is kept in memory");
    _failLogged = true;
    return false;
  }
  _failLogged = false;
  ++_flushes;
  return true;
}

std::string PreferencesStore::Serialize(const std::map<std::string, std::string>& values) {
  // This json type keeps its keys sorted and dumps without spaces, so equal contents give equal
  // bytes. Salvage depends on the compact layout to find entries by offset.
  nlohmann::json v = nlohmann::json::object();
  for (auto& [k, c] : values) v[k] = c;
  // The sum covers every byte of the file but its own 64 digits: the file is this body with
  // "sum":"<digits>", inserted after the format.
  std::string rest = v.dump() + "}";
  // The hashed body is the file without its sum member; Verify rebuilds this same string, so both
  // must join the parts identically.
  std::string body = std::string(kHead) + "\"values\":" + rest;
  return std::string(kHead) + "\"sum\":\"" + Sha256Hex(body) + "\",\"values\":" + rest;
}

std::string PreferencesStore::Sha256Hex(const std::string& text) { return engine::Hex(engine::Sha256(text)); }

PreferencesStore::Check PreferencesStore::Verify(const std::string& text, std::map<std::string, std::string>& values,
                                                 int& undeciphered) const {
  values.clear();
  undeciphered = 0;
  const std::string head = kHead;
  const std::string sumTag = "\"sum\":\"";
  // Only the exact compact head counts as summed; any other text has to pass as format 1 further
  // down.
  bool summed = text.compare(0, head.size(), head) == 0 && text.compare(head.size(), sumTag.size(), sumTag) == 0;
  if (summed) {
    size_t at = head.size() + sumTag.size();
    // 66 is the 64 digits plus the closing quote and comma. The size is tested first because
    // compare throws when its start lies past the end.
    if (text.size() < at + 66 || text.compare(at + 64, 2, "\",") != 0) return Check::Damaged;
    std::string body = head + text.substr(at + 66);
    if (Sha256Hex(body) != text.substr(at, 64)) return Check::Damaged;
  }
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("values") || !doc["values"].is_object())
    return Check::Damaged;
  // A file without a sum is one of the earlier versions (format 1): read it as they wrote it.
  if (!summed && !(doc.contains("format") && doc["format"] == 1)) return Check::Damaged;
  int good = 0, total = 0;
  for (auto& [k, v] : doc["values"].items()) {
    ++total;
    int dummy = 0;
    // One malformed name or non-string value condemns the file at once. values may be partly
    // filled by then, so the caller uses it only on Good.
    if (!IsMd5Hex(k) || !v.is_string()) return Check::Damaged;
    if (!DecryptInt(v.get<std::string>(), dummy)) {
      ++undeciphered;
      continue;
    }
    ++good;
    values[k] = v.get<std::string>();
  }
  // Holds for an empty values object too, so a store saved with no values loads as good.
  if (undeciphered == 0) return Check::Good;
  // Sound as a file, yet nothing deciphers: the file was written with another key, not damaged.
  if (good == 0 && (summed || total > 1)) return Check::WrongKey;
  // Reached when some values decipher and others do not, or when a file without a sum holds a
  // single unreadable value, where a wrong key cannot be told from damage.
  return Check::Damaged;
}

void PreferencesStore::Load() {
  _values.clear();
  _unopened = false;
  // Opened without blocking (a FIFO would hang open() forever) and checked before a byte is
  // read: a device, a FIFO or a file of gigabytes is no store and must not be read into memory.
  int fd = ::open(_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
    engine::Log::Info("preferences store: no progress in ", _path, " yet; starting with empty progress");
    return;
  }
  if (fd < 0) {
    // Too many open files, an I/O error, a permission turned back later: nothing says the file
    // is damaged, so it is neither set aside nor written over; each save tries to open it again.
    _unopened = true;
    engine::Log::Error("preferences store: ", _path, " cannot be opened (", std::strerror(errno),
                       "); this run's progress is kept and saved once it opens");
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    SetAside(S_ISFIFO(st.st_mode) ? "is a FIFO, not a file" : S_ISDIR(st.st_mode) ? "is a folder, not a file"
                                                                                  : "is a device, not a file");
    return;
  }
  if (st.st_size > MaxFileBytes) {
    ::close(fd);
    SetAside("is " + std::to_string(static_cast<long long>(st.st_size)) + " bytes, far more than a store ever holds");
    return;
  }
  std::string text;
  char buf[16384];
  bool readOk = true;
  while (text.size() <= static_cast<size_t>(MaxFileBytes)) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) readOk = false;
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!readOk) {
    SetAside("cannot be read");
    return;
  }
  if (text.size() > static_cast<size_t>(MaxFileBytes)) {
    SetAside("grew past " + std::to_string(MaxFileBytes) + " bytes while it was read");
    return;
  }
  std::map<std::string, std::string> values;
  int undeciphered = 0;
  switch (Verify(text, values, undeciphered)) {
    case Check::Good:
      _values.swap(values);
      return;
    case Check::WrongKey:
      // Replacing it would lose the progress for good; with the right key it reads again.
      _wrongKey = true;
      engine::Log::Error("preferences store: ", _path, " does not decipher with the configured store.key and store.iv",
                         " (none of its ", undeciphered, " values); this run shows empty progress and saves nothing,",
                         " and the file is kept for the key that wrote it. Move it away to start new progress.");
      return;
    case Check::Damaged:
      Salvage(text);
      return;
  }
}

void PreferencesStore::Salvage(const std::string& text) {
  std::map<std::string, std::string> names;
  for (auto& n : DataCenter::KnownKeyNames()) names[Md5Hex(n)] = n;
  // A digest with one character changed is the digest of the known name one character away.
  auto repair = [&](const std::string& digest) {
    if (names.count(digest)) return digest;
    std::string found;
    for (auto& [d, n] : names) {
      int diff = 0;
      for (size_t i = 0; i < 32 && diff < 2; ++i) diff += d[i] != digest[i];
      if (diff == 1) {
        if (!found.empty()) return digest;  // two candidates: no guess
        found = d;
      }
    }
    return found.empty() ? digest : found;
  };
  // The writer lays every value out as "<32 digits>":"<24 Base64>" with one comma between, so
  // damage that does not change the length (a flipped bit, a bad sector's bytes) leaves every
  // other value where it was, even where it broke the JSON around it. Other layouts (a file
  // edited by hand) are scanned by pattern instead.
  std::vector<std::pair<std::string, std::string>> found;
  const std::string summedHead = std::string(kHead) + "\"sum\":\"";
  size_t at = std::string::npos;
  if (text.compare(0, summedHead.size(), summedHead) == 0) at = summedHead.size() + 64 + 2 + 10;  // digits, ",  "values":{
  else if (size_t v = text.find("\"values\":{"); v != std::string::npos) at = v + 10;
  constexpr size_t kEntry = 61;  // "<32>":"<24>"
  bool strided = at != std::string::npos && at <= text.size() && (text.size() - at) % (kEntry + 1) == 1;
  if (strided) {
    for (size_t off = at; off + kEntry <= text.size(); off += kEntry + 1)
      found.emplace_back(text.substr(off + 1, 32), text.substr(off + 36, 24));
  } else {
    static const std::regex pair("\"([0-9a-f]{32})\"\\s*:\\s*\"([A-Za-z0-9+/=]{4,1024})\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator(); ++it)
      found.emplace_back((*it)[1].str(), (*it)[2].str());
  }
  std::map<std::string, std::string> kept;
  std::vector<std::string> lostDigests;
  for (auto& [rawKey, v] : found) {
    std::string k = repair(rawKey);
    int dummy = 0;
    if (IsMd5Hex(k) && DecryptInt(v, dummy)) kept[k] = v;
    else lostDigests.push_back(k);
  }
  SetAside("is damaged");
  // Shown, not written, where the file cannot be replaced: it belongs to the process holding the
  // folder, or it could not be moved aside. The player still sees what was saved.
  if (_readOnly || _blocked) {
    _values = std::move(kept);
    _salvaged = static_cast<int>(_values.size());
    engine::Log::Error("preferences store: showing the ", _salvaged, " value(s) that still read; nothing is saved");
    return;
  }
  // A file cut short (a full disk, a copy stopped half-way) lost what stood after the cut, which
  // no scan can see: every known value that did not come back is named, for it may be one of them.
  std::string tail = text, missing;
  int missingCount = 0;
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == ' ' || tail.back() == '\r')) tail.pop_back();
  const bool cut = tail.size() < 2 || tail.compare(tail.size() - 2, 2, "}}") != 0;
  if (cut)
    for (auto& [d, n] : names) {
      if (kept.count(d) || std::find(lostDigests.begin(), lostDigests.end(), d) != lostDigests.end()) continue;
      missing += (missing.empty() ? "" : ", ") + n;
      ++missingCount;
    }
  if (kept.empty() && lostDigests.empty()) {
    engine::Log::Error("preferences store: nothing in it could be read; starting with empty progress",
                       missingCount ? "; the file ends early at byte " + std::to_string(text.size()) +
                                          ", so these are gone or were never saved (" + std::to_string(missingCount) +
                                          " value(s)): " + missing
                                    : std::string());
    return;
  }
  std::string lost;
  int unnamed = 0;
  for (auto& d : lostDigests) {
    if (kept.count(d)) continue;
    if (auto it = names.find(d); it != names.end()) lost += (lost.empty() ? "" : ", ") + it->second;
    else ++unnamed;
  }
  if (unnamed) lost += (lost.empty() ? "" : ", ") + std::to_string(unnamed) + " value(s) of other names";
  int lostCount = static_cast<int>(lostDigests.size());
  if (cut) {
    lostCount += missingCount;
    lost += (lost.empty() ? "" : "; ") + std::string("the file ends early at byte ") + std::to_string(text.size()) +
            (missingCount ? ", so these are gone or were never saved: " + missing : std::string());
  }
  // Achievement progress is stored under names only its own subsystem knows; a damaged name
  // looks the same, so such values are kept and counted rather than trusted in silence.
  int unknownKept = 0;
  for (auto& [k, v] : kept) unknownKept += names.count(k) == 0;
  _values = std::move(kept);
  _salvaged = static_cast<int>(_values.size());
  engine::Log::Error("preferences store: salvaged ", _salvaged, " value(s) from the damaged file into a new ", _path,
                     "; lost: ", lost.empty() ? std::string("nothing that could be read")
                                          : lost + " (" + std::to_string(lostCount) + " value(s))",
                     unknownKept ? "; " + std::to_string(unknownKept) +
                                       " kept value(s) of other names (achievement progress) may carry a damaged name"
                                 : std::string());
  Flush();
}

void PreferencesStore::SetAside(const std::string& why) {
  namespace fs = std::filesystem;
  if (_readOnly) {  // the file belongs to the process holding the folder: leave it where it is
    engine::Log::Error("preferences store: ", _path, " ", why, "; starting with empty progress that will not be saved");
    return;
  }
  std::string base = _path + ".unreadable-" + engine::Paths::FileTimeStamp();
  for (int n = 0; n < 1000; ++n) {
    // The first try has no number; if that name is taken, the next ones end in -1, -2 and so on.
    std::string target = n == 0 ? base : base + "-" + std::to_string(n);
    std::error_code ec;
    if (fs::exists(target, ec)) continue;
    // A hard link never replaces an existing file; rename only where links are not supported.
    bool moved = ::link(_path.c_str(), target.c_str()) == 0 && ::unlink(_path.c_str()) == 0;
    // Unlike link, rename replaces an existing target. The repeated test keeps it from running
    // when the target has appeared meanwhile, or when the link was made but the unlink failed.
    if (!moved && !fs::exists(target, ec)) moved = std::rename(_path.c_str(), target.c_str()) == 0;
    if (moved) {
      _setAside = target;
      engine::Log::Error("preferences store: ", _path, " ", why, "; kept as ", target);
      return;
    }
    // Only a taken name leads to another try; a move that failed for some other reason ends the
    // loop.
    break;
  }
  // From here on Flush refuses to write, so the file that could not be moved is not overwritten.
  _blocked = true;
  engine::Log::Error("preferences store: ", _path, " ", why,
                     " and could not be moved aside; starting with empty progress that will not be saved");
}
