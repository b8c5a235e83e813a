// A record of when each frame reached the screen, for the frame-pacing and input-latency
// benchmarks (--frame-log FILE). One line per event, times in microseconds of the steady clock
// (CLOCK_MONOTONIC on Linux, so another process on the machine can compare its own readings):
//   present FRAME US BEGAN DRAWN CALLED
//                             frame FRAME was presented (offscreen: finished drawing) at US; it
//                             began (its input was read) at BEGAN, was drawn, ready to present,
//                             at DRAWN, and its present was called at CALLED (after the wait
//                             for its moment)
//   screen NAME FRAME US      the screen NAME was first drawn in frame FRAME, presented at US
//   go ROLE FRAME US          a press started a thrust of a player's role ROLE in frame FRAME
//                             (presented at US): the match took the input
//   thrust ROLE STEP FRAME US the logic step STEP took in a thrust of a player's role ROLE that
//                             it had not thrust by before (the heading holds, the thrust shows);
//                             FRAME (presented at US) is the first frame that shows that step
//   moved ROLE STEP FRAME US  the first step STEP after that thrust in which the role's place
//                             changed; FRAME (presented at US) is the first frame that shows it
// Lines are buffered and written once a second, when a screen changes and at the end, so the
// log costs the frames it measures next to nothing.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"

namespace engine {
class Renderer;
}

namespace app {

class FrameLog : public engine::System {
 public:
  ~FrameLog() override;
  const char* Name() const override { return "frame-log"; }
  // False (and a log line) when the file cannot be written.
  bool Open(const std::string& path, engine::Renderer* renderer);
  void PollInput() override;
  void AfterRender() override;
  void Shutdown() override;

 private:
  void Line(const std::string& s);
  void Flush();
  std::FILE* _f = nullptr;
  uint64_t _stepWatch = 0;  // its watch of the logic steps
  engine::Renderer* _renderer = nullptr;
  std::string _buf, _screen;
  int64_t _began = 0;
  int64_t _shownUs = 0;  // the last present logged (0: none yet): a frame the window did not show logs nothing
  bool _going[8] = {};  // a player's role thrusting at the last frame's end, by id
};

}  // namespace app
