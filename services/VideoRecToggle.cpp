// The recording switch and its stored preference.
#include "services/VideoRecToggle.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/ui/RectTransform.h"
#include "services/VideoRECManage.h"
#include "services/VideoRecord.h"

std::unique_ptr<engine::Component> VideoRecToggle::Clone() const {
  auto c = std::make_unique<VideoRecToggle>();
  c->toggleState = toggleState;
  return c;  // the copy finds its own switch
}

void VideoRecToggle::Awake() {
  if (!toggle && gameObject()) toggle = gameObject()->GetComponent<engine::ui::Toggle>();
  EnsureRecordingPanel();
}

// The switch is the one piece of the recording feature the menu always carries; the panel it
// drives lives on the top canvas so that a recording goes on when the menu gives way to a match.
void VideoRecToggle::EnsureRecordingPanel() {
  if (engine::Scene::Root()->GetComponentInChildren<VideoRECManage>()) return;
  engine::GameObject* top = nullptr;
  for (engine::GameObject* o = gameObject(); o; o = o->parent())
    if (o->GetComponent<engine::ui::Canvas>()) top = o;
  if (!top || !engine::Resources::Has("UI/VideoRECManage")) return;
  if (engine::Resources::InstantiatePath("UI/VideoRECManage", top)) _createdPanel = true;
}

void VideoRecToggle::Start() {
  bool on = getToggleState();
  toggleState = on ? 1 : 0;
  if (toggle) {
    toggle->Set(on, false);
    _listener = toggle->onValueChanged.AddListener([this](bool v) { OnValueChanged(v, gameObject()); });
  }
  VideoRecord::Instance().OpenRecorder(on);
  // A panel made in Awake starts in this same frame, possibly after the switch: tell it again
  // once every Start of the frame has run.
  if (_createdPanel) {
    _createdPanel = false;
    engine::PostMain([on] { VideoRecord::Instance().OpenRecorder(on); });
  }
}

void VideoRecToggle::OnDestroy() {
  if (toggle && _listener) toggle->onValueChanged.RemoveListener(_listener);
  _listener = 0;
}

bool VideoRecToggle::getToggleState() const { return engine::PlayerPrefs::GetInt(PrefKey, 1) == 1; }

void VideoRecToggle::OnValueChanged(bool ison, engine::GameObject* sender) {
  toggleState = ison ? 1 : 0;
  engine::PlayerPrefs::SetInt(PrefKey, toggleState);
  VideoRecord::Instance().OpenRecorder(ison);
}

void VideoRecToggle::OnValueChanged() {
  bool next = !(toggle ? toggle->isOn : toggleState == 1);
  if (toggle && _listener) {
    toggle->Set(next, true);  // the listener applies it
  } else {
    if (toggle) toggle->Set(next, false);
    OnValueChanged(next, gameObject());
  }
}
