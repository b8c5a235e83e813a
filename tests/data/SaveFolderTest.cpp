// One writer per save folder: the folder lock, temporary files of their own, stale and planted
// temporary files at start, and two real game processes on one folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "tests/data/TestHome.h"

namespace fs = std::filesystem;

namespace {

// Another process's hold on a folder, as a second window of the game has it.
struct ForeignLock {
  explicit ForeignLock(const std::string& dir) {
    pid_t child = fork();
    if (child == 0) {
      int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
      if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) _exit(1);
      pause();
      _exit(0);
    }
    pid = child;
    // Until the child holds it: a probe of our own fails once the lock is taken.
    for (int i = 0; i < 500; ++i) {
      int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
      bool taken = flock(fd, LOCK_EX | LOCK_NB) != 0;
      close(fd);
      if (taken) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  ~ForeignLock() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  pid_t pid = -1;
};

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

TEST_F(StoreTest, AFolderHeldByAnotherProcessIsReadButNeverWritten) {
  {
    PreferencesStore s(dir + "/other.dat", PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
    s.SetInt("Gold", 30);
    ASSERT_TRUE(s.Flush());
  }
  const std::string other = dir + "/other.dat";
  const std::string before = ReadAll(other);
  std::string folder = dir + "/held";
  fs::create_directories(folder);
  fs::copy_file(other, folder + "/progress.dat");
  WriteAll(folder + "/broken.dat", "not a store");
  WriteAll(folder + "/progress.dat.tmp-1-2-3", "another window's write under way");
  ForeignLock held(folder);

  std::vector<std::string> warnings;
  int sub = engine::Log::Subscribe([&](const std::string& m, const std::string&, engine::LogType t) {
    if (t == engine::LogType::Warning) warnings.push_back(m);
  });
  PreferencesStore s(folder + "/progress.dat", PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
  EXPECT_TRUE(s.readOnly());
  EXPECT_EQ(s.GetInt("Gold"), 30);  // the progress is shown
  s.SetInt("Gold", 60);
  EXPECT_FALSE(s.Flush());
  EXPECT_FALSE(s.Flush());
  PreferencesStore broken(folder + "/broken.dat", PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
  EXPECT_TRUE(broken.setAsidePath().empty());  // not ours to move
  engine::Log::Unsubscribe(sub);
  EXPECT_EQ(ReadAll(folder + "/progress.dat"), before);
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"broken.dat", "progress.dat", "progress.dat.tmp-1-2-3"}));
  ASSERT_GE(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("another whirlbump is running"), std::string::npos) << warnings[0];
  // Said at open and at the first write, not at every write.
  int notSaving = 0;
  for (auto& w : warnings) notSaving += w.find("not saving") != std::string::npos;
  EXPECT_EQ(notSaving, 1);
}

TEST_F(StoreTest, TemporaryFilesLeftByACrashOrPlantedAsLinksAreRemovedNotFollowed) {
  const std::string outside = dir + "/outside.txt";
  WriteAll(outside, "not the game's");
  fs::create_symlink(outside, file + ".tmp");  // the fixed name earlier versions wrote through
  fs::create_symlink(outside, file + ".tmp-4242-0-deadbeef");
  WriteAll(file + ".tmp-4243-7-00000000", "{\"format\":1,\"val");
  fs::create_directory(file + ".tmp-dir");  // not a file of ours: left alone
  Restart();
  DataCenter::Instance().SetGold(500);
  EXPECT_EQ(ReadAll(outside), "not the game's");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"outside.txt", "progress.dat", "progress.dat.tmp-dir"}));
  Restart();
  EXPECT_EQ(DataCenter::Instance().GetGold(), 500);
}

// Files outside the save folder's lock (settings) can still have two writers: each write goes
// through its own temporary file, so every write succeeds and a reader sees one whole version.
TEST(AtomicWrite, TwoProcessesWritingOneFileNeverMixTheirWrites) {
  std::string dir = FreshTestDir("AtomicWrite");
  std::string path = dir + "/settings.json";
  std::string a(6000, 'a'), b(9000, 'b');
  ASSERT_TRUE(engine::Paths::WriteFileAtomic(path, a));
  pid_t kids[2];
  for (int k = 0; k < 2; ++k) {
    kids[k] = fork();
    if (kids[k] == 0) {
      for (int i = 0; i < 300; ++i)
        if (!engine::Paths::WriteFileAtomic(path, k == 0 ? a : b)) _exit(10 + k);
      _exit(0);
    }
  }
  int torn = 0, reads = 0;
  int status[2] = {-1, -1};
  while (status[0] < 0 || status[1] < 0) {
    std::string seen = ReadAll(path);
    ++reads;
    torn += seen != a && seen != b;
    for (int k = 0; k < 2; ++k)
      if (status[k] < 0 && waitpid(kids[k], &status[k], WNOHANG) != kids[k]) status[k] = -1;
  }
  for (int st : status) EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "a write failed: " << st;
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  EXPECT_EQ(Names(dir), std::vector<std::string>{"settings.json"});
  fs::remove_all(dir);
}

// Two windows of the real game on one save folder, as a launcher clicked twice makes them. The
// first one holds the folder for its whole run; the second says so (log and popup), plays on and
// writes nothing, so it can never put back the older gold it read at its start.
TEST(SaveFolderRun, ASecondGameOnTheSameSaveFolderNeverOverwritesTheFirst) {
  fs::path bin = fs::path(WB_BIN_DIR) / "whirlbump";
  ASSERT_TRUE(fs::exists(bin)) << bin;
  fs::path out = fs::path(WB_BIN_DIR).parent_path() / "save_folder_run";
  fs::remove_all(out);
  fs::path home = out / "home";
  fs::path file = home / "data" / "whirlbump" / "progress.dat";
  fs::create_directories(file.parent_path());
  {
    PreferencesStore seed(file.string(), PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
    seed.SetInt("Gold", 100);
    ASSERT_TRUE(seed.Flush());
  }
  // Read through a copy: a store opened on the folder itself would take its lock from the games.
  auto gold = [&] {
    fs::create_directories(out / "peek");
    std::error_code ec;
    fs::copy_file(file, out / "peek" / "progress.dat", fs::copy_options::overwrite_existing, ec);
    PreferencesStore now((out / "peek" / "progress.dat").string(), PreferencesStore::DefaultKey(),
                         PreferencesStore::DefaultIv());
    return now.GetInt("Gold", -1);
  };
  // Each window claims the free gold of the mode grid (a one-second rewarded clip) and checks it.
  auto script = [&](const std::string& name, int expect, double linger) {
    fs::path p = out / (name + ".txt");
    std::ofstream(p) << "frames 5\nwait 0.5\nclick UIRoot/PanelNode/PanelMain_new/GameModel/Mode_8\nwait 2.5\n"
                     << "storecheck gold " << expect << "\nwait " << linger << "\nquit 0\n";
    return p;
  };
  auto command = [&](const std::string& name, const fs::path& sc, bool fixedStep) {
    return "cd '" + out.string() + "' && XDG_DATA_HOME='" + (home / "data").string() + "' XDG_STATE_HOME='" +
           (home / "state" / name).string() + "' XDG_CONFIG_HOME='" + (home / "config").string() +
           "' LANG=en_US.UTF-8 LANGUAGE= LC_ALL= timeout 90 '" + bin.string() + "' --headless " +
           (fixedStep ? "--fixed-step " : "") + "--set ads.seconds=1 --script '" + sc.string() + "' > '" +
           (out / (name + ".log")).string() + "' 2>&1";
  };
  // The first window plays in real time and stays a while after its reward.
  std::string first = command("first", script("first", 105, 5), false);
  pid_t a = fork();
  if (a == 0) {
    execl("/bin/sh", "sh", "-c", first.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  bool rewarded = false;
  for (int i = 0; i < 300 && !rewarded; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    rewarded = gold() == 105;
  }
  ASSERT_TRUE(rewarded) << "the first window never saved its reward; see " << out / "first.log";

  // The second one starts while the first still runs: it reads 105, earns 5 more on screen.
  int rc = std::system(command("second", script("second", 110, 0.5), true).c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << "see " << out / "second.log";
  std::string log = ReadAll((out / "second.log").string());
  EXPECT_NE(log.find("another whirlbump is running on the save folder"), std::string::npos) << log;
  EXPECT_NE(log.find("not saving"), std::string::npos) << log;
  EXPECT_NE(log.find("popup: Another window is open: nothing here is saved."), std::string::npos) << log;
  EXPECT_EQ(gold(), 105);

  int st = 0;
  waitpid(a, &st, 0);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "see " << out / "first.log";
  EXPECT_EQ(ReadAll((out / "first.log").string()).find("another whirlbump"), std::string::npos);
  EXPECT_EQ(gold(), 105);

  // With the first one gone, the next window is the writer again and keeps earning.
  rc = std::system(command("third", script("third", 110, 0.5), true).c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << "see " << out / "third.log";
  EXPECT_EQ(ReadAll((out / "third.log").string()).find("another whirlbump"), std::string::npos);
  EXPECT_EQ(gold(), 110);
}

// The game itself starting on save folders that hung or crashed it: it starts, plays its frames,
// says what it set aside (or, for a store of another key, that this run saves nothing) and ends
// normally.
TEST(SaveFolderRun, TheGameStartsOnAFifoAHugeFileOrAPlantedLink) {
  fs::path bin = fs::path(WB_BIN_DIR) / "whirlbump";
  ASSERT_TRUE(fs::exists(bin)) << bin;
  fs::path out = fs::path(WB_BIN_DIR).parent_path() / "save_folder_start";
  struct Case {
    const char* name;
    std::function<void(const fs::path& file)> make;
    const char* said;
  } cases[] = {
      {"fifo", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }, "is a FIFO"},
      {"sparse", [](const fs::path& f) {
         int fd = open(f.c_str(), O_WRONLY | O_CREAT, 0600);
         ASSERT_EQ(ftruncate(fd, 20LL << 30), 0);
         close(fd);
       }, "bytes, far more than a store ever holds"},
      {"planted", [&](const fs::path& f) {
         WriteAll((out / "victim.txt").string(), "keep me");
         fs::create_symlink(out / "victim.txt", f.string() + ".tmp");
       }, "removed 1 temporary file"},
      {"another key", [](const fs::path& f) {
         PreferencesStore other(f.string(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", PreferencesStore::DefaultIv());
         other.SetInt("Gold", 900);
         ASSERT_TRUE(other.Flush());
       }, "popup: Saves use another key: this run saves nothing."},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(out);
    fs::path home = out / "home";
    fs::path file = home / "data" / "whirlbump" / "progress.dat";
    fs::create_directories(file.parent_path());
    c.make(file);
    fs::path log = out / "run.log";
    std::string cmd = "cd '" + out.string() + "' && XDG_DATA_HOME='" + (home / "data").string() + "' XDG_STATE_HOME='" +
                      (home / "state").string() + "' XDG_CONFIG_HOME='" + (home / "config").string() + "' timeout 60 '" +
                      bin.string() + "' --headless --fixed-step --frames 60 > '" + log.string() + "' 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << "see " << log;
    std::string text = ReadAll(log.string());
    EXPECT_NE(text.find(c.said), std::string::npos) << text;
    struct stat st {};
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));  // the first-run progress, in a plain file
    if (std::string(c.name) == "planted") { EXPECT_EQ(ReadAll((out / "victim.txt").string()), "keep me"); }
  }
}
