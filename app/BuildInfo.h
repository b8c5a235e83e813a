// What this binary is: the release version and the commit it was built from. Generated at build
// time (app/BuildInfo.cmake), so a bug report can name the exact build.
#pragma once

namespace app {
extern const char* const kVersion;
extern const char* const kCommit;  // "unknown" when built outside a git checkout
}  // namespace app
