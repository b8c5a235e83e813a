// Drives a running game from a text file (--script FILE), for demos, tests and screenshots.
// One command per line; blank lines and lines starting with '#' are skipped. Commands run in
// order, each at the start of a frame (before the UI and the components see input):
//   wait SECONDS            wait this much game time
//   frames N                wait N frames
//   press KEY / release KEY key down / up ("confirm", "escape", "up", "a", "f1", "pad1 a"...);
//                           a controller's button ("pad2 down") also gives the keys it stands
//                           for, as a real pad does ("pad1 a" is confirm too, "pad1 b" back)
//   tap KEY                 down now, up next frame
//   click PATH              tap the centre of the UI element at scene path PATH
//   down PATH / up PATH / move PATH     one pointer event at the element's centre
//   pointer down|up|move X Y            pointer event at screen pixels X Y
//   drag PATH DX DY [SECONDS]           press on the element, move by DX DY, release
//   scroll PATH STEPS                   wheel over the element
//   screenshot FILE.png     save the frame drawn this frame as PNG
//   log TEXT                write TEXT to the log
//   quit [CODE]             end the run
//   waitfor PATH [SECONDS]  wait until the scene object at PATH is active (default 60 s; a
//                           timeout is an error and the script goes on)
//   waitgone PATH [SECONDS] wait until it is no longer active
//   trywait PATH [SECONDS]  as waitfor, but giving up is not an error (follow it with jumpif)
//   label NAME              a place to jump to
//   jumpif PATH NAME [MAX]  jump to label NAME when PATH is active, at most MAX times (10)
//   expect PATH             an error unless PATH is active
// Further commands can be registered by the game (bots that play a seat, state checks).
// The run ends after the last line (as with quit 0) unless the last line is "stay".
// Unknown commands and missing elements are logged and skipped.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class Renderer;

class ScriptDriver : public System {
 public:
  // What a registered command may ask of the driver.
  struct Control {
    // Hold the script until done() is true, or log an error after timeoutSeconds of game time.
    std::function<void(std::function<bool()> done, double timeoutSeconds, std::string what)> waitUntil;
    std::function<void(const std::string& why)> error;
  };
  // words[0] is the command name. Registered before the script runs; later names replace earlier.
  using Command = std::function<void(const std::vector<std::string>& words, Control& ctl)>;
  static void RegisterCommand(const std::string& name, Command fn);

  const char* Name() const override { return "script"; }
  bool Load(const std::string& path);
  void LoadText(const std::string& text, const std::string& name = "script");
  void SetRenderer(Renderer* r) { _renderer = r; }

  void PollInput() override;
  void AfterRender() override;

  bool finished() const { return _pc >= _lines.size() && _pendingShots.empty(); }
  int screenshotsSaved() const { return _saved; }
  int errors() const { return _errors; }

 private:
  struct Line {
    int number = 0;
    std::vector<std::string> words;
    std::string rest;  // text after the command word
  };
  bool Step(const Line& l);  // false: stop for this frame
  void Pointer(int type, Vec2 pos, float scroll = 0);
  bool ElementCenter(const std::string& path, Vec2& out, const Line& l);

  std::vector<Line> _lines;
  std::string _name;
  size_t _pc = 0;
  double _waitUntil = -1;
  long long _waitFrames = 0;
  std::vector<int> _releaseNext;
  bool _pointerUpNext = false;
  Vec2 _pointerUpPos;
  struct Drag {
    bool active = false;
    Vec2 from, to;
    double start = 0, duration = 0;
  } _drag;
  std::vector<std::string> _pendingShots;
  Renderer* _renderer = nullptr;
  std::function<bool()> _until;
  double _untilDeadline = 0;
  std::string _untilWhat;
  bool _untilSoft = false;
  std::map<size_t, int> _jumpsTaken;  // per jumpif line
  int _saved = 0, _errors = 0;
  bool _stay = false, _ended = false;
};

}  // namespace engine
