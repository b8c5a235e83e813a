// Every file the game and its tools read, and every file they write, planted as what no file of
// the game can be: a FIFO, a folder, a 20 GB sparse file, a link to /dev/zero. The real binary
// must finish within a bound (no wait on a FIFO, no read of gigabytes), say which file it
// refused and why, go on with the defaults where it can, and leave the planted thing in place.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/common/Files.h"

namespace fs = std::filesystem;

namespace {

enum class Plant { Fifo, Folder, Sparse, DevZero };
const char* PlantName(Plant p) {
  switch (p) {
    case Plant::Fifo: return "a FIFO";
    case Plant::Folder: return "a folder";
    case Plant::Sparse: return "a 20 GB sparse file";
    case Plant::DevZero: return "a link to /dev/zero";
  }
  return "";
}
// What the refusal names for each.
const char* PlantReason(Plant p) {
  switch (p) {
    case Plant::Fifo: return "FIFO";
    case Plant::Folder: return "folder";
    case Plant::Sparse: return "bytes";
    case Plant::DevZero: return "device";
  }
  return "";
}

bool PlantAt(const fs::path& where, Plant p) {
  fs::create_directories(where.parent_path());
  std::error_code ec;
  fs::remove_all(where, ec);
  switch (p) {
    case Plant::Fifo: return ::mkfifo(where.c_str(), 0600) == 0;
    case Plant::Folder: return fs::create_directory(where, ec);
    case Plant::Sparse: {
      const int fd = ::open(where.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0) return false;
      const bool ok = ::ftruncate(fd, 20LL << 30) == 0;
      ::close(fd);
      return ok;
    }
    case Plant::DevZero: return ::symlink("/dev/zero", where.c_str()) == 0;
  }
  return false;
}

// The planted thing is still what was planted: nothing replaced it with a file of its own.
bool StillPlanted(const fs::path& where, Plant p) {
  struct stat st {};
  switch (p) {
    case Plant::Fifo: return ::lstat(where.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    case Plant::Folder: return ::lstat(where.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    case Plant::Sparse: return ::lstat(where.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == (20LL << 30);
    case Plant::DevZero: return ::lstat(where.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  }
  return false;
}

struct PlantedRun {
  int code = -1;
  double seconds = 0;
  std::string said;  // stdout, stderr and the log file
};

struct Target {
  const char* name;
  // Where the planted thing goes, from the run's folder.
  std::function<fs::path(const fs::path& dir)> where;
  std::string args;  // "{}" stands for the planted path
  int code;          // the exit code expected
  bool named;        // the refusal names the file and its reason
  bool keptInPlace;  // the planted thing must stay where it was
};

class UnreadableFiles : public ::testing::Test {
 protected:
  fs::path base = fs::temp_directory_path() / ("wb-unreadable-" + std::to_string(::getpid()));
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(base, ec);
  }

  PlantedRun RunIn(const fs::path& dir, const std::string& args) {
    const std::string h = dir.string() + "/h";
    const std::string cmd = "cd '" + dir.string() + "' && env XDG_CONFIG_HOME='" + h + "/c' XDG_DATA_HOME='" + h +
                            "/d' XDG_STATE_HOME='" + h + "/s' WHIRLBUMP_CONTENT='" + dir.string() +
                            "/content' SDL_AUDIODRIVER=dummy timeout 60 '" + WB_BIN_DIR + "/whirlbump' " + args +
                            " >out 2>err </dev/null";
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = std::system(cmd.c_str());
    PlantedRun r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.code = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.said = testfiles::ReadAll(dir / "out") + testfiles::ReadAll(dir / "err") +
             testfiles::ReadAll(dir / "h/s/whirlbump/whirlbump.log");
    return r;
  }
};

}  // namespace

TEST_F(UnreadableFiles, EveryFileReadOrWrittenIsRefusedInTimeAndLeftInPlace) {
  const std::string game = "--headless --fixed-step --frames 90 --set lan.announceTarget=127.0.0.1";
  auto data = [](const char* f) { return [f](const fs::path& d) { return d / "h/d/whirlbump" / f; }; };
  auto content = [](const char* f) { return [f](const fs::path& d) { return d / "content/Config" / f; }; };
  auto here = [](const char* f) { return [f](const fs::path& d) { return d / f; }; };
  const Target targets[] = {
      {"settings.json", [](const fs::path& d) { return d / "h/c/whirlbump/settings.json"; }, game, 0, true, true},
      {"prefs.json", data("prefs.json"), game, 0, true, true},
      {"progress.dat", data("progress.dat"), game, 0, true, false},  // set aside under a name of its own
      {"LanguageData.json", content("LanguageData.json"), game, 0, true, true},
      {"MallData.json", content("MallData.json"), game, 0, true, true},
      // Read only when a board needs it, which a short run may never do: bounded and left in place.
      {"TopListConfigData.xml", content("TopListConfigData.xml"), game, 0, false, true},
      {"--settings FILE", here("s.json"), game + " --settings {}", -2, true, true},
      {"--script FILE", here("run.txt"), "--headless --frames 90 --script {}", -2, true, true},
      {"sim --frames FILE", here("frames.txt"), "sim --frames {}", 2, true, true},
      {"replay FILE", here("r.wbreplay"), "replay {} --headless --digest", -2, true, true},
      {"--frame-log OUT", here("frames.log"), game + " --frame-log {}", -2, true, true},
      {"replay --video OUT", here("v.mp4"), "replay r0.wbreplay --video {}", -2, true, true},
  };
  for (const Target& t : targets) {
    for (Plant p : {Plant::Fifo, Plant::Folder, Plant::Sparse, Plant::DevZero}) {
      SCOPED_TRACE(std::string(t.name) + " as " + PlantName(p));
      const fs::path dir = base / "run";
      std::error_code ec;
      fs::remove_all(dir, ec);
      fs::create_directories(dir / "h");
      const char* content = std::getenv("WHIRLBUMP_CONTENT");
      ASSERT_TRUE(content && *content) << "the test runs with the content folder in WHIRLBUMP_CONTENT";
      fs::copy(content, dir / "content", fs::copy_options::recursive);
      {
        // A replay the video case can start from (refused long before it is played).
        std::ofstream(dir / "r0.wbreplay") << "not yet\n";
      }
      const fs::path where = t.where(dir);
      ASSERT_TRUE(PlantAt(where, p)) << where;
      std::string args = t.args;
      if (const size_t at = args.find("{}"); at != std::string::npos) args.replace(at, 2, where.filename().string());
      const PlantedRun r = RunIn(dir, args);
      // The tools refuse their own arguments on the command line (2); a sparse file is a regular
      // file there and is refused when it is read (1 for the tools, or read past in the game).
      const bool output = std::string(t.name).find("OUT") != std::string::npos;
      if (output && p == Plant::Sparse) {
        // A regular file is a fine output; the run may write over it. Only the time is bounded.
        EXPECT_LT(r.seconds, 30) << r.said;
        fs::remove_all(dir, ec);
        continue;
      }
      if (t.code >= 0)
        EXPECT_EQ(r.code, t.code) << r.said;
      else if (p == Plant::Sparse)
        EXPECT_TRUE(r.code == 0 || r.code == 1) << r.code << "\n" << r.said;
      else
        EXPECT_EQ(r.code, 2) << r.said;
      EXPECT_LT(r.seconds, 30) << "a bounded run took " << r.seconds << " s";
      if (t.named) {
        EXPECT_NE(r.said.find(where.filename().string()), std::string::npos) << r.said.substr(0, 4000);
        EXPECT_NE(r.said.find(PlantReason(p)), std::string::npos) << r.said.substr(0, 4000);
      }
      EXPECT_EQ(r.said.find("bad_alloc"), std::string::npos);
      if (t.keptInPlace) { EXPECT_TRUE(StillPlanted(where, p)) << where; }
      fs::remove_all(dir, ec);
    }
  }
}
