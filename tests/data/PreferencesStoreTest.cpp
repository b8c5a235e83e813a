// The encrypted store on real files: format, round trips, crashes, unreadable files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "tests/data/TestHome.h"

namespace fs = std::filesystem;

namespace {

// Checks PreferencesStore in two ways: directly, by opening another store on the same path to see
// what reached the disk, and through DataCenter, with Restart() between writing and reading. The
// outcomes for a bad file differ and must stay apart. Damaged content is moved to a file with
// ".unreadable-" in its name, which this helper finds, and a new store takes its place. Content
// under another key stays where it is and blocks writing. A path that cannot be written leaves the
// values in memory.
std::vector<std::string> SetAsideFiles(const std::string& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".unreadable-") != std::string::npos) out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Collects error messages for as long as it lives. Declare it before the store under test, since
// opening a store can already log. The callback holds `this`, so the object must stay where it was
// made, and the destructor must unsubscribe before `errors` goes away.
struct LogCapture {
  LogCapture() {
    id = engine::Log::Subscribe([this](const std::string& m, const std::string&, engine::LogType t) {
      if (t == engine::LogType::Error) errors.push_back(m);
    });
  }
  ~LogCapture() { engine::Log::Unsubscribe(id); }
  int id;
  std::vector<std::string> errors;
};
}  // namespace

TEST(PreferencesFormat, KnownAnswers) {
  EXPECT_EQ(PreferencesStore::Md5Hex("Gold"), "9768feb3fdb1f267b06093bc572952dd");
  // The folder does not exist and nothing is flushed; the store serves only to encrypt and
  // decrypt.
  PreferencesStore s("/nonexistent-dir/never-written", PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
  // AES-256-CBC of "12" zero-padded to one block, as computed by the openssl command line.
  EXPECT_EQ(s.Encrypt("12"), "PaOFKDcmM8gpWpWnttM74A==");
  // A 16-byte key means AES-128. The 11 characters of "-2147483648" still fit one 16-byte block,
  // which Base64 turns into 24 characters.
  PreferencesStore s128("/nonexistent-dir/never-written", "0123456789abcdef", PreferencesStore::DefaultIv());
  EXPECT_EQ(s128.Encrypt("-2147483648"), "rKL4NLM+nThZd79oRRvdCQ==");
  int v = 0;
  ASSERT_TRUE(s128.DecryptInt("rKL4NLM+nThZd79oRRvdCQ==", v));
  EXPECT_EQ(v, INT_MIN);
}

TEST(PreferencesFormat, Base64RejectsWhatIsNotBase64) {
  std::string out;
  // In order: a length that is no multiple of four, data after padding, three padding signs (which
  // leave too few bits for a byte), characters outside the alphabet, and a full-length text with a
  // character after its padding.
  for (const char* bad : {"abc", "ab=c", "a===", "@@@@", "PaOFKDcmM8gpWpWnttM74A=x"}) EXPECT_FALSE(PreferencesStore::Base64Decode(bad, out)) << bad;
  ASSERT_TRUE(PreferencesStore::Base64Decode("YWJjZA==", out));
  EXPECT_EQ(out, "abcd");
  EXPECT_EQ(PreferencesStore::Base64Encode("abcd"), "YWJjZA==");
}

TEST_F(StoreTest, RoundTripThroughTheFileKeepsNoNameOrNumberInTheClear) {
  {
    PreferencesStore s(file, PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
    s.SetInt("Gold", 4242);
    s.SetInt("Level0Record", INT_MAX);
    s.SetInt("achievementTest", INT_MIN);
    // A stored 0 must stay distinct from a missing name, so the reads below use -1 as the
    // fallback.
    s.SetInt("CurExp", 0);
    ASSERT_TRUE(s.Flush());
  }
  std::string text = ReadAll(file);
  for (const char* clear : {"Gold", "Level0Record", "achievementTest", "4242", "2147483647"})
    EXPECT_EQ(text.find(clear), std::string::npos) << clear;
  auto doc = nlohmann::json::parse(text);
  EXPECT_TRUE(doc["values"].contains(PreferencesStore::Md5Hex("Gold")));

  PreferencesStore again(file, PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
  EXPECT_EQ(again.GetInt("Gold", -1), 4242);
  EXPECT_EQ(again.GetInt("Level0Record", -1), INT_MAX);
  EXPECT_EQ(again.GetInt("achievementTest", -1), INT_MIN);
  EXPECT_EQ(again.GetInt("CurExp", -1), 0);
  EXPECT_EQ(again.GetInt("Missing", -5), -5);
  again.DeleteAll();
  again.Flush();
  // A fresh store reads the file itself, so the deletion is proved on disk and not just in the
  // memory of `again`.
  EXPECT_EQ(PreferencesStore(file, PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv()).size(), 0);
}

TEST_F(StoreTest, ProgressSurvivesARestart) {
  auto& dc = DataCenter::Instance();
  dc.SetGold(77);
  dc.SetLevelRecordById(3, 8120);
  dc.SetLevelStarNumByID(3, 2);
  dc.SetUsePtId(2010);
  Restart();
  auto& next = DataCenter::Instance();
  EXPECT_EQ(next.GetGold(), 77);
  EXPECT_EQ(next.GetLevelRecordByID(3), 8120);
  EXPECT_EQ(next.GetLevelStarNumByID(3), 2);
  EXPECT_EQ(next.usePtID(), 2010);
  // Hero 2011 is never set here; it follows from choosing arena 2010.
  EXPECT_EQ(next.useModeID(), 2011);
}

TEST_F(StoreTest, AStaleTemporaryFileFromACrashBeforeTheRenameLosesNothing) {
  DataCenter::Instance().SetGold(500);
  // The crash came after the temporary file was (partly) written, before the rename.
  WriteAll(file + ".tmp", "{\"format\":1,\"values\":{\"9768feb3fdb1f");
  Restart();
  EXPECT_EQ(DataCenter::Instance().GetGold(), 500);
  EXPECT_TRUE(store().setAsidePath().empty());
  // A further write has to succeed too, so the leftover must not block later saves.
  DataCenter::Instance().SetGold(501);
  Restart();
  EXPECT_EQ(DataCenter::Instance().GetGold(), 501);
}

// A real crash: a child process writes and flushes gold 1, 2, 3 ... and reports each flushed
// value; it is killed in the middle of its writes. Everything it reported must be on disk.
TEST_F(StoreTest, AKilledWriterLosesAtMostTheWriteUnderWay) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    PreferencesStore s(file, PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
    for (int i = 1; i < 100000; ++i) {
      s.SetInt("Gold", i);
      // Both values change in the same flush, so they must agree on disk whichever write was the
      // last to finish.
      s.SetInt("Level" + std::to_string(i % 5) + "Record", i);
      // The child leaves with _exit so that it never runs the test framework's remaining code or
      // cleanup. The codes 3 and 4 tell a failed flush from a failed report.
      if (!s.Flush()) _exit(3);
      // The report comes strictly after a successful flush, so any number the parent receives is
      // already saved.
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
    }
    _exit(0);
  }
  // The parent must close its copy of the write end, or the second read loop would never see the
  // end of the pipe after the child dies.
  close(fds[1]);
  int last = 0, v = 0;
  while (last < 60 && read(fds[0], &v, sizeof v) == sizeof v) last = v;
  kill(child, SIGKILL);
  while (read(fds[0], &v, sizeof v) == sizeof v) last = v;  // flushes reported before the kill landed
  close(fds[0]);
  int status = 0;
  // Waits until the child is really gone before the parent opens the same file.
  waitpid(child, &status, 0);
  // Fewer than 60 reports would mean that the child stopped by itself before the kill.
  ASSERT_GE(last, 60);

  PreferencesStore after(file, PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
  EXPECT_TRUE(after.setAsidePath().empty()) << "the file was torn";
  int gold = after.GetInt("Gold", -1);
  // The kill can land between a flush and its report, so one unreported value may be on disk: with
  // 60 as the last report, 60 or 61 is right. For 61 the partner is Level1Record, as 61 % 5 = 1.
  EXPECT_GE(gold, last);
  EXPECT_LE(gold, last + 1);
  EXPECT_EQ(after.GetInt("Level" + std::to_string(gold % 5) + "Record", -1), gold);
}

TEST_F(StoreTest, AnUnreadableFileIsKeptAsideAndNeverOverwritten) {
  struct Case {
    const char* what;
    std::string content;
  } cases[] = {
      {"not JSON", "\x01\x02garbage"},
      {"JSON of another shape", "[1,2,3]"},
      {"a value that is not Base64", "{\"format\":1,\"values\":{\"9768feb3fdb1f267b06093bc572952dd\":\"@@\"}}"},
      {"a key that is not a digest", "{\"format\":1,\"values\":{\"Gold\":\"PaOFKDcmM8gpWpWnttM74A==\"}}"},
  };
  std::vector<std::string> seen;
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(file, c.content);
    // Has to exist before Restart(), so that errors from opening the damaged file are caught.
    LogCapture log;
    Restart();
    auto& dc = DataCenter::Instance();  // starts empty: the first-run rules apply again
    EXPECT_EQ(dc.usePtID(), 2000);
    EXPECT_EQ(dc.GetGold(), 0);
    // Fatal on failure, because the next check reads the file at this path.
    ASSERT_FALSE(store().setAsidePath().empty());
    EXPECT_EQ(ReadAll(store().setAsidePath()), c.content);
    EXPECT_FALSE(log.errors.empty());
    // The fresh store's own flushes went to a new file, not over the old one.
    PreferencesStore reread(file, PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
    EXPECT_TRUE(reread.setAsidePath().empty());
    EXPECT_EQ(reread.GetInt("usePtID", 0), 2000);
    seen.push_back(store().setAsidePath());
  }
  auto aside = SetAsideFiles(dir);
  EXPECT_EQ(aside.size(), std::size(cases));
  // Read again after all cases, in the order they ran, to show that no later file replaced an
  // earlier one.
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(ReadAll(seen[i]), cases[i].content);
}

// A store.key that is valid but not the one that wrote the file: the file is not damaged, and
// replacing it would lose the progress for good. It stays where it is, untouched, this run saves
// nothing, and the right key reads it again, also after runs with the wrong one.
TEST_F(StoreTest, AFileWrittenWithAnotherKeyIsKeptInPlaceForThatKey) {
  // It has 32 characters, a proper AES-256 key length, so the store accepts it and does not fall
  // back to the built-in key.
  const std::string oldKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  {
    PreferencesStore s(file, oldKey, PreferencesStore::DefaultIv());
    s.SetInt("Gold", 900);
    s.SetInt("Level0StarNum", 3);
    s.Flush();
  }
  const std::string before = ReadAll(file);
  // The second run shows that the first, which also tried to save, left the file recognisable as
  // belonging to another key.
  for (int run = 0; run < 2; ++run) {
    LogCapture log;
    PreferencesStore now(file, PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
    EXPECT_TRUE(now.wrongKey());
    EXPECT_EQ(now.GetInt("Gold", 0), 0);
    EXPECT_TRUE(now.setAsidePath().empty());
    // The value is set so that Flush has something to write and must still refuse.
    now.SetInt("Gold", 5);
    EXPECT_FALSE(now.Flush());
    ASSERT_FALSE(log.errors.empty());
    EXPECT_NE(log.errors[0].find("does not decipher with the configured store.key"), std::string::npos) << log.errors[0];
  }
  EXPECT_EQ(ReadAll(file), before);
  EXPECT_TRUE(SetAsideFiles(dir).empty());
  PreferencesStore right(file, oldKey, PreferencesStore::DefaultIv());
  EXPECT_FALSE(right.wrongKey());
  EXPECT_EQ(right.GetInt("Gold", 0), 900);
  EXPECT_EQ(right.GetInt("Level0StarNum", 0), 3);
}

TEST_F(StoreTest, BadKeySettingsFallBackToTheBuiltInOnes) {
  LogCapture log;
  // Five characters are no AES key length, and the second text has characters outside the Base64
  // alphabet. Each setting logs its own error.
  PreferencesStore s(file, "short", "not base64!");
  EXPECT_EQ(log.errors.size(), 2u);
  s.SetInt("Gold", 3);
  s.Flush();
  // Reading 3 back with the built-in pair proves that both settings were replaced; a different key
  // or IV would not decipher the value.
  PreferencesStore builtIn(file, PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
  EXPECT_EQ(builtIn.GetInt("Gold", 0), 3);
}

TEST_F(StoreTest, AFileThatCannotBeWrittenKeepsProgressInMemory) {
  // A plain file stands where the path needs a folder, so the write fails whatever rights the test
  // runs with.
  WriteAll(dir + "/blocker", "x");
  LogCapture log;
  PreferencesStore s(dir + "/blocker/progress.dat", PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
  s.SetInt("Gold", 10);
  EXPECT_FALSE(s.Flush());
  EXPECT_FALSE(s.Flush());
  EXPECT_EQ(s.GetInt("Gold", 0), 10);
  EXPECT_EQ(log.errors.size(), 1u);  // said once, not at every write
}
