// Damaged, foreign and strange store files: every flipped bit is noticed and costs at most the
// value it hit, files of earlier versions still read, and what is no store is set aside unread.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "engine/core/Log.h"
#include "tests/data/TestHome.h"

namespace fs = std::filesystem;

namespace {

struct Errors {
  Errors() {
    id = engine::Log::Subscribe([this](const std::string& m, const std::string&, engine::LogType t) {
      if (t == engine::LogType::Error) text += m + "\n";
    });
  }
  ~Errors() { engine::Log::Unsubscribe(id); }
  int id;
  std::string text;
};

const std::map<std::string, int> kProgress = {
    {"Gold", 400},          {"Level0Record", 5120}, {"Level0StarNum", 3}, {"Level1StarNum", 2},
    {"PtRecord2010", 2},    {"Mall2011Record", 2},  {"useModeID", 2011},  {"usePtID", 2010},
    {"CurExp", 7},          {"achievement.firstWin", 100},
};

PreferencesStore Open(const std::string& file) {
  return PreferencesStore(file, PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
}
}  // namespace

// Every byte of a real store with one bit flipped (bit = position mod 8). Before the sum, 13.6% of
// such flips loaded silently with a value gone, and the rest set all progress aside.
TEST_F(StoreTest, EveryFlippedBitIsNoticedAndCostsAtMostTheValueItHit) {
  {
    auto s = Open(file);
    for (auto& [k, v] : kProgress) s.SetInt(k, v);
    ASSERT_TRUE(s.Flush());
  }
  const std::string good = ReadAll(file);
  int fullySalvaged = 0;
  for (size_t pos = 0; pos < good.size(); ++pos) {
    SCOPED_TRACE("byte " + std::to_string(pos) + " of " + std::to_string(good.size()));
    std::string bad = good;
    bad[pos] = static_cast<char>(bad[pos] ^ (1 << (pos % 8)));
    WriteAll(file, bad);
    Errors log;
    auto s = Open(file);
    ASSERT_FALSE(s.setAsidePath().empty()) << "a flipped bit went unnoticed";
    EXPECT_EQ(ReadAll(s.setAsidePath()), bad);
    fs::remove(s.setAsidePath());
    int lost = 0;
    for (auto& [k, v] : kProgress) {
      if (s.GetInt(k, -1) == v) continue;
      ++lost;
      // A value gone is named, or counted when the store cannot know its name.
      // Achievement names belong to their own subsystem: the store counts those it cannot name.
      bool named = log.text.find(k) != std::string::npos ||
                   (k.rfind("achievement", 0) == 0 && log.text.find("of other names") != std::string::npos);
      EXPECT_TRUE(named) << k << " lost without a word:\n" << log.text;
    }
    EXPECT_LE(lost, 1) << log.text;
    fullySalvaged += lost == 0;
    // What was salvaged is a sound store again.
    auto again = Open(file);
    EXPECT_TRUE(again.setAsidePath().empty());
    for (auto& [k, v] : kProgress) EXPECT_EQ(again.GetInt(k, -1), s.GetInt(k, -1)) << k;
  }
  // Flips in the sum, the digests, the quotes and braces lose nothing.
  EXPECT_GT(fullySalvaged, static_cast<int>(good.size() / 2));
}

// Files as earlier versions wrote them (no sum) read as they always did; the next write adds it.
TEST_F(StoreTest, AStoreWithoutASumFromAnEarlierVersionStillReads) {
  auto enc = Open(dir + "/scratch.dat");
  std::string legacy = "{\"format\":1,\"values\":{\"" + PreferencesStore::Md5Hex("Gold") + "\":\"" +
                       enc.Encrypt("321") + "\",\"" + PreferencesStore::Md5Hex("Level2StarNum") + "\":\"" +
                       enc.Encrypt("2") + "\"}}";
  WriteAll(file, legacy);
  Errors log;
  {
    auto s = Open(file);
    EXPECT_TRUE(s.setAsidePath().empty());
    EXPECT_EQ(s.GetInt("Gold"), 321);
    EXPECT_EQ(s.GetInt("Level2StarNum"), 2);
    s.SetInt("Gold", 322);
    ASSERT_TRUE(s.Flush());
  }
  EXPECT_EQ(log.text, "");
  EXPECT_EQ(ReadAll(file).rfind("{\"format\":2,\"sum\":\"", 0), 0u);
  EXPECT_EQ(Open(file).GetInt("Gold"), 322);
  // A value of an old file that no longer deciphers costs that value, not the rest.
  WriteAll(file, "{\"format\":1,\"values\":{\"" + PreferencesStore::Md5Hex("Gold") + "\":\"" + enc.Encrypt("50") +
                     "\",\"" + PreferencesStore::Md5Hex("CurExp") + "\":\"AAAAAAAAAAAAAAAAAAAAAA==\"}}");
  Errors log2;
  auto s = Open(file);
  EXPECT_FALSE(s.setAsidePath().empty());
  EXPECT_EQ(s.GetInt("Gold"), 50);
  EXPECT_NE(log2.text.find("lost: CurExp"), std::string::npos) << log2.text;
}

// What is no store at all is set aside by its type or size, without reading a byte of it: a FIFO
// hung open() forever, a 20 GB file or a link to /dev/zero ended in std::bad_alloc at every start.
TEST_F(StoreTest, FifosDevicesFoldersAndHugeFilesAreSetAsideUnread) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* said;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "FIFO"},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, "device"},
      {"a folder", [&] { fs::create_directory(file); }, "folder"},
      {"a sparse 20 GB file", [&] {
         int fd = open(file.c_str(), O_WRONLY | O_CREAT, 0600);
         ASSERT_EQ(ftruncate(fd, 20LL << 30), 0);
         close(fd);
       }, "bytes"},
      {"a file just over the cap", [&] { WriteAll(file, std::string(PreferencesStore::MaxFileBytes + 1, '{')); }, "bytes"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    Errors log;
    auto t0 = std::chrono::steady_clock::now();
    Restart();
    auto& dc = DataCenter::Instance();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    EXPECT_EQ(dc.GetGold(), 0);
    ASSERT_FALSE(store().setAsidePath().empty()) << log.text;
    EXPECT_NE(log.text.find(c.said), std::string::npos) << log.text;
    dc.SetGold(9);  // the new store is a plain file in its place
    struct stat st {};
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    Restart();
    EXPECT_EQ(DataCenter::Instance().GetGold(), 9);
    fs::remove_all(store().setAsidePath());
    fs::remove_all(file);
  }
}

// A store cut short at every tenth of its length: each value that did not come back is named in
// the salvage line (values after the cut are no longer "nothing that could be read").
TEST_F(StoreTest, ACutStoreNamesEveryValueItLost) {
  {
    auto s = Open(file);
    for (auto& [k, v] : kProgress) s.SetInt(k, v);
    ASSERT_TRUE(s.Flush());
  }
  const std::string good = ReadAll(file);
  for (int tenth = 1; tenth < 10; ++tenth) {
    SCOPED_TRACE(tenth);
    WriteAll(file, good.substr(0, good.size() * tenth / 10));
    Errors log;
    auto s = Open(file);
    for (auto& [k, v] : kProgress) {
      if (s.GetInt(k, -1) == v || k.rfind("achievement", 0) == 0) continue;
      EXPECT_NE(log.text.find(k), std::string::npos) << k << " lost without a word:\n" << log.text;
    }
    EXPECT_EQ(log.text.find("nothing that could be read"), std::string::npos) << log.text;
    if (!s.setAsidePath().empty()) fs::remove(s.setAsidePath());
  }
}

// The folder is read-only: the damaged file cannot be moved aside, so it must not be replaced, yet
// the player sees the values that still read (before, an empty progress).
TEST_F(StoreTest, ADamagedStoreThatCannotBeMovedAsideStillShowsWhatReads) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  {
    auto s = Open(file);
    for (auto& [k, v] : kProgress) s.SetInt(k, v);
    ASSERT_TRUE(s.Flush());
  }
  const std::string good = ReadAll(file);
  std::string bad = good;
  bad[bad.size() - 5] ^= 0x01;
  WriteAll(file, bad);
  const fs::path folder = fs::path(file).parent_path();
  fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
  {
    auto s = Open(file);
    EXPECT_GE(s.size(), static_cast<int>(kProgress.size()) - 1) << "the values that read are shown";
  }
  fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(ReadAll(file), bad) << "the damaged file stays as it was";
}

// One open of the store that fails for a reason other than "not found" (here: no file descriptor
// left) neither sets the progress aside nor blocks the run: the next save opens the file again
// and keeps both what it held and what this run set. Before, the file went aside unread and the
// save wrote this run's values alone.
TEST_F(StoreTest, AFailedOpenDoesNotCostTheProgressOrBlockLaterSaves) {
  {
    auto s = Open(file);
    for (auto& [k, v] : kProgress) s.SetInt(k, v);
    ASSERT_TRUE(s.Flush());
  }
  const std::string before = ReadAll(file);
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int next = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(next, 0);
  ::close(next);
  // Only the descriptors already open remain usable: the store's open finds none left.
  struct rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(next);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  std::optional<PreferencesStore> s;
  s.emplace(Open(file));
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_TRUE(s->setAsidePath().empty()) << "a failed open is no damage";
  EXPECT_EQ(ReadAll(file), before);
  s->SetInt("Gold", 401);
  ASSERT_TRUE(s->Flush()) << "the next save opens the file again";
  auto again = Open(file);
  EXPECT_EQ(again.GetInt("Gold", -1), 401);
  for (auto& [k, v] : kProgress)
    if (k != "Gold") { EXPECT_EQ(again.GetInt(k, -1), v) << k; }
}
