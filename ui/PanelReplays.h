// The kept replays, newest first: date, mode, players and winner a row, a star on the starred
// ones. The selected one is played, starred (kept beyond the last 20), made into a video (by a
// second run of this program, so the game goes on meanwhile) or deleted (a second press
// confirms). Keys: up/down choose, left/right move the focus along the buttons (Back, Play, Star,
// Video, Delete; Play at first), confirm presses the focused one; s star, v video, x or backspace
// delete as shortcuts, escape back.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "match/ReplayStore.h"

class PanelReplays : public engine::Component {
 public:
  static constexpr int kRows = 8;

  void Reload();
  void Select(int index);
  void Play();
  void ToggleStar();
  void Delete();
  void MakeVideo();
  void Back();

  int selected() const { return _sel; }
  // The focused button's name ("BtnPlay" at first).
  std::string focusedButton() const;
  const std::vector<ReplayStore::Entry>& entries() const { return _entries; }
  std::string status() const { return _status; }
  // One row's text (tests read it).
  static std::string RowText(const ReplayStore::Entry& e);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  std::unique_ptr<engine::Component> Clone() const override;

 private:
  void Show();
  void ShowFocus();
  void PressFocused();
  void SetStatus(const std::string& s);
  int _focus = 1;  // index into the button row, Play
  std::vector<ReplayStore::Entry> _entries;
  int _sel = 0, _top = 0;
  std::string _status;
  std::string _armedDelete;  // the file a first delete press pointed at
  int _videoPid = -1;
  std::string _videoOut;
};
