// Scripted input. Input is fed in PollInput, after the window's events, so scripted and real
// input look the same to the game.
#include "engine/ScriptDriver.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Paths.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
// The table is a local static, built on first use, so a command can be registered even during
// another file's static initialisation. All drivers share it.
std::map<std::string, ScriptDriver::Command>& Commands() {
  static std::map<std::string, ScriptDriver::Command> m;
  return m;
}
// Tries the path from the scene's root, then below each child of the root, stopping at the first
// match. An object that doesn't exist counts as inactive, so waitgone also succeeds for one that
// was destroyed.
bool ActiveAt(const std::string& path) {
  GameObject* o = Scene::Find(path);
  if (!o)
    for (auto& ch : Scene::Root()->children())
      if ((o = ch->Find(path))) break;
  return o && o->activeInHierarchy();
}
}  // namespace

void ScriptDriver::RegisterCommand(const std::string& name, Command fn) { Commands()[name] = std::move(fn); }

bool ScriptDriver::Load(const std::string& path) {
  // A folder read as an empty script, a FIFO waited for a writer for ever.
  std::string text, why;
  // A failed read returns before LoadText, so the script loaded earlier stays in place.
  const Paths::Read read = Paths::ReadBounded(path, text, Paths::Kind::Script, why);
  if (read != Paths::Read::Ok) {
    Log::Error("cannot read script ", path, ": ", read == Paths::Read::Missing ? std::string("no such file") : why);
    return false;
  }
  LoadText(text, path);
  return true;
}

void ScriptDriver::LoadText(const std::string& text, const std::string& name) {
  _name = name;
  _lines.clear();
  _pc = 0;
  std::istringstream in(text);
  std::string raw;
  int n = 0;
  while (std::getline(in, raw)) {
    // Skipped lines are counted too, so the number in a log message matches the line in the file.
    ++n;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    size_t b = raw.find_first_not_of(" \t");
    // Every stored Line therefore has at least one word, which lets the rest of the class read
    // words[0] unchecked.
    if (b == std::string::npos || raw[b] == '#') continue;
    Line l;
    l.number = n;
    std::istringstream ws(raw.substr(b));
    std::string w;
    while (ws >> w) l.words.push_back(w);
    // Keeps the text after the command with its inner spaces, which splitting into words loses: "
    // log  a  b" has b = 2, sp = 5 and r = 7, so rest is "a  b".
    size_t sp = raw.find_first_of(" \t", b);
    if (sp != std::string::npos) {
      size_t r = raw.find_first_not_of(" \t", sp);
      if (r != std::string::npos) l.rest = raw.substr(r);
    }
    _lines.push_back(l);
  }
  _stay = !_lines.empty() && _lines.back().words[0] == "stay";
}

void ScriptDriver::Pointer(int type, Vec2 pos, float scroll) {
  PointerEvent e;
  e.type = static_cast<PointerType>(type);
  e.id = 0;
  e.pos = pos;
  e.scroll = scroll;
  Input::FeedPointer(e);
}

// On failure it logs and counts the error itself and leaves `out` alone, so callers just return
// true to go on with the next line.
bool ScriptDriver::ElementCenter(const std::string& path, Vec2& out, const Line& l) {
  GameObject* o = Scene::Find(path);
  if (!o) {
    // Paths may be given from inside the screen ("PanelMain/ButtonStart"); try below the root.
    for (auto& ch : Scene::Root()->children())
      if ((o = ch->Find(path))) break;
  }
  if (!o || !o->activeInHierarchy()) {
    Log::Warning(_name, ":", l.number, ": no active UI element at ", path);
    ++_errors;
    return false;
  }
  out = ui::UISystem::ScreenCenterOf(o);
  return true;
}

// The whole word must be a number: "3s" gives `def`, as does a word that isn't there.
static float Num(const std::vector<std::string>& w, size_t i, float def) {
  if (i >= w.size()) return def;
  char* end = nullptr;
  float v = std::strtof(w[i].c_str(), &end);
  return end && *end == 0 ? v : def;
}

// True lets the next line run in the same frame; false ends the script's work for this frame.
// PollInput has already moved _pc past `l`.
bool ScriptDriver::Step(const Line& l) {
  const std::string& cmd = l.words[0];
  // Always returns true, so `return bad(...)` logs the line, counts an error and carries on with
  // the script.
  auto bad = [&](const char* why) {
    Log::Warning(_name, ":", l.number, ": ", why, ": ", l.rest.empty() ? cmd : cmd + " " + l.rest);
    ++_errors;
    return true;
  };
  if (cmd == "wait") {
    // The default of -1 sends a missing, unreadable or negative time to the same error.
    float s = Num(l.words, 1, -1);
    if (s < 0) return bad("wait needs seconds");
    _waitUntil = Time::time() + s;
    return false;
  }
  if (cmd == "frames") {
    float f = Num(l.words, 1, -1);
    if (f < 0) return bad("frames needs a count");
    // Each of the next N polls uses up one count and returns: "frames 2" run in frame 10 holds
    // frames 11 and 12, and the next line runs in frame 13.
    _waitFrames = static_cast<long long>(f);
    return false;
  }
  if (cmd == "press" || cmd == "release" || cmd == "tap") {
    // The name is everything after the command, since key names such as "pad1 a" contain a space.
    int code = KeyFromName(l.rest);
    if (!code) return bad("unknown key");
    // A controller's button gives what a real pad gives: its own code and the keys it stands for
    // (A confirms, B backs out, the d-pad are the arrows), so a script can play a controller alone.
    std::vector<int> codes{code};
    // Controllers occupy consecutive blocks of JoystickStride codes. An offset of JoystickStride +
    // 3 is button 3 of controller index 1. Codes outside the eight blocks stay a single key.
    int pad = code - KeyCode::JoystickBase;
    if (pad >= 0 && pad < 8 * KeyCode::JoystickStride)
      codes = PlatformWindow::MapControllerButton(pad % KeyCode::JoystickStride, pad / KeyCode::JoystickStride);
    for (int c : codes) Input::FeedKey(c, cmd != "release");
    if (cmd == "tap") {
      _releaseNext.insert(_releaseNext.end(), codes.begin(), codes.end());
      return false;  // the release needs its own frame
    }
    return true;
  }
  if (cmd == "click" || cmd == "down" || cmd == "up" || cmd == "move") {
    if (l.rest.empty()) return bad("missing element path");
    Vec2 c;
    if (!ElementCenter(l.rest, c, l)) return true;
    if (cmd == "click") {
      Pointer(int(PointerType::Move), c);
      Pointer(int(PointerType::Down), c);
      // The release goes out at the next poll, at this remembered position, even if the element
      // has moved by then.
      _pointerUpNext = true;
      _pointerUpPos = c;
      return false;
    }
    Pointer(int(cmd == "down" ? PointerType::Down : cmd == "up" ? PointerType::Up : PointerType::Move), c);
    return true;
  }
  if (cmd == "pointer") {
    if (l.words.size() < 4) return bad("pointer needs down|up|move X Y");
    Vec2 p(Num(l.words, 2, 0), Num(l.words, 3, 0));
    const std::string& k = l.words[1];
    if (k == "down") Pointer(int(PointerType::Down), p);
    else if (k == "up") Pointer(int(PointerType::Up), p);
    else if (k == "move") Pointer(int(PointerType::Move), p);
    else return bad("pointer needs down|up|move");
    return true;
  }
  if (cmd == "drag") {
    if (l.words.size() < 4) return bad("drag needs PATH DX DY");
    Vec2 c;
    if (!ElementCenter(l.words[1], c, l)) return true;
    // The path is a single word here because numbers follow it. A duration under 0.05 s is raised
    // to 0.05, so PollInput never divides by zero.
    _drag = {true, c, c + Vec2(Num(l.words, 2, 0), Num(l.words, 3, 0)), Time::time(), std::max(0.05f, Num(l.words, 4, 0.3f))};
    Pointer(int(PointerType::Down), c);
    return false;
  }
  if (cmd == "scroll") {
    if (l.words.size() < 3) return bad("scroll needs PATH STEPS");
    Vec2 c;
    if (!ElementCenter(l.words[1], c, l)) return true;
    Pointer(int(PointerType::Move), c);
    Pointer(int(PointerType::Scroll), c, Num(l.words, 2, 0));
    return true;
  }
  if (cmd == "screenshot") {
    if (l.rest.empty()) return bad("screenshot needs a file name");
    _pendingShots.push_back(l.rest);
    return false;  // saved after this frame is drawn
  }
  if (cmd == "log") {
    Log::Info("script: ", l.rest);
    return true;
  }
  if (cmd == "quit") {
    // A script whose checks failed has failed, whatever code its last line asks for.
    int code = static_cast<int>(Num(l.words, 1, 0));
    if (code == 0 && _errors > 0) {
      Log::Warning("script ", _name, ": ", _errors, " line(s) failed; ending with code 3, not 0");
      code = 3;
    }
    Engine::Instance().Quit(code);
    _ended = true;
    return false;
  }
  if (cmd == "stay" || cmd == "label") return true;
  if (cmd == "waitfor" || cmd == "waitgone" || cmd == "trywait") {
    if (l.words.size() < 2) return bad("waitfor needs a path");
    std::string path = l.words[1];
    bool want = cmd != "waitgone";
    // Path and wanted state are captured by value, because the test runs in later frames, after
    // this call's locals are gone.
    _until = [path, want] { return ActiveAt(path) == want; };
    _untilDeadline = Time::time() + Num(l.words, 2, 60);
    _untilWhat = cmd + " " + path;
    _untilSoft = cmd == "trywait";
    return false;
  }
  if (cmd == "expect") {
    if (l.words.size() < 2) return bad("expect needs a path");
    if (!ActiveAt(l.words[1])) return bad("expected an active element");
    return true;
  }
  if (cmd == "jumpif") {
    if (l.words.size() < 3) return bad("jumpif needs PATH LABEL");
    // _pc already points to the next line, so this line's own index, the key of its jump count, is
    // one less.
    size_t here = _pc - 1;
    int& taken = _jumpsTaken[here];
    // With the default limit, the eleventh arrival at this line falls through to the next one even
    // if the element is still active.
    if (!ActiveAt(l.words[1]) || taken >= static_cast<int>(Num(l.words, 3, 10))) return true;
    // The search covers the whole script from the top, so jumps go backwards or forwards, and the
    // first of two equal labels wins.
    for (size_t i = 0; i < _lines.size(); ++i)
      if (_lines[i].words.size() >= 2 && _lines[i].words[0] == "label" && _lines[i].words[1] == l.words[2]) {
        ++taken;
        Log::Info(_name, ":", l.number, ": jump to ", l.words[2]);
        _pc = i + 1;
        return false;  // the jump target starts at the next frame
      }
    return bad("no such label");
  }
  // Looked up after the built-in commands, so registering a built-in's name doesn't replace it.
  auto reg = Commands().find(cmd);
  if (reg != Commands().end()) {
    Control ctl;
    ctl.waitUntil = [this](std::function<bool()> done, double timeout, std::string what) {
      _untilSoft = false;
      _until = std::move(done);
      _untilDeadline = Time::time() + timeout;
      _untilWhat = std::move(what);
    };
    // This refers to locals of Step, so a command may call it only while it runs and must not keep
    // it for later.
    ctl.error = [&](const std::string& why) { bad(why.c_str()); };
    reg->second(l.words, ctl);
    // _until is empty whenever a line starts, so it is set here only if the command asked to wait.
    return !_until;
  }
  return bad("unknown command");
}

// Input owed from an earlier frame goes first, then any wait is checked, and only then do new
// lines run. Lines run until one returns false.
void ScriptDriver::PollInput() {
  // Unlike a pointer release, this doesn't end the poll: the line after a tap can run in the frame
  // the key goes up.
  for (int code : _releaseNext) Input::FeedKey(code, false);
  _releaseNext.clear();
  if (_pointerUpNext) {
    Pointer(int(PointerType::Up), _pointerUpPos);
    _pointerUpNext = false;
    return;
  }
  if (_drag.active) {
    // Progress from 0 to 1 in game time: a 0.5 s drag from x = 200 to 300 is at x = 250 after 0.25
    // s.
    double t = _drag.duration > 0 ? (Time::time() - _drag.start) / _drag.duration : 1.0;
    if (t >= 1) {
      // Frames rarely land exactly on the end time, so a last move puts the pointer on the end
      // point before it is released.
      Pointer(int(PointerType::Move), _drag.to);
      Pointer(int(PointerType::Up), _drag.to);
      _drag.active = false;
    } else {
      Pointer(int(PointerType::Move), _drag.from + (_drag.to - _drag.from) * float(t));
    }
    return;
  }
  if (_ended) return;
  if (_waitFrames > 0) {
    --_waitFrames;
    return;
  }
  if (_waitUntil >= 0) {
    // The small tolerance keeps a rounding error in the summed time from costing one more frame.
    if (Time::time() + 1e-9 < _waitUntil) return;
    _waitUntil = -1;
  }
  if (_until) {
    // The condition is tested before the deadline, so one that comes true in the very frame of the
    // deadline still counts as met.
    if (!_until()) {
      if (Time::time() < _untilDeadline) return;
      if (_untilSoft) {
        Log::Info(_name, ": gave up waiting: ", _untilWhat);
      } else {
        Log::Warning(_name, ": timed out: ", _untilWhat);
        ++_errors;
      }
    }
    _until = nullptr;
  }
  while (_pc < _lines.size()) {
    const Line& l = _lines[_pc++];
    if (!Step(l)) return;
  }
}

void ScriptDriver::AfterRender() {
  // Done before the end check below, so a screenshot that fails to save still counts towards the
  // exit code.
  for (auto& path : _pendingShots) {
    Renderer* r = _renderer ? _renderer : Renderer::Current();
    if (r && r->SavePNG(path)) ++_saved;
    else ++_errors;
  }
  _pendingShots.clear();
  // Reaching the last line isn't enough: a wait, key release, pointer release or drag it started
  // must finish first. An empty script ends after its first frame.
  if (!_ended && !_stay && _pc >= _lines.size() && _waitFrames <= 0 && _waitUntil < 0 && !_until && _releaseNext.empty() &&
      !_pointerUpNext && !_drag.active) {
    _ended = true;
    Log::Info("script finished: ", _name);
    Engine::Instance().Quit(_errors > 0 ? 3 : 0);
  }
}

}  // namespace engine
