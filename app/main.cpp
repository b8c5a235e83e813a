// Entry of the whirlbump binary: a sub-command, or the game itself.
#include <malloc.h>

#include <string>
#include <vector>

#include "app/BuildInfo.h"
#include "app/Commands.h"
#include "app/wiring/Wiring.h"
#include "match/Replay.h"

int main(int argc, char** argv) {
  // Glyph pages, baked images and sound buffers are large blocks that screens free when they
  // close. A fixed threshold keeps them in their own mappings, returned to the system on free;
  // glibc's sliding threshold would move them into the heap after the first free, where freed
  // memory stays resident.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  // The logic, audio and worker threads allocate little; an arena each (glibc's default) keeps
  // their freed memory resident apart from the main heap.
  mallopt(M_ARENA_MAX, 2);
  wiring::InstallAll();
  std::vector<std::string> args(argv + 1, argv + argc);
  Replay::SetGameVersion(app::kVersion);
  return app::RunCommandLine(args, std::string("whirlbump ") + app::kVersion + " (commit " + app::kCommit + ")");
}
