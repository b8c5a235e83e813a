// The encrypted key-value store behind the player's progress: every value an int, written as its
// decimal text, enciphered (Rijndael, 128-bit blocks, CBC, zero padding) and Base64-encoded under
// the lower-case hex MD5 of its key name. The whole store is one file in the data directory; a
// flush rewrites it through a temporary file, fsync and rename, so a crash keeps either the old
// or the new file. A file that cannot be read or deciphered is moved aside, never overwritten.
// The first store to open a folder locks it for the whole run; a store that finds the folder
// locked by another process reads the progress and never writes (readOnly()).
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/SaveFolderLock.h"

class PreferencesStore {
 public:
  // The process-wide store on the default file (opened on first use, key and IV from settings).
  static PreferencesStore& Instance();
  // Reopens the process-wide store on another file (empty: the default file); tests and tools.
  static void ReopenForTests(const std::string& path = "");
  static std::string DefaultFile();

  // A store on its own file; key is the cipher key text (16, 24 or 32 bytes), iv the Base64 text
  // of 16 bytes. Invalid values fall back to the built-in ones with a log line.
  PreferencesStore(const std::string& path, const std::string& key, const std::string& ivBase64);

  int GetInt(const std::string& key, int def = 0) const;
  void SetInt(const std::string& key, int value);
  bool HasKey(const std::string& key) const;
  void DeleteAll();
  // Writes the file now; false (and a log line) when it cannot be written.
  bool Flush();

  const std::string& path() const { return _path; }
  // A store is a few kilobytes; anything past this is not a store and is not read.
  static constexpr long MaxFileBytes = 1 << 20;
  // The file does not decipher with the configured key: it is kept as it is and nothing is saved.
  bool wrongKey() const { return _wrongKey; }
  // Values carried over from a damaged file into the new one at open.
  int salvaged() const { return _salvaged; }
  // The file text of a set of values: format 2, with a SHA-256 sum over the rest of the file.
  static std::string Serialize(const std::map<std::string, std::string>& values);
  static std::string Sha256Hex(const std::string& text);
  // Where an unreadable file was moved at open (empty when the file was fine).
  const std::string& setAsidePath() const { return _setAside; }
  int size() const { return static_cast<int>(_values.size()); }
  int flushCount() const { return _flushes; }
  // errno of the last write that failed (ENOSPC, EROFS, ...), 0 once a write succeeds: the game
  // shows it to the player and saves again until it does.
  int lastWriteError() const { return _lastWriteError; }
  // Another process holds the save folder: nothing this store changes is written.
  bool readOnly() const { return _readOnly; }

  // The building blocks, exposed for tests and tools.
  static std::string Md5Hex(const std::string& text);
  static std::string Base64Encode(const std::string& bytes);
  // False when the text is not valid Base64.
  static bool Base64Decode(const std::string& text, std::string& bytes);
  std::string Encrypt(const std::string& plain) const;
  // False when the cipher text does not decipher to a decimal int.
  bool DecryptInt(const std::string& cipherBase64, int& value) const;

  static const char* DefaultKey();
  static const char* DefaultIv();

 private:
  enum class Check { Good, WrongKey, Damaged };
  void Load();
  Check Verify(const std::string& text, std::map<std::string, std::string>& values, int& undeciphered) const;
  void Salvage(const std::string& text);
  void SetAside(const std::string& why);
  // Opens the file again after an open that failed; false while it still cannot be opened.
  bool Reopen();

  std::string _path;
  std::string _key;  // raw key bytes
  std::string _iv;   // raw 16 IV bytes
  // md5 hex of the key name -> Base64 cipher text, as kept in the file.
  std::map<std::string, std::string> _values;
  std::string _setAside;
  int _flushes = 0;
  bool _blocked = false;  // the unreadable file could not be moved: never overwrite it
  bool _blockLogged = false;
  bool _failLogged = false;
  std::shared_ptr<engine::SaveFolderLock> _lock;
  bool _readOnly = false;
  bool _wrongKey = false;
  int _salvaged = 0;
  // The file was there but could not be opened: saves wait for it, keeping what this run set.
  bool _unopened = false;
  int _lastWriteError = 0;
  std::set<std::string> _setWhileUnopened;
  bool _clearedWhileUnopened = false;
};
