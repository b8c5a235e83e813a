// A saved screenshot read back for pixel checks (SDL2_image, converted to RGBA bytes), shared by
// the tests that run the game or a scene and look at what it drew.
#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace testpics {

struct Rgb {
  int r, g, b;
  int operator[](int i) const { return i == 0 ? r : i == 1 ? g : b; }
};

class Picture {
 public:
  explicit Picture(const std::string& path) {
    if (SDL_Surface* raw = IMG_Load(path.c_str())) {
      _s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Picture() {
    if (_s) SDL_FreeSurface(_s);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool ok() const { return _s != nullptr; }
  int w() const { return _s->w; }
  int h() const { return _s->h; }
  // Points outside the picture read its nearest edge pixel.
  Rgb At(int x, int y) const {
    x = std::clamp(x, 0, _s->w - 1);
    y = std::clamp(y, 0, _s->h - 1);
    const uint8_t* p = static_cast<const uint8_t*>(_s->pixels) + y * _s->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }
  // Pixels of the box for which pred(colour) holds.
  template <class P>
  int CountIn(int x0, int y0, int w, int h, P pred) const {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) n += pred(At(x, y)) ? 1 : 0;
    return n;
  }

 private:
  SDL_Surface* _s = nullptr;
};

}  // namespace testpics
