// Frames for the recorder from the engine's renderer.
#include "engine/core/Log.h"
#include "engine/Renderer.h"
#include "services/GameplayRecorder.h"

bool GameplayRecorder::AttachToRenderer(engine::Renderer* renderer) {
  engine::Renderer* r = renderer ? renderer : engine::Renderer::Current();
  if (!r || !r->ok()) return false;
  // Read after the frame is drawn. On an offscreen or software target this reads the finished
  // frame itself; a window's hardware renderer hands back what it last presented.
  SetFrameReader([r](std::vector<uint8_t>& into, int& width, int& height, PixelLayout& layout) {
    if (!r->ok() || r->width() <= 0 || r->height() <= 0) return false;
    width = r->width();
    height = r->height();
    into.resize(static_cast<size_t>(width) * height * 4);
    // ARGB8888 is the offscreen target's own format (no conversion): bytes B, G, R, A.
    if (!r->ReadFrame(into.data(), width * 4)) return false;
    layout = PixelLayout::BGRA;
    return true;
  });
  engine::Engine::Instance().AddSystem(this);
  return true;
}
