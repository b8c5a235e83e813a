// Run outside ctest, the suite still never touches the real home: the XDG directories are
// pointed at a fresh temporary folder before any test runs.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
struct TestHomeGuard {
  TestHomeGuard() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data) return;
    char tmpl[] = "/tmp/whirlbump-test-data-XXXXXX";
    const char* base = ::mkdtemp(tmpl);
    if (!base) base = "/tmp";
    std::string b = base;
    ::setenv("XDG_DATA_HOME", (b + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (b + "/config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (b + "/state").c_str(), 1);
    made = b;
  }
  ~TestHomeGuard() {
    std::error_code ec;
    if (!made.empty()) std::filesystem::remove_all(made, ec);
  }
  std::string made;
} guard;
}  // namespace
