// The list of kept replays (see PanelReplays.h).
#include "ui/PanelReplays.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "data/LanguageData.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/ui/UI.h"
#include "match/ReplayPlayback.h"
#include "ui/FrontLinks.h"
#include "ui/PanelReplay.h"
#include "ui/UIManger.h"
#include "ui/ViewBits.h"

// POSIX leaves this declaration to the program; MakeVideo hands the environment on to the child
// unchanged.
extern char** environ;

using namespace engine;

namespace {
using viewbits::OnClick;

// The button row in its order on screen: left and right walk it.
constexpr const char* kButtons[] = {"BtnBack", "BtnPlay", "BtnStar", "BtnVideo", "BtnDelete"};
// PressFocused switches on the index into kButtons, and _focus starts at 1 for BtnPlay, so a
// change of order has to be made there too.
constexpr int kButtonCount = static_cast<int>(sizeof kButtons / sizeof kButtons[0]);
constexpr float kFocusScale = 1.06f;

// "2026-12-25T10:15:00Z" in the device's local time, "2026-12-25 11:15".
std::string LocalDate(const std::string& utc) {
  std::tm tm{};
  // 19 characters reach to the end of the seconds; the trailing Z is not parsed. A text that is
  // too short or does not parse is returned as it is, so the row still shows something.
  if (utc.size() < 19 || !strptime(utc.c_str(), "%Y-%m-%dT%H:%M:%S", &tm)) return utc;
  // timegm reads the fields as UTC. mktime would take them for local time and the shown hour would
  // be off by the zone's offset.
  const std::time_t t = timegm(&tm);
  std::tm local{};
  localtime_r(&t, &local);
  char b[32];
  std::strftime(b, sizeof b, "%Y-%m-%d %H:%M", &local);
  return b;
}

// A mission is written as level/round with the level counted from 1: level 1, round 3 reads
// "Mission 2/3".
std::string ModeText(const Replay& r) {
  switch (r.mode) {
    case 1: return viewbits::TextOr("replay.mission", "Mission") + " " + std::to_string(r.level + 1) + "/" + std::to_string(r.round);
    case 2: return viewbits::TextOr("menu.multi", "Same Screen");
    default: return viewbits::TextOr("replay.lan", "LAN match");
  }
}
}  // namespace

std::unique_ptr<Component> PanelReplays::Clone() const { return std::make_unique<PanelReplays>(); }

std::string PanelReplays::RowText(const ReplayStore::Entry& e) {
  // An unreadable entry shows just its file name and the reason; the fields of its replay are not
  // looked at.
  if (!e.readable) return e.file + " \xE2\x80\x94 " + e.reason;
  const Replay& r = e.replay;
  // The dash stays when no role has the winner's id. Otherwise the hero's name by model is used,
  // with the recorded role name as the fallback.
  std::string winner = "\xE2\x80\x94";
  for (const ReplayRole& role : r.roles)
    if (role.id == r.winner) winner = viewbits::TextOr("hero." + std::to_string(role.model), role.name);
  std::string s = LocalDate(r.started) + " \xC2\xB7 " + ModeText(r) + " \xC2\xB7 " + std::to_string(r.roles.size()) + " " +
                  viewbits::TextOr("replay.players", "players") + " \xC2\xB7 ";
  if (!r.finished)
    s += viewbits::TextOr("replay.left", "left before the end");
  else
    s += viewbits::TextOr("replay.winner", "winner") + " " + winner;
  // 50 steps make a second and five a tenth: 1234 steps give 1234 / 50 = 24 and 34 / 5 = 6, so
  // "24.6 s".
  return s + " \xC2\xB7 " +
         LanguageData::FormatArgs(viewbits::TextOr("replay.seconds", "{0}.{1} s"), r.steps / 50, (r.steps % 50) / 5);
}

void PanelReplays::Awake() {
  GameObject* self = gameObject();
  viewbits::ApplyLanguageTags(self);
  OnClick(self->FindDeep("BtnBack"), [this] { Back(); });
  OnClick(self->FindDeep("BtnPlay"), [this] { Play(); });
  OnClick(self->FindDeep("BtnStar"), [this] { ToggleStar(); });
  OnClick(self->FindDeep("BtnVideo"), [this] { MakeVideo(); });
  OnClick(self->FindDeep("BtnDelete"), [this] { Delete(); });
  // The handler captures the row number but reads _top when clicked, so after scrolling the same
  // row picks the entry it shows now.
  for (int i = 0; i < kRows; ++i)
    OnClick(self->FindDeep("Row" + std::to_string(i)), [this, i] { Select(_top + i); });
  Reload();
  ShowFocus();
}

std::string PanelReplays::focusedButton() const { return kButtons[_focus]; }

void PanelReplays::ShowFocus() {
  // The focused button wears its ring, a little larger; the rest are drawn as laid out.
  for (int i = 0; i < kButtonCount; ++i)
    if (GameObject* b = gameObject()->FindDeep(kButtons[i])) {
      const float k = i == _focus ? kFocusScale : 1.0f;
      b->transform.localScale = Vec3(k, k, 1);
      viewbits::Show(b->Find("Focus"), i == _focus);
    }
}

// The numbers are places in kButtons; the default covers index 1, BtnPlay.
void PanelReplays::PressFocused() {
  switch (_focus) {
    case 0: return Back();
    case 2: return ToggleStar();
    case 3: return MakeVideo();
    case 4: return Delete();
    default: return Play();
  }
}

void PanelReplays::OnDestroy() {
  // A video being made goes on by itself; a thread of its own collects it when it ends.
  if (_videoPid > 0) {
    // The pid is copied because the thread outlives this panel and must not touch its members.
    // Without the wait the finished child would stay a zombie until the game exits.
    const pid_t pid = _videoPid;
    std::thread([pid] {
      int st = 0;
      waitpid(pid, &st, 0);
    }).detach();
  }
  _videoPid = -1;
}

void PanelReplays::Reload() {
  _entries = ReplayStore(ReplayStore::DefaultDir()).List();
  // Keeps the selection inside the new list: with 5 entries and the last one (4) deleted, it
  // becomes 3. The inner max makes it 0 for an empty list, where the upper bound would otherwise
  // be -1.
  _sel = std::clamp(_sel, 0, std::max(0, static_cast<int>(_entries.size()) - 1));
  Show();
}

void PanelReplays::Select(int index) {
  if (_entries.empty()) return;
  _sel = std::clamp(index, 0, static_cast<int>(_entries.size()) - 1);
  // Choosing a row disarms the delete, so the second press has to follow the first without a new
  // choice in between.
  _armedDelete.clear();
  Show();
}

void PanelReplays::SetStatus(const std::string& s) {
  _status = s;
  if (GameObject* st = gameObject()->FindDeep("Status")) viewbits::SetLabel(st, s);
}

void PanelReplays::Show() {
  // Scrolls the window of kRows just far enough to hold the selection: with _top 0, choosing entry
  // 8 gives _top = 8 - 8 + 1 = 1, and entries 1 to 8 are shown.
  if (_sel < _top) _top = _sel;
  if (_sel >= _top + kRows) _top = _sel - kRows + 1;
  GameObject* self = gameObject();
  for (int i = 0; i < kRows; ++i) {
    GameObject* row = self->FindDeep("Row" + std::to_string(i));
    if (!row) continue;
    const int k = _top + i;
    const bool shown = k < static_cast<int>(_entries.size());
    row->SetActive(shown);
    if (!shown) continue;
    const auto& e = _entries[k];
    viewbits::SetLabel(row->Find("Text"), RowText(e));
    // Rows are reused for other entries as the list scrolls, so an unstarred entry has to clear
    // the label as well.
    viewbits::SetLabel(row->Find("Star"), e.starred ? "\xE2\x98\x85" : "");
    viewbits::TintImage(row, k == _sel ? Color(0.30f, 0.62f, 1.0f, 0.55f) : Color(1, 1, 1, 0.07f));
  }
  if (GameObject* empty = self->FindDeep("Empty")) empty->SetActive(_entries.empty());
}

void PanelReplays::Play() {
  if (_entries.empty()) return;
  const auto& e = _entries[_sel];
  if (!e.readable) return SetStatus(e.reason);
  viewbits::PlayClick();
  auto* m = UIManger::Instance();
  if (m) m->OpenReplay(e.replay, true);
}

void PanelReplays::ToggleStar() {
  if (_entries.empty()) return;
  viewbits::PlayClick();
  auto& e = _entries[_sel];
  std::string now;
  // The store gives the file's name after the change in now. On failure the list and the selection
  // stay as they were.
  if (!ReplayStore(ReplayStore::DefaultDir()).SetStarred(e.file, !e.starred, &now))
    return SetStatus(viewbits::TextOr("replay.cannot", "That replay is gone."));
  const std::string keep = now;
  // Reload replaces _entries, so e must not be used after it. The entry is found again by its file
  // name, because its old index may now belong to another replay.
  Reload();
  for (size_t i = 0; i < _entries.size(); ++i)
    if (_entries[i].file == keep) _sel = static_cast<int>(i);
  Show();
}

void PanelReplays::Delete() {
  if (_entries.empty()) return;
  const auto& e = _entries[_sel];
  // The first press remembers the file name, not the index, so the confirming press can only
  // delete the file that was pointed at. Any other file arms afresh.
  if (_armedDelete != e.file) {
    _armedDelete = e.file;
    return SetStatus(viewbits::TextOr("replay.deleteAgain", "Press Delete again to delete this replay."));
  }
  _armedDelete.clear();
  viewbits::PlayClick();
  // e refers into _entries, so its file name is used before Reload replaces the list.
  ReplayStore(ReplayStore::DefaultDir()).Delete(e.file);
  SetStatus("");
  Reload();
}

void PanelReplays::MakeVideo() {
  // One video at a time: _videoPid and _videoOut have room for a single run, and Update clears the
  // pid when it ends.
  if (_entries.empty() || _videoPid > 0) return;
  const auto& e = _entries[_sel];
  if (!e.readable) return SetStatus(e.reason);
  const std::string dir = frontlink::VideosDir();
  if (dir.empty() || !engine::Paths::Ensure(dir)) return SetStatus(viewbits::TextOr("replay.videoFailed", "The video could not be made."));
  // The video takes the replay's name without the extension and without the star tag, so starring
  // a replay does not change the name of its video.
  std::string stem = e.file.substr(0, e.file.size() - std::string(ReplayStore::kExt).size());
  if (const size_t star = stem.find(ReplayStore::kStarTag); star != std::string::npos)
    stem.erase(star, std::string(ReplayStore::kStarTag).size());
  _videoOut = (std::filesystem::path(dir) / (stem + ".mp4")).string();
  // This program again, by its own path: no shell, the arguments as they are.
  std::vector<std::string> args = {"/proc/self/exe", "replay", e.path, "--headless", "--video", _videoOut};
  // argv only points into the strings of args, so args must stay alive and unchanged until
  // posix_spawn has returned. The null pointer marks the end of the list.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn returns an error number, so anything but 0 means that no child was started;
  // _videoPid then stays unset and another try is possible.
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) {
    Log::Warning("replays: cannot start the video run");
    return SetStatus(viewbits::TextOr("replay.videoFailed", "The video could not be made."));
  }
  _videoPid = pid;
  SetStatus(viewbits::TextOr("replay.making", "Making the video..."));
}

void PanelReplays::Back() {
  viewbits::PlayClick();
  if (auto* m = UIManger::Instance()) m->OpenPlaneMain();
}

void PanelReplays::Update() {
  if (_videoPid > 0) {
    int st = 0;
    // WNOHANG keeps the frame from waiting: the call returns 0 while the child still runs and its
    // pid once it has ended.
    const pid_t r = waitpid(_videoPid, &st, WNOHANG);
    if (r == _videoPid) {
      // The child is collected now, so its pid may be used again by the system. Clearing it keeps
      // OnDestroy from waiting on it and lets MakeVideo start the next run.
      _videoPid = -1;
      // Success is a normal exit with code 0; a run ended by a signal counts as failed.
      const bool ok = WIFEXITED(st) && WEXITSTATUS(st) == 0;
      if (ok) {
        SetStatus(viewbits::TextOr("replay.videoSaved", "Video saved:") + " " + std::filesystem::path(_videoOut).filename().string());
        Log::Info("replays: video saved ", _videoOut);
      } else {
        SetStatus(viewbits::TextOr("replay.videoFailed", "The video could not be made."));
        Log::Warning("replays: the video run failed for ", _videoOut);
      }
      if (GameObject* mark = gameObject()->FindDeep("VideoSaved")) mark->SetActive(ok);
    }
  }
  // Returns at once, so no other key of this frame acts on a screen that is being left.
  if (Input::GetKeyDown(KeyCode::Escape)) return Back();
  if (Input::GetKeyDown(KeyCode::UpArrow)) Select(_sel - 1);
  if (Input::GetKeyDown(KeyCode::DownArrow)) Select(_sel + 1);
  const int was = _focus;
  if (Input::GetKeyDown(KeyCode::LeftArrow)) _focus = std::max(0, _focus - 1);
  if (Input::GetKeyDown(KeyCode::RightArrow)) _focus = std::min(kButtonCount - 1, _focus + 1);
  // At either end of the row the index stays the same, and neither the click nor the redraw
  // happens.
  if (_focus != was) {
    viewbits::PlayClick();
    ShowFocus();
  }
  // The pressed button may open another screen, so the shortcuts below are not read in that frame.
  if (Input::GetKeyDown(KeyCode::Confirm)) return PressFocused();
  if (Input::GetKeyDown('s')) ToggleStar();
  if (Input::GetKeyDown('v')) MakeVideo();
  if (Input::GetKeyDown('x') || Input::GetKeyDown(KeyCode::Backspace)) Delete();
}
