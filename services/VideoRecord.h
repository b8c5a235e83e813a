// The on/off signal of the recording panel: the mode menu's switch raises it, the panel follows.
#pragma once
#include "data/MulticastEvent.h"

class VideoRecord {
 public:
  static VideoRecord& Instance();

  // true: show the recording panel.
  MulticastEvent<bool> EnableRecorderEvent;

  // Raises EnableRecorderEvent when it has subscribers.
  void OpenRecorder(bool isOpen);
};
