// The recording panel's button and event logic.
#include "services/VideoRECManage.h"

#include <cstdio>

#include "data/LanguageData.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "services/GameplayRecorder.h"
#include "services/VideoRecord.h"

namespace {
// Null objects are ignored, and SetActive is called only on a real change, which matters because
// RefreshMarker comes here each frame.
void SetShown(engine::GameObject* o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}
// _service is null until Start has run; a handler called earlier uses the recorder's service
// directly.
VideoRecordingService& Svc(VideoRecordingService* s) { return s ? *s : GameplayRecorder::Service(); }
}  // namespace

std::unique_ptr<engine::Component> VideoRECManage::Clone() const {
  // The copy finds its own buttons; the runtime flags start fresh.
  return std::make_unique<VideoRECManage>();
}

void VideoRECManage::Awake() {
  engine::GameObject* self = gameObject();
  auto find = [&](engine::GameObject*& field, const char* name) {
    // A field that is already set is kept, so only the empty ones are looked up by name.
    if (!field && self) field = self->FindDeep(name);
  };
  find(goBtnStart, "BtnStart");
  find(goBtnStop, "BtnStop");
  find(goBtnShare, "BtnShare");
  find(goBtnEdit, "BtnEdit");
  find(goBtnFaceCam, "BtnFaceCam");
  find(goFaceCamMake, "FaceCamMake");
  Bind(goBtnStart, &VideoRECManage::StartRecord);
  Bind(goBtnStop, &VideoRECManage::StopRecord);
  Bind(goBtnShare, &VideoRECManage::ShareVideo);
  Bind(goBtnEdit, &VideoRECManage::EditVideo);
  Bind(goBtnFaceCam, &VideoRECManage::OnFaceCamChanged);
  if (self)
    if (engine::GameObject* home = self->FindDeep("BtnHome")) Bind(home, &VideoRECManage::OpenRecorderHome);
}

// A missing object, or one without a Button component, is skipped, so a layout may leave out some
// buttons.
void VideoRECManage::Bind(engine::GameObject* button, void (VideoRECManage::*action)()) {
  if (!button) return;
  if (auto* b = button->GetComponent<engine::ui::Button>()) b->onClick.AddListener([this, action] { (this->*action)(); });
}

void VideoRECManage::Start() {
  // The pointer is kept so that Unsubscribe removes the handlers from the very service they were
  // added to.
  _service = &GameplayRecorder::Service();
  SetShown(goBtnFaceCam, true);
  SetShown(goBtnStart, true);
  // Unsupported recording hides both buttons, but OnReadyForRecording(true) can still bring them
  // back later.
  if (!_service->IsRecordingSupported()) {
    SetShown(goBtnFaceCam, false);
    SetShown(goBtnStart, false);
  }
  _ready = _service->onReadyForRecording.Add([this](bool e) { OnReadyForRecording(e); });
  _started = _service->onRecordingStarted.Add([this] { OnRecordingStarted(); });
  _stopped = _service->onRecordingStopped.Add([this] { OnRecordingStopped(); });
  _permission = _service->onFaceCamPermission.Add([this](bool g) { OnFaceCamPermission(g); });
  _enable = VideoRecord::Instance().EnableRecorderEvent.Add([this](bool on) { show(on); });
  _subscribed = true;
}

void VideoRECManage::Unsubscribe() {
  // Without this flag a panel destroyed before Start would go through a null _service, and a
  // second call would remove the handlers again.
  if (!_subscribed) return;
  _service->onReadyForRecording.Remove(_ready);
  _service->onRecordingStarted.Remove(_started);
  _service->onRecordingStopped.Remove(_stopped);
  _service->onFaceCamPermission.Remove(_permission);
  VideoRecord::Instance().EnableRecorderEvent.Remove(_enable);
  _subscribed = false;
}

void VideoRECManage::OnDestroy() { Unsubscribe(); }

void VideoRECManage::StartRecord() { Svc(_service).StartRecording(); }
void VideoRECManage::StopRecord() { Svc(_service).StopRecording(); }
void VideoRECManage::OpenRecorderHome() { Svc(_service).OpenHome(); }
void VideoRECManage::EditVideo() { Svc(_service).PlayLastRecording(); }
void VideoRECManage::ShareVideo() { Svc(_service).ShowShareDialog(); }

void VideoRECManage::OnReadyForRecording(bool enabled) {
  // Only readiness changes the buttons; a false report leaves them as they are.
  if (!enabled) return;
  SetShown(goBtnStart, true);
  SetShown(goBtnFaceCam, true);
}

void VideoRECManage::Update() {
  // The strip by keys: one key starts a recording and stops it again, as its top button does.
  if (engine::Input::GetKeyDown(RecordKey) && _service) {
    if (_service->IsRecording())
      StopRecord();
    else if (goBtnStart && goBtnStart->activeSelf())
      StartRecord();
  }
  RefreshMarker();
}

// Runs each frame but rebuilds the text only when the whole second changes. After 83.7 seconds s
// is 83, which is shown as minute 1 and second 23. A negative _recordingSince means no recording
// runs, and hides the marker.
void VideoRECManage::RefreshMarker() {
  engine::GameObject* marker = gameObject()->Find("RecMarker");
  bool on = _recordingSince >= 0;
  SetShown(marker, on);
  if (!on || !marker) return;
  int s = static_cast<int>(engine::Time::Now() - _recordingSince);
  if (s == _markerSeconds) return;
  _markerSeconds = s;
  std::string mark = LanguageData::Instance().GetText("rec.marker");
  // Used when the language data has no text for the marker; {0} takes the minutes and {1:00} the
  // seconds in two digits.
  if (mark == LanguageData::Missing) mark = "\xE2\x97\x8F REC {0}:{1:00}";
  if (engine::GameObject* t = marker->Find("Text"))
    if (auto* text = t->GetComponent<engine::ui::Text>()) text->text = LanguageData::FormatArgs(mark, s / 60, s % 60);
}

void VideoRECManage::OnRecordingStarted() {
  _recordingSince = engine::Time::Now();
  // No elapsed time equals -1, so the next refresh must write the text, even if the previous
  // recording ended on the same second count.
  _markerSeconds = -1;
  SetShown(goBtnStart, false);
  SetShown(goBtnStop, true);
  SetShown(goBtnShare, false);
  SetShown(goBtnEdit, false);
}

// The buttons follow the service's events, not the presses, so a stop that came from elsewhere,
// such as show(false), updates them too.
void VideoRECManage::OnRecordingStopped() {
  _recordingSince = -1;
  SetShown(goBtnStart, true);
  SetShown(goBtnStop, false);
  SetShown(goBtnShare, true);
  SetShown(goBtnEdit, true);
}

void VideoRECManage::OnFaceCamPermission(bool granted) {
  faceCamPermissionGranted = granted;
  // Without a waiting request from OnFaceCamChanged, the answer is only remembered and the camera
  // stays as it is.
  if (!startFaceCamWhenPermissionGranted) return;
  bShowFaceCam = granted;
  SetShown(goFaceCamMake, bShowFaceCam);
  auto& s = Svc(_service);
  s.StartFaceCamSession();
  // The request is dropped only once the session really runs; until then a later permission event
  // tries again.
  if (s.IsFaceCamSessionRunning()) startFaceCamWhenPermissionGranted = false;
}

// Without permission a press only asks for it and notes the wish; OnFaceCamPermission then turns
// the camera on. With permission each press flips the camera, and the session is started or
// stopped only if it isn't already in the wanted state.
void VideoRECManage::OnFaceCamChanged() {
  auto& s = Svc(_service);
  if (!faceCamPermissionGranted) {
    s.RequestFaceCamPermission();
    startFaceCamWhenPermissionGranted = true;
    return;
  }
  bool wasOn = bShowFaceCam;
  bShowFaceCam = !bShowFaceCam;
  if (wasOn) {
    if (s.IsFaceCamSessionRunning()) s.StopFaceCamSession();
  } else {
    if (!s.IsFaceCamSessionRunning()) s.StartFaceCamSession();
  }
  SetShown(goFaceCamMake, bShowFaceCam);
}

// The event subscription lasts until OnDestroy, not just while the object is active, so a hidden
// panel can be shown again. Hiding also ends the camera and a running recording, since their
// buttons are gone from the screen.
void VideoRECManage::show(bool isShow) {
  if (gameObject()) gameObject()->SetActive(isShow);
  if (isShow) return;
  // OnFaceCamChanged is a toggle, so it may be called here only while the camera is on; otherwise
  // hiding would start it.
  if (bShowFaceCam) OnFaceCamChanged();
  auto& s = Svc(_service);
  if (s.IsRecording()) s.StopRecording();
}
