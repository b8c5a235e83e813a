// Fonts: faces found through fontconfig per language tag, opened with SDL2_ttf, and a glyph
// cache so labels that change every frame cost almost nothing to lay out and draw.
//
//   engine::Fonts::FaceFor("zh-Hans")   -> the file and face index that draws Simplified Chinese
//   engine::Fonts::SetDefaultLanguage("ja")  (the same as engine::SetDefaultTextLanguage of the core,
//                                           which the data layer calls when the language changes)
//   Text::language picks the face per label; empty means the default language.
// Latin text uses a clean sans face; "zh-Hans", "zh-Hant", "ja" and "ko" (also "zh", "zh-CN",
// "zh-TW", "zh-HK") use the matching Noto Sans CJK face. Any glyph missing from the first
// face is taken from the CJK face, so mixed strings render.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace engine {

struct FontFace {
  std::string file;
  int index = 0;       // face inside a collection (.ttc)
  std::string family;  // as fontconfig names it
  bool valid() const { return !file.empty(); }
};

// One font at one pixel size, with its glyph metrics cached. The instance lives as long as the
// app (layouts and glyph pages refer to it), but the FreeType face behind it is opened on demand
// and closed again by Fonts::Trim once it goes unused: a face of the CJK collection holds about
// half a megabyte. Every size of one file shares one face, switched to the size asked for when
// something new is measured or rasterised: opening the CJK collection takes milliseconds, and a
// screen's labels, or one label growing, want a new size every few frames.
class FontInstance {
 public:
  ~FontInstance();
  TTF_Font* ttf() const;  // opens the face again when it was trimmed (nullptr if it cannot)
  int pixelSize() const { return _size; }
  int ascent() const { return _ascent; }
  int lineHeight() const { return _lineHeight; }
  bool HasGlyph(uint32_t cp) const;
  struct Metrics {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    bool ok = false;
  };
  const Metrics& GlyphMetrics(uint32_t cp) const;
  int Kerning(uint32_t prev, uint32_t cp) const;
  bool isOpen() const;

 private:
  friend class Fonts;
  bool OpenFace() const;
  std::string _file;
  int _index = 0;
  mutable struct SharedFace* _face = nullptr;
  mutable long long _lastUse = 0;
  int _size = 0, _ascent = 0, _lineHeight = 0;
  bool _kerning = false;
  mutable std::unordered_map<uint32_t, Metrics> _metricsCache;
  mutable std::unordered_map<uint32_t, bool> _hasCache;
  mutable std::unordered_map<uint64_t, int> _kernCache;
};

// A laid-out glyph: which font, code point and pen position (pixels, top-left of the line box).
struct GlyphPlacement {
  FontInstance* font = nullptr;
  uint32_t codepoint = 0;
  float x = 0, y = 0;  // pen position (baseline origin x, top of line y)
};

struct TextLayoutResult {
  std::vector<GlyphPlacement> glyphs;
  float width = 0, height = 0;  // of the whole block, pixels
  std::vector<float> lineWidths;
};

class Fonts {
 public:
  // Face for a language tag via fontconfig (cached); falls back to any sans face.
  static FontFace FaceFor(const std::string& languageTag, bool bold = false, const std::string& family = "");
  // Instance of a face at a pixel size (cached; the object lives as long as the app, its face is
  // opened on demand).
  static FontInstance* Open(const FontFace& face, int pixelSize);
  // The chain used to draw text of a language: primary face, then the CJK fallback.
  static std::vector<FontInstance*> Chain(const std::string& languageTag, bool bold, int pixelSize,
                                          const std::string& family = "");
  static void SetDefaultLanguage(const std::string& tag);
  static const std::string& DefaultLanguage();

  // Lays out UTF-8 text in pixels. wrapWidth > 0 breaks lines at spaces (and between CJK
  // characters) to fit; '\n' always breaks. languageTag (empty: the default language) picks the
  // script's forms: Latin-script text draws the ellipsis on the baseline, CJK text centred.
  static TextLayoutResult Layout(const std::string& utf8, const std::vector<FontInstance*>& chain,
                                 float wrapWidth = 0, float lineSpacing = 1.0f, const std::string& languageTag = "");
  // True for the languages written in Chinese, Japanese or Korean script.
  static bool IsCjkLanguage(const std::string& languageTag);
  // Width and height in pixels of text at a size (one line unless wrapWidth > 0).
  static Vec2 Measure(const std::string& utf8, const std::string& languageTag, bool bold, int pixelSize,
                      float wrapWidth = 0);
  // Decodes UTF-8 (invalid bytes become U+FFFD).
  static std::vector<uint32_t> DecodeUtf8(const std::string& s);
  static bool Init();  // TTF_Init once; false when fonts cannot be used (text is then skipped)

  // Once a frame: closes the faces no label has used for a while (opening one beyond a small
  // budget closes the least recently used). Returns how many faces are open afterwards.
  static int Trim();
  static int OpenFaces();
};

}  // namespace engine
