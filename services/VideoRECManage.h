// The recording panel: start, stop, replay and share buttons and the face camera switch,
// following the recording service's events; shown or hidden by the mode menu's switch.
#pragma once
#include "engine/core/Input.h"
#include "engine/core/Object.h"

class VideoRecordingService;

class VideoRECManage : public engine::Cloneable<VideoRECManage> {
 public:
  // Found by child name when not set: "BtnStart", "BtnStop", "BtnShare", "BtnEdit",
  // "BtnFaceCam", "FaceCamMake".
  engine::GameObject* goBtnStart = nullptr;
  engine::GameObject* goBtnStop = nullptr;
  engine::GameObject* goBtnShare = nullptr;
  engine::GameObject* goBtnEdit = nullptr;
  engine::GameObject* goBtnFaceCam = nullptr;
  engine::GameObject* goFaceCamMake = nullptr;

  bool faceCamPermissionGranted = false;
  bool startFaceCamWhenPermissionGranted = false;
  bool bShowFaceCam = false;

  // The key that starts and stops a recording where the strip shows (named in the hints; R is
  // the results screen's replay).
  static constexpr int RecordKey = engine::KeyCode::F9;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Button entry points.
  void StartRecord();
  void StopRecord();
  void OpenRecorderHome();
  void EditVideo();
  void ShareVideo();
  void OnFaceCamChanged();

  // Service events.
  void OnReadyForRecording(bool enabled);
  void OnRecordingStarted();
  void OnRecordingStopped();
  void OnFaceCamPermission(bool granted);

  void show(bool isShow);

  std::unique_ptr<engine::Component> Clone() const override;

 private:
  void RefreshMarker();
  double _recordingSince = -1;  // clock seconds of the start; -1 when not recording
  int _markerSeconds = -1;
  void Bind(engine::GameObject* button, void (VideoRECManage::*action)());
  void Unsubscribe();
  VideoRecordingService* _service = nullptr;
  int _ready = 0, _started = 0, _stopped = 0, _permission = 0, _enable = 0;
  bool _subscribed = false;
};
