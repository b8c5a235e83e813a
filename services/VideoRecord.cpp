// The recording panel's on/off signal.
#include "services/VideoRecord.h"

VideoRecord& VideoRecord::Instance() {
  static VideoRecord v;
  return v;
}

void VideoRecord::OpenRecorder(bool isOpen) {
  if (EnableRecorderEvent.HasSubscribers()) EnableRecorderEvent.Invoke(isOpen);
}
