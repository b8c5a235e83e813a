// Draws the live scene with SDL_Renderer: every active Camera's view of the meshes, trails and
// particles (flat-shaded, depth-sorted triangles through SDL_RenderGeometry), then every
// Canvas of the UI on top. Works on a window's renderer or on an offscreen software surface
// (headless runs, tests, benchmarks), from which PNG screenshots are saved.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class GameObject;
class Camera;
class FontInstance;
namespace ui {
class Text;
}

class Renderer : public System {
 public:
  Renderer();
  ~Renderer() override;
  const char* Name() const override { return "renderer"; }

  // Offscreen software target of w x h pixels. False (and a log line) on failure.
  bool CreateOffscreen(int w, int h);
  // Renderer of a window: "hardware", "software" or "auto" (hardware when it supports
  // geometry and the machine has a graphics device, else software).
  bool CreateForWindow(SDL_Window* window, const std::string& kind = "auto");
  // Whether `devDir` holds a GPU render node (Linux: /dev/dri/renderD*). Elsewhere, and where
  // the folder is not Linux's, there is no way to tell and the answer is true.
  static bool HasGraphicsDevice(const std::string& devDir = "/dev/dri");
  bool ok() const { return _r != nullptr; }
  bool isSoftware() const { return _software; }
  SDL_Renderer* sdl() const { return _r; }

  // Size in output pixels (drawable size on high-DPI windows).
  int width() const { return _w; }
  int height() const { return _h; }
  // Re-reads the output size (after a window resize) and tells the UI.
  void UpdateOutputSize();
  // Size of the window's drawable area in pixels (offscreen: the target size).
  int outputWidth() const { return _outW; }
  int outputHeight() const { return _outH; }
  // Draws a window's frames at a lower resolution, height h (the width follows the window's
  // aspect), stretched to fill the window; the UI and pointers use that resolution. 0, or a
  // height not below the window's, draws at the window's own size. No effect offscreen.
  void SetRenderHeight(int h);
  int renderHeight() const { return _renderH; }

  void Render() override;   // draws the frame (on a GPU, to the end: see Present)
  void Present() override;  // shows it in the window
  // Steady-clock microseconds (CLOCK_MONOTONIC) at which Present last returned (offscreen: at
  // which it was called); 0 before the first frame shown. Frame-pacing figures read it.
  int64_t presentedUs() const { return _presentedUs; }
  // ... at which the frame was drawn, ready to present, and at which Present was called (after
  // the engine's wait for the frame's moment).
  int64_t drawnUs() const { return _drawnUs; }
  int64_t presentCalledUs() const { return _presentCalledUs; }
  void Shutdown() override;
  // Draws the frame without presenting (benchmarks, screenshots).
  void DrawFrame();

  // A small picture of `subject` alone (it need not be in the scene: a copy of a template will do)
  // through `cam` (an object's camera, its viewport the whole picture; no background): w x h
  // straight-alpha pixels 0xRRGGBBAA, top row first, clear where nothing is drawn, as a
  // ui::Sprite holds them. Drawn in software at `supersample` times the size and averaged down,
  // so the edges are smooth, whatever renderer draws the frames. Up to 512 x 512; false when it
  // cannot be drawn. The frame's caches are not touched.
  bool Snapshot(GameObject* subject, Camera& cam, int w, int h, std::vector<uint32_t>& rgba, int supersample = 3);

  // Reads the last drawn frame. PNG through SDL2_image; false with a log line on failure.
  bool SavePNG(const std::string& path);
  // RGBA of one pixel of the last drawn frame (tests).
  uint32_t ReadPixel(int x, int y);
  // The whole last drawn frame, width() x height() pixels as 32-bit words 0xAARRGGBB, rows
  // `pitch` bytes apart (the recorder). Reads the lower-resolution frame when one is drawn.
  bool ReadFrame(void* pixels, int pitch);

  // Draw statistics of the last frame.
  struct Stats {
    int worldTriangles = 0, uiQuads = 0, drawCalls = 0;
  };
  const Stats& stats() const { return _stats; }

  // What the renderer's caches hold now: glyph pages (per font and colour) and baked images.
  // Both are bounded and drop what no frame has drawn for a few seconds.
  struct CacheUse {
    size_t glyphPageBytes = 0, bakeBytes = 0;
    int glyphPages = 0, bakes = 0;
    size_t bakePeakBytes = 0;  // the most bakes held at once since ResetCachePeak, within frames too
  };
  CacheUse cacheUse() const;
  void ResetCachePeak();

  // How much of each glyph of these labels reaches the screen (tests, the glyphcheck script
  // command): the frame is drawn with and without the labels, and for every glyph with ink the
  // report gives its box in output pixels (clipped to its label's mask), its line's baseline row,
  // the pixels its ink covers at least half at this size (solid), the pixels of its box that
  // changed (shown), and how many of the rows and columns its solid ink reaches showed no change.
  struct GlyphInk {
    const ui::Text* text = nullptr;
    uint32_t codepoint = 0;
    int x = 0, y = 0, w = 0, h = 0;
    int baseline = 0;
    int solid = 0, shown = 0, rowsLost = 0, colsLost = 0;
    bool lost() const { return shown == 0 || shown * 2 < solid || rowsLost > 0 || colsLost > 0; }
  };
  std::vector<GlyphInk> CheckGlyphInk(const std::vector<ui::Text*>& labels);

  static Renderer* Current();
  // Screen pixel of a world point seen by a camera on a w x h output (false: behind it).
  // Floating labels over roles use it.
  static bool WorldToScreen(const Camera& cam, Vec3 world, int w, int h, Vec2& out);

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
  SDL_Renderer* _r = nullptr;
  SDL_Surface* _surface = nullptr;  // offscreen target
  SDL_Window* _window = nullptr;
  SDL_Texture* _target = nullptr;  // the lower-resolution frame of a window, when asked for
  bool _software = false;
  void (*_glFinish)() = nullptr;  // an OpenGL window's: drawing is finished before the present
  bool _shownAny = false;          // a window's first frame is drawn but not shown (see Present)
  int _w = 0, _h = 0;
  int _outW = 0, _outH = 0;
  int _renderH = 0;
  Stats _stats;
  int64_t _presentedUs = 0, _drawnUs = 0, _presentCalledUs = 0;
  friend struct RendererAccess;
};

}  // namespace engine
