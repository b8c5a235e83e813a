// Each test gets a fresh store file in its own folder under the test data directory.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "data/DataCenter.h"
#include "data/PreferencesStore.h"
#include "engine/core/Paths.h"

// Gives each test a store file of its own. SetUp empties the test's folder, points the shared
// PreferencesStore at progress.dat in it, then resets DataCenter. Restart repeats the last two
// steps but keeps the folder, so a test can check what survived on disk.
inline std::string ReadAll(const std::string& path) {
  std::string s;
  engine::Paths::ReadFile(path, s);
  return s;
}
inline void WriteAll(const std::string& path, const std::string& s) { std::ofstream(path, std::ios::binary) << s; }

inline std::string FreshTestDir(const std::string& name) {
  namespace fs = std::filesystem;
  // The process id keeps two runs of the same test, going on at once, out of each other's folder.
  std::string dir = engine::Paths::DataDir() + "/test_data/" + name + "-" + std::to_string(::getpid());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = FreshTestDir(std::string(info->test_suite_name()) + "." + info->name());
    file = dir + "/progress.dat";
    PreferencesStore::ReopenForTests(file);
    DataCenter::ResetForTests();
  }
  void TearDown() override {
    DataCenter::ResetForTests();
    // Moves the store off progress.dat before the folder is deleted.
    PreferencesStore::ReopenForTests(dir + "/after.dat");
    std::filesystem::remove_all(dir);
  }
  // Simulates the next start of the game on the same file.
  void Restart() {
    PreferencesStore::ReopenForTests(file);
    DataCenter::ResetForTests();
  }
  PreferencesStore& store() { return PreferencesStore::Instance(); }
  std::string dir, file;
};
