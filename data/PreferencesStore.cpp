// Encrypted preferences store: one JSON file of md5(key name) -> Base64(cipher(decimal text)).
#include "data/PreferencesStore.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Settings.h"

namespace {

std::unique_ptr<PreferencesStore>& Slot() {
  static std::unique_ptr<PreferencesStore> s;
  return s;
}

const EVP_CIPHER* CipherFor(size_t keyLen) {
  switch (keyLen) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
  }
}

// One CBC pass over whole blocks, no padding (the caller pads with zeros).
bool CbcRun(bool encrypt, const std::string& key, const std::string& iv, const std::string& in,
            std::string& out) {
  const EVP_CIPHER* c = CipherFor(key.size());
  if (!c || iv.size() != 16 || in.size() % 16 != 0) return false;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx) return false;
  auto* k = reinterpret_cast<const unsigned char*>(key.data());
  auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  if (EVP_CipherInit_ex(ctx.get(), c, nullptr, k, v, encrypt ? 1 : 0) != 1) return false;
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  out.assign(in.size() + 16, '\0');
  int n1 = 0, n2 = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &n1, reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) != 1)
    return false;
  if (EVP_CipherFinal_ex(ctx.get(), o + n1, &n2) != 1) return false;
  out.resize(static_cast<size_t>(n1 + n2));
  return true;
}

bool IsMd5Hex(const std::string& s) {
  if (s.size() != 32) return false;
  for (char ch : s)
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
  return true;
}

std::string TimeStamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

const char* PreferencesStore::DefaultKey() { return "mWoak3X65zQ2Gi9TXBMsMae7VkeQD3nn"; }
const char* PreferencesStore::DefaultIv() { return "OsmnYbzMuMcFCQ2+guW7yA=="; }

std::string PreferencesStore::DefaultFile() { return engine::Paths::DataDir() + "/progress.dat"; }

PreferencesStore& PreferencesStore::Instance() {
  auto& s = Slot();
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
  if (!CipherFor(_key.size())) {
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

std::string PreferencesStore::Md5Hex(const std::string& text) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(text.data(), text.size(), md, &len, EVP_md5(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(len * 2);
  for (unsigned int i = 0; i < len; ++i) {
    out.push_back(hex[md[i] >> 4]);
    out.push_back(hex[md[i] & 15]);
  }
  return out;
}

std::string PreferencesStore::Base64Encode(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return out;
}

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
  if (text.empty()) return true;
  bytes.assign(text.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0 || static_cast<size_t>(n) < pad) return false;
  bytes.resize(static_cast<size_t>(n) - pad);
  return true;
}

std::string PreferencesStore::Encrypt(const std::string& plain) const {
  std::string padded = plain;
  // Zero padding: up to the next whole block, nothing added to a text that already fills it.
  if (padded.empty() || padded.size() % 16 != 0) padded.resize((padded.size() / 16 + 1) * 16, '\0');
  std::string cipher;
  if (!CbcRun(true, _key, _iv, padded, cipher)) return {};
  return Base64Encode(cipher);
}

bool PreferencesStore::DecryptInt(const std::string& cipherBase64, int& value) const {
  std::string cipher, plain;
  if (!Base64Decode(cipherBase64, cipher) || cipher.empty()) return false;
  if (!CbcRun(false, _key, _iv, cipher, plain)) return false;
  while (!plain.empty() && plain.back() == '\0') plain.pop_back();
  if (plain.empty()) return false;
  int v = 0;
  auto [p, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v);
  if (ec != std::errc() || p != plain.data() + plain.size()) return false;
  value = v;
  return true;
}

int PreferencesStore::GetInt(const std::string& key, int def) const {
  auto it = _values.find(Md5Hex(key));
  if (it == _values.end()) return def;
  int v = 0;
  if (!DecryptInt(it->second, v)) return def;
  return v;
}

void PreferencesStore::SetInt(const std::string& key, int value) {
  _values[Md5Hex(key)] = Encrypt(std::to_string(value));
}

bool PreferencesStore::HasKey(const std::string& key) const { return _values.count(Md5Hex(key)) > 0; }

void PreferencesStore::DeleteAll() { _values.clear(); }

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
  nlohmann::json values = nlohmann::json::object();
  for (auto& [k, v] : _values) values[k] = v;
  nlohmann::json doc = {{"format", 1}, {"values", values}};
  bool ok = engine::Paths::WriteFileAtomic(_path, doc.dump());
  if (!ok) {
    if (!_failLogged) engine::Log::Error("preferences store: cannot write ", _path, "; progress is kept in memory");
    _failLogged = true;
    return false;
  }
  _failLogged = false;
  ++_flushes;
  return true;
}

void PreferencesStore::Load() {
  _values.clear();
  std::error_code ec;
  if (!std::filesystem::exists(_path, ec)) {
    engine::Log::Info("preferences store: no progress in ", _path, " yet; starting with empty progress");
    return;
  }
  std::string text;
  if (!engine::Paths::ReadFile(_path, text)) {
    SetAside("cannot be read");
    return;
  }
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
    SetAside("is not a preferences file");
    return;
  }
  std::map<std::string, std::string> values;
  for (auto& [k, v] : doc["values"].items()) {
    int dummy = 0;
    if (!IsMd5Hex(k) || !v.is_string() || !DecryptInt(v.get<std::string>(), dummy)) {
      SetAside("cannot be deciphered with the configured key");
      return;
    }
    values[k] = v.get<std::string>();
  }
  _values.swap(values);
}

void PreferencesStore::SetAside(const std::string& why) {
  namespace fs = std::filesystem;
  if (_readOnly) {  // the file belongs to the process holding the folder: leave it where it is
    engine::Log::Error("preferences store: ", _path, " ", why, "; starting with empty progress that will not be saved");
    return;
  }
  std::string base = _path + ".unreadable-" + TimeStamp();
  for (int n = 0; n < 1000; ++n) {
    std::string target = n == 0 ? base : base + "-" + std::to_string(n);
    std::error_code ec;
    if (fs::exists(target, ec)) continue;
    // A hard link never replaces an existing file; rename only where links are not supported.
    bool moved = ::link(_path.c_str(), target.c_str()) == 0 && ::unlink(_path.c_str()) == 0;
    if (!moved && !fs::exists(target, ec)) moved = std::rename(_path.c_str(), target.c_str()) == 0;
    if (moved) {
      _setAside = target;
      engine::Log::Error("preferences store: ", _path, " ", why, "; kept as ", target,
                         ", starting with empty progress");
      return;
    }
    break;
  }
  _blocked = true;
  engine::Log::Error("preferences store: ", _path, " ", why,
                     " and could not be moved aside; starting with empty progress that will not be saved");
}
