// What this binary is: the release version and the commit it was built from. Generated at build
// time (app/BuildInfo.cmake), so a bug report can name the exact build.
#pragma once

namespace app {
extern const char* const kVersion;
// Outside a git checkout: the commit a `git archive` tarball recorded, else "unknown".
extern const char* const kCommit;
}  // namespace app
